// The projects screen's list and the project editor's actions against the devserver: selection
// through loads, failures with and without the catalogue's projects, the newest load winning, saves
// (counts kept, edits typed during a save kept), deletion, export names, a new conversation in the
// project, and the project's conversations and files.
#include "ProjectsFixture.h"

#include "api/ProjectEndpoints.h"
#include "library/ProjectDetailModel.h"
#include "library/ProjectsModel.h"
#include "models/JSONValue.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

class ProjectsModelTest : public ProjectsFixture {
protected:
    void load(ProjectsModel& model) {
        bool done = false;
        model.load([&done] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    QStringList ids(const ProjectsModel& model) {
        QStringList list;
        for (const Project& project : model.projects()) {
            list.append(project.id);
        }
        return list;
    }
    Project created(const QString& name, std::optional<QString> model = std::nullopt) {
        ProjectEndpoints::NewProject project{name};
        project.defaultModel = std::move(model);
        auto answer = run<Project>(ProjectEndpoints::createProject, project);
        EXPECT_TRUE(answer.ok());
        return answer.valueOr(Project());
    }
    // A detail hosted by `screen`, as the screen makes it for the selected project.
    std::unique_ptr<ProjectDetailModel> detailFor(ProjectsModel& screen, const Project& project) {
        QPointer<ProjectsModel> host(&screen);
        ProjectDetailHost callbacks;
        callbacks.onSaved = [host](const Project& saved, auto finished) { host->onSaved(saved, finished); };
        callbacks.onDeleted = [host](auto finished) { host->onDeleted(finished); };
        callbacks.onCountsChanged = [host](auto finished) { host->onCountsChanged(finished); };
        return std::make_unique<ProjectDetailModel>(project, services(), callbacks, &window);
    }
};

TEST_F(ProjectsModelTest, TheFirstLoadSelectsTheFirstProjectAndAVanishedOneGivesWayToTheFirst) {
    ProjectsModel model(services());
    EXPECT_EQ(model.list().display(), LibraryList<Project>::Display::loading);
    EXPECT_EQ(model.detailDisplay(), ProjectsModel::DetailDisplay::nothing);
    load(model);
    EXPECT_EQ(ids(model), (QStringList{u"proj_cuisine"_s, u"proj_these"_s, u"proj_vide"_s, u"proj_velo"_s}));
    EXPECT_EQ(model.selection(), u"proj_cuisine"_s);
    EXPECT_EQ(model.detailDisplay(), ProjectsModel::DetailDisplay::detail);
    // The catalogue was refreshed after the screen's own load.
    EXPECT_EQ(catalog->projects().size(), 4);

    model.select(u"proj_these"_s);
    ASSERT_TRUE(run<void>(ProjectEndpoints::deleteProject, u"proj_these"_s).ok());
    load(model);
    EXPECT_EQ(model.selection(), u"proj_cuisine"_s);

    for (const QString& id : {u"proj_cuisine"_s, u"proj_vide"_s, u"proj_velo"_s}) {
        ASSERT_TRUE(run<void>(ProjectEndpoints::deleteProject, id).ok());
    }
    load(model);
    EXPECT_EQ(model.selection(), std::nullopt);
    EXPECT_EQ(model.list().display(), LibraryList<Project>::Display::empty);
    EXPECT_EQ(model.detailDisplay(), ProjectsModel::DetailDisplay::createFirst);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ProjectsModelTest, AFailedLoadFallsBackToTheCatalogueOrShowsTheUnavailableState) {
    struct Case {
        const char* name;
        bool catalogueKnowsProjects;
        LibraryList<Project>::Display display;
        std::optional<QString> selection;
        ProjectsModel::DetailDisplay detail;
    };
    const Case cases[] = {
        {"catalogue holds four", true, LibraryList<Project>::Display::list, u"proj_cuisine"_s,
         ProjectsModel::DetailDisplay::detail},
        {"catalogue empty", false, LibraryList<Project>::Display::failed, std::nullopt,
         ProjectsModel::DetailDisplay::nothing},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        toasts.clear();
        catalog->reset();
        if (row.catalogueKnowsProjects) {
            bool refreshed = false;
            catalog->refreshProjects(&context, [&] { refreshed = true; });
            ASSERT_TRUE(waitFor([&] { return refreshed; }));
        }
        ProjectsModel model(services());
        server.state().script("/api/projects", devserver::Fault::serverError(500, "req_1"), 2);
        load(model);
        EXPECT_TRUE(model.list().loaded);
        EXPECT_TRUE(model.list().failed);
        EXPECT_EQ(model.list().display(), row.display);
        EXPECT_EQ(model.selection(), row.selection);
        EXPECT_EQ(model.detailDisplay(), row.detail);
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_TRUE(toasts.first().isError);
    }

    // A refresh that fails while projects are listed keeps them and the selection.
    ProjectsModel listed(services());
    load(listed);
    listed.select(u"proj_these"_s);
    toasts.clear();
    server.state().script("/api/projects", devserver::Fault::serverError(503, "req_2"));
    load(listed);
    EXPECT_EQ(ids(listed).size(), 4);
    EXPECT_FALSE(listed.list().failed);
    EXPECT_EQ(listed.selection(), u"proj_these"_s);
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(ProjectsModelTest, AnOlderLoadAnsweringLastDoesNotBringADeletedProjectBack) {
    ProjectsModel model(services());
    load(model);
    const std::string before =
        requestJSON({HTTPMethod::Get, u"/api/projects"_s}).value().encodedData().value().toStdString();
    server.state().script("/api/projects", devserver::Fault::json(before).after(500));
    bool oldDone = false;
    model.load([&] { oldDone = true; });
    ASSERT_TRUE(waitFor([&] { return !server.state().requestsTo("/api/projects").empty(); }));
    ASSERT_TRUE(run<void>(ProjectEndpoints::deleteProject, u"proj_these"_s).ok());
    load(model);
    EXPECT_FALSE(ids(model).contains(u"proj_these"_s));
    ASSERT_TRUE(waitFor([&] { return oldDone; }));
    EXPECT_FALSE(ids(model).contains(u"proj_these"_s));
}

TEST_F(ProjectsModelTest, ASaveSendsSixMembersKeepsTheListedCountsAndConfirms) {
    ProjectsModel screen(services());
    load(screen);
    const Project cuisine = *screen.selectedProject();
    auto detail = detailFor(screen, cuisine);
    EXPECT_FALSE(detail->canSave());
    detail->setName(u"  Cuisine  "_s);
    EXPECT_FALSE(detail->isDirty());
    detail->setName(u"  Cuisine d'hiver "_s);
    detail->setDescription(u"  "_s);
    detail->setColor(u"#4fd1a5"_s);
    ASSERT_TRUE(detail->canSave());
    ASSERT_TRUE(detail->requestSave());
    EXPECT_FALSE(detail->requestExport(u"md"_s)); // one action at a time
    ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));

    const auto patches = requestsTo("PATCH", "/api/projects/proj_cuisine");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(
        patches.front().body,
        R"({"color":"#4fd1a5","defaultModel":"claude-sonnet-4","description":null,)"
        R"("instructions":"Réponds avec des mesures métriques.","name":"Cuisine d'hiver","notes":"Tourtière le 24."})");
    EXPECT_EQ(toasts, (QList<Toast>{{u"Projet enregistré"_s, false}}));
    // The answer carried no counts: the row keeps the listed ones.
    const Project listed = *screen.selectedProject();
    EXPECT_EQ(listed.name, u"Cuisine d'hiver"_s);
    EXPECT_EQ(listed.description, std::nullopt);
    EXPECT_EQ(listed.conversationCount, cuisine.conversationCount);
    EXPECT_EQ(listed.fileCount, cuisine.fileCount);
    detail->setProject(listed);
    EXPECT_EQ(detail->draft().name, u"Cuisine d'hiver"_s);
    EXPECT_EQ(detail->draft().description, QString());
    EXPECT_FALSE(detail->isDirty());
    // The next list holds the change.
    load(screen);
    EXPECT_EQ(screen.selectedProject()->color, u"#4fd1a5"_s);
}

TEST_F(ProjectsModelTest, TextTypedWhileASaveIsOnItsWayIsKept) {
    ProjectsModel screen(services());
    load(screen);
    auto detail = detailFor(screen, *screen.selectedProject());
    detail->setInstructions(u"Court."_s);
    server.state().projects().setPatchDelay(std::chrono::milliseconds(400));
    ASSERT_TRUE(detail->requestSave());
    const QString longer = u"Court. Puis tout un paragraphe tapé pendant l'envoi."_s;
    detail->setInstructions(longer);
    ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));
    EXPECT_EQ(detail->draft().instructions, longer);
    detail->setProject(*screen.selectedProject());
    EXPECT_TRUE(detail->isDirty());
    EXPECT_TRUE(detail->canSave());

    // A failed save leaves everything typed in place and can be tried again.
    server.state().script("/api/projects/proj_cuisine", devserver::Fault::serverError(500, "req_3"));
    ASSERT_TRUE(detail->requestSave());
    ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));
    EXPECT_EQ(detail->draft().instructions, longer);
    EXPECT_TRUE(toasts.last().isError);
    EXPECT_TRUE(detail->canSave());
}

TEST_F(ProjectsModelTest, ADeletionKeepsTheDetailBusyAndSelectsTheFirstProjectLeft) {
    ProjectsModel screen(services());
    load(screen);
    screen.select(u"proj_these"_s);
    auto detail = detailFor(screen, *screen.selectedProject());
    ASSERT_TRUE(detail->requestDelete());
    ASSERT_TRUE(waitFor([&] { return !screen.projects().isEmpty() && screen.projects().size() == 3; }));
    ASSERT_TRUE(waitFor([&] { return screen.selection() == u"proj_cuisine"_s; }));
    EXPECT_TRUE(detail->busy());
    EXPECT_FALSE(detail->requestSave());
    EXPECT_EQ(toasts, (QList<Toast>{{u"Projet supprimé"_s, false}}));
    // The application's conversation list was fetched again before the screen reloaded.
    EXPECT_FALSE(requestsTo("GET", "/api/conversations").empty());
}

TEST_F(ProjectsModelTest, ExportNamesComeFromTheServerOrAreMadeSafe) {
    struct Case {
        const char* name;
        devserver::DevProjects::ExportName serverName;
        QString project;
        QString format;
        QString suggested;
        QString mime;
    };
    const Case cases[] = {
        {"server's extended name", devserver::DevProjects::ExportName::extended, u"Thèse"_s, u"md"_s,
         u"Projet Thèse.md"_s, u"text/markdown"_s},
        {"no server name", devserver::DevProjects::ExportName::none, u"Thèse"_s, u"json"_s,
         u"Projet-Thèse.json"_s, u"application/json"_s},
        {"a name that is a path", devserver::DevProjects::ExportName::none, u"Q3/Q4"_s, u"md"_s,
         u"Projet-Q3Q4.md"_s, u"text/markdown"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        offers.clear();
        server.state().projects().setExportName(row.serverName);
        ProjectsModel screen(services());
        auto detail = detailFor(screen, created(row.project));
        ASSERT_TRUE(detail->requestExport(row.format));
        ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers.front().name, row.suggested);
        EXPECT_EQ(offers.front().mime, row.mime);
        EXPECT_FALSE(offers.front().data.isEmpty());
    }
    // A hostile server name never leaves the chosen folder.
    offers.clear();
    server.state().projects().setExportName(devserver::DevProjects::ExportName::hostile);
    ProjectsModel screen(services());
    auto detail = detailFor(screen, created(u"X"_s));
    ASSERT_TRUE(detail->requestExport(u"md"_s));
    ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_FALSE(offers.front().name.contains(u'/'));
    EXPECT_FALSE(offers.front().name.startsWith(u'.'));
    // A failed export offers nothing and frees the detail.
    offers.clear();
    server.state().script("/api/projects/" + detail->project().id.toStdString() + "/export",
                          devserver::Fault::serverError(500, "req_4"));
    ASSERT_TRUE(detail->requestExport(u"md"_s));
    ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));
    EXPECT_TRUE(offers.empty());
    EXPECT_TRUE(toasts.last().isError);
}

TEST_F(ProjectsModelTest, ANewConversationUsesTheSavedModelAndOpensInTheWindow) {
    ProjectsModel screen(services());
    const Project project = created(u"Voyage"_s, u"gpt-4o"_s);
    server.state().clearRequests();
    auto detail = detailFor(screen, project);
    detail->setDefaultModel(u"claude-sonnet-4"_s); // chosen, not saved
    ASSERT_TRUE(detail->requestNewConversation());
    ASSERT_TRUE(waitFor([&] { return !detail->busy(); }));
    const auto posts = requestsTo("POST", "/api/conversations");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().body,
              R"({"modelId":"gpt-4o","projectId":")" + project.id.toStdString() + R"("})");
    // The window moves to the new conversation from the event loop.
    ASSERT_TRUE(
        waitFor([&] { return window.destination().isChat() && window.destination().conversationId(); }));
    EXPECT_TRUE(window.destination().conversationId()->startsWith(u"conv_"_s));
    // Created, then the application's list, then the catalogue's projects, in that order.
    QStringList order;
    for (const auto& request : server.state().requests()) {
        order.append(QString::fromStdString(request.method + " " + request.path));
    }
    EXPECT_EQ(order, (QStringList{u"POST /api/conversations"_s, u"GET /api/conversations"_s,
                                  u"GET /api/projects"_s}));
    EXPECT_TRUE(toasts.isEmpty());

    // A project without a model sends only the project.
    server.state().clearRequests();
    const Project withoutModel = created(u"Sans modèle"_s);
    auto bare = detailFor(screen, withoutModel);
    ASSERT_TRUE(bare->requestNewConversation());
    ASSERT_TRUE(waitFor([&] { return !bare->busy(); }));
    ASSERT_EQ(requestsTo("POST", "/api/conversations").size(), 1u);
    EXPECT_EQ(requestsTo("POST", "/api/conversations").front().body,
              R"({"projectId":")" + withoutModel.id.toStdString() + R"("})");
}

TEST_F(ProjectsModelTest, TheContentsLoadConversationsThenFilesAndReportEachFailure) {
    ProjectsModel screen(services());
    // A project the store does not hold: its fixed conversations and files in every indexing state.
    Project these;
    these.id = u"proj_fixed"_s;
    auto detail = detailFor(screen, these);
    detail->loadContents();
    ASSERT_TRUE(waitFor([&] { return detail->files().has_value(); }));
    ASSERT_TRUE(detail->conversations().has_value());
    EXPECT_EQ(detail->conversations()->size(), 5);
    EXPECT_EQ(detail->files()->size(), 8);
    const auto requests = server.state().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/conversations");
    EXPECT_EQ(requests[0].query, "limit=300&project=proj_fixed");
    EXPECT_EQ(requests[1].path, "/api/attachments");
    EXPECT_EQ(requests[1].query, "project=proj_fixed");

    server.state().script("/api/conversations", devserver::Fault::serverError(500, "req_5"));
    server.state().script("/api/attachments", devserver::Fault::serverError(500, "req_6"));
    auto failing = detailFor(screen, these);
    failing->loadContents();
    ASSERT_TRUE(waitFor([&] { return failing->files().has_value(); }));
    EXPECT_TRUE(failing->conversations()->isEmpty());
    EXPECT_TRUE(failing->files()->isEmpty());
    EXPECT_EQ(toasts.size(), 2);
}

TEST_F(ProjectsModelTest, TheServerKeepsCreationsAndRefusesNullMembers) {
    const Project project = created(u"Thèse"_s);
    EXPECT_EQ(project.conversationCount, 0);
    ProjectsModel screen(services());
    bool done = false;
    screen.onCreated(project, [&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(screen.projects().size(), 5);
    EXPECT_EQ(screen.selection(), project.id);

    JSONValue::Object withNull;
    withNull.insert(u"name"_s, JSONValue(u"x"_s));
    withNull.insert(u"description"_s, JSONValue());
    const auto refused = requestJSON({HTTPMethod::Post, u"/api/projects"_s, {}, JSONValue(withNull)});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().status(), 400);
}

} // namespace
