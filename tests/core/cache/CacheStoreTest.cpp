// CacheStore: the worker-thread cache. Results reach the caller's thread in the order asked, a
// destroyed receiver is never called, pending writes finish before the store goes, and the file name
// keeps two servers on one host apart.
#include "cache/CacheStore.h"

#include "CacheTestSupport.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

// Each test calls the store from its own thread, and the callbacks write into locals that the test
// reads once waitUntil has processed events. A callback comes with a receiver, the object whose
// life decides whether it may still run; a write can also be asked with neither. Tests that look
// at the data from a second connection, or reopen it, use a file in a temporary folder, while
// others pass std::nullopt as the path. Ending the store with reset() is itself a step under test,
// since it waits for the jobs already queued.
TEST(CacheStore, FileNameKeysByHostAndExplicitPort) {
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"https://chat.example.com/", "cache-chat.example.com.sqlite"},
        {"http://localhost", "cache-localhost.sqlite"},
        {"http://localhost:8443", "cache-localhost-8443.sqlite"},
        {"https://localhost:8443/api", "cache-localhost-8443.sqlite"},
        {"https://chat.example.com:443", "cache-chat.example.com.sqlite"},
        {"http://chat.example.com:80", "cache-chat.example.com.sqlite"},
        {"https://chat.example.com:80", "cache-chat.example.com-80.sqlite"},
        {"http://127.0.0.1:8787", "cache-127.0.0.1-8787.sqlite"},
        {"http://[::1]:8787", "cache-__1-8787.sqlite"},
        {"https://CHAT.Example.com", "cache-chat.example.com.sqlite"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(CacheStore::fileName(QUrl(QString::fromUtf8(row.address))), QString::fromUtf8(row.expected))
            << row.address;
    }
}

TEST(CacheStore, ResultsArriveOnTheCallersThreadInOrder) {
    auto store = valueOf(CacheStore::open(std::nullopt));
    QObject context;
    QStringList events;
    QList<QThread*> threads;
    store->upsertConversation(conversation(QStringLiteral("c1"), QStringLiteral("A"), nullptr), &context,
                              [&](CacheStatus status) {
                                  expectOk(status);
                                  events.append(QStringLiteral("written"));
                                  threads.append(QThread::currentThread());
                              });
    // Asked without waiting for the write. "listed 1" therefore shows that the read saw the new
    // row, not merely that the callbacks came in the right order.
    store->conversations(ConversationFilter::all, std::nullopt, 10, &context,
                         [&](CacheResult<QList<Conversation>> list) {
                             events.append(QStringLiteral("listed %1").arg(valueOf(list).size()));
                             threads.append(QThread::currentThread());
                         });
    EXPECT_TRUE(events.isEmpty()); // never inside the call
    // The callbacks are delivered through this thread's event loop, so they can run only once
    // events are processed here.
    waitUntil([&] { return events.size() == 2; });
    EXPECT_EQ(events, (QStringList{QStringLiteral("written"), QStringLiteral("listed 1")}));
    EXPECT_EQ(threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
}

TEST(CacheStore, ADestroyedReceiverIsNeverCalled) {
    auto store = valueOf(CacheStore::open(std::nullopt));
    bool called = false;
    // Destroyed before the job runs.
    auto* early = new QObject;
    // The lambda captures a local by reference and the receiver is deleted on the next line, so
    // the receiver's death is the one thing that must hold the call back.
    store->stats(early, [&](CacheResult<CacheStore::Stats>) { called = true; });
    delete early;
    // Destroyed after the result was queued to it: the store's end waits for the job.
    auto* late = new QObject;
    store->stats(late, [&](CacheResult<CacheStore::Stats>) { called = true; });
    // Must come before the delete below: the result is then already posted to a receiver that is
    // still alive. With the two lines swapped, this would only repeat the early case.
    store.reset();
    delete late;
    // Gives a wrongly kept delivery its chance to run. Without pumping events, called would stay
    // false whatever the store had posted.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);
}

// Writes asked for just before the store goes are not lost.
TEST(CacheStore, PendingWritesFinishBeforeTheStoreGoes) {
    // Declared before the store, so the folder is removed after the store and the reopened
    // database have let go of the file.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cache.sqlite"));
    auto store = valueOf(CacheStore::open(path));
    // Neither write has a callback, so nothing here can wait for them: the reset below is the only
    // thing that makes them finish.
    store->saveDetail(detail(conversation(QStringLiteral("c1"), QStringLiteral("A"), nullptr),
                             {message(QStringLiteral("m1"), QStringLiteral("bonjour"))}));
    store->set(QStringLiteral("k"), JSONValue(true));
    store.reset();
    // Read back through CacheDatabase, whose calls return their result directly, so no event loop
    // is needed to check what reached the file.
    auto reopened = valueOf(CacheDatabase::open(path));
    EXPECT_EQ(valueOf(reopened->stats()), (CacheDatabase::Stats{1, 1, 1}));
    EXPECT_EQ(valueOf(reopened->get(QStringLiteral("k"))), JSONValue(true));
}

TEST(CacheStore, FailuresAndTypedDocumentsReachTheCaller) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cache.sqlite"));
    auto store = valueOf(CacheStore::open(path));
    const Conversation stored = conversation(QStringLiteral("c1"), QStringLiteral("A"), nullptr);
    // These two documents go in under plain keys, not into the conversations table, so the trigger
    // planted below does not touch them.
    store->set(QStringLiteral("conversation"), stored.encode());
    store->set(QStringLiteral("list"), JSONValue::Array{1, 2});
    {
        // The block closes this connection before the store is used again. The trigger is part of
        // the file's schema, so the store's own connection meets it on its next insert.
        RawConnection raw(path);
        raw.exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON conversations BEGIN SELECT RAISE(ABORT, 'plein'); END;");
    }
    QObject context;
    std::optional<CacheStatus> written;
    // Two levels: the outer optional tells that the callback has run, the inner one whether the
    // stored document could be read as a conversation.
    std::optional<std::optional<Conversation>> typed;
    std::optional<std::optional<Conversation>> otherShape;
    // The status is kept as it is because a failure is expected; the reads below go through
    // valueOf, which would fail the test on an error.
    store->upsertConversation(stored, &context, [&](CacheStatus status) { written = status; });
    store->getAs<Conversation>(
        QStringLiteral("conversation"), &context,
        [&](CacheResult<std::optional<Conversation>> value) { typed = valueOf(value); });
    // This key holds the array [1, 2]. A document of another shape counts as a successful read
    // with no value, not as an error.
    store->getAs<Conversation>(
        QStringLiteral("list"), &context,
        [&](CacheResult<std::optional<Conversation>> value) { otherShape = valueOf(value); });
    waitUntil([&] { return written && typed && otherShape; });
    ASSERT_FALSE(written->ok());
    // "plein" is the text raised by the trigger, so SQLite's own message comes through behind the
    // prefix.
    EXPECT_EQ(written->error().description, QStringLiteral("SQLite: plein"));
    EXPECT_EQ(*typed, stored);
    EXPECT_EQ(*otherShape, std::nullopt);
}

TEST(CacheStore, OpeningFailsWhereNoFolderCanBeMade) {
    QTemporaryDir folder;
    // A plain file takes the very name the cache path needs as a folder, so creating that folder
    // cannot succeed.
    QFile blocker(folder.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CacheStore::open(folder.filePath(QStringLiteral("plain-file/cache.sqlite"))).ok());
}

TEST(CacheStore, WorkOfAnEndedSessionIsRefused) {
    auto store = valueOf(CacheStore::open(std::nullopt));
    QObject context;
    // Taken before the epoch advances, so it stands for the session about to end.
    const quint64 ticket = store->sessionEpoch();
    QStringList outcomes;
    // The name is captured by value because the callback runs long after record has returned;
    // outcomes is captured by reference and outlives the waiting below.
    auto record = [&](const QString& name) {
        return [&outcomes, name](CacheStatus status) {
            outcomes.append(name + (status.ok() ? QStringLiteral(" ok") : u' ' + status.error().description));
        };
    };
    // Asked before the session ended but still queued when it ends: refused as well.
    store->set(QStringLiteral("queued"), JSONValue(true), &context, record(QStringLiteral("queued")));
    store->advanceSessionEpoch();
    // Asked outside withEpoch, so it runs under the new epoch and is accepted.
    store->wipe(&context, record(QStringLiteral("wipe")));
    // Requests made inside the lambda carry the old ticket. "late" is refused for that reason,
    // although it is asked after the epoch advanced.
    store->withEpoch(ticket, [&] {
        store->set(QStringLiteral("late"), JSONValue(true), &context, record(QStringLiteral("late")));
        // Nested work under the current epoch, then back to the ticket.
        store->withEpoch(store->sessionEpoch(), [&] {
            store->set(QStringLiteral("fresh"), JSONValue(true), &context, record(QStringLiteral("fresh")));
        });
        // Shows that the nested call gave the outer ticket back: had the current epoch stayed in
        // force, this removal would report ok.
        store->remove(QStringLiteral("fresh"), &context, record(QStringLiteral("stale remove")));
    });
    store->set(QStringLiteral("next"), JSONValue(true), &context, record(QStringLiteral("next")));
    // A refused request still calls back, so six requests give six outcomes.
    waitUntil([&] { return outcomes.size() == 6; });
    const QString refused = CacheStore::staleSession().description;
    // Refusals keep their place in the queue: the outcomes come in the order asked, accepted or
    // not.
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("queued ") + refused, QStringLiteral("wipe ok"),
                                     QStringLiteral("late ") + refused, QStringLiteral("fresh ok"),
                                     QStringLiteral("stale remove ") + refused, QStringLiteral("next ok")}));
}
