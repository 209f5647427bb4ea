// Every formula of the corpus of typical answers typesets in both styles and fits an image.
#include "MathTestSupport.h"
#include "support/TestSupport.h"
#include "text/math/MathImageGeometry.h"

#include <QStringList>

using namespace parlane;
using parlane::test::typesetter;

namespace {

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
    ASSERT_GE(formulas.size(), 150);
    for (const QString& tex : formulas) {
        for (const bool display : {true, false}) {
            const Result<MathFormula> formula = typesetter().typeset(tex, display);
            ASSERT_TRUE(formula.ok()) << qPrintable(tex) << ": " << qPrintable(formula.error().message);
            EXPECT_FALSE(formula->box.drawList().glyphs.empty()) << qPrintable(tex);
            const std::optional<MathImageGeometry> image =
                MathImageGeometry::of(*formula, 14.0 * (display ? 1.15 : 1));
            ASSERT_TRUE(image.has_value()) << qPrintable(tex);
            EXPECT_GT(image->width, 2) << qPrintable(tex);
            EXPECT_GT(image->height, 2) << qPrintable(tex);
        }
    }
}
