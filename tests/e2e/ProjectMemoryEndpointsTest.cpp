// The project and memory calls against the devserver.
#include "EndpointFixture.h"

#include "api/DownloadedFile.h"
#include "api/MemoryEndpoints.h"
#include "api/ProjectEndpoints.h"
#include "models/KeyedEncoder.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

class ProjectMemoryEndpointsTest : public EndpointFixture {};

} // namespace

TEST_F(ProjectMemoryEndpointsTest, SendsEachCallAsTheServerExpectsIt) {
    using namespace ProjectEndpoints;
    using namespace MemoryEndpoints;
    const JSONValue::Object form = KeyedEncoder()
                                       .set(u"name"_s, u"Cuisine"_s)
                                       .set(u"description"_s, JSONValue())
                                       .set(u"color"_s, u"orange"_s)
                                       .object();
    checkRequests({
        {"projects",
         [&] { return failure(run<QList<Project>>(projects)); },
         {"GET", "/api/projects", "", ""}},
        {"name only",
         [&] { return failure(run<Project>(createProject, NewProject{u"Cuisine"_s})); },
         {"POST", "/api/projects", "", R"({"name":"Cuisine"})"}},
        {"empty description, empty colour",
         [&] {
             return failure(
                 run<Project>(createProject, NewProject{u"C"_s, u""_s, u"  "_s, std::nullopt, u""_s}));
         },
         {"POST", "/api/projects", "", R"({"color":"","instructions":"  ","name":"C"})"}},
        {"update",
         [&] { return failure(run<Project>(updateProject, u"a/b c"_s, form)); },
         {"PATCH", "/api/projects/a%2Fb%20c", "",
          R"({"color":"orange","description":null,"name":"Cuisine"})"}},
        {"delete project",
         [&] { return failure(run<void>(deleteProject, u"a/b c"_s)); },
         {"DELETE", "/api/projects/a%2Fb%20c", "", "{}"}},
        {"export project",
         [&] { return failure(run<DownloadedFile>(exportProject, u"a/b c"_s, u"md"_s)); },
         {"GET", "/api/projects/a%2Fb%20c/export", "format=md", ""}},
        {"memories, all",
         [&] { return failure(run<QList<Memory>>(memories, std::nullopt, std::nullopt)); },
         {"GET", "/api/memories", "", ""}},
        {"memories, both",
         [&] { return failure(run<QList<Memory>>(memories, u"candidate"_s, u"thèse+1"_s)); },
         {"GET", "/api/memories", "q=th%C3%A8se%2B1&status=candidate", ""}},
        {"create memory",
         [&] { return failure(run<void>(createMemory, u"Aime le thé"_s, u"preference"_s, std::nullopt)); },
         {"POST", "/api/memories", "", R"({"category":"preference","content":"Aime le thé"})"}},
        {"create memory in a project",
         [&] { return failure(run<void>(createMemory, u"x"_s, u"context"_s, u"proj_these"_s)); },
         {"POST", "/api/memories", "", R"({"category":"context","content":"x","projectId":"proj_these"})"}},
        {"status only",
         [&] {
             return failure(run<void>(updateMemory, u"a/b c"_s, std::nullopt, std::nullopt, u"disabled"_s));
         },
         {"PATCH", "/api/memories/a%2Fb%20c", "", R"({"status":"disabled"})"}},
        {"nothing",
         [&] { return failure(run<void>(updateMemory, u"m"_s, std::nullopt, std::nullopt, std::nullopt)); },
         {"PATCH", "/api/memories/m", "", "{}"}},
        {"delete memory",
         [&] { return failure(run<void>(deleteMemory, u"a/b c"_s)); },
         {"DELETE", "/api/memories/a%2Fb%20c", "", "{}"}},
        {"export memories",
         [&] { return failure(run<DownloadedFile>(exportMemories, u"markdown"_s)); },
         {"GET", "/api/memories/export", "format=markdown", ""}},
    });
}

TEST_F(ProjectMemoryEndpointsTest, DecodesTheAnswers) {
    const auto projects = run<QList<Project>>(ProjectEndpoints::projects);
    ASSERT_TRUE(projects.ok()) << projects.error().message.toStdString();
    ASSERT_EQ(projects->size(), 4);
    EXPECT_EQ((*projects)[0].fileCount, server.state().files().projectFileCount("proj_cuisine"));
    EXPECT_EQ((*projects)[2].name, u"Projet"_s);
    EXPECT_EQ((*projects)[2].conversationCount, 0);

    const auto memories = run<QList<Memory>>(MemoryEndpoints::memories, std::nullopt, std::nullopt);
    ASSERT_TRUE(memories.ok());
    QStringList states;
    for (const Memory& memory : *memories) {
        states.append(memory.status);
    }
    // The last one carries no status and reads as active.
    EXPECT_EQ(states, (QStringList{u"active"_s, u"candidate"_s, u"disabled"_s, u"archived"_s, u"candidate"_s,
                                   u"active"_s}));

    const auto exported = run<DownloadedFile>(ProjectEndpoints::exportProject, u"proj_cuisine"_s, u"md"_s);
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(exported->filename, u"projet.md"_s);
    EXPECT_TRUE(contents(*exported).startsWith("# Projet Cuisine"));
}

TEST_F(ProjectMemoryEndpointsTest, FailsAListWithOneBadElementAndAnAnswerWithoutItsMember) {
    answerNextWith("/api/projects", "variants/projects-bad-element.json");
    EXPECT_EQ(failure(run<QList<Project>>(ProjectEndpoints::projects)), unexpected(u"/api/projects"_s));
    answerNextWith("/api/memories", "variants/memories-bad-element.json");
    EXPECT_EQ(failure(run<QList<Memory>>(MemoryEndpoints::memories, std::nullopt, std::nullopt)),
              unexpected(u"/api/memories"_s));
    answerNextWith("/api/projects/a/b c", "health.json");
    EXPECT_EQ(failure(run<Project>(ProjectEndpoints::updateProject, u"a/b c"_s, JSONValue::Object())),
              unexpected(u"/api/projects/a%2Fb%20c"_s));
    // Any 2xx answer to a memory creation is success, whatever its body.
    answerNextWith("/api/memories", "variants/presets-bare-array.json");
    EXPECT_TRUE(run<void>(MemoryEndpoints::createMemory, u"x"_s, u"fact"_s, std::nullopt).ok());
}
