// Curating memories end to end against the devserver's store: approving a candidate, rejecting
// another, switching one off, writing one, searching, and exporting what is left, each change landing
// in the change feed as a "memory" change.
#include "EndpointFixture.h"

#include "ChangeFeed.h"
#include "api/DownloadedFile.h"
#include "api/MemoryEndpoints.h"
#include "areas/MemoriesArea.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Edits the devserver's seeded memories through the real endpoints and checks the result from
// three sides: the list, the change feed and the export. listed() flattens each memory to an
// "id=status" string, so one comparison covers membership, order and status. The steps of the
// first test build on one another, so moving an edit changes the lists and feed positions expected
// after it.
class MemoryCurationTest : public EndpointFixture {
protected:
    // id → status of the stored memories, in the server's order.
    QStringList listed(const std::optional<QString>& status = std::nullopt,
                       const std::optional<QString>& search = std::nullopt) {
        // A failed call is reported here and then read as an empty list, so the caller's
        // comparison still runs.
        const auto memories = run<QList<Memory>>(MemoryEndpoints::memories, status, search);
        EXPECT_TRUE(memories.ok());
        QStringList rows;
        for (const Memory& memory : memories.valueOr(QList<Memory>())) {
            rows.append(memory.id + u'=' + memory.status);
        }
        return rows;
    }
};

} // namespace

TEST_F(MemoryCurationTest, ApproveRejectWriteAndExport) {
    // Taken before the first edit, so that after(head) returns the records of this test's edits
    // alone.
    const long long head = server.state().changes().head();
    EXPECT_EQ(listed(u"candidate"_s), (QStringList{u"mem_2=candidate"_s, u"mem_5=candidate"_s}));

    ASSERT_TRUE(
        run<void>(MemoryEndpoints::updateMemory, u"mem_2"_s, std::nullopt, std::nullopt, u"active"_s).ok());
    ASSERT_TRUE(run<void>(MemoryEndpoints::deleteMemory, u"mem_5"_s).ok());
    ASSERT_TRUE(
        run<void>(MemoryEndpoints::updateMemory, u"mem_1"_s, std::nullopt, std::nullopt, u"disabled"_s).ok());
    ASSERT_TRUE(
        run<void>(MemoryEndpoints::createMemory, u"Aime le thé vert."_s, u"preference"_s, std::nullopt).ok());
    EXPECT_EQ(listed(), (QStringList{u"mem_new_1=active"_s, u"mem_1=disabled"_s, u"mem_2=active"_s,
                                     u"mem_3=disabled"_s, u"mem_4=archived"_s, u"mem_6=active"_s}));
    // The two candidates left by different routes: mem_2 became active and mem_5 was deleted.
    EXPECT_EQ(listed(u"candidate"_s), QStringList());
    // The search looks into the text.
    EXPECT_EQ(listed(std::nullopt, u"thé VERT"_s), (QStringList{u"mem_new_1=active"_s}));

    // Every change is a "memory" change of the feed.
    const std::vector<devserver::ChangeRecord> changes = server.state().changes().after(head);
    // Two updates, one deletion and one creation make four records. An assertion, because
    // changes[1] is read below.
    ASSERT_EQ(changes.size(), 4u);
    for (const devserver::ChangeRecord& change : changes) {
        EXPECT_EQ(change.entity, "memory");
    }
    // Records keep the order of the edits, so index 1 is the second one, the deletion of mem_5.
    EXPECT_TRUE(changes[1].deleted);
    EXPECT_EQ(changes[1].id, "mem_5");

    const auto markdown = run<DownloadedFile>(MemoryEndpoints::exportMemories, u"md"_s);
    ASSERT_TRUE(markdown.ok());
    EXPECT_EQ(markdown->filename, u"memoires.md"_s);
    EXPECT_TRUE(contents(*markdown).contains("Aime le thé vert."));
    EXPECT_FALSE(contents(*markdown).contains("AAAA-MM-JJ"));
    // Without a name from the server the filename is nullopt, not an empty string, while the mime
    // type still tells the format.
    server.memories().setExportNamed(false);
    const auto json = run<DownloadedFile>(MemoryEndpoints::exportMemories, u"json"_s);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(json->filename, std::nullopt);
    EXPECT_EQ(json->mime, u"application/json"_s);
    EXPECT_TRUE(contents(*json).startsWith(R"({"memories":[{)"));
}

TEST_F(MemoryCurationTest, TheSeedReadsAsTheServerSendsIt) {
    const auto memories = run<QList<Memory>>(MemoryEndpoints::memories, std::nullopt, std::nullopt);
    ASSERT_TRUE(memories.ok());
    // The reads below go up to index 5, so a shorter list has to stop the test here.
    ASSERT_EQ(memories->size(), 6);
    EXPECT_EQ((*memories)[1].useCount, 3); // "3" as text
    EXPECT_EQ((*memories)[1].sourceTitle, u"Plan de la thèse"_s);
    EXPECT_EQ((*memories)[2].category, u"fact"_s);
    EXPECT_EQ((*memories)[3].category, u"context"_s);
    EXPECT_EQ((*memories)[4].source, u"imported"_s);
    EXPECT_EQ((*memories)[5].status, u"active"_s);
}
