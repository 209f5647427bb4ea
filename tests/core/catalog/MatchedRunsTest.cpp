// The runs a search marks in a model's name: folded like the search, whole characters, every
// occurrence of every token.
#include "catalog/MatchedRuns.h"
#include "catalog/ModelQuery.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// The runs written out with the marked ones in brackets: "Claude [Son]net".
QString written(const QList<SearchHit::Run>& runs) {
    QString text;
    for (const SearchHit::Run& run : runs) {
        text += run.highlighted ? u'[' + run.text + u']' : run.text;
    }
    return text;
}

TEST(MatchedRuns, MarksWhatTheSearchMatchedInTheOriginalText) {
    const struct {
        const char* text;
        const char* query;
        const char* expected;
    } cases[] = {
        {"Claude Sonnet 4.5", "son", "Claude [Son]net 4.5"},
        {"Claude Sonnet 4.5", "sonnet claude", "[Claude] [Sonnet] 4.5"},
        {"GPT-5 mini", "gpt 5", "[GPT]-[5] mini"},
        {"Éclair Über", "eclair uber", "[Éclair] [Über]"}, // diacritics folded
        {"e\u0301cole", "ec", "[e\u0301c]ole"},            // a letter keeps its accent
        {"Straße", "strasse", "[Straße]"},                 // full case folding
        {"aaa", "aa", "[aaa]"},                            // overlapping occurrences
        {"Llama 3.3 70B", "3", "Llama [3].[3] 70B"},       // every occurrence
        {"Mistral Large", "xyz", "Mistral Large"},         // nothing matched
        {"Mistral Large", "", "Mistral Large"},            // no tokens
        {"🇨🇦 Modèle", "modele", "🇨🇦 [Modèle]"},
    };
    for (const auto& c : cases) {
        ModelQuery query;
        query.text = QString::fromUtf8(c.query);
        EXPECT_EQ(written(matchedRuns(QString::fromUtf8(c.text), query.tokens())),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.query;
    }
    EXPECT_TRUE(matchedRuns(QString(), {QStringLiteral("a")}).isEmpty());
}

TEST(MatchedRuns, RunsAlternateAndCoverTheTextExactly) {
    const QString text = QStringLiteral("DeepSeek R1 Distill Llama");
    const QList<SearchHit::Run> runs = matchedRuns(text, {QStringLiteral("e"), QStringLiteral("ll")});
    QString joined;
    for (int i = 0; i < runs.size(); ++i) {
        joined += runs[i].text;
        EXPECT_FALSE(runs[i].text.isEmpty());
        if (i > 0) {
            EXPECT_NE(runs[i].highlighted, runs[i - 1].highlighted) << "neighbours are merged";
        }
    }
    EXPECT_EQ(joined, text);
}

} // namespace
