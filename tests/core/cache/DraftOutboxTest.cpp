// The outbox's storage and its decision to drop a draft, without a server: what it reads back after a
// restart, what it does with a stored document it cannot read, and which failures are final.
#include "cache/DraftOutbox.h"
#include "cache/CacheStore.h"
#include "models/DecodeMap.h"

#include "CacheTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

using DraftMap = QMap<QString, PendingDraft>;

PendingDraft draft(const QString& scope, const char16_t* updatedAt) {
    return PendingDraft{scope, u"Texte de "_s + scope, {}, at(updatedAt)};
}

class DraftOutboxStorage : public ::testing::Test {
protected:
    std::optional<JSONValue> storedValue() {
        std::optional<CacheResult<std::optional<JSONValue>>> read;
        cache->get(DraftOutbox::storageKey, &context, [&](auto result) { read = std::move(result); });
        waitUntil([&] { return read.has_value(); });
        return valueOf(std::move(*read));
    }
    void store(const JSONValue& value) {
        bool done = false;
        cache->set(DraftOutbox::storageKey, value, &context, [&](CacheStatus status) {
            expectOk(status);
            done = true;
        });
        waitUntil([&] { return done; });
    }
    void loadInto(DraftOutbox& outbox) {
        bool loaded = false;
        outbox.load([&] { loaded = true; });
        waitUntil([&] { return loaded; });
    }

    std::unique_ptr<CacheStore> cache = std::move(CacheStore::open(std::nullopt)).value();
    QObject context;
};

TEST_F(DraftOutboxStorage, DraftsSurviveARestartKeyedByTheirOwnScope) {
    const PendingDraft a = draft(u"conv-a"_s, u"2026-03-01T10:00:00.000Z");
    const PendingDraft b = draft(u"new:proj"_s, u"2026-03-01T09:00:00.000Z");
    {
        DraftOutbox outbox(cache.get());
        outbox.set(a);
        outbox.set(b);
        outbox.set(a); // a second draft of a scope replaces the first
        loadInto(outbox);
    }
    DraftOutbox restarted(cache.get());
    loadInto(restarted);
    EXPECT_EQ(restarted.drafts(), (QList<PendingDraft>{b, a}));

    // A member stored under another name is still sent to its own scope.
    store(Encode<DraftMap>::to(DraftMap{{u"autre"_s, a}}));
    DraftOutbox rekeyed(cache.get());
    loadInto(rekeyed);
    rekeyed.remove(u"conv-a"_s);
    EXPECT_TRUE(rekeyed.drafts().isEmpty());
}

TEST_F(DraftOutboxStorage, UnreadableStoredOutboxReadsEmptyAndIsOverwritten) {
    JSONValue::Object broken;
    broken.insert(u"conv-a"_s, JSONValue::Object{{u"scope"_s, u"conv-a"_s}}); // no text, ids or date
    store(broken);
    DraftOutbox outbox(cache.get());
    loadInto(outbox);
    EXPECT_TRUE(outbox.drafts().isEmpty());
    // Removing a scope it does not have leaves the stored document alone.
    outbox.remove(u"conv-a"_s);
    EXPECT_EQ(storedValue(), JSONValue(broken));
    const PendingDraft b = draft(u"conv-b"_s, u"2026-03-01T09:00:00.000Z");
    outbox.set(b);
    EXPECT_EQ(storedValue(), Encode<DraftMap>::to(DraftMap{{b.scope, b}}));
}

TEST_F(DraftOutboxStorage, ChangesMadeWhileTheFirstReadRunsAreKept) {
    const PendingDraft stored = draft(u"conv-a"_s, u"2026-03-01T09:00:00.000Z");
    const PendingDraft gone = draft(u"conv-b"_s, u"2026-03-01T09:30:00.000Z");
    store(Encode<DraftMap>::to(DraftMap{{stored.scope, stored}, {gone.scope, gone}}));
    DraftOutbox outbox(cache.get());
    const PendingDraft fresh = draft(u"conv-c"_s, u"2026-03-01T10:00:00.000Z");
    outbox.set(fresh); // asked before the stored drafts are read
    outbox.remove(gone.scope);
    EXPECT_FALSE(outbox.isLoaded());
    loadInto(outbox);
    EXPECT_EQ(outbox.drafts(), (QList<PendingDraft>{stored, fresh}));
    EXPECT_EQ(storedValue(), Encode<DraftMap>::to(DraftMap{{stored.scope, stored}, {fresh.scope, fresh}}));
}

// A write of the queued drafts that fails (a full disk, here a trigger refusing it) is said once, while
// the drafts stay in memory; after a write that succeeds, the next failure is said again. An emptied
// outbox that cannot be written says nothing: no draft is lost with it.
TEST(DraftOutboxStore, AWriteThatFailsIsSaidOnceWhileDraftsAreQueued) {
    QTemporaryDir folder;
    const QString path = folder.filePath(u"cache.sqlite"_s);
    std::unique_ptr<CacheStore> cache = std::move(CacheStore::open(path)).value();
    RawConnection raw(path);
    const auto refuseWrites = [&raw] {
        raw.exec("CREATE TRIGGER full_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disque plein'); "
                 "END; CREATE TRIGGER full_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'disque "
                 "plein'); END;");
    };
    DraftOutbox outbox(cache.get());
    QSignalSpy told(&outbox, &DraftOutbox::notStored);
    bool loaded = false;
    outbox.load([&loaded] { loaded = true; });
    waitUntil([&] { return loaded; });
    // The cache answers in order: once this read is back, every write asked before it is too.
    QObject context;
    const auto drain = [&] {
        bool done = false;
        cache->stats(&context, [&done](auto) { done = true; });
        waitUntil([&] { return done; });
    };
    const PendingDraft a = draft(u"conv-a"_s, u"2026-03-01T10:00:00.000Z");
    const PendingDraft b = draft(u"conv-b"_s, u"2026-03-01T10:05:00.000Z");

    refuseWrites();
    outbox.set(a);
    outbox.set(b);
    drain();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toString(),
              DraftOutbox::notStoredText(CacheError::sqlite(u"disque plein"_s, SQLITE_CONSTRAINT)));
    EXPECT_EQ(outbox.drafts(), (QList<PendingDraft>{a, b})); // still there, to be sent

    raw.exec("DROP TRIGGER full_insert; DROP TRIGGER full_update;");
    outbox.remove(b.scope);
    drain();
    refuseWrites();
    outbox.set(b);
    drain();
    EXPECT_EQ(told.size(), 2);

    outbox.remove(a.scope);
    outbox.remove(b.scope);
    drain();
    EXPECT_EQ(told.size(), 2);
}

TEST(DraftOutbox, TheOwnerHearsWhyADraftWasNotKept) {
    EXPECT_EQ(
        DraftOutbox::notStoredText(CacheError::sqlite(u"database or disk is full"_s, SQLITE_FULL)),
        u"Le disque est plein : le brouillon hors ligne n'a pas pu être gardé sur cet ordinateur. Il "
        "reste dans la zone de saisie et partira au retour du réseau, tant que Parlane reste ouvert."_s);
    EXPECT_EQ(
        DraftOutbox::notStoredText(CacheError::sqlite(u"disk I/O error"_s, SQLITE_IOERR)),
        u"Le brouillon hors ligne n'a pas pu être gardé sur cet ordinateur (SQLite: disk I/O error). Il "
        "reste dans la zone de saisie et partira au retour du réseau, tant que Parlane reste ouvert."_s);
}

TEST(DraftOutbox, OnlyARefusalOfTheDraftItselfDropsIt) {
    struct Row {
        const char* name;
        APIError error;
        bool drops;
    };
    const Row rows[] = {
        {"400", APIError::server(400, u"x"_s), true},
        {"404", APIError::server(404, u"x"_s), true},
        {"409", APIError::server(409, u"x"_s), true},
        {"413", APIError::server(413, u"x"_s), true},
        {"422", APIError::server(422, u"x"_s), true},
        {"401 unlocked", APIError::server(401, u"x"_s), false},
        {"403", APIError::server(403, u"x"_s), false},
        {"423", APIError::server(423, u"x"_s), false},
        {"500", APIError::server(500, u"x"_s), false},
        {"503", APIError::server(503, u"x"_s), false},
        {"network", APIError::network(true, u"x"_s), false},
        {"rate limited", APIError{APIError::Kind::RateLimited, u"x"_s}, false},
        {"locked", APIError::locked(std::nullopt), false},
        {"reauthentication", APIError{APIError::Kind::ReauthRequired, u"x"_s}, false},
        {"decoding", APIError::unreadable(), false},
        {"insecure", APIError{APIError::Kind::Insecure, u"x"_s}, false},
        {"cancelled", APIError::cancelled(), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DraftOutbox::dropsDraft(row.error), row.drops) << row.name;
    }
}

} // namespace
