// The route suggestion against the devserver: the request body and the tolerant answer.
#include "EndpointFixture.h"

#include "api/CatalogEndpoints.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

class RouteSuggestionTest : public EndpointFixture {};

// Takes a string rather than a single QChar because the emoji needs two code units.
QString repeated(const QString& text, int times) {
    QString out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

} // namespace

TEST_F(RouteSuggestionTest, SendsTheTextCutToEightThousandCharactersAndTheModeTable) {
    const QString emoji = u"\U0001F600"_s; // two code units, one character
    struct Case {
        const char* name;
        QString text;
        RoutingMode mode;
        bool hasImages, wantsTools;
        QString sentText;
        const char* sentMode;
    };
    // The limit counts characters, not code units: 8,000 emoji are 16,000 code units, so a cut at
    // 8,000 units would keep only 4,000 of them. The manual row also shows that the text is sent
    // untrimmed.
    const Case cases[] = {
        {"10,000 letters", repeated(u"a"_s, 10000), RoutingMode::fast, false, false, repeated(u"a"_s, 8000),
         "fast"},
        {"8,000 emoji sent whole", repeated(emoji, 8000), RoutingMode::quality, true, false,
         repeated(emoji, 8000), "quality"},
        {"manual asks as auto", u"  court  "_s, RoutingMode::manual, false, true, u"  court  "_s, "auto"},
        {"auto", u"x"_s, RoutingMode::auto_, false, false, u"x"_s, "auto"},
        {"economy", u"x"_s, RoutingMode::economy, false, false, u"x"_s, "economy"},
    };
    for (const Case& row : cases) {
        // Names the row in any failure below, since the assertions are shared by all rows.
        SCOPED_TRACE(row.name);
        const auto suggestion = run<RouteSuggestion>(CatalogEndpoints::suggestRoute, row.text, row.mode,
                                                     row.hasImages, row.wantsTools);
        ASSERT_TRUE(suggestion.ok()) << suggestion.error().message.toStdString();
        // The expected body is put together by hand with its keys in alphabetical order. The text
        // goes in unescaped, which works because no row holds a quote, a backslash or a control
        // character; a new row with one would need escaping here.
        const std::string body = std::string(R"({"hasImages":)") + (row.hasImages ? "true" : "false") +
                                 R"(,"mode":")" + row.sentMode + R"(","text":")" +
                                 row.sentText.toStdString() + R"(","wantsTools":)" +
                                 (row.wantsTools ? "true" : "false") + "}";
        EXPECT_EQ(lastRequest(), (WireRequest{"POST", "/api/models/route-suggest", "", body}));
    }
}

TEST_F(RouteSuggestionTest, DecodesTheDecisionAndKeepsTheReadableCandidates) {
    const auto suggestion = run<RouteSuggestion>(CatalogEndpoints::suggestRoute, u"int main()"_s,
                                                 RoutingMode::auto_, false, false);
    ASSERT_TRUE(suggestion.ok());
    ASSERT_TRUE(suggestion->decision);
    EXPECT_EQ(suggestion->decision->selected, u"claude-sonnet-4"_s);
    // The decision has its own candidate list, separate from the suggestion's list checked next.
    EXPECT_EQ(suggestion->decision->candidates->size(), 3);
    // ASSERT, because the lines below index into the list and a shorter one would be read out of
    // bounds.
    ASSERT_EQ(suggestion->candidates.size(), 3);                     // the one without "id" is dropped
    EXPECT_EQ(suggestion->candidates[1].qualityScore, 0.82);         // the text "0.82"
    EXPECT_EQ(suggestion->candidates[1].p50LatencyMs, std::nullopt); // true
    // A price of zero is a real value and must stay distinct from a missing one, which reads as
    // nullopt like the latency above.
    EXPECT_EQ(suggestion->candidates[2].blendedPricePerM, 0.0);
    EXPECT_EQ(suggestion->basis, u"heuristics"_s);

    // Replaces the devserver's usual answer for the next call to this path.
    answerNextWith("/api/models/route-suggest", "variants/route-suggest-bad-decision.json");
    const auto badDecision =
        run<RouteSuggestion>(CatalogEndpoints::suggestRoute, u"x"_s, RoutingMode::auto_, false, false);
    ASSERT_TRUE(badDecision.ok());
    // One wrongly typed member costs the whole decision but not the answer: the call still
    // succeeds and the candidate beside it is kept.
    EXPECT_EQ(badDecision->decision, std::nullopt); // "selected" is a number
    EXPECT_EQ(badDecision->candidates.size(), 1);

    answerNextWith("/api/models/route-suggest", "variants/images-empty.json");
    // The whole value is compared with a default one, so no member may be filled from this answer.
    EXPECT_EQ(run<RouteSuggestion>(CatalogEndpoints::suggestRoute, u"x"_s, RoutingMode::auto_, false, false)
                  .valueOr({}),
              RouteSuggestion{});
    answerNextWith("/api/models/route-suggest", "variants/providers-list.json");
    // The tolerance has a limit: this answer is refused outright, with the error that names the
    // path.
    EXPECT_EQ(failure(run<RouteSuggestion>(CatalogEndpoints::suggestRoute, u"x"_s, RoutingMode::auto_, false,
                                           false)),
              unexpected(u"/api/models/route-suggest"_s));
}
