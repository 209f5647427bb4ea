// CacheDatabase::search: the offline full-text search. French accents fold, every word is a prefix
// that must match, the owner's quotes and operators are plain text, and titles add their own hits.
#include "cache/CacheDatabase.h"

#include "CacheTestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// Fills a memory cache through saveDetail, the same write the client uses for a whole
// conversation, then queries it with search. Most tests compare ids through hitIds, which drops
// the order of the hits; those about fields or the limit read the hits directly. A message hit
// carries the message's id, a title hit "title:" and the conversation's id, so one list of ids
// shows both kinds.
class Search : public ::testing::Test {
protected:
    void SetUp() override {
        cache = valueOf(CacheDatabase::open(std::nullopt));
        // Each text serves a case: m1 alone has both "chat" and "chien", m2 alone has "seul", m3
        // contains "text", which is also the name of the indexed column, m4 has the accents, and
        // m5 is inactive.
        add(conversation(QStringLiteral("c1"), QStringLiteral("Animaux"), u"2025-03-07T10:00:00Z"),
            {message(QStringLiteral("m1"), QStringLiteral("Le chat et le chien")),
             message(QStringLiteral("m2"), QStringLiteral("Le chat seul"), true, MessageRole::User),
             message(QStringLiteral("m3"), QStringLiteral("text chat colonne")),
             message(QStringLiteral("m4"), QStringLiteral("Réponse élaborée, l'été 2024")),
             message(QStringLiteral("m5"), QStringLiteral("chat caché"), false)});
    }

    void add(const Conversation& summary, QList<Message> messages) {
        expectOk(cache->saveDetail(detail(summary, std::move(messages))));
    }

    // The ids are sorted because the cases are about which hits are found, not their rank. The
    // default limit is far above the number of messages stored.
    QStringList hitIds(const QString& text, qint64 limit = 50) {
        QStringList ids;
        for (const SearchHit& hit : valueOf(cache->search(text, limit))) {
            ids.append(hit.id);
        }
        ids.sort();
        return ids;
    }

    std::unique_ptr<CacheDatabase> cache;
};

} // namespace

TEST_F(Search, AccentsAndCaseFold) {
    // "ch" finds m1, m2 and m3 as the start of "chat". "elabore reponse" finds m4 although the
    // words stand in the other order there, and "l'été" is split at the apostrophe into two words
    // that must both match.
    const struct {
        const char16_t* text;
        QStringList expected;
    } cases[] = {
        {u"reponse", {"m4"}},
        {u"RÉPONSE", {"m4"}},
        {u"répons", {"m4"}},
        {u"ete 2024", {"m4"}},
        {u"l'été", {"m4"}},
        {u"elabore reponse", {"m4"}},
        {u"chat", {"m1", "m2", "m3"}},
        {u"chat chien", {"m1"}},
        {u"ch", {"m1", "m2", "m3"}},
        {u"cache", {}}, // only in an inactive version
    };
    for (const auto& row : cases) {
        EXPECT_EQ(hitIds(QString::fromUtf16(row.text)), row.expected)
            << QString::fromUtf16(row.text).toStdString();
    }
}

// Each row read as an FTS5 expression would find something else (or fail). As plain text, every word
// of it must appear.
TEST_F(Search, QuotesAndOperatorsAreTakenLiterally) {
    // As an operator, NOT would return m2 and m3; as a word, "not" appears in no message.
    // "text:chat" as a column filter would return three messages, but only m3 holds both words.
    // The quoted "chat chien" would fail as a phrase, since "et le" stands between them in m1.
    // Input with no word at all gives no hits.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"chat OR oiseau", {}},
        {"chat NOT chien", {}},
        {"chat AND chien", {}},
        {"NEAR(chat chien)", {}},
        {"text:chat", {"m3"}},
        {"\"chat", {"m1", "m2", "m3"}},
        {"chat\" OR \"chien", {}},
        {"\"chat chien\"", {"m1"}},
        {"chat*", {"m1", "m2", "m3"}},
        {"-chien ^chat", {"m1"}},
        {"chat + chien", {"m1"}},
        {"{text} : chat", {"m3"}},
        {"\"\"", {}},
        {"*", {}},
        {"?!…", {}},
    };
    for (const auto& row : cases) {
        // Searched once directly, so that a syntax error from FTS5 is reported with its
        // description before the ids are compared.
        const CacheResult<QList<SearchHit>> hits = cache->search(QString::fromUtf8(row.text), 50);
        ASSERT_TRUE(hits.ok()) << row.text << ": " << qPrintable(hits.error().description);
        EXPECT_EQ(hitIds(QString::fromUtf8(row.text)), row.expected) << row.text;
    }
}

TEST_F(Search, HitsCarryTheirMessageAndConversation) {
    const QList<SearchHit> hits = valueOf(cache->search(QStringLiteral("seul"), 10));
    ASSERT_EQ(hits.size(), 1);
    const SearchHit& hit = hits.first();
    EXPECT_EQ(hit.id, QStringLiteral("m2"));
    EXPECT_EQ(hit.conversationId, QStringLiteral("c1"));
    EXPECT_EQ(hit.role, QStringLiteral("user"));
    // The message's own moment, not the conversation's, which was given as 10:00.
    EXPECT_EQ(hit.createdAt, at(u"2025-03-07T14:05:09.250Z"));
    EXPECT_EQ(hit.title, QStringLiteral("Animaux"));
    EXPECT_EQ(hit.snippet, QStringLiteral("Le chat <b>seul</b>"));
    EXPECT_FALSE(hit.modelId.has_value());
    // Three messages contain "chat", so two hits show that the limit applies.
    EXPECT_EQ(valueOf(cache->search(QStringLiteral("chat"), 2)).size(), 2);
}

// Titles add a hit for non-archived conversations that gave no message hit; message hits come from
// any cached conversation, archived ones included.
TEST_F(Search, TitleHits) {
    // No messages, so only the title can produce a hit.
    add(conversation(QStringLiteral("c2"), QStringLiteral("Recette du pain"), nullptr), {});
    add(conversation(QStringLiteral("c3"), QStringLiteral("Pain d'épices"), nullptr, false, true),
        {message(QStringLiteral("m6"), QStringLiteral("Cannelle et gingembre"))});
    // Title and message both contain "gingembre"; the message hit m7 must suppress "title:c4".
    add(conversation(QStringLiteral("c4"), QStringLiteral("Gingembre confit"), nullptr),
        {message(QStringLiteral("m7"), QStringLiteral("Du gingembre"))});

    // c3 has "Pain" in its title too, but it is archived and its message does not contain the
    // word.
    EXPECT_EQ(hitIds(QStringLiteral("pain")), QStringList{QStringLiteral("title:c2")});
    EXPECT_EQ(hitIds(QStringLiteral("gingembre")), (QStringList{QStringLiteral("m6"), QStringLiteral("m7")}));
    EXPECT_EQ(hitIds(QStringLiteral("cannelle")), QStringList{QStringLiteral("m6")});

    // The surrounding spaces must not prevent the title match. "Du gingembre" in m7 has only one
    // of the two words, so it gives no hit.
    const QList<SearchHit> hits = valueOf(cache->search(QStringLiteral("  du pain "), 10));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().role, QStringLiteral("title"));
    EXPECT_EQ(hits.first().conversationId, QStringLiteral("c2"));
    // A title hit shows the plain title, without the <b> marks of a message snippet.
    EXPECT_EQ(hits.first().snippet, QStringLiteral("Recette du pain"));
    EXPECT_EQ(hits.first().createdAt, at(u"2025-01-01T08:00:00.000Z"));
}
