// Every formula of the corpus of typical answers typesets in both styles and fits an image; the
// public corpus goes through parse and layout without a crash, and its typeset count is printed.
#include "support/MathCorpus.h"
#include "MathTestSupport.h"
#include "support/TestSupport.h"
#include "text/math/MathImageGeometry.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iostream>

using namespace parlane;
using parlane::test::typesetter;

namespace {

// Reads the fixture as one formula per line. Blank lines and lines whose first character is a
// percent sign are skipped; the lines kept are passed on untrimmed.
QStringList corpus() {
    QStringList formulas;
    const QString text = QString::fromUtf8(test::readFixture(QStringLiteral("math/corpus.tex")));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('%'))) {
            formulas.append(line);
        }
    }
    return formulas;
}

} // namespace

TEST(MathCorpus, EveryFormulaRendersInBothStyles) {
    PARLANE_REQUIRE_MATH_FONT();
    const QStringList formulas = corpus();
    // Guards against an unreadable or shortened fixture: with an empty list the loop below would
    // run zero times and the test would pass without having checked a formula.
    ASSERT_GE(formulas.size(), 150);
    for (const QString& tex : formulas) {
        for (const bool display : {true, false}) {
            const Result<MathFormula> formula = typesetter().typeset(tex, display);
            // Must stop the test, because the lines below reach into the formula, which exists
            // only on success.
            ASSERT_TRUE(formula.ok()) << qPrintable(tex) << ": " << qPrintable(formula.error().message);
            EXPECT_FALSE(formula->box.drawList().glyphs.empty()) << qPrintable(tex);
            // Display formulas are measured larger than inline ones: 14 * 1.15 = 16.1 against 14.
            const std::optional<MathImageGeometry> image =
                MathImageGeometry::of(*formula, 14.0 * (display ? 1.15 : 1));
            ASSERT_TRUE(image.has_value()) << qPrintable(tex);
            EXPECT_GT(image->width, 2) << qPrintable(tex);
            EXPECT_GT(image->height, 2) << qPrintable(tex);
        }
    }
}

// The count is printed, not asserted: it is a figure to follow, and a refusal is a safe outcome (the
// answer shows the source). PARLANE_MATH_CORPUS_REFUSALS=1 lists every refused formula.
TEST(MathCorpus, PublicCorpusGoesThroughWithoutCrashing) {
    PARLANE_REQUIRE_MATH_FONT();
    const std::vector<test::MathCorpusCase> cases = test::readMathCorpus();
    // An absent corpus skips the test instead of failing it, and the message gives the path that
    // was tried.
    if (cases.empty()) {
        GTEST_SKIP() << "no corpus at " << qPrintable(test::mathCorpusPath());
    }
    // Tests that the variable is set, not what it holds, so any value turns the listing on.
    const bool listRefusals = qEnvironmentVariableIsSet("PARLANE_MATH_CORPUS_REFUSALS");
    int typeset = 0;
    int accepted = 0;
    int typesetOfAccepted = 0;
    QHash<QString, int> reasons;
    for (const test::MathCorpusCase& entry : cases) {
        const Result<MathFormula> formula = typesetter().typeset(entry.tex, entry.display);
        // Counted before the result is looked at, so accepted is the total against which
        // typesetOfAccepted is printed at the end.
        accepted += entry.mathJaxRefuses ? 0 : 1;
        if (!formula.ok()) {
            // A refusal is tallied when MathJax accepts the formula. Where both refuse, there is
            // nothing to follow up.
            if (!entry.mathJaxRefuses) {
                ++reasons[formula.error().message];
                if (listRefusals) {
                    std::cout << qPrintable(entry.id) << "\t" << qPrintable(formula.error().message) << "\t"
                              << qPrintable(entry.tex) << "\n";
                }
            }
            continue;
        }
        ++typeset;
        typesetOfAccepted += entry.mathJaxRefuses ? 0 : 1;
        // Typesetting can succeed and still give a NaN or an infinite size, which would spread
        // into the image geometry computed next.
        ASSERT_TRUE(std::isfinite(formula->width()) && std::isfinite(formula->ascent()) &&
                    std::isfinite(formula->descent()))
            << qPrintable(entry.id);
        (void)MathImageGeometry::of(*formula, 14);
        (void)formula->box.drawList();
    }
    std::cout << "math corpus: " << typeset << " of " << cases.size() << " formulas typeset; "
              << typesetOfAccepted << " of the " << accepted << " that MathJax accepts\n";
    // A QHash has no useful order, so the tallies are copied into a list of count and message
    // pairs that can be sorted.
    QList<std::pair<int, QString>> sorted;
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it) {
        sorted.append({it.value(), it.key()});
    }
    // Largest count first. Messages with equal counts may come out in a different order from run
    // to run.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = 0; i < std::min<qsizetype>(sorted.size(), 12); ++i) {
        std::cout << "  refused " << sorted[i].first << "x: " << qPrintable(sorted[i].second) << "\n";
    }
}
