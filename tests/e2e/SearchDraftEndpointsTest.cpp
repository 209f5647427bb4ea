// The search and the server draft against the devserver: the request each call sends and what it
// reads back, malformed answers included.
#include "DevServerFixture.h"

#include "api/DraftEndpoints.h"
#include "api/SearchEndpoints.h"

#include <QTimeZone>

#include <functional>

using namespace parlane;
using namespace parlane::test;

namespace {

class SearchDraftCalls : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        // Cleared after signing in, so that the log starts without the requests that signing in
        // made.
        server.state().clearRequests();
    }

    // Turns the callback call into a plain return value: outcome stays empty until the callback
    // fills it, and wait() holds the test until then.
    Result<QList<SearchHit>, APIError> search(const QString& text, const SearchFilters& filters) {
        std::optional<Result<QList<SearchHit>, APIError>> outcome;
        SearchEndpoints::search(*client, text, filters, &context,
                                [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }

    // The result has two levels: a failure means the answer could not be read or the call was
    // refused, while success with an empty optional means that there is no draft for this scope.
    Result<std::optional<ServerDraft>, APIError> draft(const QString& scope) {
        std::optional<Result<std::optional<ServerDraft>, APIError>> outcome;
        DraftEndpoints::draft(*client, scope, &context, [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }

    // Call it only once a request has gone out, since back() on an empty log is undefined. It
    // returns a copy, so clearing the log later does not affect it.
    devserver::RecordedRequest last() { return server.state().requests().back(); }
};

} // namespace

TEST_F(SearchDraftCalls, SearchSendsTheFiltersAsASortedQuery) {
    SearchFilters all;
    // Turning semantic search off is sent as semantic=0, while the default filters send nothing
    // about it.
    all.semantic = false;
    // Empty but set, which is not the same as absent: it goes out as "model=".
    all.modelId = QStringLiteral("");
    all.provider = QStringLiteral("open router");
    all.projectId = QStringLiteral("proj/voyage");
    all.role = QStringLiteral("user");
    // The milliseconds must survive: 1'777'000'000'123 becomes 03:06:40.123Z, and the round value
    // below still gets its .000. This start is later than the end, and both are sent as given.
    all.from = QDateTime::fromMSecsSinceEpoch(1'777'000'000'123, Qt::UTC);
    all.to = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    all.favoritesOnly = true;
    all.fileType = SearchFilters::FileType::any;
    struct Case {
        const char* name;
        QString text;
        SearchFilters filters;
        std::string query;
    };
    // Keys are expected in alphabetical order whatever order the filters were set in. The spaces
    // around " 1+1 " are kept as %20 and the plus becomes %2B.
    const Case cases[] = {
        {"defaults: only q", QStringLiteral("tourtière"), {}, "q=tourti%C3%A8re"},
        {"empty text still sent", QString(), {}, "q="},
        {"every filter, dates unchecked", QStringLiteral(" 1+1 "), all,
         "favorite=1&fileType=any&from=2026-04-24T03%3A06%3A40.123Z&model=&project=proj%2Fvoyage&"
         "provider=open%20router&q=%201%2B1%20&role=user&semantic=0&to=2023-11-14T22%3A13%3A20.000Z"},
    };
    for (const Case& row : cases) {
        server.state().clearRequests();
        ASSERT_TRUE(search(row.text, row.filters).ok()) << row.name;
        EXPECT_EQ(last().method, "GET") << row.name;
        EXPECT_EQ(last().path, "/api/search") << row.name;
        EXPECT_EQ(last().query, row.query) << row.name;
    }

    server.state().clearRequests();
    std::optional<Result<QList<SearchHit>, APIError>> outcome;
    // This second way in takes the filters as arguments: false and "m" are sent, and the nullopt
    // leaves no key behind.
    SearchEndpoints::searchText(*client, QStringLiteral("x"), false, QStringLiteral("m"), std::nullopt,
                                &context, [&](auto result) { outcome = std::move(result); });
    ASSERT_TRUE(wait(outcome).ok());
    EXPECT_EQ(last().query, "model=m&q=x&semantic=0");
}

TEST_F(SearchDraftCalls, SearchDecodesHitsWholeOrFails) {
    const auto hits = search(QStringLiteral("tourtière"), {});
    ASSERT_TRUE(hits.ok());
    ASSERT_EQ(hits->size(), 2);
    // The id is handed over raw, slash and space included; escaping belongs to the request that
    // later uses it.
    EXPECT_EQ(hits->at(1).conversationId, QStringLiteral("a/b c"));
    EXPECT_EQ(hits->at(0).highlightedSnippet().at(1).text, QStringLiteral("tourtière"));

    const APIError expected =
        APIError::decoding(QStringLiteral("Réponse inattendue du serveur (/api/search)."));
    // The devserver chooses its answer by the search text. Both bad shapes must end in the same
    // error, with no partial list.
    for (const QString& text : {QStringLiteral("malformé"), QStringLiteral("sans résultats")}) {
        const auto failed = search(text, {});
        ASSERT_FALSE(failed.ok()) << text.toStdString();
        EXPECT_EQ(failed.error(), expected);
    }
}

// A draft reads its attachments one by one: an unreadable element is set aside, never lost in
// silence, and the text survives.
TEST_F(SearchDraftCalls, DraftReadsAttachmentsOneByOne) {
    const auto read = draft(QStringLiteral("a/b c"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(last().query, "scope=a%2Fb%20c");
    ASSERT_TRUE(read->has_value());
    // The first star opens the result, the second the optional. The reference points into read,
    // which has to outlive it.
    const ServerDraft& found = **read;
    EXPECT_EQ(found.text, QStringLiteral("Penser à réserver le traversier"));
    ASSERT_EQ(found.attachments.size(), 2);
    EXPECT_EQ(found.attachments[0].id, QStringLiteral("att_1"));
    // No id list to save back: it would delete the attachment that could not be read.
    EXPECT_EQ(found.completeAttachmentIds(), std::nullopt);
    EXPECT_EQ(found.attachments[1].sizeBytes, 1024);
    EXPECT_FALSE(found.attachmentsComplete());
    ASSERT_EQ(found.unreadableAttachments.size(), 1);
    // The unreadable element is kept as raw JSON, so its file name can still be shown though it
    // has no usable id.
    EXPECT_EQ(found.unreadableAttachments[0][u"filename"_qs]->stringValue(),
              QStringLiteral("sans-identifiant.png"));
}

TEST_F(SearchDraftCalls, DraftShapesWithoutADraft) {
    // Each scope makes the devserver answer in a different shape, and all four count as success
    // without a draft.
    for (const QString& scope : {QStringLiteral("vide"), QStringLiteral("sans-brouillon"),
                                 QStringLiteral("tableau"), QStringLiteral("inconnu")}) {
        const auto read = draft(scope);
        ASSERT_TRUE(read.ok()) << scope.toStdString();
        EXPECT_FALSE(read->has_value()) << scope.toStdString();
    }
    // An unreadable answer must not pass for "no draft", or a caller could take a saved text for
    // absent.
    const auto unreadable = draft(QStringLiteral("illisible"));
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error(), APIError::unreadable());
}

TEST_F(SearchDraftCalls, SaveDraftAlwaysSendsTheFourKeys) {
    struct Case {
        const char* name;
        QString text;
        QStringList ids;
        std::string body;
    };
    // Empty values are still written, as [] and "", rather than left out. The second row has att_2
    // before att_1 to show that ids keep the caller's order and are not sorted.
    const Case cases[] = {
        {"empty",
         QString(),
         {},
         R"({"attachmentIds":[],"scope":"a/b c","text":"","updatedAt":"2026-03-01T09:00:00.250Z"})"},
        {"ids in order",
         QStringLiteral("Bonjour"),
         {QStringLiteral("att_2"), QStringLiteral("att_1")},
         R"({"attachmentIds":["att_2","att_1"],"scope":"a/b c","text":"Bonjour","updatedAt":"2026-03-01T09:00:00.250Z"})"},
    };
    // The edit time comes from the caller, not from a clock, which makes updatedAt predictable
    // down to its 250 ms.
    const QDateTime editedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0, 0, 250), Qt::UTC);
    for (const Case& row : cases) {
        // Declared inside the loop so that each row starts empty; an outcome left from the row
        // before would end the wait too early.
        std::optional<Result<void, APIError>> outcome;
        DraftEndpoints::saveDraft(*client, QStringLiteral("a/b c"), row.text, row.ids, editedAt, &context,
                                  [&](auto result) { outcome = std::move(result); });
        ASSERT_TRUE(wait(outcome).ok()) << row.name;
        EXPECT_EQ(last().method, "PUT") << row.name;
        EXPECT_EQ(last().path, "/api/drafts") << row.name;
        EXPECT_EQ(last().query, "") << row.name;
        // When saving, the scope travels in the body as plain "a/b c"; only the reading call
        // escapes it, in its query.
        EXPECT_EQ(last().body, row.body) << row.name;
    }
}
