// The column of an answer's segments: each at its height for the width, spaced, hidden ones left out.
#include "chat/SegmentLayout.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <set>

using namespace parlane;

namespace {

// A widget whose height is its width over ten.
class Proportional : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / 10; }
};

// Remembers every width it was measured at (a text view lays its text out at each).
class Measured : public Proportional {
public:
    int heightForWidth(int width) const override {
        widths.insert(width);
        return Proportional::heightForWidth(width);
    }
    mutable std::set<int> widths;
};

TEST(SegmentLayout, PlacesEachWidgetAtItsHeightForTheWidth) {
    QWidget column;
    auto* layout = new SegmentLayout(&column, 10);
    auto* first = new Proportional;
    auto* hidden = new Proportional;
    auto* fixed = new QLabel(QStringLiteral("Une ligne"));
    auto* last = new Proportional;
    layout->insertWidget(0, last);
    layout->insertWidget(0, fixed);
    layout->insertWidget(0, hidden);
    layout->insertWidget(0, first);
    hidden->hide();
    const int label = fixed->sizeHint().height();
    EXPECT_EQ(column.heightForWidth(400), 40 + 10 + label + 10 + 40);
    EXPECT_EQ(column.heightForWidth(0), 0);
    EXPECT_EQ(column.sizeHint(), QSize(0, 0)) << "never a nominal width's height";
    column.resize(400, column.heightForWidth(400));
    column.show();
    QApplication::processEvents();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(fixed->geometry(), QRect(0, 50, 400, label));
    EXPECT_EQ(last->geometry(), QRect(0, 60 + label, 400, 40));
    layout->removeWidget(fixed);
    delete fixed;
    EXPECT_EQ(column.heightForWidth(400), 40 + 10 + 40);
}

// A column shown for the first time (an answer's first text, or a row built for a conversation) still
// has a new widget's default size until the layout around it places it: its text is measured at the
// width it gets, never at that default.
TEST(SegmentLayout, AColumnShownBeforeItIsPlacedMeasuresOnlyAtItsWidth) {
    for (const bool windowShown : {true, false}) {
        SCOPED_TRACE(windowShown ? "in a shown window" : "built before the window is shown");
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* column = new QWidget(&window); // a new child's default size, as an answer's column has
        column->hide();
        outer->addWidget(column);
        auto* layout = new SegmentLayout(column, 10);
        auto* text = new Measured;
        layout->insertWidget(0, text);
        text->show(); // shown by hand, as an answer shows its text once there is some
        window.resize(520, 480);
        if (windowShown) {
            window.show();
            QApplication::processEvents();
        }
        column->show();
        if (!windowShown) {
            window.show();
        }
        QApplication::processEvents();
        EXPECT_EQ(text->geometry(), QRect(0, 0, 520, 52));
        EXPECT_EQ(text->widths, std::set<int>{520});
    }
}

// Placed by hand, outside any layout, the column lays its widgets out at the size it is given.
TEST(SegmentLayout, AColumnOutsideALayoutIsPlacedAtItsOwnSize) {
    QWidget window;
    auto* column = new QWidget(&window);
    auto* layout = new SegmentLayout(column, 10);
    auto* text = new Measured;
    layout->insertWidget(0, text);
    column->setGeometry(0, 0, 300, 30);
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(text->geometry(), QRect(0, 0, 300, 30));
}

} // namespace
