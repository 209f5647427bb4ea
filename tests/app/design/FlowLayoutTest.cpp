// The wrapping layout: its pure line breaking with each option, and the Qt layout over it.
#include "design/FlowLayout.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <limits>

using namespace parlane;

namespace {

using Line = FlowLayout::Line;
using Item = FlowLayout::Item;

// Infinity stands for "no width offered": a finite line never reaches past it, so such a row
// expects a single line. The loop below compares against this same constant to pass std::nullopt
// to measure.
constexpr qreal open = std::numeric_limits<qreal>::infinity();

std::string describe(const QList<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        text += "[y=" + std::to_string(line.y) + " h=" + std::to_string(line.height) +
                " w=" + std::to_string(line.width) + ":";
        for (const Item& item : line.items) {
            text += " #" + std::to_string(item.index) + "@" + std::to_string(item.x) + "(" +
                    std::to_string(item.size.width()) + "x" + std::to_string(item.size.height()) + ")";
        }
        text += "] ";
    }
    return text;
}

} // namespace

// Each row goes through both steps in order: breakIntoLines places the items, then measure turns
// that result into a total size. A wrong break can therefore fail the second check too. An
// expected line reads {y, height, width, items} and an item {index, x, size}.
TEST(FlowLayout, BreaksIntoLines) {
    // The defaults clamp an oversized item to the width and report the offered width as the flow's
    // own.
    const FlowLayout::Options panel{};
    // The first flag is the clamping; the second reports the widest line instead of the offered
    // width.
    const FlowLayout::Options unclamped{false, false};
    const FlowLayout::Options widest{false, true};
    struct Row {
        const char* name;
        QList<QSizeF> sizes;
        qreal width; // `open`: no width offered
        qreal spacing;
        FlowLayout::Options options;
        QList<Line> lines;
        QSizeF measured;
    };
    // A line's width counts its gaps: 40 + 6 + 60 = 106 stays in 106 but not in 105.5, where the
    // second item drops to y = 20 + 6 = 26 and the total height is 26 + 20 = 46. With mixed
    // heights the tallest item decides: the next line starts at 30 + 4 = 34.
    const QList<Row> rows = {
        {"no item, open", {}, open, 6, panel, {}, {0, 0}},
        {"no item, offered width", {}, 200, 6, panel, {}, {200, 0}},
        {"no item, widest line", {}, 200, 6, widest, {}, {0, 0}},
        {"open width: one line, gaps counted",
         {{40, 20}, {60, 30}, {50, 10}},
         open,
         6,
         panel,
         {{0, 30, 162, {{0, 0, {40, 20}}, {1, 46, {60, 30}}, {2, 112, {50, 10}}}}},
         {162, 30}},
        {"ends exactly at the edge: stays",
         {{40, 20}, {60, 20}},
         106,
         6,
         panel,
         {{0, 20, 106, {{0, 0, {40, 20}}, {1, 46, {60, 20}}}}},
         {106, 20}},
        {"half a point beyond: wraps",
         {{40, 20}, {60, 20}},
         105.5,
         6,
         panel,
         {{0, 20, 40, {{0, 0, {40, 20}}}}, {26, 20, 60, {{1, 0, {60, 20}}}}},
         {105.5, 46}},
        {"three chips of 90 in 200",
         {{90, 22}, {90, 22}, {90, 22}},
         200,
         5,
         unclamped,
         {{0, 22, 185, {{0, 0, {90, 22}}, {1, 95, {90, 22}}}}, {27, 22, 90, {{2, 0, {90, 22}}}}},
         {200, 49}},
        {"oversized item clamped to the width, on its own line",
         {{50, 20}, {300, 24}, {30, 20}},
         200,
         8,
         panel,
         {{0, 20, 50, {{0, 0, {50, 20}}}},
          {28, 24, 200, {{1, 0, {200, 24}}}},
          {60, 20, 30, {{2, 0, {30, 20}}}}},
         {200, 80}},
        {"oversized item unclamped overflows; offered width reported",
         {{50, 20}, {300, 24}, {30, 20}},
         200,
         8,
         unclamped,
         {{0, 20, 50, {{0, 0, {50, 20}}}},
          {28, 24, 300, {{1, 0, {300, 24}}}},
          {60, 20, 30, {{2, 0, {30, 20}}}}},
         {200, 80}},
        {"oversized item unclamped; widest line reported",
         {{50, 20}, {300, 24}, {30, 20}},
         200,
         8,
         widest,
         {{0, 20, 50, {{0, 0, {50, 20}}}},
          {28, 24, 300, {{1, 0, {300, 24}}}},
          {60, 20, 30, {{2, 0, {30, 20}}}}},
         {300, 80}},
        {"oversized first item, clamped",
         {{300, 20}},
         200,
         8,
         panel,
         {{0, 20, 200, {{0, 0, {200, 20}}}}},
         {200, 20}},
        {"mixed heights: top-aligned, next line below the tallest",
         {{40, 10}, {40, 30}, {40, 20}},
         90,
         4,
         panel,
         {{0, 30, 84, {{0, 0, {40, 10}}, {1, 44, {40, 30}}}}, {34, 20, 40, {{2, 0, {40, 20}}}}},
         {90, 54}},
        {"widest line narrower than the offer",
         {{40, 10}, {40, 30}, {40, 20}},
         90,
         4,
         widest,
         {{0, 30, 84, {{0, 0, {40, 10}}, {1, 44, {40, 30}}}}, {34, 20, 40, {{2, 0, {40, 20}}}}},
         {84, 54}},
    };
    for (const Row& row : rows) {
        // Only the clamping flag matters while breaking; the choice of reported width is left to
        // measure.
        const QList<Line> lines =
            FlowLayout::breakIntoLines(row.sizes, row.width, row.spacing, row.options.clampToWidth);
        EXPECT_EQ(lines, row.lines) << row.name << ": " << describe(lines);
        // std::nullopt and a plain qreal have no common type, so the second branch has to be
        // spelled as an optional.
        const std::optional<qreal> offered =
            row.width == open ? std::nullopt : std::optional<qreal>(row.width);
        // With no items the options still show: an offer of 200 is reported as 200 x 0 by default,
        // and as 0 x 0 when the widest line counts.
        EXPECT_EQ(FlowLayout::measure(lines, offered, row.options), row.measured) << row.name;
    }
}

namespace {

// A child with a fixed ideal size.
class Block : public QWidget {
public:
    Block(int width, int height, QWidget* parent)
        : QWidget(parent)
        , m_size(width, height) {}
    // A plain QWidget without a layout has no valid size hint, so the numbers the tests expect
    // rest on this override.
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

// The hidden block is 500 x 50, larger than its siblings, so counting it by mistake would change
// both the line breaks and the heights.
TEST(FlowLayout, PlacesWidgetsWithinMarginsAndSkipsHiddenOnes) {
    QWidget host;
    auto* flow = new FlowLayout(6, &host);
    flow->setContentsMargins(10, 4, 10, 4);
    auto* first = new Block(40, 20, &host);
    auto* hidden = new Block(500, 50, &host);
    auto* second = new Block(60, 30, &host);
    auto* third = new Block(300, 20, &host);
    for (QWidget* block : std::initializer_list<QWidget*>{first, hidden, second, third}) {
        flow->addWidget(block);
    }
    // Nothing is visible before host.show(), so it is this explicit hide() that sets the block
    // apart from siblings that are merely not shown yet.
    hidden->hide();

    EXPECT_TRUE(flow->hasHeightForWidth());
    // Margins add 20 across and 8 down; three visible items need two gaps, giving 432 x 38.
    EXPECT_EQ(flow->sizeHint(), QSize(20 + 40 + 6 + 60 + 6 + 300, 8 + 30))
        << "one line when nothing holds it back";
    // 126 px leave 106 inside: the first two fit exactly, the third is clamped to 106 on a line of its own.
    EXPECT_EQ(flow->heightForWidth(126), 4 + 30 + 6 + 20 + 4);

    // The host gets exactly the height the flow asks for, 64, so the positions below are not
    // affected by spare room.
    host.resize(126, flow->heightForWidth(126));
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(first->geometry(), QRect(10, 4, 40, 20));
    // x is the left margin, the first block and one gap: 10 + 40 + 6 = 56.
    EXPECT_EQ(second->geometry(), QRect(56, 4, 60, 30)) << "top-aligned with its taller neighbour";
    // y is 4 + 30 + 6 = 40, below the taller of the first two, and the width is what the margins
    // leave: 126 - 20 = 106.
    EXPECT_EQ(third->geometry(), QRect(10, 40, 106, 20));
}

TEST(FlowLayout, MinimumWidthIsTheWidestItemOnlyWhenTheWidestLineIsReported) {
    QWidget panelHost;
    auto* panel = new FlowLayout(5, &panelHost);
    panel->addWidget(new Block(90, 22, &panelHost));
    panel->addWidget(new Block(140, 22, &panelHost));
    // Clamped items shrink to the offered width, so they impose no minimum.
    EXPECT_EQ(panel->minimumSize().width(), 0);

    QWidget compareHost;
    auto* compare = new FlowLayout(5, FlowLayout::Options{false, true}, &compareHost);
    compare->addWidget(new Block(90, 22, &compareHost));
    compare->addWidget(new Block(140, 22, &compareHost));
    // The minimum height is that of one row. At 100 the two blocks need 90 + 5 + 140 = 235 and
    // wrap, which gives 22 + 5 + 22 = 49.
    EXPECT_EQ(compare->minimumSize(), QSize(140, 22));
    EXPECT_EQ(compare->sizeForWidth(100), QSize(140, 49)) << "an item wider than the offer widens the flow";
}

TEST(FlowLayout, AParentLayoutGivesItTheHeightItsWidthNeeds) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* host = new QWidget;
    auto* flow = new FlowLayout(5, host);
    for (int i = 0; i < 3; ++i) {
        flow->addWidget(new Block(90, 22, host));
    }
    // The host was built without a parent; adding it here hands it to the window.
    column->addWidget(host);
    // The stretch absorbs the spare height. Without it the host could grow to fill the window, and
    // its height would say nothing about the flow.
    column->addStretch();

    window.resize(200, 300);
    window.show();
    QApplication::processEvents();
    // Two blocks take 90 + 5 + 90 = 185; a third would need 280, so it wraps at 200 and fits at
    // 400.
    EXPECT_EQ(host->height(), 49) << "two lines at 200 px";

    window.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(host->height(), 22) << "one line at 400 px";
}

TEST(FlowLayout, AStretchPushesWhatFollowsItToTheRightEdge) {
    QWidget host;
    auto* flow = new FlowLayout(10, &host);
    auto* left = new Block(100, 20, &host);
    auto* middle = new Block(80, 20, &host);
    auto* counter = new Block(40, 20, &host);
    auto* button = new Block(60, 20, &host);
    flow->addWidget(left);
    flow->addWidget(middle);
    flow->addStretch();
    flow->addWidget(counter);
    flow->addWidget(button);
    host.show();

    // One line: the stretch takes the room the line leaves.
    host.resize(400, flow->heightForWidth(400));
    QApplication::processEvents();
    // Left of the stretch, positions count from 0; right of it they count back from 400: the
    // button at 400 - 60 = 340, the counter at 340 - 10 - 40 = 290.
    EXPECT_EQ(left->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(middle->geometry(), QRect(110, 0, 80, 20));
    EXPECT_EQ(button->geometry(), QRect(340, 0, 60, 20));
    EXPECT_EQ(counter->geometry(), QRect(290, 0, 40, 20));

    // The stretch ends the first line: the second line stands at the right edge.
    host.resize(240, flow->heightForWidth(240));
    QApplication::processEvents();
    // By the plain sum the counter alone would still fit the first line, 190 + 10 + 40 = 240, yet
    // it moves down with the button: what follows the stretch stays together. Two lines and a gap
    // make 20 + 10 + 20 = 50.
    EXPECT_EQ(flow->heightForWidth(240), 50);
    EXPECT_EQ(middle->geometry(), QRect(110, 0, 80, 20));
    EXPECT_EQ(counter->geometry(), QRect(130, 30, 40, 20));
    EXPECT_EQ(button->geometry(), QRect(180, 30, 60, 20));
}
