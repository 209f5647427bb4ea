// The card: padding inside, surface fill, a 1 px border inside the edge and over the content.
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "support/PaintedFrame.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

QImage grabCard(qreal padding, QWidget* content, QSize size = QSize(200, 120)) {
    CardFrame card(content, padding);
    card.resize(size);
    card.show();
    QApplication::processEvents();
    return card.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

class CardFrameTest : public ::testing::Test {
protected:
    void TearDown() override { DesignTokens::shared().setColorScheme(ColorScheme::light); }
};

TEST_F(CardFrameTest, PaddingChangesOnlyWhereTheContentSits) {
    CardFrame narrow(new QWidget, 10);
    CardFrame wide(new QWidget, 16);
    for (CardFrame* card : {&narrow, &wide}) {
        card->resize(200, 120);
        card->show();
    }
    QApplication::processEvents();
    EXPECT_EQ(narrow.content()->geometry(), QRect(10, 10, 180, 100));
    EXPECT_EQ(wide.content()->geometry(), QRect(16, 16, 168, 88));
    // Same corners, fill and border: with empty content the two cards look alike.
    EXPECT_EQ(narrow.grab().toImage(), wide.grab().toImage());
}

TEST_F(CardFrameTest, TheBorderLiesInsideTheCardAndOverTheContent) {
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette red = content->palette();
    red.setColor(QPalette::Window, Qt::red);
    content->setPalette(red);
    const QImage image = grabCard(0, content);
    const QColor border = DesignTokens::shared().color(ColorRole::border);
    // The content reaches the edge; the border is drawn on top of it, on the card's outermost pixels.
    EXPECT_EQ(QColor(image.pixel(0, 60)), border);
    EXPECT_EQ(QColor(image.pixel(199, 60)), border);
    EXPECT_EQ(QColor(image.pixel(100, 0)), border);
    EXPECT_EQ(QColor(image.pixel(100, 60)), QColor(Qt::red)) << "no fill over the content";
}

TEST_F(CardFrameTest, ColoursFollowTheAppearance) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        const QImage image = grabCard(12, new QWidget);
        EXPECT_EQ(QColor(image.pixel(100, 60)), DesignTokens::color(ColorRole::surface, scheme));
        EXPECT_EQ(QColor(image.pixel(0, 60)), DesignTokens::color(ColorRole::border, scheme));
        // The rounded corner leaves the very corner to what lies behind the card.
        EXPECT_NE(QColor(image.pixel(0, 0)), DesignTokens::color(ColorRole::surface, scheme));
        EXPECT_NE(QColor(image.pixel(0, 0)), DesignTokens::color(ColorRole::border, scheme));
    }
}

// A card that keeps its contents on resize repaints only where it changed: its moved corners and
// stroke, old and new, must still be drawn right whichever way it grows or shrinks.
TEST_F(CardFrameTest, AStaticCardResizedShowsWhatAFullRepaintShows) {
    QWidget window;
    window.resize(320, 420);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_StaticContents);
    auto* card = new CardFrame(content, 12, &window);
    card->setAttribute(Qt::WA_StaticContents);
    card->setGeometry(10, 10, 200, 120);
    window.show();
    test::shownFrame(window);
    for (const QSize size :
         {QSize(200, 260), QSize(280, 260), QSize(280, 400), QSize(180, 90), QSize(180, 91)}) {
        card->resize(size);
        EXPECT_EQ(test::shownFrame(window), test::repaintedFrame(window))
            << size.width() << "x" << size.height();
    }
}

} // namespace
