// The outbox's storage and its decision to drop a draft, without a server: what it reads back after a
// restart, what it does with a stored document it cannot read, and which failures are final.
#include "cache/DraftOutbox.h"
#include "cache/CacheStore.h"
#include "models/DecodeMap.h"

#include "CacheTestSupport.h"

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
