// The draft outbox end to end against the devserver's drafts: drafts are dropped only when the server
// refused them or holds a copy as new (a busy, locked or unreachable server keeps them), a draft
// queued while its older version is being sent survives that send, and clearing at sign-out forgets
// memory and storage alike and abandons a flush in flight.
#include "DevServerFixture.h"

#include "api/DraftEndpoints.h"
#include "cache/CacheStore.h"
#include "cache/DraftOutbox.h"
#include "cache/SyncEndpoints.h"
#include "models/DecodeMap.h"
#include "models/ServerDate.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

using DraftMap = QMap<QString, PendingDraft>;

PendingDraft draft(const QString& scope, const QString& text, const QDateTime& updatedAt) {
    return PendingDraft{scope, text, {u"att-1"_s}, updatedAt};
}

QDateTime at(const char16_t* text) {
    return *ServerDate::parse(text);
}

class DraftOutboxE2ETest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        reset();
    }
    void TearDown() override {
        outbox.reset();
        cache.reset();
        DevServerFixture::TearDown();
    }

    // A fresh outbox over a fresh in-memory cache.
    void reset() {
        outbox.reset();
        cache = std::move(CacheStore::open(std::nullopt)).value();
        outbox = std::make_unique<DraftOutbox>(cache.get());
        server.state().clearRequests();
    }
    int flush() {
        std::optional<int> saved;
        outbox->flush(*client, &context, [&](int count) { saved = count; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
        return saved.value_or(-1);
    }
    // What the cache holds under "drafts.outbox" once every queued write ran.
    std::optional<DraftMap> stored() {
        // The outbox writes only once it has read what was stored.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outbox->isLoaded(); }, patience(20'000)));
        std::optional<CacheResult<std::optional<DraftMap>>> read;
        cache->getAs<DraftMap>(DraftOutbox::storageKey, &context,
                               [&](auto result) { read = std::move(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, patience(20'000)));
        return read && *read ? read->value() : std::nullopt;
    }
    DraftMap inMemory() const {
        DraftMap map;
        for (const PendingDraft& pending : outbox->drafts()) {
            map.insert(pending.scope, pending);
        }
        return map;
    }
    // The scope and text of every draft the server was asked to save, in order.
    QStringList saves() {
        QStringList out;
        for (const auto& request : server.state().requestsTo("/api/drafts")) {
            if (request.method == "PUT") {
                const JSONValue body =
                    JSONValue::parse(QByteArray::fromStdString(request.body)).value_or(JSONValue());
                out << *body.find(u"scope"_s)->stringRef() + u'=' + *body.find(u"text"_s)->stringRef();
            }
        }
        return out;
    }
    bool save(const QString& scope, const QString& text, const QDateTime& editedAt) {
        std::optional<Result<void, APIError>> outcome;
        DraftEndpoints::saveDraft(*client, scope, text, {}, editedAt, &context,
                                  [&](auto result) { outcome = std::move(result); });
        return wait(outcome).ok();
    }
    std::optional<DraftRecord> serverDraft(const QString& scope) {
        std::optional<Result<std::optional<DraftRecord>, APIError>> outcome;
        SyncEndpoints::draftRecord(*client, scope, &context,
                                   [&](auto result) { outcome = std::move(result); });
        return wait(outcome).value();
    }

    std::unique_ptr<CacheStore> cache;
    std::unique_ptr<DraftOutbox> outbox;
};

TEST_F(DraftOutboxE2ETest, KeepsDraftsTheServerMayTakeLaterAndDropsOnlyRefusedOnes) {
    using devserver::Fault;
    struct Row {
        const char* name;
        QString scope;
        std::optional<Fault> onFirstRequest; // scripted on "/api/drafts" (the first draft's GET)
        bool dropped;
    };
    const Row rows[] = {
        {"503", u"status:503"_s, std::nullopt, false},
        {"429", u"status:429"_s, std::nullopt, false},
        {"500 on the read", u"conv-a"_s, Fault::serverError(500, "r"), false},
        {"locked", u"conv-a"_s, Fault::locked(), false},
        {"reauthentication", u"conv-a"_s, Fault::reauthRequired(), false},
        {"unreadable read", u"conv-a"_s, Fault::notJSON(), false},
        {"400", u"status:400"_s, std::nullopt, true},
        {"404", u"status:404"_s, std::nullopt, true},
        {"409", u"status:409"_s, std::nullopt, true},
        {"413", u"status:413"_s, std::nullopt, true},
        {"422", u"status:422"_s, std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        signIn();
        reset();
        const PendingDraft first = draft(row.scope, u"Premier"_s, at(u"2026-03-01T09:00:00.000Z"));
        // A scope of its own per row: the server keeps what earlier rows saved.
        const QString secondScope = u"conv-b-"_s + QString::fromLatin1(row.name);
        const PendingDraft second = draft(secondScope, u"Second"_s, at(u"2026-03-01T10:00:00.000Z"));
        outbox->set(first);
        outbox->set(second);
        if (row.onFirstRequest) {
            server.state().script("/api/drafts", *row.onFirstRequest);
        }
        const int saved = flush();
        if (row.dropped) {
            EXPECT_EQ(saved, 1);
            EXPECT_EQ(saves().last(), secondScope + u"=Second"_s);
            EXPECT_EQ(inMemory(), DraftMap());
        } else {
            // The flush stops at the first draft: the second is not even asked about.
            EXPECT_EQ(saved, 0);
            EXPECT_FALSE(saves().contains(secondScope + u"=Second"_s));
            EXPECT_EQ(inMemory(), (DraftMap{{first.scope, first}, {second.scope, second}}));
        }
        EXPECT_EQ(stored(), inMemory());
    }
}

TEST_F(DraftOutboxE2ETest, DraftQueuedWhileItsOlderVersionIsSentSurvivesTheSend) {
    const PendingDraft older = draft(u"conv-1"_s, u"Ancien"_s, at(u"2026-03-01T09:00:00.000Z"));
    outbox->set(older);
    outbox->load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox->isLoaded(); }, patience(20'000)));
    // The server takes its time over the read and the save, so the save is seen in flight.
    server.state().script("/api/drafts", devserver::Fault::delay(300), 2);
    std::optional<int> saved;
    outbox->flush(*client, &context, [&](int count) { saved = count; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saves().isEmpty(); }, patience(20'000)));
    // The composer queues a newer version while the older one is on its way.
    const PendingDraft newer = draft(u"conv-1"_s, u"Nouveau"_s, QDateTime::currentDateTimeUtc().addSecs(60));
    outbox->set(newer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
    EXPECT_EQ(*saved, 1);
    EXPECT_EQ(saves(), QStringList{u"conv-1=Ancien"_s});
    EXPECT_EQ(outbox->drafts(), QList<PendingDraft>{newer});
    EXPECT_EQ(stored(), (DraftMap{{u"conv-1"_s, newer}}));
    // The next flush sends it.
    EXPECT_EQ(flush(), 1);
    EXPECT_EQ(saves(), (QStringList{u"conv-1=Ancien"_s, u"conv-1=Nouveau"_s}));
    EXPECT_EQ(stored(), DraftMap());
}

TEST_F(DraftOutboxE2ETest, DraftRemovedOrReplacedWhileTheServerIsAskedIsNotSent) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced);
        reset();
        const QString scope = replaced ? u"conv-replaced"_s : u"conv-removed"_s;
        outbox->set(draft(scope, u"Ancien"_s, at(u"2026-03-01T09:00:00.000Z")));
        server.state().script("/api/drafts", devserver::Fault::delay(300));
        std::optional<int> saved;
        outbox->flush(*client, &context, [&](int count) { saved = count; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.state().requestsTo("/api/drafts").empty(); },
                                    patience(20'000)));
        // Meanwhile the composer saved a newer text itself, or queued one while offline.
        const PendingDraft newer = draft(scope, u"Nouveau"_s, QDateTime::currentDateTimeUtc());
        if (replaced) {
            outbox->set(newer);
        } else {
            outbox->remove(scope);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
        EXPECT_EQ(*saved, 0);
        EXPECT_TRUE(saves().isEmpty());
        // The newer text is the one that reaches the server, not dropped behind the older one's save.
        EXPECT_EQ(flush(), replaced ? 1 : 0);
        EXPECT_EQ(saves(), replaced ? QStringList{scope + u"=Nouveau"_s} : QStringList());
    }
}

TEST_F(DraftOutboxE2ETest, ClearForgetsMemoryAndStorageSoWipedDraftsNeverReturn) {
    const PendingDraft wiped = draft(u"conv-1"_s, u"Secret"_s, at(u"2026-03-01T09:00:00.000Z"));
    outbox->set(wiped);
    ASSERT_EQ(stored(), (DraftMap{{wiped.scope, wiped}}));
    // Sign-out: the cache is wiped, then the outbox cleared.
    cache->wipe();
    outbox->clear();
    EXPECT_TRUE(outbox->drafts().isEmpty());
    EXPECT_EQ(stored(), std::nullopt);
    // The next owner's draft is written alone, and a flush sends only it.
    const PendingDraft next = draft(u"conv-2"_s, u"Suivant"_s, at(u"2026-03-01T10:00:00.000Z"));
    outbox->set(next);
    EXPECT_EQ(stored(), (DraftMap{{next.scope, next}}));
    EXPECT_EQ(flush(), 1);
    EXPECT_EQ(saves(), QStringList{u"conv-2=Suivant"_s});
}

TEST_F(DraftOutboxE2ETest, ClearAbandonsAFlushInFlight) {
    outbox->set(draft(u"conv-1"_s, u"Secret"_s, at(u"2026-03-01T09:00:00.000Z")));
    std::optional<int> saved;
    outbox->flush(*client, &context, [&](int count) { saved = count; });
    outbox->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
    EXPECT_EQ(*saved, 0);
    EXPECT_FALSE(outbox->isFlushing());
    // The flush is over: no save was sent, nor can one be.
    for (const HTTPRequest& request : recording.sentTo("/api/drafts")) {
        EXPECT_NE(request.method, "PUT");
    }
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_TRUE(outbox->drafts().isEmpty());
}

TEST_F(DraftOutboxE2ETest, SendsOldestFirstAndLetsAServerCopyAsNewWin) {
    outbox->set(draft(u"c10"_s, u"dix"_s, at(u"2026-03-01T10:00:00.000Z")));
    outbox->set(draft(u"c09"_s, u"neuf"_s, at(u"2026-03-01T09:00:00.000Z")));
    outbox->set(draft(u"c11"_s, u"onze"_s, at(u"2026-03-01T11:00:00.000Z")));
    EXPECT_EQ(flush(), 3);
    EXPECT_EQ(saves(), (QStringList{u"c09=neuf"_s, u"c10=dix"_s, u"c11=onze"_s}));
    EXPECT_EQ(serverDraft(u"c10"_s)->text, u"dix"_s);

    // The server now holds "c10" with its own date: a local draft of that very date loses to it,
    // one a millisecond later replaces it.
    const QDateTime serverDate = *serverDraft(u"c10"_s)->updatedAt;
    server.state().clearRequests();
    outbox->set(draft(u"c10"_s, u"égal"_s, serverDate));
    EXPECT_EQ(flush(), 0);
    EXPECT_TRUE(saves().isEmpty());
    EXPECT_TRUE(outbox->drafts().isEmpty());
    outbox->set(draft(u"c10"_s, u"plus récent"_s, serverDate.addMSecs(1)));
    EXPECT_EQ(flush(), 1);
    EXPECT_EQ(saves(), QStringList{u"c10=plus récent"_s});
    EXPECT_EQ(serverDraft(u"c10"_s)->text, u"plus récent"_s);
}

// The save of an older edit, held up in the network, lands after a newer draft was queued offline.
// Drafts are dated by the edit, not by their arrival, so the queued draft still wins at the flush.
TEST_F(DraftOutboxE2ETest, ANewerQueuedDraftWinsOverAnOlderSaveThatLandedLater) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    outbox->set(draft(u"conv-late"_s, u"Nouveau"_s, now.addSecs(-30)));
    EXPECT_TRUE(save(u"conv-late"_s, u"Ancien"_s, now.addSecs(-60)));
    EXPECT_EQ(flush(), 1);
    EXPECT_EQ(serverDraft(u"conv-late"_s)->text, u"Nouveau"_s);
    EXPECT_TRUE(outbox->drafts().isEmpty());
}

TEST_F(DraftOutboxE2ETest, TheServerKeepsTheLaterOfTwoCrossingSaves) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_TRUE(save(u"conv-x"_s, u"Plus récent"_s, now.addSecs(-10)));
    EXPECT_TRUE(save(u"conv-x"_s, u"Plus ancien"_s, now.addSecs(-20))); // accepted, not kept
    EXPECT_EQ(serverDraft(u"conv-x"_s)->text, u"Plus récent"_s);
    EXPECT_EQ(serverDraft(u"conv-x"_s)->updatedAt, now.addSecs(-10));
    // A client that sends no date is dated by the server, as before.
    APIRequest undated{HTTPMethod::Put, u"/api/drafts"_s};
    undated.body = JSONValue(JSONValue::Object{
        {u"scope"_s, u"conv-x"_s}, {u"text"_s, u"Sans date"_s}, {u"attachmentIds"_s, JSONValue::Array()}});
    ASSERT_TRUE(send(undated).ok());
    EXPECT_EQ(serverDraft(u"conv-x"_s)->text, u"Sans date"_s);
}

TEST_F(DraftOutboxE2ETest, EmptyFlushWritesAnEmptyOutboxOnlyWithACache) {
    EXPECT_EQ(flush(), 0);
    EXPECT_EQ(stored(), DraftMap());
    DraftOutbox memoryOnly(nullptr);
    std::optional<int> saved;
    memoryOnly.flush(*client, &context, [&](int count) { saved = count; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, patience(20'000)));
    EXPECT_EQ(*saved, 0);
    EXPECT_TRUE(server.state().requestsTo("/api/drafts").empty());
}

} // namespace
} // namespace parlane::test
