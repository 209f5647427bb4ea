#pragma once
// Helpers of the cache tests: records built in a few words, a second raw connection to plant faults
// in a cache file, and waiting for a queued result.
#include "cache/CacheDatabase.h"
#include "models/ServerDate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

// Processes events until `done` holds (or a generous bound passes, which fails the test).
template <typename Predicate> void waitUntil(Predicate done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(done());
}

} // namespace parlane::test
