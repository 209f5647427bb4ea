// How the answer columns share the row: the visible count, the width of each and the scroll bar.
#include "arena/ArenaColumnLayout.h"

#include <gtest/gtest.h>

namespace parlane::test {
namespace {

TEST(ArenaColumnLayoutTest, SharesTheWidthAmongTheColumnsThatFit) {
    struct Case {
        qreal width;
        qsizetype count;
        qsizetype visible;
        qreal columnWidth;
        bool indicators;
    };
    const Case cases[] = {
        {1600, 6, 4, 391, true}, // columns 5 and 6 are reached by scrolling
        {1600, 2, 2, 794, false},
        {999.5, 3, 2, 493.75, true},    // just under the three-column width
        {1000, 3, 3, 976.0 / 3, false}, // exactly at it
        {619, 2, 1, 619, true},
        {500, 2, 1, 500, true},
        {250, 2, 1, 280, true},    // never under 280: the row scrolls
        {250, 1, 1, 280, false},   // scrolls by 30 without indicators
        {1600, 0, 1, 1600, false}, // no column
        {1500, 4, 4, (1500.0 - 36) / 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.count << " columns");
        const ArenaColumnLayout layout = arenaColumnLayout(c.width, c.count);
        EXPECT_EQ(layout.visible, c.visible);
        EXPECT_DOUBLE_EQ(layout.columnWidth, c.columnWidth);
        EXPECT_EQ(layout.indicators, c.indicators);
    }
}

} // namespace
} // namespace parlane::test
