// The application style: scroll bars without arrow buttons whose handle stays clear of the ends,
// hairline splitters, and the menu chevron beside a button's text.
#include "design/DesignStyle.h"
#include "design/DesignTokens.h"

#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Fills the option by hand because QScrollBar::initStyleOption is protected and the tests query
// the style from outside. The result is a snapshot, so call this after range, page step, value and
// size are set; later changes to the bar do not reach it.
QStyleOptionSlider optionOf(QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = bar.invertedAppearance();
    option.subControls = QStyle::SC_All;
    return option;
}

// Values 0 and 1000 pin the handle exactly to one end of its travel, while 500 checks just the
// bounds and the minimum length.
TEST(DesignStyle, ScrollBarsHaveNoArrowButtonsAndKeepTheHandleOffTheEnds) {
    DesignStyle style;
    struct Case {
        Qt::Orientation orientation;
        int value;
    };
    const Case cases[] = {{Qt::Horizontal, 0},
                          {Qt::Horizontal, 500},
                          {Qt::Horizontal, 1000},
                          {Qt::Vertical, 0},
                          {Qt::Vertical, 1000}};
    for (const Case& c : cases) {
        // A new bar per case keeps one case's geometry out of the next. setStyle takes no
        // ownership, so the style is declared outside the loop to outlive the bars.
        QScrollBar bar(c.orientation);
        bar.setStyle(&style);
        bar.setRange(0, 1000);
        bar.setPageStep(100);
        bar.setValue(c.value);
        // The bar is 300 long, and its thickness comes from the size hint rather than the
        // constant, so the next check proves that the style itself feeds scrollBarExtent into the
        // hint.
        bar.resize(c.orientation == Qt::Horizontal ? QSize(300, bar.sizeHint().height())
                                                   : QSize(bar.sizeHint().width(), 300));
        EXPECT_EQ(c.orientation == Qt::Horizontal ? bar.height() : bar.width(), DesignStyle::scrollBarExtent);
        const QStyleOptionSlider option = optionOf(bar);
        for (const auto button : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
            EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, button, &bar).isEmpty());
        }
        const QRect slider =
            style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
        const int start = c.orientation == Qt::Horizontal ? slider.left() : slider.top();
        // QRect's right() and bottom() are inclusive: the last pixel of a 300-long bar is 299,
        // hence the "300 - 1 - inset" limits below and the "+ 1" when the length is computed.
        const int end = c.orientation == Qt::Horizontal ? slider.right() : slider.bottom();
        EXPECT_GE(start, DesignStyle::trackEndInset) << c.value;
        EXPECT_LE(end, 300 - 1 - DesignStyle::trackEndInset) << c.value;
        EXPECT_GE(end - start + 1, DesignStyle::minimumHandleLength);
        if (c.value == 0) {
            EXPECT_EQ(start, DesignStyle::trackEndInset);
        }
        if (c.value == 1000) {
            EXPECT_EQ(end, 300 - 1 - DesignStyle::trackEndInset);
        }
        // The very end of the bar is no button: pressing there does nothing.
        const QPoint corner = c.orientation == Qt::Horizontal ? QPoint(1, 5) : QPoint(5, 1);
        // The corner lies one pixel in from the start of the bar. The test needs that point to
        // fall outside the track, so an inset of one pixel or less would break it.
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &option, corner, &bar), QStyle::SC_None);
    }
}

TEST(DesignStyle, DraggingTheHandleAcrossTheTrackReachesBothEnds) {
    DesignStyle style;
    QScrollBar bar(Qt::Horizontal);
    bar.setStyle(&style);
    bar.setRange(0, 1000);
    bar.setPageStep(250);
    bar.resize(300, DesignStyle::scrollBarExtent);
    bar.show();
    // The simulated drag needs a window that is really on screen, so the test stops here if
    // exposure times out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The value is still 0, so the rectangle taken from this option is the handle at the left end,
    // where the press must land to start a drag.
    const QStyleOptionSlider option = optionOf(bar);
    const QRect slider =
        style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    QTest::mousePress(&bar, Qt::LeftButton, {}, slider.center());
    // The pointer goes to x = 340 on a 300-wide bar. Overshooting makes the result independent of
    // the inset and of where the handle was grabbed: the value must clamp to the maximum of 1000.
    QTest::mouseMove(&bar, QPoint(bar.width() + 40, slider.center().y()));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.width() + 40, slider.center().y()));
    EXPECT_EQ(bar.value(), 1000);
}

TEST(DesignStyle, ScrollBarTrackIsClearAndOnlyTheHandleIsDrawn) {
    DesignStyle style;
    QWidget surface;
    surface.resize(300, DesignStyle::scrollBarExtent);
    QPalette red = surface.palette();
    red.setColor(QPalette::Window, Qt::red);
    surface.setPalette(red);
    // Without auto-fill a plain child-less palette change would not paint the red that the pixel
    // checks look for behind the bar.
    surface.setAutoFillBackground(true);
    // The surface owns the bar and deletes it on leaving scope; the style, declared earlier, is
    // destroyed after both.
    auto* bar = new QScrollBar(Qt::Horizontal, &surface);
    bar->setStyle(&style);
    bar->setRange(0, 1000);
    bar->setPageStep(100);
    // Half of the range puts the handle around x = 150. A page step of 100 against a range of 1000
    // keeps it short, so x = 40 is bare track.
    bar->setValue(500);
    bar->setGeometry(surface.rect());
    const QImage image = surface.grab().toImage();
    // The ends (where Fusion draws arrow buttons) and the track show the surface behind.
    EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(297, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(40, 5), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(150, 5), QColor(Qt::red)) << "the handle, in the middle";
}

TEST(DesignStyle, SplitterHandleIsAHairlineInTheBorderColour) {
    DesignStyle style;
    QSplitter splitter(Qt::Horizontal);
    splitter.setStyle(&style);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(200, 100);
    // 100 + 99 plus the one-pixel handle fills the width of 200 exactly, so the splitter has
    // nothing to redistribute.
    splitter.setSizes({100, 99});
    EXPECT_EQ(splitter.handleWidth(), 1);
    const QImage image = splitter.grab().toImage();
    // QSplitter numbers a handle by the widget after it: handle(0) is hidden, and handle(1) lies
    // between the two panes.
    const int handleX = splitter.handle(1)->geometry().center().x();
    EXPECT_EQ(image.pixelColor(handleX, 50), DesignTokens::shared().color(ColorRole::border));
}

TEST(DesignStyle, MenuButtonsCarryTheirChevronBesideTheText) {
    DesignStyle style;
    QToolButton plain;
    plain.setStyle(&style);
    plain.setText(QStringLiteral("Routage : automatique"));
    plain.setAutoRaise(true);
    QToolButton withMenu;
    withMenu.setStyle(&style);
    // Both buttons share text and auto-raise, so the difference in width hints can come from the
    // menu alone.
    withMenu.setText(plain.text());
    withMenu.setAutoRaise(true);
    QMenu menu;
    menu.addAction(QStringLiteral("Manuel"));
    // setMenu does not take ownership, which is why a menu on the stack is fine here.
    withMenu.setMenu(&menu);
    withMenu.setPopupMode(QToolButton::InstantPopup);
    EXPECT_EQ(withMenu.sizeHint().width() - plain.sizeHint().width(),
              DesignStyle::chevronGap + DesignStyle::chevronSize);

    withMenu.resize(withMenu.sizeHint());
    const QImage image = withMenu.grab().toImage();
    // An auto-raise button at rest has no frame, so its corner pixel serves as the background and
    // a differing pixel counts as ink.
    const QColor background = image.pixelColor(0, 0);
    // The chevron's ink, in the columns after the text: on the text's line, not in the corner.
    int top = image.height();
    // Starting with top at the height and bottom at -1 lets the first inked pixel set both. If
    // none is found, bottom stays -1 and the assertion after the loop stops the test.
    int bottom = -1;
    for (int x = image.width() - DesignStyle::chevronSize - 4; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, 0) << "no chevron drawn";
    // Dividing by 2.0 keeps the half pixel: ink from row 8 to row 13 has its middle at 10.5.
    const qreal middle = (top + bottom) / 2.0;
    EXPECT_NEAR(middle, image.height() / 2.0, 3.0);
    EXPECT_LT(bottom, image.height() - 3) << "the chevron is not in the bottom corner";
}

} // namespace
