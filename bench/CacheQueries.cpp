// The offline cache's heavy statements against the same SQL run bare through the sqlite3 C API (the
// floor: statements prepared once, values pre-encoded, nothing decoded):
// - writing a 2,000-message detail (one transaction: summary, detail, message and full-text rows);
// - full-text search over 100,000 cached messages: one term, two terms, a prefix;
// - listing 5,000 conversations;
// - opening the 100,000-message file and checking it for damage (the first job of the cache's worker
//   at launch, which every cached read of the launch waits for), against opening it alone.
// Goals: within 1.5× of the bare statement; search under 10 ms at 100,000 messages; the check of
// the 100,000-message file under 0.3 s.
#include "cache/CacheDatabase.h"
#include "cache/SearchText.h"
#include "models/ServerDate.h"

#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace parlane;

// A fixed moment, so that the generated dates do not depend on when the benchmark runs.
QDateTime baseDate() {
    return *ServerDate::parse(u"2025-03-07T14:05:09.250Z");
}

// Words drawn with a skewed frequency, as in real prose: a few very common, most rare.
QString prose(QRandomGenerator& random, int words) {
    // Built on the first call and shared afterwards: the ten topic words at indexes 0 to 9, then
    // 5,000 rare ones, mot0x to mot4999x.
    static const QStringList vocabulary = [] {
        QStringList list = {QStringLiteral("réponse"),  QStringLiteral("été"),     QStringLiteral("météo"),
                            QStringLiteral("fonction"), QStringLiteral("données"), QStringLiteral("serveur"),
                            QStringLiteral("modèle"),   QStringLiteral("requête"), QStringLiteral("question"),
                            QStringLiteral("paramètre")};
        for (int index = 0; index < 5000; ++index) {
            list.append(QStringLiteral("mot%1x").arg(index));
        }
        return list;
    }();
    QString text;
    for (int word = 0; word < words; ++word) {
        // A draw below 200 picks a topic word by its last digit: 137 gives index 7, "requête".
        // Each topic word thus has a 2% chance per word, and 1 - 0.98^40 puts it in about 55% of
        // the 40-word messages. The other 80% of draws are spread evenly over the rare words.
        const quint32 draw = random.bounded(1000u);
        const qsizetype index = draw < 200 ? draw % 10 : 10 + random.bounded(qint64(vocabulary.size() - 10));
        text += vocabulary.at(index) + u' ';
    }
    return text;
}

// Generates a conversation whose ids derive from `id` and whose words come from the caller's
// generator, so the same seed and the same order of calls give the same data. With 0 messages only
// the conversation's own fields are filled in.
ConversationDetail generatedDetail(const QString& id, int messages, QRandomGenerator& random) {
    ConversationDetail detail;
    detail.conversation.id = id;
    detail.conversation.title = QStringLiteral("Conversation %1").arg(id);
    detail.conversation.createdAt = baseDate();
    detail.conversation.updatedAt = baseDate();
    // Spreads the conversations over up to 99,999 seconds, a little under 28 hours, so their
    // last-message times differ in no particular order.
    detail.conversation.lastMessageAt = baseDate().addSecs(random.bounded(100000));
    for (int index = 0; index < messages; ++index) {
        Message message;
        // The conversation's id is part of the message's, as in conv7_m3, which keeps message ids
        // distinct across the whole cache.
        message.id = QStringLiteral("%1_m%2").arg(id).arg(index);
        message.conversationId = id;
        message.role = index % 2 == 0 ? MessageRole::User : MessageRole::Assistant;
        message.parts = {MessagePart(MessagePart::Text{prose(random, 40)})};
        message.text = Message::joinedText(message.parts);
        message.modelId = QStringLiteral("openai/gpt-4o");
        message.createdAt = baseDate().addSecs(index);
        detail.messages.append(message);
    }
    return detail;
}

// A raw connection and the floor's helpers.
struct Bare {
    // Opens a second connection to a file the fixture's cache has already created, so the tables
    // the bare statements name come from the cache. sqlite3_open expects the path in UTF-8.
    explicit Bare(const QString& path) { sqlite3_open(path.toUtf8().constData(), &db); }
    // sqlite3_close refuses to close a connection that still has statements, so callers finalize
    // theirs before this object goes out of scope.
    ~Bare() { sqlite3_close(db); }
    // The caller owns the returned statement and must finalize it.
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
    sqlite3* db = nullptr;
};

// SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so the bytes must stay
// alive and unchanged until the statement has run or the parameter is bound again. Parameter
// indexes start at 1.
void bindText(sqlite3_stmt* statement, int index, const QByteArray& utf8) {
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

// Steps to the end, copying every column out as the cache does.
void drain(sqlite3_stmt* statement) {
    // A statement that returns no rows, such as an insert, does its whole work in the first step
    // and never enters the loop.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            benchmark::DoNotOptimize(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                           sqlite3_column_bytes(statement, column)));
        }
    }
    // A statement must be reset before its parameters can be bound again, which the callers do on
    // their next pass.
    sqlite3_reset(statement);
}

// ---- writing a 2,000-message detail

struct WriteFixture {
    // The fixed seed gives the same 2,000 messages in every run.
    WriteFixture() {
        QRandomGenerator random(8);
        detail = generatedDetail(QStringLiteral("conv_big"), 2000, random);
        cache = std::move(CacheDatabase::open(folder.filePath(QStringLiteral("write.sqlite")))).value();
    }
    // Declared before the cache and so destroyed after it: the cache is gone by the time the
    // folder is removed.
    QTemporaryDir folder;
    ConversationDetail detail;
    std::unique_ptr<CacheDatabase> cache;
};

// Built on first use and shared by both write benchmarks, so generating the messages stays out of
// the timed loops and both write the same conversation to the same file.
WriteFixture& writeFixture() {
    static WriteFixture fixture;
    return fixture;
}

// The file starts empty, so the first save inserts the conversation; the later ones replace what
// is already there, which is the case mostly measured.
void BM_SaveDetail2000(benchmark::State& state) {
    WriteFixture& fixture = writeFixture();
    for (auto _ : state) {
        if (!fixture.cache->saveDetail(fixture.detail).ok()) {
            state.SkipWithError("saveDetail failed");
        }
    }
}
BENCHMARK(BM_SaveDetail2000)->Unit(benchmark::kMillisecond);

void BM_SaveDetail2000Bare(benchmark::State& state) {
    WriteFixture& fixture = writeFixture();
    const ConversationDetail& detail = fixture.detail;
    // Encoding happens once, ahead of the loop, so the floor contains no JSON or UTF-8 work. These
    // arrays also have to outlive the loop, because bindText() and the blob bindings do not copy
    // them.
    const QByteArray id = detail.conversation.id.toUtf8();
    const QByteArray conversationJson = detail.conversation.encode().encodedData().value();
    const QByteArray detailJson = detail.encode().encodedData().value();
    QList<QByteArray> ids, texts;
    for (const Message& message : detail.messages) {
        ids.append(message.id.toUtf8());
        texts.append(message.visibleText().toUtf8());
    }
    Bare bare(fixture.folder.filePath(QStringLiteral("write.sqlite")));
    // ON CONFLICT DO UPDATE changes the existing row in place, where INSERT OR REPLACE would
    // delete it and insert a new one.
    sqlite3_stmt* upsert = bare.prepare(
        "INSERT INTO conversations (id, json, title, pinned, favorite, archived, project_id, sort_ts) VALUES "
        "(?,?,?,?,?,?,?,?) ON CONFLICT(id) DO UPDATE SET json=excluded.json, title=excluded.title, "
        "pinned=excluded.pinned, favorite=excluded.favorite, archived=excluded.archived, "
        "project_id=excluded.project_id, sort_ts=excluded.sort_ts");
    sqlite3_stmt* saveDetail = bare.prepare("INSERT INTO details (conversation_id, json, fetched_at) VALUES "
                                            "(?,?,?) ON CONFLICT(conversation_id) DO "
                                            "UPDATE SET json=excluded.json, fetched_at=excluded.fetched_at");
    sqlite3_stmt* clearMessages = bare.prepare("DELETE FROM messages WHERE conversation_id = ?");
    // The full-text insert below has no conflict clause, so without this delete every iteration
    // would add another 2,000 index rows.
    sqlite3_stmt* clearIndex = bare.prepare("DELETE FROM message_fts WHERE conversation_id = ?");
    sqlite3_stmt* insertMessage = bare.prepare("INSERT OR REPLACE INTO messages (id, conversation_id, role, "
                                               "active, created_at, text) VALUES (?,?,?,?,?,?)");
    sqlite3_stmt* insertIndex =
        bare.prepare("INSERT INTO message_fts (text, message_id, conversation_id) VALUES (?,?,?)");
    for (auto _ : state) {
        // One transaction around all 4,004 statements: two upserts, two deletes and two inserts
        // per message. Without it each statement would commit by itself, and the commits would
        // dominate the time.
        sqlite3_exec(bare.db, "BEGIN", nullptr, nullptr, nullptr);
        bindText(upsert, 1, id);
        sqlite3_bind_blob(upsert, 2, conversationJson.constData(), int(conversationJson.size()),
                          SQLITE_STATIC);
        bindText(upsert, 3, QByteArrayLiteral("Conversation"));
        // Parameters 4 to 6 are pinned, favorite and archived.
        for (int index = 4; index <= 6; ++index) {
            sqlite3_bind_int64(upsert, index, 0);
        }
        sqlite3_bind_null(upsert, 7);
        // The moment of baseDate() in seconds since 1970.
        sqlite3_bind_double(upsert, 8, 1741356309.25);
        drain(upsert);
        bindText(saveDetail, 1, id);
        sqlite3_bind_blob(saveDetail, 2, detailJson.constData(), int(detailJson.size()), SQLITE_STATIC);
        sqlite3_bind_double(saveDetail, 3, 1741356309.25);
        drain(saveDetail);
        for (sqlite3_stmt* clear : {clearMessages, clearIndex}) {
            bindText(clear, 1, id);
            drain(clear);
        }
        for (qsizetype index = 0; index < ids.size(); ++index) {
            bindText(insertMessage, 1, ids.at(index));
            bindText(insertMessage, 2, id);
            bindText(insertMessage, 3, QByteArrayLiteral("assistant"));
            sqlite3_bind_int64(insertMessage, 4, 1);
            // One second later per message, the same spacing as in generatedDetail().
            sqlite3_bind_double(insertMessage, 5, 1741356309.25 + double(index));
            bindText(insertMessage, 6, texts.at(index));
            drain(insertMessage);
            bindText(insertIndex, 1, texts.at(index));
            bindText(insertIndex, 2, ids.at(index));
            bindText(insertIndex, 3, id);
            drain(insertIndex);
        }
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statements must go before `bare` is destroyed and closes its connection.
    for (sqlite3_stmt* statement :
         {upsert, saveDetail, clearMessages, clearIndex, insertMessage, insertIndex}) {
        sqlite3_finalize(statement);
    }
}
BENCHMARK(BM_SaveDetail2000Bare)->Unit(benchmark::kMillisecond);

// ---- search over 100,000 messages and the list of 5,000 conversations

struct ReadFixture {
    ReadFixture() {
        cache = std::move(CacheDatabase::open(folder.filePath(QStringLiteral("read.sqlite")))).value();
        QRandomGenerator random(42);
        // 100 opened conversations of 1,000 messages: 100,000 indexed messages.
        for (int index = 0; index < 100; ++index) {
            (void)cache->saveDetail(generatedDetail(QStringLiteral("conv%1").arg(index), 1000, random));
        }
        // And 4,900 more listed conversations, never opened: 5,000 in the list.
        QList<Conversation> list;
        // Generated with 0 messages: only the conversation part is kept for the list, so these add
        // nothing to the full-text index.
        for (int index = 100; index < 5000; ++index) {
            list.append(generatedDetail(QStringLiteral("conv%1").arg(index), 0, random).conversation);
        }
        for (const Conversation& conversation : list) {
            (void)cache->upsertConversation(conversation);
        }
    }
    QTemporaryDir folder;
    std::unique_ptr<CacheDatabase> cache;
};

// Filling the cache with 100,000 messages is slow, so it happens once, on the first call. The
// benchmarks call this ahead of their loops, which keeps that cost out of the timings.
ReadFixture& readFixture() {
    static ReadFixture fixture;
    return fixture;
}

// The generated prose puts each of ten topic words in about 55% of the messages (a worst case: FTS5
// ranks every match before the LIMIT) and each other word in under 1%.
const char* const searchTexts[] = {"mot123x",        "serveur", "mot123x serveur",
                                   "météo fonction", "mot123",  "répon"};

void BM_Search(benchmark::State& state) {
    ReadFixture& fixture = readFixture();
    // The argument is an index into searchTexts. Case 4, "mot123", is not a vocabulary word
    // itself; as a prefix it covers mot123x and mot1230x to mot1239x, eleven words.
    const QString text = QString::fromUtf8(searchTexts[state.range(0)]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.cache->search(text, 50));
    }
    state.SetLabel(searchTexts[state.range(0)]);
}
// DenseRange includes both ends, so all six texts are run, each labelled with its text.
BENCHMARK(BM_Search)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The floor of a search: its two statements, the ranked full-text query and the title query.
void BM_SearchBare(benchmark::State& state) {
    ReadFixture& fixture = readFixture();
    Bare bare(fixture.folder.filePath(QStringLiteral("read.sqlite")));
    // The joins fetch the role, date and title the index does not hold. The snippet is taken from
    // column 0, the text, with at most 18 tokens, and ordering by rank puts the best matches
    // first.
    sqlite3_stmt* statement =
        bare.prepare("SELECT f.message_id, f.conversation_id, m.role, m.created_at, c.title, "
                     "snippet(message_fts, 0, '<b>', "
                     "'</b>', '\u2026', 18)\nFROM message_fts f JOIN messages m ON m.id = f.message_id JOIN "
                     "conversations c ON "
                     "c.id = f.conversation_id\nWHERE message_fts MATCH ? ORDER BY rank LIMIT ?");
    // The unary plus changes no value but keeps SQLite from using an index for that column, so
    // neither the archived filter nor the ordering steers the choice of plan.
    sqlite3_stmt* titles = bare.prepare("SELECT json FROM conversations WHERE +archived = ? AND title LIKE ? "
                                        "ESCAPE '\\' ORDER BY +pinned DESC, +sort_ts DESC LIMIT ?");
    const QString text = QString::fromUtf8(searchTexts[state.range(0)]);
    // The search text is converted once, outside the loop, and both results must live as long as
    // the statements they are bound to.
    const QByteArray match = SearchText::fullTextMatch(text).toUtf8();
    const QByteArray pattern = SearchText::likePattern(SearchText::trimmed(text)).toUtf8();
    for (auto _ : state) {
        bindText(statement, 1, match);
        // The same limit of 50 as BM_Search asks for, so that the two can be compared.
        sqlite3_bind_int64(statement, 2, 50);
        drain(statement);
        sqlite3_bind_int64(titles, 1, 0);
        bindText(titles, 2, pattern);
        sqlite3_bind_int64(titles, 3, 20);
        drain(titles);
    }
    sqlite3_finalize(statement);
    sqlite3_finalize(titles);
    state.SetLabel(searchTexts[state.range(0)]);
}
BENCHMARK(BM_SearchBare)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The limit equals the number of conversations in the fixture, 100 opened and 4,900 listed, so it
// cuts none of them off.
void BM_List5000(benchmark::State& state) {
    ReadFixture& fixture = readFixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.cache->conversations(ConversationFilter::all, std::nullopt, 5000));
    }
}
BENCHMARK(BM_List5000)->Unit(benchmark::kMillisecond);

void BM_List5000Bare(benchmark::State& state) {
    ReadFixture& fixture = readFixture();
    Bare bare(fixture.folder.filePath(QStringLiteral("read.sqlite")));
    // Reads just the stored JSON; drain() copies it out without parsing, so the gap to BM_List5000
    // includes the cost of turning rows into conversations.
    sqlite3_stmt* statement = bare.prepare(
        "SELECT json FROM conversations WHERE archived = ? ORDER BY pinned DESC, sort_ts DESC LIMIT ?");
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, 0);
        sqlite3_bind_int64(statement, 2, 5000);
        drain(statement);
    }
    sqlite3_finalize(statement);
}
BENCHMARK(BM_List5000Bare)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    ReadFixture& fixture = readFixture();
    const QString path = fixture.folder.filePath(QStringLiteral("read.sqlite"));
    for (auto _ : state) {
        // The result is a temporary, so destroying it is timed along with the opening. The fixture
        // keeps its own cache open on the same file meanwhile.
        benchmark::DoNotOptimize(CacheDatabase::open(path));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_OpenAndCheck(benchmark::State& state) {
    ReadFixture& fixture = readFixture();
    const QString path = fixture.folder.filePath(QStringLiteral("read.sqlite"));
    for (auto _ : state) {
        auto opened = CacheDatabase::open(path);
        // The check runs only if opening succeeded, since a failed result has no database to call.
        // Subtracting BM_Open's time leaves roughly the cost of the check.
        if (!opened.ok() || !opened.value()->checkIntegrity().ok()) {
            state.SkipWithError("open or check failed");
        }
    }
}
BENCHMARK(BM_OpenAndCheck)->Unit(benchmark::kMillisecond);

} // namespace

// The fixtures are function-local statics, so their caches and temporary folders are cleaned up
// only after main has returned.
BENCHMARK_MAIN();
