// The display-formula block: its size, centring and sideways scrolling, its menu and accessible
// label, its fallback to the source, and the transcript font size it is built with.
#include "rendering/MathBlockView.h"
#include "design/DesignTokens.h"
#include "rendering/MathRenderer.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "text/math/MathTypesetter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace parlane;

namespace {

// Fixture for the tests that typeset a real formula. A skip raised in SetUp also keeps the test
// body from running, so without the math font these tests are reported as skipped, not failed. The
// font size test at the end uses no fixture because it draws no formula.
class MathBlockViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!MathTypesetter().isAvailable()) {
            GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
        }
    }
};

// Ink columns of the grabbed block (pixels far from its background), in logical pixels: first and last.
std::pair<int, int> inkColumns(QWidget& widget) {
    // The top left pixel stands for the background, so the caller's widget must have no ink in
    // that corner. The grab is in device pixels, hence the division by the ratio at the end.
    const QImage image = widget.grab().toImage();
    const int background = qGray(image.pixel(0, 0));
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // A grey difference of 64 or less is not counted, which leaves out faint antialiased
            // edges. One dark pixel is enough for a column, so the scan then moves to the next
            // one.
            if (std::abs(qGray(image.pixel(x, y)) - background) > 64) {
                // The left edge is set once, at the first inked column, while the right edge moves
                // on with each later one.
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    const double ratio = image.devicePixelRatio();
    return {int(left / ratio), int(right / ratio)};
}

} // namespace

TEST_F(MathBlockViewTest, RendersAtThePaddedDisplaySizeWithItsMenuAndLabel) {
    const QString tex = QStringLiteral("\\int_0^1 x^2\\,dx = \\frac{1}{3}");
    MathBlockView block(tex);
    ASSERT_TRUE(block.formula().has_value());
    // With no screen setting the transcript size, the formula is drawn at 1.15 × 14.
    EXPECT_TRUE(MathRenderer::isCached(MathRenderer::cacheKey(true, 14 * 1.15, tex)));
    EXPECT_EQ(block.heightForWidth(2000), int(block.formula()->size.height()) + 8);
    EXPECT_EQ(block.accessibleName(), QStringLiteral("Formule : ") + tex);
    EXPECT_EQ(block.contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(block.actions().size(), 1);
    EXPECT_EQ(block.actions().front()->text(), QStringLiteral("Copier le LaTeX"));
    // Other text goes in first, so the check below passes only if the action really writes to the
    // clipboard.
    QApplication::clipboard()->setText(QStringLiteral("avant"));
    block.actions().front()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), tex);
}

TEST_F(MathBlockViewTest, NarrowFormulaIsCentredAndWideOneScrolls) {
    DesignTokens::shared().setColorScheme(ColorScheme::light);
    MathBlockView block(QStringLiteral("a^2+b^2=c^2"), 14);
    ASSERT_TRUE(block.formula().has_value());
    const int formulaWidth = int(block.formula()->size.width());
    // With 300 px to spare, a formula 100 px wide sits in a 400 px block with ink from about 150
    // to 249. That leaves 150 px blank on the left and 400 - 1 - 249 = 150 on the right.
    block.resize(formulaWidth + 300, block.heightForWidth(formulaWidth + 300));
    block.show();
    QApplication::processEvents();
    EXPECT_FALSE(block.isScrolling());
    const auto [left, right] = inkColumns(block);
    ASSERT_GE(left, 0);
    EXPECT_NEAR(left, block.width() - 1 - right, 4) << left << " " << right;
    EXPECT_GT(left, 140);

    // Narrower than the formula: it keeps its size and scrolls, with room for the scroll bar.
    const int narrow = formulaWidth / 2;
    // The height is asked for again because it depends on the width: once the formula no longer
    // fits, it includes the scroll bar.
    block.resize(narrow, block.heightForWidth(narrow));
    QApplication::processEvents();
    EXPECT_TRUE(block.isScrolling());
    EXPECT_GT(block.heightForWidth(narrow), block.heightForWidth(formulaWidth + 300));
    auto* scroll = block.findChild<QScrollArea*>(QStringLiteral("mathScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    // The scroll range is the content's width less the viewport's, so a 100 px formula in a 50 px
    // block must scroll by about 50. One pixel is allowed for rounding.
    EXPECT_GE(scroll->horizontalScrollBar()->maximum(), formulaWidth - narrow - 1);
    EXPECT_EQ(block.formula()->size.width(), formulaWidth); // not scaled down
}

TEST_F(MathBlockViewTest, AVeryLargeFormulaPaintsEachPartWhereTheWholeWouldBe) {
    // Its image keeps coverage only and is tinted piece by piece as it is painted: on screens of one
    // and two pixels a point, a part painted alone must match the same part of a whole paint, pixel
    // for pixel, in the text colour.
    DesignTokens::shared().setColorScheme(ColorScheme::dark);
    MathBlockView block(QStringLiteral("\\sum_{i=1}^{n} \\frac{x_i}{y_i}"), 300);
    ASSERT_TRUE(block.formula().has_value());
    // The rest of the test is about tinting at paint time, so it stops here unless the formula is
    // large enough to be kept as coverage only.
    ASSERT_EQ(block.formula()->image.format(), QImage::Format_Alpha8);
    block.resize(700, block.heightForWidth(700));
    block.show();
    QApplication::processEvents();
    auto* canvas = block.findChild<QWidget*>(QStringLiteral("mathFormula"));
    ASSERT_NE(canvas, nullptr);
    const QRgb text = DesignTokens::shared().color(ColorRole::text).rgba();
    for (const int ratio : {1, 2}) {
        const auto paint = [canvas, ratio](const QRect& part) {
            // The image has ratio times the canvas's pixels and carries that ratio, so painting
            // stays in logical coordinates.
            QImage image(canvas->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // Pixels nothing paints must keep alpha 0, as the ink count below relies on it. The
            // empty render flags leave out the window background, which would otherwise count as
            // ink.
            image.fill(Qt::transparent);
            // The part lands where it lies in the canvas.
            canvas->render(&image, part.topLeft(), QRegion(part), QWidget::RenderFlags());
            return image;
        };
        const QImage whole = paint(canvas->rect());
        int inkInText = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                // The comparison includes alpha, so partly covered edge pixels are left out and
                // only those in the exact text colour count.
                inkInText += whole.pixel(x, y) == text;
            }
        }
        EXPECT_GT(inkInText, 1000) << ratio;
        // Across the sum's top, one column through its stroke, across the fraction bar.
        for (const QRect& part :
             {QRect(37, 53, 211, 149), QRect(301, 0, 1, canvas->height()), QRect(600, 440, 150, 80)}) {
            const QImage alone = paint(part);
            int differing = 0;
            int inked = 0;
            // QRect::bottom() is the last row inside the part, hence the + 1. For the first part
            // at ratio 2, top 53 and bottom 201 give rows 106 to 403, which is 2 × 149 rows.
            for (int y = ratio * part.top(); y < ratio * (part.bottom() + 1); ++y) {
                for (int x = ratio * part.left(); x < ratio * (part.right() + 1); ++x) {
                    differing += alone.pixel(x, y) != whole.pixel(x, y);
                    // Two blank paints would also be equal, so each part must contain some ink for
                    // the match to mean anything.
                    inked += qAlpha(alone.pixel(x, y)) != 0;
                }
            }
            EXPECT_EQ(differing, 0) << ratio << ": " << part.x() << "," << part.y();
            EXPECT_GT(inked, 0) << ratio << ": " << part.x() << "," << part.y();
        }
    }
}

TEST_F(MathBlockViewTest, FailedFormulaShowsItsSourceWithoutTheMenu) {
    const QString tex = QStringLiteral("\\href{https://exemple.ca}{<b>x</b>}");
    MathBlockView block(tex, 20);
    EXPECT_FALSE(block.formula().has_value());
    auto* source = block.findChild<QLabel*>(QStringLiteral("mathSource"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->text(), tex);
    // QLabel's default format guesses whether text is rich, and the <b> in this source could then
    // be taken as markup. Plain text shows it as written.
    EXPECT_EQ(source->textFormat(), Qt::PlainText);
    EXPECT_TRUE(source->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(source->font().pixelSize(), DesignTokens::codeFont(20 * 0.92).pixelSize());
    EXPECT_TRUE(source->font().families().contains(QStringLiteral("JetBrains Mono")));
    EXPECT_EQ(source->palette().color(QPalette::WindowText), DesignTokens::shared().color(ColorRole::text2));
    EXPECT_TRUE(block.actions().isEmpty());
    EXPECT_NE(block.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(block.findChild<QScrollArea*>(), nullptr);
}

TEST_F(MathBlockViewTest, NewFontSizeRendersAgain) {
    MathBlockView block(QStringLiteral("\\sqrt{2}"), 14);
    ASSERT_TRUE(block.formula().has_value());
    // Copied before the change, since setFontSize replaces the formula. Doubling the size should
    // about double the width, and 1.5 leaves room for rounding. The single action at the end shows
    // that rendering again does not add a second copy entry.
    const QSizeF before = block.formula()->size;
    block.setFontSize(28);
    ASSERT_TRUE(block.formula().has_value());
    EXPECT_GT(block.formula()->size.width(), before.width() * 1.5);
    EXPECT_EQ(block.actions().size(), 1);
}

TEST(TranscriptFontSize, ReadFromTheNearestAncestorThatSetsIt) {
    QWidget screen;
    auto* column = new QWidget(&screen);
    auto* view = new QWidget(column);
    EXPECT_EQ(transcriptFontSize(view), 14.0);
    TranscriptFontSizeKey::write(&screen, TranscriptFontSizeKey::quickChat(1.25));
    EXPECT_EQ(transcriptFontSize(view), 13 * 1.25);
    TranscriptFontSizeKey::write(column, TranscriptFontSizeKey::chatWindow(1.5));
    EXPECT_EQ(transcriptFontSize(view), 21.0);
    EXPECT_EQ(transcriptFontSize(&screen), 13 * 1.25);
    // Zero on the column does not let the search go on to the screen, which still holds 13 × 1.25
    // = 16.25. The view gets the default of 14 instead.
    TranscriptFontSizeKey::write(column, 0);
    EXPECT_EQ(transcriptFontSize(view), 14.0);
}
