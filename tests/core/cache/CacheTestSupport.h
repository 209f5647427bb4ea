#pragma once
// Helpers of the cache tests: records built in a few words, a second raw connection to plant faults
// in a cache file, and waiting for a queued result.
#include "cache/CacheDatabase.h"
#include "models/ServerDate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

namespace parlane::test {

inline QDateTime at(const char16_t* text) {
    return *ServerDate::parse(text);
}

// A conversation as the server sends it (its creation date given, so it round-trips exactly).
inline Conversation conversation(const QString& id, const QString& title, const char16_t* lastMessageAt,
                                 bool pinned = false, bool archived = false) {
    Conversation c;
    c.id = id;
    c.title = title;
    c.pinned = pinned;
    c.createdAt = at(u"2025-01-01T08:00:00.000Z");
    c.updatedAt = c.createdAt;
    if (lastMessageAt != nullptr) {
        c.lastMessageAt = at(lastMessageAt);
    }
    if (archived) {
        c.archivedAt = at(u"2025-06-01T00:00:00.000Z");
    }
    return c;
}

inline Message message(const QString& id, const QString& text, bool active = true,
                       MessageRole role = MessageRole::Assistant) {
    Message m;
    m.id = id;
    m.role = role;
    m.parts = {MessagePart(MessagePart::Text{text})};
    m.text = text;
    m.active = active;
    m.createdAt = at(u"2025-03-07T14:05:09.250Z");
    return m;
}

inline ConversationDetail detail(const Conversation& summary, QList<Message> messages) {
    ConversationDetail d;
    d.conversation = summary;
    for (Message& m : messages) {
        m.conversationId = summary.id;
    }
    d.messages = std::move(messages);
    return d;
}

// The value of a successful result; a failure fails the test.
template <typename T> T valueOf(CacheResult<T> result) {
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : qPrintable(result.error().description));
    return result.ok() ? std::move(result).value() : T();
}

inline void expectOk(const CacheStatus& status) {
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : qPrintable(status.error().description));
}

// A second connection to a cache file, for what the cache itself would never do (planting a
// failing trigger, reading the file's schema).
class RawConnection {
public:
    explicit RawConnection(const QString& path) {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        // The store's worker may still be writing what the test queued before opening this side door.
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~RawConnection() { sqlite3_close(m_db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    qint64 integer(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

// A cache file, closed, holding `outbox` under "drafts.outbox" (written first, so its row sits in one
// of the file's first pages) and then enough conversations that the file's second half holds only them.
inline void writeFilledCache(const QString& path, const JSONValue& outbox) {
    auto opened = CacheDatabase::open(path);
    ASSERT_TRUE(opened.ok());
    const std::unique_ptr<CacheDatabase> cache = std::move(opened).value();
    expectOk(cache->set(QStringLiteral("drafts.outbox"), outbox));
    for (int index = 0; index < 12; ++index) {
        const QString id = QStringLiteral("conv_%1").arg(index);
        QList<Message> messages;
        for (int number = 0; number < 40; ++number) {
            messages.append(message(id + QStringLiteral("_m%1").arg(number),
                                    QStringLiteral("Réponse %1 ").arg(number).repeated(30)));
        }
        expectOk(cache->saveDetail(detail(
            conversation(id, QStringLiteral("Conversation %1").arg(index), u"2025-03-07T14:05:09.250Z"),
            messages)));
    }
}

// How a closed cache file gets damaged on the disk.
enum class Damage {
    CutInHalf,       // SQLite refuses the file at once: its header counts pages that are gone
    Garbage,         // every byte overwritten: not a database at all
    PageOverwritten, // one page near the end scribbled over: the file opens, only a full check sees it
};

inline void damage(const QString& path, Damage how) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    ASSERT_GT(size, 64 * 4096);
    switch (how) {
    case Damage::CutInHalf:
        ASSERT_TRUE(file.resize(size / 2));
        break;
    case Damage::Garbage: {
        QByteArray noise(size, Qt::Uninitialized);
        for (qint64 index = 0; index < size; ++index) {
            noise[index] = char((index * 7919 + 13) % 251);
        }
        file.write(noise);
        break;
    }
    case Damage::PageOverwritten:
        ASSERT_TRUE(file.seek(size - 3 * 4096));
        file.write(QByteArray(4096, '\x5a'));
        break;
    }
}

// Processes events until `done` holds (or a generous bound passes, which fails the test).
template <typename Predicate> void waitUntil(Predicate done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(done());
}

} // namespace parlane::test
