// CacheDatabase details and the writes that belong together: round trips, message rows, the
// cache's eviction, all-or-nothing failures, key-value documents, wipe and stats.
#include "cache/CacheDatabase.h"

#include "CacheTestSupport.h"
#include "models/JSONValue.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace parlane;
using namespace parlane::test;

namespace {

ConversationDetail fixtureDetail() {
    const std::optional<JSONValue> json =
        JSONValue::parse(parlane::test::readFixture(QStringLiteral("cache/detail-with-live-run.json")));
    EXPECT_TRUE(json.has_value());
    const Result<ConversationDetail> decoded = ConversationDetail::decode(json.value_or(JSONValue()));
    EXPECT_TRUE(decoded.ok());
    return decoded.ok() ? decoded.value() : ConversationDetail();
}

// A file-backed cache holding one conversation with its detail, and a raw connection to plant faults.
class FilledCache : public ::testing::Test {
protected:
    void SetUp() override {
        cache = valueOf(CacheDatabase::open(path));
        expectOk(cache->saveDetail(stored));
    }

    // Everything cached for conv_1 is still there, as stored.
    void expectIntact() {
        EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("conv_1"))), stored.conversation);
        const std::optional<CacheDatabase::CachedDetail> cached =
            valueOf(cache->detail(QStringLiteral("conv_1")));
        ASSERT_TRUE(cached.has_value());
        EXPECT_EQ(cached->detail.messages, stored.messages);
        EXPECT_EQ(valueOf(cache->stats()), (CacheDatabase::Stats{1, 1, 4}));
        EXPECT_EQ(valueOf(cache->search(QStringLiteral("soleil"), 10)).size(), 1);
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("cache.sqlite"));
    ConversationDetail stored = fixtureDetail();
    std::unique_ptr<CacheDatabase> cache;
};

} // namespace

// The whole detail comes back (kept unknown part included), without its live run.
TEST_F(FilledCache, DetailRoundTripsWithoutItsLiveRun) {
    ASSERT_EQ(stored.liveRun, QStringLiteral("run_42"));
    ConversationDetail expected = stored;
    expected.liveRun.reset();
    const std::optional<CacheDatabase::CachedDetail> cached =
        valueOf(cache->detail(QStringLiteral("conv_1")));
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->detail, expected);
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("conv_1"))), stored.conversation);
    EXPECT_EQ(valueOf(cache->cachedDetailIds()), QSet<QString>{QStringLiteral("conv_1")});
    EXPECT_EQ(valueOf(cache->detail(QStringLiteral("absent"))), std::nullopt);
}

// Every branch gets a message row; only active messages with visible text get a full-text row.
TEST_F(FilledCache, MessageRowsAndTheirIndex) {
    RawConnection raw(path);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM messages WHERE conversation_id = 'conv_1'"), 4);
    EXPECT_EQ(
        raw.integer("SELECT count(*) FROM messages WHERE id = 'm3' AND role = 'assistant' AND active = 1 "
                    "AND text = 'Réponse : du soleil' || char(10) || 'et 18 °C.' "
                    "AND created_at = 1741356309.25"),
        1);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM message_fts"), 2); // m1 and m3; m2 inactive, m4 no text
    EXPECT_EQ(raw.integer("SELECT count(*) FROM message_fts WHERE message_id IN ('m1', 'm3')"), 2);
}

TEST_F(FilledCache, SavingAgainReplacesMessagesAndMovesTheMoment) {
    int tick = 0;
    cache->setClock([&tick] { return at(u"2026-01-01T00:00:00Z").addSecs(++tick); });
    expectOk(cache->saveDetail(stored));
    const QDateTime first = valueOf(cache->detail(QStringLiteral("conv_1")))->fetchedAt;
    ConversationDetail shorter = stored;
    shorter.messages = {message(QStringLiteral("m9"), QStringLiteral("Nouvelle pluie"))};
    shorter.messages.first().conversationId = QStringLiteral("conv_1");
    expectOk(cache->saveDetail(shorter));
    const std::optional<CacheDatabase::CachedDetail> cached =
        valueOf(cache->detail(QStringLiteral("conv_1")));
    EXPECT_EQ(first, at(u"2026-01-01T00:00:01Z"));
    EXPECT_EQ(cached->fetchedAt, at(u"2026-01-01T00:00:02Z"));
    EXPECT_EQ(cached->detail.messages, shorter.messages);
    EXPECT_EQ(valueOf(cache->stats()), (CacheDatabase::Stats{1, 1, 1}));
    EXPECT_TRUE(valueOf(cache->search(QStringLiteral("soleil"), 10)).isEmpty());
    EXPECT_EQ(valueOf(cache->search(QStringLiteral("pluie"), 10)).size(), 1);
}

TEST_F(FilledCache, DeleteRemovesEverythingOfTheConversation) {
    expectOk(
        cache->upsertConversation(conversation(QStringLiteral("other"), QStringLiteral("Autre"), nullptr)));
    expectOk(cache->deleteConversation(QStringLiteral("conv_1")));
    EXPECT_EQ(valueOf(cache->stats()), (CacheDatabase::Stats{1, 0, 0}));
    EXPECT_EQ(valueOf(cache->detail(QStringLiteral("conv_1"))), std::nullopt);
    RawConnection raw(path);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM message_fts"), 0);
}

// The deletes used to commit one by one: a failure on the messages left the detail serving a
// conversation already gone from the list. Now nothing changes unless everything goes.
TEST_F(FilledCache, AFailureMidDeleteLeavesNothingBehind) {
    RawConnection raw(path);
    raw.exec("CREATE TRIGGER refuse BEFORE DELETE ON messages BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
    const CacheStatus deleted = cache->deleteConversation(QStringLiteral("conv_1"));
    ASSERT_FALSE(deleted.ok());
    EXPECT_EQ(deleted.error().description, QStringLiteral("SQLite: refusé"));
    expectIntact();
    raw.exec("DROP TRIGGER refuse");
    expectOk(cache->deleteConversation(QStringLiteral("conv_1")));
    EXPECT_EQ(valueOf(cache->stats()), CacheDatabase::Stats{});
}

TEST_F(FilledCache, AFailedSaveKeepsThePreviousDetail) {
    RawConnection raw(path);
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON messages WHEN NEW.id = 'm4' "
             "BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
    ConversationDetail changed = stored;
    changed.conversation.title = QStringLiteral("Changé");
    changed.messages[0].parts = {MessagePart(MessagePart::Text{QStringLiteral("Autre question")})};
    EXPECT_FALSE(cache->saveDetail(changed).ok());
    expectIntact();
}

TEST_F(FilledCache, AFailedReplaceKeepsTheList) {
    RawConnection raw(path);
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON conversations WHEN NEW.id = 'late' "
             "BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
    EXPECT_FALSE(cache
                     ->replaceConversations(
                         {conversation(QStringLiteral("late"), QStringLiteral("L"), nullptr)}, false)
                     .ok());
    expectIntact();
}

// A page replaces only the list of its own kind; rows of the other kind are left alone, and a
// conversation of the page is rewritten whatever its cached state.
TEST(CacheDatabase, ReplaceConversationsEvictsOnlyItsKind) {
    auto cache = valueOf(CacheDatabase::open(std::nullopt));
    expectOk(cache->saveDetail(detail(conversation(QStringLiteral("open"), QStringLiteral("O"), nullptr),
                                      {message(QStringLiteral("m1"), QStringLiteral("bonjour"))})));
    expectOk(cache->upsertConversation(
        conversation(QStringLiteral("shelved"), QStringLiteral("S"), nullptr, false, true)));
    expectOk(cache->upsertConversation(
        conversation(QStringLiteral("back"), QStringLiteral("B"), nullptr, false, true)));

    expectOk(cache->replaceConversations(
        {conversation(QStringLiteral("back"), QStringLiteral("B2"), nullptr)}, false));
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("open"))), std::nullopt);
    EXPECT_EQ(valueOf(cache->detail(QStringLiteral("open"))), std::nullopt);
    EXPECT_TRUE(valueOf(cache->search(QStringLiteral("bonjour"), 10)).isEmpty());
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("back")))->title, QStringLiteral("B2"));
    EXPECT_TRUE(valueOf(cache->conversation(QStringLiteral("shelved"))).has_value());
    EXPECT_EQ(valueOf(cache->stats()), (CacheDatabase::Stats{2, 0, 0}));

    expectOk(cache->replaceConversations({}, true));
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("shelved"))), std::nullopt);
    EXPECT_TRUE(valueOf(cache->conversation(QStringLiteral("back"))).has_value());
    expectOk(cache->replaceConversations({}, false));
    EXPECT_EQ(valueOf(cache->stats()), CacheDatabase::Stats{});
}

// A long page is written in one transaction; like the separate writes it replaces, it evicts nothing
// and a row that fails does not stop the others.
TEST_F(FilledCache, UpsertingAListWritesEachRowAndSkipsOnlyTheOneThatFails) {
    RawConnection raw(path);
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON conversations WHEN NEW.id = 'late' "
             "BEGIN SELECT RAISE(ABORT, 'refusé'); END;");
    const CacheDatabase::Stats before = valueOf(cache->stats());
    QList<Conversation> page;
    for (const char* id : {"p1", "late", "p2"}) {
        page.append(conversation(QString::fromUtf8(id), QStringLiteral("Page"), nullptr));
    }
    EXPECT_FALSE(cache->upsertConversations(page).ok());
    EXPECT_TRUE(valueOf(cache->conversation(QStringLiteral("p1"))).has_value());
    EXPECT_TRUE(valueOf(cache->conversation(QStringLiteral("p2"))).has_value());
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("late"))), std::nullopt);
    // Nothing held before was evicted or changed.
    EXPECT_EQ(valueOf(cache->stats()), (CacheDatabase::Stats{before.conversations + 2, before.details,
                                                             before.messages}));
    EXPECT_EQ(valueOf(cache->conversation(QStringLiteral("conv_1"))), stored.conversation);
}

TEST(CacheDatabase, KeyValueDocuments) {
    auto cache = valueOf(CacheDatabase::open(std::nullopt));
    const JSONValue outbox = JSONValue::Object{
        {QStringLiteral("conv_1"), JSONValue::Object{{QStringLiteral("text"), "brouillon"}}}};
    expectOk(cache->set(QStringLiteral("drafts.outbox"), outbox));
    EXPECT_EQ(valueOf(cache->get(QStringLiteral("drafts.outbox"))), outbox);
    expectOk(cache->set(QStringLiteral("drafts.outbox"), JSONValue::Array{}));
    EXPECT_EQ(valueOf(cache->get(QStringLiteral("drafts.outbox"))), JSONValue(JSONValue::Array{}));
    expectOk(cache->remove(QStringLiteral("drafts.outbox")));
    EXPECT_EQ(valueOf(cache->get(QStringLiteral("drafts.outbox"))), std::nullopt);
    // A value that cannot be encoded is refused before anything is written.
    EXPECT_FALSE(cache->set(QStringLiteral("bad"), JSONValue(std::numeric_limits<double>::infinity())).ok());
    EXPECT_EQ(valueOf(cache->get(QStringLiteral("bad"))), std::nullopt);
}

TEST_F(FilledCache, WipeEmptiesEverything) {
    expectOk(cache->set(QStringLiteral("settings"), JSONValue(true)));
    expectOk(cache->wipe());
    EXPECT_EQ(valueOf(cache->stats()), CacheDatabase::Stats{});
    EXPECT_EQ(valueOf(cache->get(QStringLiteral("settings"))), std::nullopt);
    EXPECT_TRUE(valueOf(cache->cachedDetailIds()).isEmpty());
    EXPECT_TRUE(valueOf(cache->search(QStringLiteral("soleil"), 10)).isEmpty());
    RawConnection raw(path);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM message_fts"), 0);
    // Checkpointed and truncated: the log holds no copy of the deleted pages.
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
}
