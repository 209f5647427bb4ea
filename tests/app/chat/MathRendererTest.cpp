// The formula images: cache keys, what is cached (failures too), the source and size bounds, and
// where the drawing puts the baseline, rules and glyphs in the image.
#include "rendering/MathRenderer.h"
#include "text/math/MathTypesetter.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

using namespace parlane;

namespace {

// Pixel rows (device pixels, from the top) holding any ink.
std::pair<int, int> inkRows(const QImage& image) {
    // Stays -1 when no pixel passes the threshold, so callers can tell a blank image from ink on
    // row 0.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The threshold skips the faintest antialiased edges, which would otherwise stretch
            // the ink by a row.
            if (qAlpha(image.pixel(x, y)) > 64) {
                // The first inked row fixes top, while each inked row moves bottom. One pixel
                // settles a row, hence the break. Ink on rows 5 to 9 returns {5, 9}.
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

// The longest run of opaque pixels in one row, and that row.
std::pair<int, int> longestOpaqueRow(const QImage& image) {
    int bestRow = -1;
    int bestLength = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Counts neighbouring nearly opaque pixels and restarts at the first lighter one, so
            // separate glyphs on a row do not add up.
            run = qAlpha(image.pixel(x, y)) > 200 ? run + 1 : 0;
            // The strict comparison keeps the first of equally long rows: for a bar several rows
            // thick, its topmost opaque row is returned. An image without opaque pixels gives {-1,
            // 0}.
            if (run > bestLength) {
                bestLength = run;
                bestRow = y;
            }
        }
    }
    return {bestRow, bestLength};
}

// Skips when the math font is absent and starts each test with an empty cache.
class MathRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!MathTypesetter().isAvailable()) {
            GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
        }
        // Tests that count cached entries rely on this. The typeset counter is a running total, so
        // tests read it first and compare differences.
        MathRenderer::clearCache();
    }
};

} // namespace

// Uses TEST without the fixture, because building a key needs no font.
TEST(MathRendererKey, StyleSizeAndSourceUnchanged) {
    struct Row {
        bool display;
        double size;
        QString tex;
        QString key;
    };
    // A key is the style letter, the size and the source, joined by "|". The source comes last and
    // unescaped, so bars and spaces inside it, as in " a | b ", cannot be confused with the
    // separators. Whole sizes keep their ".0".
    const Row rows[] = {
        {true, 14, QStringLiteral("x^2"), QStringLiteral("D|14.0|x^2")},
        {false, 14, QStringLiteral("x^2"), QStringLiteral("I|14.0|x^2")},
        {true, 13.5, QStringLiteral(" a | b "), QStringLiteral("D|13.5| a | b ")},
        // 1.15 × 14 is not 16.1 in binary: the key keeps every digit needed to read it back.
        {true, 14 * 1.15, QStringLiteral("y"), QStringLiteral("D|16.099999999999998|y")},
        {false, 15.4, QString(), QStringLiteral("I|15.4|")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MathRenderer::cacheKey(row.display, row.size, row.tex), row.key) << row.key.toStdString();
    }
}

TEST_F(MathRendererTest, DrawsBlackOnTransparentAtTwicePointSize) {
    const std::optional<RenderedMath> math = MathRenderer::render(u"\\frac{a}{b}+\\sqrt{x}", true, 14);
    ASSERT_TRUE(math.has_value());
    EXPECT_EQ(math->image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(math->image.devicePixelRatio(), 2.0);
    // The size is in points and the image in device pixels: a formula of 40 × 25 points has an
    // image of 80 × 50.
    EXPECT_EQ(math->image.size(), (math->size * 2).toSize());
    // The width must be a whole number of points, so doubling it gives an exact pixel count.
    EXPECT_EQ(math->size.width(), std::ceil(math->size.width()));
    int inked = 0;
    for (int y = 0; y < math->image.height(); ++y) {
        for (int x = 0; x < math->image.width(); ++x) {
            const QRgb pixel = math->image.pixel(x, y);
            inked += qAlpha(pixel) > 0;
            // The OR is zero only when all three channels are zero. Colour comes later from
            // tinting, so any other ink here would be wrong.
            ASSERT_EQ(qRed(pixel) | qGreen(pixel) | qBlue(pixel), 0) << x << "," << y;
        }
    }
    // An entirely transparent image would pass the loop above, so some ink is required too.
    EXPECT_GT(inked, 50);
}

TEST_F(MathRendererTest, GlyphsSitOnTheBaselineAndDescendBelowIt) {
    // "x" has no descender: its ink ends on the baseline; "y" goes below it.
    const std::optional<RenderedMath> x = MathRenderer::render(u"x", false, 20);
    const std::optional<RenderedMath> y = MathRenderer::render(u"y", false, 20);
    ASSERT_TRUE(x && y);
    // Height minus descent is the baseline's distance from the top in points; the factor 2 turns
    // it into a pixel row that inkRows can be compared with.
    const double xBaselineRow = 2 * (x->size.height() - x->descent);
    EXPECT_NEAR(inkRows(x->image).second, xBaselineRow, 2.0);
    EXPECT_LT(inkRows(x->image).first, xBaselineRow - 10); // drawn above the baseline, not below
    const double yBaselineRow = 2 * (y->size.height() - y->descent);
    // More than 4 pixels, or 2 points, below the baseline: clearly a descender and not an
    // antialiased edge.
    EXPECT_GT(inkRows(y->image).second, yBaselineRow + 4);
}

TEST_F(MathRendererTest, FractionBarLiesOnTheMathAxis) {
    const double size = 20;
    const std::optional<RenderedMath> math = MathRenderer::render(u"\\frac{1}{2}", true, size);
    ASSERT_TRUE(math.has_value());
    const MathFont& font = *MathTypesetter().font();
    // Font units become points through size / unitsPerEm. An axis height of 250 in a font of 1000
    // units per em would lie 5 points above the baseline at size 20.
    const double axis = font.constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT) * size / font.unitsPerEm();
    // The bar is the widest unbroken stretch of ink in this fraction, so the longest opaque row
    // finds it without knowing where it should be.
    const auto [row, length] = longestOpaqueRow(math->image);
    EXPECT_GT(length, 8);
    // Rows grow downwards, so baseline row minus bar row is the height above the baseline, halved
    // back to points. With the baseline on row 60 and the bar on row 50, that is 5 points.
    const double barAboveBaseline = (2 * (math->size.height() - math->descent) - row) / 2;
    // The tolerance of one point allows for the bar's thickness, since the row found is its top
    // one, and for pixel rounding.
    EXPECT_NEAR(barAboveBaseline, axis, 1.0);
}

TEST_F(MathRendererTest, BaselineCountsAtLeastHalfTheFontSizeAsHeight) {
    const double size = 30;
    const Result<MathFormula> formula = MathTypesetter().typeset(u".", false);
    ASSERT_TRUE(formula);
    const double k = formula->pointsPerUnit(size);
    // Checks that the case applies: the full stop must really be shorter than half the font size,
    // or the minimum height would play no part in the result.
    ASSERT_LT((formula->ascent() + formula->descent()) * k, size / 2);
    const std::optional<RenderedMath> math = MathRenderer::render(u".", false, size);
    ASSERT_TRUE(math.has_value());
    // The formula counts as 15 points high here (half of 30), and the rest of the image height is
    // shared equally above and below. With an image 17 high, (17 - 15) × 0.5 = 1 point is added to
    // the formula's own descent.
    EXPECT_DOUBLE_EQ(math->descent, formula->descent() * k + (math->size.height() - size * 0.5) * 0.5);
}

// Each row tells, by whether the typeset counter moves, if a formula was turned away before
// typesetting or only afterwards. The source length is checked before; parse errors and excessive
// sizes are found after, and so count as one typesetting.
TEST_F(MathRendererTest, BoundsRefuseBeforeOrAfterTypesetting) {
    struct Row {
        const char* name;
        QString tex;
        double size;
        bool reachesTypesetter;
    };
    // Two UTF-16 code units that form a single grapheme.
    const QString combining = QStringLiteral("e\u0301");
    const Row rows[] = {
        {"3,999 graphemes", QStringLiteral("x").repeated(3999), 1, true},
        {"4,000 graphemes", QStringLiteral("x").repeated(4000), 1, false},
        // Counted as grapheme clusters: 7,998 code units are still 3,999 characters.
        {"3,999 combined graphemes", combining.repeated(3999), 1, true},
        {"4,000 combined graphemes", combining.repeated(4000), 1, false},
        {"parse error", QStringLiteral("\\frac{1}{"), 14, true},
        {"user macro", QStringLiteral("\\def\\x{1}\\x"), 14, true},
        {"width of 20,000 points", QStringLiteral("x"), 60000, true},
        // A narrow but tall formula would ask for an unbounded bitmap if only the width were bounded.
        {"height of 20,000 points", QStringLiteral("\\begin{matrix}1\\\\2\\\\3\\\\4\\end{matrix}"), 6000,
         true},
    };
    for (const Row& row : rows) {
        // Read again for each row, so that a row is judged by its own call alone.
        const uint64_t before = MathRenderer::typesetCount();
        // Size 1 marks the rows about length. Their result is ignored here and only the counter is
        // checked.
        if (row.size == 1) {
            // At 1 pt the 3,999-character row fits: only the character limit is being tested.
            (void)MathRenderer::render(row.tex, false, row.size);
        } else {
            EXPECT_FALSE(MathRenderer::render(row.tex, false, row.size).has_value()) << row.name;
        }
        EXPECT_EQ(MathRenderer::typesetCount() - before, row.reachesTypesetter ? 1u : 0u) << row.name;
    }
    // The loop discards the result of the size 1 rows, so the refusal at exactly 4,000 characters
    // is checked here.
    EXPECT_FALSE(MathRenderer::render(QStringLiteral("x").repeated(4000), false, 1).has_value());
}

// A refused formula is stored like a drawn one. Otherwise a widget that asks again at every paint
// would typeset the same bad source each time.
TEST_F(MathRendererTest, FailureIsCachedAndNotRetried) {
    const QString tex = QStringLiteral("\\unknowncommand{x}");
    const uint64_t before = MathRenderer::typesetCount();
    EXPECT_FALSE(MathRenderer::rendered(tex, false, 14).has_value());
    EXPECT_TRUE(MathRenderer::isCached(MathRenderer::cacheKey(false, 14, tex)));
    EXPECT_FALSE(MathRenderer::rendered(tex, false, 14).has_value());
    // Two requests but one typesetting: the second was answered from the stored failure.
    EXPECT_EQ(MathRenderer::typesetCount() - before, 1u);
}

TEST_F(MathRendererTest, EachStyleAndSizeIsItsOwnEntry) {
    const QString tex = QStringLiteral("\\sum_{k=1}^{n} k");
    const uint64_t before = MathRenderer::typesetCount();
    QSizeF sizes[2][2];
    for (int display = 0; display < 2; ++display) {
        for (int index = 0; index < 2; ++index) {
            const std::optional<RenderedMath> math =
                MathRenderer::rendered(tex, display != 0, 14 + 2 * index);
            ASSERT_TRUE(math.has_value());
            sizes[display][index] = math->size;
        }
    }
    // Exactly four holds only because SetUp emptied the cache.
    EXPECT_EQ(MathRenderer::cachedCount(), 4);
    EXPECT_EQ(MathRenderer::typesetCount() - before, 4u);
    EXPECT_GT(sizes[1][0].height(), sizes[0][0].height()); // limits above and below in display
    EXPECT_GT(sizes[0][1].width(), sizes[0][0].width());
    // Served again from the cache: same image, no typesetting.
    const std::optional<RenderedMath> again = MathRenderer::rendered(tex, true, 14);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size, sizes[1][0]);
    EXPECT_EQ(MathRenderer::typesetCount() - before, 4u);
}

TEST_F(MathRendererTest, CacheKeepsAtMostItsCapacity) {
    // Each number is its own source and so its own key; ten more than the capacity forces
    // evictions.
    for (int index = 0; index < MathRenderer::kCacheCapacity + 10; ++index) {
        (void)MathRenderer::rendered(QString::number(index), false, 14);
    }
    EXPECT_EQ(MathRenderer::cachedCount(), MathRenderer::kCacheCapacity);
    // The oldest were evicted; rendering one again simply typesets it again.
    const uint64_t before = MathRenderer::typesetCount();
    EXPECT_TRUE(MathRenderer::rendered(QStringLiteral("0"), false, 14).has_value());
    EXPECT_EQ(MathRenderer::typesetCount() - before, 1u);
}

// Draws each corpus line in inline and display style, with the same blank and "%" filter as the
// gallery's corpus().
TEST_F(MathRendererTest, EveryCorpusFormulaRendersInBothStyles) {
    QFile file(QStringLiteral(PARLANE_TEST_DATA_DIR "/math/corpus.tex"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int count = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('%'))) {
            continue;
        }
        for (const bool display : {false, true}) {
            const std::optional<RenderedMath> math = MathRenderer::render(line, display, 14);
            ASSERT_TRUE(math.has_value()) << line.toStdString();
            EXPECT_FALSE(math->image.isNull());
            // A formula may typeset without error and still leave nothing visible; -1 from inkRows
            // reveals that.
            EXPECT_NE(inkRows(math->image).first, -1) << line.toStdString();
        }
        ++count;
    }
    // Guards against a corpus file that is empty or cut short, which the loop would accept
    // silently.
    EXPECT_GT(count, 100);
}

TEST_F(MathRendererTest, ShortFormulasStayInsideTheirImage) {
    // Formulas shorter than half the font size are centred on that height: their ink must still be
    // drawn whole, on the baseline the image reports.
    for (const char16_t* tex : {u".", u"-", u"\\cdot", u"\\sim", u",", u"'"}) {
        for (const double size : {14.0, 15.0, 40.0}) {
            const Result<MathFormula> formula = MathTypesetter().typeset(QStringView(tex), false);
            ASSERT_TRUE(formula);
            // Typesets the formula separately to get its true ascent and descent, then scales them
            // to points with k for comparison with the image.
            const double k = formula->pointsPerUnit(size);
            const std::optional<RenderedMath> math = MathRenderer::render(QStringView(tex), false, size);
            ASSERT_TRUE(math.has_value());
            const auto [top, bottom] = inkRows(math->image);
            const std::string name = QString::fromUtf16(tex).toStdString() + " at " + std::to_string(size);
            ASSERT_NE(top, -1) << name;
            const double baselineRow = 2 * (math->size.height() - math->descent);
            // The formula's box lies inside the image, and so does its ink.
            EXPECT_GE(math->descent, formula->descent() * k) << name;
            EXPECT_LE(math->descent + formula->ascent() * k, math->size.height()) << name;
            // The ink limits are the formula's box in pixels, widened by 2.5 pixels for
            // antialiasing and rounding.
            EXPECT_LE(bottom, baselineRow + 2 * formula->descent() * k + 2.5) << name;
            EXPECT_GE(top, baselineRow - 2 * formula->ascent() * k - 2.5) << name;
            // Wrapping the literal in a view compares the characters; comparing two char16_t
            // pointers would compare addresses.
            if (tex == std::u16string_view(u".")) {
                EXPECT_NEAR(bottom, baselineRow, 2.5) << name; // a full stop sits on the baseline
            }
        }
    }
}

TEST_F(MathRendererTest, AVeryLargeImageKeepsItsCoverageAndTintsAsASmallOne) {
    // The same formula small and very large: the large image keeps coverage alone, a quarter of the
    // memory, and still shows the formula in the tint's colour once tinted.
    const QString tex = QStringLiteral("\\frac{a}{b}+\\sqrt{x}");
    const std::optional<RenderedMath> small = MathRenderer::render(tex, true, 14);
    const std::optional<RenderedMath> large = MathRenderer::render(tex, true, 420);
    ASSERT_TRUE(small && large);
    // Confirms that the large formula is past the limit. The factor 4 is the 2 × 2 device pixels
    // in each square point.
    ASSERT_GT(4 * large->size.width() * large->size.height(), MathRenderer::kLargestColourImagePixels);
    EXPECT_EQ(small->image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(large->image.format(), QImage::Format_Alpha8);
    EXPECT_EQ(large->image.devicePixelRatio(), 2.0);
    EXPECT_EQ(large->image.size(), (large->size * 2).toSize());
    // Thirty times the size, the ink spans about thirty times the rows.
    const auto [smallTop, smallBottom] = inkRows(small->image);
    const auto [largeTop, largeBottom] = inkRows(large->image);
    ASSERT_NE(largeTop, -1);
    // 420 / 14 = 30. The margin of 3 absorbs the small image's rounding: one row more or less
    // there shifts the ratio noticeably.
    EXPECT_NEAR(double(largeBottom - largeTop) / (smallBottom - smallTop), 30.0, 3.0);

    const QColor color(200, 40, 20);
    const QImage tinted = large->tinted(color);
    EXPECT_EQ(tinted.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(tinted.devicePixelRatio(), 2.0);
    ASSERT_EQ(tinted.size(), large->image.size());
    qint64 inked = 0;
    for (int y = 0; y < tinted.height(); ++y) {
        // Alpha8 holds one byte per pixel and the tinted image four, so the two scan lines are
        // read through different pointer types but with the same x.
        const uchar* coverage = large->image.constScanLine(y);
        const auto* pixels = reinterpret_cast<const QRgb*>(tinted.constScanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            // The tint is opaque, so the alpha of each tinted pixel must equal the coverage
            // unchanged.
            ASSERT_EQ(qAlpha(pixels[x]), coverage[x]) << x << "," << y;
            // Only at full coverage does the premultiplied pixel equal the colour itself; partly
            // covered ones hold scaled channels, so just their alpha is compared.
            if (coverage[x] == 255) {
                ASSERT_EQ(pixels[x], color.rgba()) << x << "," << y;
                ++inked;
            }
        }
    }
    // Makes sure the exact colour comparison was reached by many pixels.
    EXPECT_GT(inked, 1000);
}

TEST(MathTint, CoverageImagesTintAsColourImagesDo) {
    // Every coverage, tinted from coverage alone and from black-on-transparent pixels, by opaque and
    // translucent colours: the two give the same premultiplied pixels (within rounding).
    QImage coverage(256, 1, QImage::Format_Alpha8);
    for (int x = 0; x < 256; ++x) {
        // One row holding each possible coverage, with the value equal to its x.
        coverage.scanLine(0)[x] = uchar(x);
    }
    // Set before the conversion below, so both images carry the ratio and the check on the tinted
    // result means something.
    coverage.setDevicePixelRatio(2);
    const QImage colour = coverage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The conversion must give black ink, as the renderer's colour images have, for the comparison
    // to be fair.
    ASSERT_EQ(colour.pixel(255, 0), qRgba(0, 0, 0, 255));
    // The last tint is translucent, so coverage and tint alpha multiply: coverage 128 with alpha
    // 128 gives about 64.
    for (const QColor& tint : {QColor(255, 255, 255), QColor(30, 120, 250), QColor(200, 40, 20, 128)}) {
        const QImage fromCoverage = RenderedMath::tinted(coverage, tint);
        const QImage fromColour = RenderedMath::tinted(colour, tint);
        ASSERT_EQ(fromCoverage.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(fromCoverage.devicePixelRatio(), 2.0);
        const auto* a = reinterpret_cast<const QRgb*>(fromCoverage.constScanLine(0));
        const auto* b = reinterpret_cast<const QRgb*>(fromColour.constScanLine(0));
        for (int x = 0; x < 256; ++x) {
            // Picks blue, green, red and alpha in turn out of the 32-bit pixel.
            for (const int shift : {0, 8, 16, 24}) {
                EXPECT_NEAR(int(a[x] >> shift & 0xff), int(b[x] >> shift & 0xff), 1)
                    << tint.name(QColor::HexArgb).toStdString() << " coverage " << x;
            }
        }
    }
    // A null image stays null instead of becoming an empty picture.
    EXPECT_TRUE(RenderedMath::tinted(QImage(), Qt::red).isNull());
}
