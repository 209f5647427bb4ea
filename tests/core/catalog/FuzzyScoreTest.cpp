// The fuzzy scorer: the worked values, the folding of case and accents by character (not by code
// unit), negative scores, and the stable ranking by title.
#include "catalog/FuzzyScore.h"

#include <gtest/gtest.h>

#include <optional>

using namespace parlane;

namespace {

// One expected score per row, with the texts held as QString so that the loop can hand them
// straight to the scorer.
struct ScoreCase {
    const char* name;
    QString query;
    QString candidate;
    // Absent means that the candidate does not match, which differs from a match worth 0 or less.
    std::optional<qint64> score;
};

} // namespace

TEST(FuzzyScoreTest, ScoresFollowTheRunsWordStartsAndLength) {
    const QString reglages = QStringLiteral("Réglages : Général");
    // Fixes the length that the penalty is worked from: accents stored as separate marks would
    // make this 21 code units instead of 18.
    ASSERT_EQ(reglages.size(), 18);
    // The rows bear out one sum: 10 for a match at a word start, 4 for another lone match, then 6,
    // 8, 10 and so on for each further adjacent character, less one point per 8 characters of
    // candidate. "conv" gives 10 + 6 + 8 + 10 - 1 = 33. "ge" takes the first g, inside "Réglages",
    // so it gets 4 + 4 - 2 = 6 and not the 14 that the start of "Général" would give.
    const ScoreCase cases[] = {
        {"empty query", QString(), QStringLiteral("Conversations"), 0},
        {"empty query, empty candidate", QString(), QString(), 0},
        {"a run at the start", QStringLiteral("conv"), QStringLiteral("Conversations"), 33},
        {"two word starts", QStringLiteral("nc"), QStringLiteral("Nouvelle conversation"), 18},
        {"accent folded away", QStringLiteral("reg"), reglages, 22},
        {"greedy, never backtracks", QStringLiteral("ge"), reglages, 6},
        {"accented query", QStringLiteral("é"), QStringLiteral("Réglages"), 3},
        {"space marks a word", QStringLiteral("ab"), QStringLiteral("a b"), 20},
        {"inside a word", QStringLiteral("ab"), QStringLiteral("xab"), 10},
        {"tab is no word start", QStringLiteral("b"), QStringLiteral("a\tb"), 4},
        {"hyphen is no word start", QStringLiteral("b"), QStringLiteral("a-b"), 4},
        {"no such character", QStringLiteral("x"), QStringLiteral("Actions"), std::nullopt},
        {"query longer than candidate", QStringLiteral("abc"), QStringLiteral("ab"), std::nullopt},
        {"non-empty query, empty candidate", QStringLiteral("a"), QString(), std::nullopt},
        {"capital accented start", QStringLiteral("e"), QStringLiteral("Été"), 10},
        {"cedilla", QStringLiteral("francais"), QStringLiteral("Français"),
         10 + 6 + 8 + 10 + 12 + 14 + 16 + 18 - 1},
        {"long candidate goes negative", QStringLiteral("a"), QStringLiteral("a") + QString(99, u'z'), -2},
    };
    for (const ScoreCase& row : cases) {
        EXPECT_EQ(fuzzyScore(row.query, row.candidate), row.score) << row.name;
    }
}

TEST(FuzzyScoreTest, ComparesWholeCharactersWhateverTheirEncoding) {
    const QString precomposed = QStringLiteral("\u00e9t\u00e9");
    const QString decomposed = QStringLiteral("e\u0301te\u0301");
    // Both are three characters long: the same score either way round.
    EXPECT_EQ(fuzzyScore(precomposed, decomposed), fuzzyScore(decomposed, precomposed));
    // A start and a run of two more. If the combining marks counted as characters, the letters
    // would not be adjacent and the run would be lost.
    EXPECT_EQ(fuzzyScore(precomposed, decomposed), 10 + 6 + 8);
    EXPECT_EQ(fuzzyScore(QStringLiteral("E"), QStringLiteral("\u00c9cole")), 10);
    // Folding works from either side: here the query carries the cedilla and the candidate does
    // not.
    EXPECT_EQ(fuzzyScore(QStringLiteral("\u00e7"), QStringLiteral("Ca")), 10);
    // An emoji sequence is one character: one match, no length penalty below 8 characters.
    EXPECT_EQ(fuzzyScore(QStringLiteral("b"), QStringLiteral("\U0001F469\u200D\U0001F4BB b")), 10);
}

TEST(FuzzyScoreTest, RankingKeepsMatchesBestFirstAndTiesInInputOrder) {
    // For "p", "Python" scores 10 (6 characters, no penalty) and the other three matches score 9
    // (10 to 13 characters, one point off). "Recherche web" has no p.
    const QList<QString> titles = {QStringLiteral("Paramètres"), QStringLiteral("Recherche web"),
                                   QStringLiteral("Python"), QStringLiteral("Profil rapide"),
                                   QStringLiteral("Pré-réglage")};
    // Takes its argument by reference because the returned view points into it; a by-value copy
    // would be gone before the view was read.
    auto title = [](const QString& text) { return QStringView(text); };
    EXPECT_EQ(rankByFuzzyTitle(titles, u"p", title),
              (QList<QString>{QStringLiteral("Python"), QStringLiteral("Paramètres"),
                              QStringLiteral("Profil rapide"), QStringLiteral("Pré-réglage")}))
        << "equal scores keep their order; a title without a match is dropped";
    // The limit applies after the ranking: "Python" stands third in the input and still comes
    // first.
    EXPECT_EQ(rankByFuzzyTitle(titles, u"p", title, 2),
              (QList<QString>{QStringLiteral("Python"), QStringLiteral("Paramètres")}));
    // Zero is a real limit, not a request for all matches.
    EXPECT_TRUE(rankByFuzzyTitle(titles, u"p", title, 0).isEmpty());
    EXPECT_TRUE(rankByFuzzyTitle(titles, u"zz", title).isEmpty());
}
