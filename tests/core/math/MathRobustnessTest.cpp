// Damaged formulas: cut, spliced and garbled sources from the corpus never crash the typesetter,
// and what it accepts always lays out to finite extents. PARLANE_MATH_MUTATIONS raises the count
// for long runs by hand.
#include "MathTestSupport.h"
#include "support/TestSupport.h"
#include "text/math/MathImageGeometry.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

using namespace parlane;
using parlane::test::typesetter;

namespace {

// Gives the corpus formulas one per line, in file order and untrimmed. Trimming serves only the
// blank test, and a comment is recognised by % as the very first character, so a line with spaces
// before its % stays in as a formula. No entry is empty, which mutate() relies on when it picks a
// start inside one.
QStringList corpusLines() {
    QStringList formulas;
    for (const QString& line :
         QString::fromUtf8(test::readFixture(QStringLiteral("math/corpus.tex"))).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('%'))) {
            formulas.append(line);
        }
    }
    return formulas;
}

// Many entries are only half of a construct, such as an opening brace or a command without its
// argument, so one insertion can unbalance a formula. An entry listed twice, like \not, is drawn
// twice as often. The draw uses the array's size, so entries can be added freely, but doing so
// changes which formulas the fixed seed produces.
const QString kPieces[] = {
    QStringLiteral("{"),
    QStringLiteral("}"),
    QStringLiteral("^"),
    QStringLiteral("_"),
    QStringLiteral("&"),
    QStringLiteral("\\\\"),
    QStringLiteral("\\left("),
    QStringLiteral("\\right)"),
    QStringLiteral("\\middle|"),
    QStringLiteral("\\frac"),
    QStringLiteral("\\sqrt["),
    QStringLiteral("]"),
    QStringLiteral("\\begin{pmatrix}"),
    QStringLiteral("\\end{pmatrix}"),
    QStringLiteral("\\hline"),
    QStringLiteral("\\text{"),
    QStringLiteral("'"),
    QStringLiteral("\\limits"),
    QStringLiteral("\\overbrace"),
    QStringLiteral("\\hspace{9em}"),
    QStringLiteral("\\"),
    QStringLiteral("\\not"),
    QStringLiteral("%"),
    QStringLiteral("\\substack{"),
    QStringLiteral("\\big"),
    QStringLiteral("\\tag{"),
    QStringLiteral("\\phantom"),
    QStringLiteral("$"),
    QStringLiteral("\u0301"),
    QStringLiteral("\\begin{array}{|c"),
    QStringLiteral("\\operatorname*"),
    QStringLiteral("\\displaystyle"),
    QStringLiteral("\\over"),
    QStringLiteral("\\choose"),
    QStringLiteral("\\text{a $"),
    QStringLiteral("\\textbf{\\'e"),
    QStringLiteral("\\begin{array}{*{2}{c}@{x}>{\\displaystyle}c}"),
    QStringLiteral("\\end{array}"),
    QStringLiteral("\\hdashline"),
    QStringLiteral("\\sideset{_a}{^b}"),
    QStringLiteral("\\mathchoice{a}{b}{c}{d}"),
    QStringLiteral("\\rule{2em}{1ex}"),
    QStringLiteral("\\raise 3pt"),
    QStringLiteral("\\smash[b]"),
    QStringLiteral("\\xrightarrow["),
    QStringLiteral("\\Huge"),
    QStringLiteral("\\mathop"),
    QStringLiteral("\\not"),
    QStringLiteral("\\verb|"),
    QStringLiteral("\\genfrac{(}{]}{1pt}{2}"),
    QStringLiteral("\\begin{multline}"),
    QStringLiteral("\\cr"),
};

// Applies one to four edits to a copy of the source, each working on the result of the one before.
// All randomness comes from the passed generator, so the same seed, corpus and pieces give the
// same text.
QString mutate(const QString& source, const QStringList& corpus, QRandomGenerator& random) {
    QString text = source;
    const int edits = 1 + static_cast<int>(random.bounded(4));
    for (int i = 0; i < edits; ++i) {
        // The upper bound is exclusive, hence the + 1: a text of 5 characters gives 0 to 5, and 5
        // appends at the end.
        const qsizetype at = text.isEmpty() ? 0 : random.bounded(static_cast<int>(text.size() + 1));
        switch (random.bounded(4)) {
        case 0: // cut
            // Removes 0 to 7 characters; QString stops at the end of the text when fewer remain.
            text.remove(at, random.bounded(8));
            break;
        case 1: // insert a structural piece
            text.insert(at, kPieces[random.bounded(static_cast<int>(std::size(kPieces)))]);
            break;
        case 2: // splice in part of another formula
        {
            const QString& other = corpus.at(random.bounded(static_cast<int>(corpus.size())));
            // The start is at most the last character, so at least one character is spliced in, up
            // to the whole formula.
            text.insert(at, other.mid(random.bounded(static_cast<int>(other.size()))));
            break;
        }
        default: // a random character
            // The range ends before 0x3000, far below the surrogates, so one QChar is a whole
            // character.
            text.insert(at, QChar(static_cast<char16_t>(random.bounded(0x20, 0x3000))));
            break;
        }
    }
    return text;
}

} // namespace

TEST(MathRobustness, MutatedFormulasNeverCrash) {
    PARLANE_REQUIRE_MATH_FONT();
    const QStringList corpus = corpusLines();
    // Must stop here when the corpus is empty: the loop and mutate() index it with a random number
    // below its size.
    ASSERT_FALSE(corpus.isEmpty());
    const int count = qEnvironmentVariableIsSet("PARLANE_MATH_MUTATIONS")
                          ? qEnvironmentVariableIntValue("PARLANE_MATH_MUTATIONS")
                          : 3000;
    // The fixed seed makes a failure repeatable. A larger count extends the same sequence, so a
    // long run begins with the formulas of the default one.
    QRandomGenerator random(20261216);
    int accepted = 0;
    for (int i = 0; i < count; ++i) {
        const QString tex =
            mutate(corpus.at(random.bounded(static_cast<int>(corpus.size()))), corpus, random);
        for (const bool display : {true, false}) {
            const Result<MathFormula> formula = typesetter().typeset(tex, display);
            if (!formula.ok()) {
                // Refusal is a proper outcome for a damaged formula; only accepted ones go on to
                // the layout checks.
                continue;
            }
            // Counts layouts, not formulas, so one source can add two. With the default 3000 the
            // final check needs more than 300 out of 6000.
            ++accepted;
            ASSERT_TRUE(std::isfinite(formula->width()) && std::isfinite(formula->ascent()) &&
                        std::isfinite(formula->descent()))
                << qPrintable(tex);
            (void)MathImageGeometry::of(*formula, 14);
            (void)formula->box.drawList();
        }
    }
    // The mutations must leave enough valid formulas for the layout to be exercised too.
    EXPECT_GT(accepted, count / 10);
}

// Unlike the mutated formulas, these must all be accepted: a refusal fails the test.
TEST(MathRobustness, EmptyStructuresLayOut) {
    PARLANE_REQUIRE_MATH_FONT();
    // Every construction with nothing inside, one row each.
    const char16_t* const cases[] = {
        u"\\left(\\right)^{}_{}",
        u"\\begin{matrix}\\end{matrix}",
        u"\\substack{}",
        u"\\sqrt[]{}",
        u"{}^{}",
        u"\\frac{}{}",
        u"\\overbrace{}^{}",
        u"\\widehat{}",
        u"\\begin{array}{c}\\hline\\end{array}",
        u"{} \\over {}",
        u"\\text{}",
        u"\\sideset{}{}{}",
        u"\\xrightarrow{}",
        u"\\genfrac{}{}{}{}{}{}",
        u"\\begin{multline}\\end{multline}",
        u"\\mathchoice{}{}{}{}",
        u"\\smash{}\\rlap{}\\raisebox{1em}{}",
        u"\\begin{array}{@{}c@{}}\\end{array}",
        u"\\\\",
    };
    for (const char16_t* tex : cases) {
        for (const bool display : {true, false}) {
            const Result<MathFormula> formula = typesetter().typeset(QStringView(tex), display);
            // Fatal because the next line reads the formula.
            ASSERT_TRUE(formula.ok()) << QString::fromUtf16(tex).toStdString();
            EXPECT_TRUE(std::isfinite(formula->width())) << QString::fromUtf16(tex).toStdString();
        }
    }
}
