// The inline builder over real documents: styles, links through the policy, images as text, code
// spans, formulas and breaks, the baseline of a drawn formula and a formula drawn in part.
#include "rendering/InlineBuilder.h"
#include "MarkdownTestSupport.h"
#include "design/DesignTokens.h"
#include "rendering/InlineFormulaObject.h"
#include "rendering/InlineTextView.h"
#include "rendering/MathRenderer.h"
#include "text/math/MathTypesetter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::formatOf;
using parlane::test::inlinesOf;

namespace {

QColor accent() {
    return DesignTokens::shared().color(ColorRole::accent);
}

// A formula's image, its size in points, where its baseline lies above its bottom edge, and its ink.
RenderedMath formulaOf(QImage image, QSizeF size, double descent, double width, double ascent, double depth) {
    RenderedMath formula;
    formula.image = std::move(image);
    formula.size = size;
    formula.descent = descent;
    formula.width = width;
    formula.ascent = ascent;
    formula.depth = depth;
    return formula;
}

struct RunCase {
    const char* name;
    const char* markdown;
    const char* run;   // a text inside the run looked at
    const char* plain; // the whole text as the document holds it, or nullptr
    QFont::Weight weight;
    bool italic;
    bool strike;
    bool monospaced;
    const char* href;     // nullptr: no anchor
    bool accentUnderline; // coloured and underlined as a link
};

class InlineRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(InlineRuns, BuildsTheRunAsStyled) {
    const RunCase& c = GetParam();
    QTextDocument document;
    InlineBuilder::text(document, inlinesOf(QString::fromUtf8(c.markdown)), 14, QFont::Normal);
    if (c.plain) {
        EXPECT_EQ(document.toPlainText(), QString::fromUtf8(c.plain));
    }
    EXPECT_EQ(document.blockCount(), 1) << "a paragraph is one block, also across a hard break";
    const auto format = formatOf(document, QString::fromUtf8(c.run));
    ASSERT_TRUE(format) << c.name;
    EXPECT_EQ(format->font().weight(), c.weight) << c.name;
    EXPECT_EQ(format->font().italic(), c.italic) << c.name;
    EXPECT_EQ(format->font().strikeOut(), c.strike) << c.name;
    EXPECT_EQ(format->font().families().value(0) == QStringLiteral("JetBrains Mono"), c.monospaced) << c.name;
    EXPECT_EQ(format->isAnchor(), c.href != nullptr) << c.name;
    if (c.href) {
        EXPECT_EQ(format->anchorHref(), QString::fromUtf8(c.href)) << c.name;
    }
    EXPECT_EQ(format->fontUnderline(), c.accentUnderline) << c.name;
    EXPECT_EQ(format->foreground().style() != Qt::NoBrush && format->foreground().color() == accent(),
              c.accentUnderline)
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InlineRuns,
    ::testing::Values(
        RunCase{"bold", "a **gras** b", "gras", "a gras b", QFont::DemiBold, false, false, false, nullptr,
                false},
        RunCase{"italic", "a *ital* b", "ital", nullptr, QFont::Normal, true, false, false, nullptr, false},
        RunCase{"strike", "a ~~barré~~ b", "barré", nullptr, QFont::Normal, false, true, false, nullptr,
                false},
        RunCase{"code inside strong stays regular", "**gras `code` gras**", "code", nullptr, QFont::Normal,
                false, false, true, nullptr, false},
        RunCase{"https link", "[site](https://exemple.ca/a)", "site", "site", QFont::Normal, false, false,
                false, "https://exemple.ca/a", true},
        RunCase{"refused link shows its destination", "[piège](javascript:alert(1))", "piège",
                "piège (javascript:alert(1))", QFont::Normal, false, false, false, nullptr, false},
        RunCase{"link without host refused", "[x](https:///chemin)", "x", "x (https:///chemin)",
                QFont::Normal, false, false, false, nullptr, false},
        RunCase{"empty link text shows the destination", "[](https://exemple.ca)", "exemple",
                "https://exemple.ca", QFont::Normal, false, false, false, "https://exemple.ca", true},
        RunCase{"empty refused link shows it twice", "[](file:///etc/passwd)", "file",
                "file:///etc/passwd (file:///etc/passwd)", QFont::Normal, false, false, false, nullptr,
                false},
        RunCase{"code inside a link carries only the anchor", "[`code`](https://exemple.ca)", "code", nullptr,
                QFont::Normal, false, false, true, "https://exemple.ca", false},
        RunCase{"image with alt", "![le logo](https://exemple.ca/l.png)", "logo", "🖼 le logo",
                QFont::Normal, false, false, false, "https://exemple.ca/l.png", true},
        RunCase{"image without alt shows its source", "![](file:///etc/passwd)", "passwd",
                "🖼 file:///etc/passwd", QFont::Normal, false, false, false, nullptr, false},
        RunCase{"soft break is a space", "un\ndeux", "un", "un deux", QFont::Normal, false, false, false,
                nullptr, false},
        RunCase{"hard break stays in the paragraph", "un  \ndeux", "un", "un\ndeux", QFont::Normal, false,
                false, false, nullptr, false},
        RunCase{"html looking text is text", "<b>x</b> et <img src=file:///etc/passwd>", "<b>",
                "<b>x</b> et <img src=file:///etc/passwd>", QFont::Normal, false, false, false, nullptr,
                false}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return "case" + std::to_string(param.index); });

TEST(InlineBuilder, CodeSpanHasTheTintedBackgroundAndSmallerSize) {
    QTextDocument document;
    InlineBuilder::text(document, inlinesOf(QStringLiteral("a `x` b")), 20, QFont::Normal);
    const auto code = formatOf(document, QStringLiteral("x"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->font().pixelSize(), DesignTokens::codeFont(20 * 0.92).pixelSize());
    EXPECT_NEAR(code->background().color().alphaF(), 0.07, 0.01);
}

TEST(InlineBuilder, FormulaThatDoesNotRenderShowsItsTexInSecondaryMonospace) {
    QTextDocument document;
    // A macro definition is outside the supported subset: the typesetter refuses it.
    InlineBuilder::text(document, inlinesOf(QStringLiteral("avant $\\def\\a{b}$ après")), 14, QFont::Normal);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("avant \\def\\a{b} après"));
    const auto tex = formatOf(document, QStringLiteral("\\def\\a{b}"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->font().families().value(0), QStringLiteral("JetBrains Mono"));
    EXPECT_EQ(tex->foreground().color(), DesignTokens::shared().color(ColorRole::text2));
}

TEST(InlineBuilder, FormulaImageRestsOnTheTextBaselineInTheRunColour) {
    // A 12 × 20 formula whose baseline is 6 px above its bottom edge, drawn in a red run.
    QImage image(12, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    const RenderedMath formula = formulaOf(image, QSizeF(12, 20), 6, 10, 13, 6);

    QTextDocument document;
    InlineBuilder::text(document, inlinesOf(QStringLiteral("avant")), 14, QFont::Normal);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat run = InlineBuilder::runFormat({}, 14, QFont::Normal);
    run.setForeground(QColor(255, 0, 0));
    InlineFormulaObject::insert(cursor, formula, QStringLiteral("x"), run);
    cursor.insertText(QStringLiteral(" après"), InlineBuilder::runFormat({}, 14, QFont::Normal));
    document.setTextWidth(400);

    const QTextLine line = document.begin().layout()->lineAt(0);
    ASSERT_TRUE(line.isValid());
    EXPECT_EQ(line.lineNumber(), 0);
    EXPECT_EQ(document.begin().layout()->lineCount(), 1) << "one text around the formula";
    const qreal baseline = line.y() + line.ascent();

    QImage canvas(400, 80, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        document.drawContents(&painter);
    }
    int lowestRed = -1;
    int highestRed = canvas.height();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor pixel = canvas.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) {
                lowestRed = std::max(lowestRed, y);
                highestRed = std::min(highestRed, y);
            }
        }
    }
    ASSERT_GE(lowestRed, 0) << "the formula is tinted with its run's colour";
    // The bottom edge lies one descent below the baseline, the top 20 px above the bottom edge.
    EXPECT_NEAR(lowestRed + 1, baseline + 6, 1.0);
    EXPECT_NEAR(lowestRed + 1 - highestRed, 20, 1.0);
    EXPECT_EQ(
        InlineFormulaObject::tex(formatOf(document, QString(QChar::ObjectReplacementCharacter)).value()),
        QStringLiteral("x"));
}

// Only the part of a formula that is drawn gets tinted (a long formula's image is megapixels): the part
// a clip or a view's painted region lets through shows exactly as it does in the whole drawing.
TEST(InlineBuilder, AFormulaDrawnInPartShowsThatPartAsTheWholeDrawingDoes) {
    // 300 × 40 points at two pixels a point, its coverage a pattern that shows any misplaced pixel.
    QImage image(600, 80, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgba(0, 0, 0, (x * 7 + y * 13) % 256));
        }
    }
    image.setDevicePixelRatio(2);
    const RenderedMath formula = formulaOf(image, QSizeF(300, 40), 10, 298, 28, 10);

    InlineTextView view;
    QTextCursor cursor(view.document());
    QTextCharFormat run = InlineBuilder::runFormat({}, 14, QFont::Normal);
    run.setForeground(QColor(200, 30, 30));
    cursor.insertText(QStringLiteral("Avant "), run);
    InlineFormulaObject::insert(cursor, formula, QStringLiteral("x"), run);
    cursor.insertText(QStringLiteral(" après"), run);
    view.resize(420, view.heightForWidth(420));
    const auto canvas = [&view] {
        QImage blank(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        blank.setDevicePixelRatio(2);
        blank.fill(Qt::white);
        return blank;
    };
    QImage whole = canvas();
    view.render(&whole);
    // A band across the formula: through the painted region (a transcript row partly in view) and
    // through the painter's clip.
    const QRect band(150, 0, 45, view.height());
    QImage exposed = canvas();
    view.render(&exposed, band.topLeft(), QRegion(band)); // the region keeps its place
    QImage clipped = canvas();
    {
        QPainter painter(&clipped);
        painter.setClipRect(band);
        view.render(&painter);
    }
    int tinted = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const bool inBand = band.contains(x / 2, y / 2);
            const QRgb expected = inBand ? whole.pixel(x, y) : qRgb(255, 255, 255);
            ASSERT_EQ(exposed.pixel(x, y), expected) << x << ", " << y;
            ASSERT_EQ(clipped.pixel(x, y), expected) << x << ", " << y;
            tinted += inBand && qRed(expected) > qGreen(expected) + 40 ? 1 : 0;
        }
    }
    EXPECT_GT(tinted, 1000) << "the band crosses the formula";
}

// An inline formula moves the text after it by its own width (not its image's, which has a margin),
// and opens its line only as far as its ink needs: a line with x² is as tall as one without.
TEST(InlineBuilder, FormulaTakesItsOwnWidthAndOpensTheLineOnlyForItsInk) {
    if (!MathTypesetter().isAvailable()) {
        GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
    }
    const auto lineOf = [](QTextDocument& document, const QString& markdown) {
        InlineBuilder::text(document, inlinesOf(markdown), 14, QFont::Normal);
        document.setTextWidth(600);
        (void)document.documentLayout()->documentSize(); // lays the whole document out now
        return document.begin().layout()->lineAt(0);
    };
    QTextDocument plainDocument;
    const QTextLine plain = lineOf(plainDocument, QStringLiteral("avant après."));
    ASSERT_TRUE(plain.isValid());
    struct Case {
        const char* markdown;
        const char* tex;
        bool sameHeight; // the formula's ink fits the text's line
    };
    const Case cases[] = {
        {"avant $n^2$ après.", "n^2", true},
        {"avant $[0, 2\\pi)$ après.", "[0, 2\\pi)", true},
        {"avant $e^{i\\pi}+1=0$ après.", "e^{i\\pi}+1=0", true},
        {"avant $\\frac{a}{b}$ après.", "\\frac{a}{b}", false},
        {"avant $\\sum_{k=1}^{n} k$ après.", "\\sum_{k=1}^{n} k", false},
    };
    for (const Case& c : cases) {
        const QString tex = QString::fromUtf8(c.tex);
        const std::optional<RenderedMath> formula = MathRenderer::rendered(tex, false, 14);
        ASSERT_TRUE(formula.has_value()) << c.tex;
        QTextDocument document;
        const QTextLine line = lineOf(document, QString::fromUtf8(c.markdown));
        ASSERT_TRUE(line.isValid()) << c.tex;
        const int at = document.toPlainText().indexOf(QChar::ObjectReplacementCharacter);
        ASSERT_GE(at, 0) << c.tex;
        EXPECT_NEAR(line.cursorToX(at + 1) - line.cursorToX(at), formula->width, 0.5) << c.tex;
        EXPECT_LT(formula->width, formula->size.width() - 1) << c.tex;
        if (c.sameHeight) {
            EXPECT_NEAR(line.height(), plain.height(), 0.5) << c.tex;
        } else {
            EXPECT_GT(line.height(), plain.height()) << c.tex;
        }
        EXPECT_GE(line.ascent() + 0.5, formula->ascent) << c.tex;
        EXPECT_GE(line.descent() + 0.5, formula->depth) << c.tex;
    }
}

} // namespace
