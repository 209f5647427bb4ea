// The image a formula asks for: the source and size bounds, and the baseline rule.
#include "text/math/MathImageGeometry.h"
#include "MathTestSupport.h"

#include <cmath>

using namespace parlane;
using parlane::test::typesetter;

namespace {

std::optional<MathImageGeometry> imageOf(const QString& tex, bool display, double fontSize) {
    const Result<MathFormula> formula = typesetter().typeset(tex, display);
    EXPECT_TRUE(formula.ok()) << qPrintable(tex.left(80));
    return formula.ok() ? MathImageGeometry::of(*formula, fontSize) : std::nullopt;
}

} // namespace

TEST(MathImageGeometry, SourceLimitCountsGraphemes) {
    struct Case {
        QString unit; // one grapheme cluster
        int count;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("x"), 3999, true},
        {QStringLiteral("x"), 4000, false},
        {QStringLiteral("e\u0301"), 3999, true}, // two code units, one grapheme
        {QStringLiteral("e\u0301"), 4000, false},
        {QString::fromUcs4(U"\U0001D465"), 3999, true}, // a surrogate pair
        {QString::fromUcs4(U"\U0001D465"), 4000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathImageGeometry::acceptsSource(c.unit.repeated(c.count)), c.accepted)
            << c.count << " × " << qPrintable(c.unit);
    }
}

TEST(MathImageGeometry, SizesTheImageAroundTheFormula) {
    PARLANE_REQUIRE_MATH_FONT();
    const Result<MathFormula> formula = typesetter().typeset(u"\\frac{a}{b}", true);
    ASSERT_TRUE(formula.ok());
    const std::optional<MathImageGeometry> image = MathImageGeometry::of(*formula, 16.1);
    ASSERT_TRUE(image.has_value());
    const double scale = 16.1 / 1000;
    const double w = formula->width() * scale;
    const double a = formula->ascent() * scale;
    const double d = formula->descent() * scale;
    EXPECT_DOUBLE_EQ(image->width, std::ceil(w) + 2);
    EXPECT_DOUBLE_EQ(image->height, std::ceil(a + d) + 2);
    EXPECT_DOUBLE_EQ(image->baseline, d + (image->height - (a + d)) * 0.5);
    EXPECT_DOUBLE_EQ(image->scale, scale);
}

TEST(MathImageGeometry, ShortFormulasCountHalfTheFontSizeAsHeight) {
    PARLANE_REQUIRE_MATH_FONT();
    for (const char16_t* tex : {u"-", u"\\cdot", u"\\sim", u"."}) {
        const Result<MathFormula> formula = typesetter().typeset(QStringView(tex), false);
        ASSERT_TRUE(formula.ok());
        const double fontSize = 14;
        const double a = formula->ascent() * fontSize / 1000;
        const double d = formula->descent() * fontSize / 1000;
        ASSERT_LT(a + d, fontSize / 2) << QString::fromUtf16(tex).toStdString();
        const std::optional<MathImageGeometry> image = MathImageGeometry::of(*formula, fontSize);
        ASSERT_TRUE(image.has_value());
        EXPECT_DOUBLE_EQ(image->baseline, d + (image->height - fontSize * 0.5) * 0.5);
        // The image is tall enough for that centring: the ink stays inside it.
        EXPECT_DOUBLE_EQ(image->height, std::ceil(fontSize * 0.5) + 2);
        EXPECT_GE(image->baseline, d);
        EXPECT_LE(image->baseline + a, image->height);
    }
}

TEST(MathImageGeometry, RefusesEmptyWideTallAndHugeImages) {
    PARLANE_REQUIRE_MATH_FONT();
    // Nothing to draw.
    EXPECT_FALSE(imageOf(QString(), false, 14).has_value());
    EXPECT_FALSE(imageOf(QStringLiteral("\\quad"), false, 14).has_value());
    // Width: x plus 10 em is 10,706 units, 149.9 pt at 14 pt.
    const QString piece = QStringLiteral("x\\hspace{10em}");
    EXPECT_TRUE(imageOf(piece.repeated(133), false, 14).has_value());  // 19,936 pt
    EXPECT_FALSE(imageOf(piece.repeated(134), false, 14).has_value()); // 20,086 pt
    // Height: a narrow column of 1,500 rows is over 20,000 pt tall.
    const QString column = QStringLiteral("\\begin{matrix}") + QStringLiteral("1\\\\").repeated(1500) +
                           QStringLiteral("\\end{matrix}");
    EXPECT_FALSE(imageOf(column, false, 14).has_value());
    // Bitmap: both sides under the limit, but 2W × 2H over 32 megapixels.
    EXPECT_TRUE(imageOf(QStringLiteral("\\frac{x}{y}"), true, 1000).has_value());
    EXPECT_FALSE(imageOf(QStringLiteral("\\frac{x}{y}"), true, 3000).has_value());
    // Unusable sizes.
    EXPECT_FALSE(imageOf(QStringLiteral("x"), false, 0).has_value());
    EXPECT_FALSE(imageOf(QStringLiteral("x"), false, std::nan("")).has_value());
}
