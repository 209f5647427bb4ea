// The Arena's requests as built before sending: the comparison body (sorted keys, the effort inside
// "settings" only when there is one, the prompt as typed), the adoption path, the judge's time-out,
// and the error texts shared with deep research.
#include "api/ArenaEndpoints.h"
#include "api/ArenaErrorText.h"
#include "support/APIPrinters.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

// The bodies are compared byte for byte, so a change in key order, spacing or escaping fails even
// if the JSON would mean the same.
TEST(ArenaRequest, StartBodyHasSortedKeysAndTheEffortOnlyInsideSettings) {
    struct Case {
        const char* name;
        QString prompt;
        QStringList modelIds;
        std::optional<Effort> effort;
        std::optional<QString> projectId;
        const char* body;
    };
    // Absent options leave no key behind, but an empty model list is still sent as []. With a
    // project, "projectId" falls between "modelIds" and "prompt". The last prompt keeps its outer
    // spaces, its slashes and its emoji; only the line break is escaped, as \n.
    const Case cases[] = {
        {"no effort",
         u"Bonjour"_s,
         {u"a"_s, u"b"_s},
         std::nullopt,
         std::nullopt,
         R"({"modelIds":["a","b"],"prompt":"Bonjour"})"},
        {"effort",
         u"Bonjour"_s,
         {u"a"_s, u"b"_s},
         Effort::high,
         std::nullopt,
         R"({"modelIds":["a","b"],"prompt":"Bonjour","settings":{"effort":"high"}})"},
        {"project, no models",
         u"x"_s,
         {},
         std::nullopt,
         u"proj_1"_s,
         R"({"modelIds":[],"projectId":"proj_1","prompt":"x"})"},
        {"prompt as typed",
         u"  Où est « ça » ?\n/é/ 🍁 "_s,
         {u"or:a/b"_s},
         Effort::xhigh,
         std::nullopt,
         "{\"modelIds\":[\"or:a/b\"],\"prompt\":\"  Où est « ça » ?\\n/é/ 🍁 "
         "\",\"settings\":{\"effort\":\"xhigh\"}}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArenaEndpoints::startBody(c.prompt, c.modelIds, c.effort, c.projectId), QByteArray(c.body))
            << c.name;
    }
}

// An id such as "c/1" holds a slash, which would split a path in two. In the query and in the JSON
// body it can stay as it is.
TEST(ArenaRequest, ComparisonIdsTravelInTheQueryOrTheBodyNeverThePath) {
    const APIRequest one = ArenaEndpoints::comparisonRequest(u"c/1"_s);
    EXPECT_EQ(one.path, u"/api/compare"_s);
    EXPECT_EQ(one.query, (QueryItems{{u"id"_s, u"c/1"_s}}));

    const APIRequest preference = ArenaEndpoints::preferenceRequest(u"c1"_s, u"m/1"_s);
    EXPECT_EQ(preference.method, HTTPMethod::Patch);
    EXPECT_EQ(preference.body->encodedData().value(), QByteArray(R"({"id":"c1","preferredModel":"m/1"})"));

    const APIRequest judge = ArenaEndpoints::judgeRequest(u"c1"_s, u"j"_s);
    EXPECT_EQ(judge.path, u"/api/compare/judge"_s);
    // Judging gets a limit of 300 seconds of its own, while the list of comparisons sets none.
    EXPECT_EQ(judge.timeoutSeconds, 300);
    EXPECT_EQ(judge.body->encodedData().value(), QByteArray(R"({"id":"c1","judgeModel":"j"})"));
    EXPECT_EQ(ArenaEndpoints::comparisonsRequest().timeoutSeconds, std::nullopt);
}

// Here the id does go into the path, so its slashes become %2F and its space %20. The ".." in the
// middle then stays part of one segment and cannot climb out of /api/conversations.
TEST(ArenaRequest, AdoptionConversationIdIsOneSegment) {
    const auto adopt = ArenaEndpoints::adoptRequest(u"conv/../x y"_s, u"c1"_s, u"m"_s);
    // Stops the test here on a refusal, since the next lines read the request through the result.
    ASSERT_TRUE(adopt.ok());
    EXPECT_EQ(adopt->path, u"/api/conversations/conv%2F..%2Fx%20y/adopt"_s);
    EXPECT_EQ(adopt->body->encodedData().value(), QByteArray(R"({"comparisonId":"c1","modelId":"m"})"));
    // Percent-encoding cannot help with these three: dots are left as they are, so "." and ".."
    // would still act as path steps, and an empty id would leave no segment at all. The builder
    // answers with an error instead of a request.
    for (const QString& refused : {u""_s, u"."_s, u".."_s}) {
        EXPECT_FALSE(ArenaEndpoints::adoptRequest(refused, u"c1"_s, u"m"_s).ok()) << refused.toStdString();
    }
}

// The prefix is added for a 402 even without a code, and for the code "budget". Other errors, such
// as a 400 with "bad_request", show their own message unchanged.
TEST(ArenaErrorText, BudgetRefusalsSayTheBudgetIsReached) {
    struct Case {
        const char* name;
        APIError error;
        QString text;
    };
    const Case cases[] = {
        {"402 without code", APIError::server(402, u"Crédit épuisé."_s),
         u"Budget atteint — Crédit épuisé."_s},
        {"400 budget", APIError::server(400, u"Plafond."_s, u"budget"_s), u"Budget atteint — Plafond."_s},
        {"budget code elsewhere", APIError::decoding(u"X"_s), u"X"_s},
        {"other 400", APIError::server(400, u"Requête invalide."_s, u"bad_request"_s),
         u"Requête invalide."_s},
        {"network", APIError::network(true, u"Hors ligne : la requête n'a pas été envoyée."_s),
         u"Hors ligne : la requête n'a pas été envoyée."_s},
        {"cancelled", APIError::cancelled(), u"Annulé"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arenaErrorText(c.error), c.text) << c.name;
    }
    // A rate-limited error with the code "budget" gets the prefix too: the code decides, not the
    // kind of error or a status of 400.
    APIError rateLimited{APIError::Kind::RateLimited, u"Trop de requêtes."_s, u"budget"_s};
    EXPECT_EQ(arenaErrorText(rateLimited), u"Budget atteint — Trop de requêtes."_s);
}
