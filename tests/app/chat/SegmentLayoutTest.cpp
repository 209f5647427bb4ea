// The column of an answer's segments: each at its height for the width, spaced, hidden ones left out.
#include "chat/SegmentLayout.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// A widget whose height is its width over ten.
class Proportional : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / 10; }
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

} // namespace
