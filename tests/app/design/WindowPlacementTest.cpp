// A new window opens centred on the window it comes from and wholly on that window's screen, its
// frame counted: moved in from an edge, shrunk (down to its minimum) when the screen is smaller.
#include "design/WindowPlacement.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

struct PlacementCase {
    const char* name;
    QSize size;
    QSize minimum;
    QRect origin; // the frame of the window it comes from
    QRect expected;
};

constexpr QSize kNoMaximum(16777215, 16777215);
const QMargins kFrame(2, 24, 2, 2);
const QRect kScreen(0, 0, 1600, 1000);

} // namespace

TEST(WindowPlacement, CentresOnTheOriginAndKeepsTheFrameOnScreen) {
    const PlacementCase cases[] = {
        // 720 × 560 inside, 724 × 586 with its frame, on a 1120 × 786 frame at (240, 100).
        {"centred", {720, 560}, {0, 0}, {240, 100, 1124, 786}, {442, 224, 720, 560}},
        // The origin against the right and bottom edges: moved in, the frame touching the edges.
        {"moved in", {720, 560}, {0, 0}, {1200, 700, 400, 300}, {878, 438, 720, 560}},
        // The origin off the top left: the title bar stays on screen.
        {"title bar kept", {720, 560}, {0, 0}, {-600, -400, 400, 300}, {2, 24, 720, 560}},
        // Taller than the screen: shrunk to it.
        {"shrunk", {800, 1200}, {0, 0}, {240, 100, 1124, 786}, {402, 24, 800, 974}},
        // Never below its minimum, even off the bottom.
        {"minimum kept", {800, 1200}, {760, 1100}, {240, 100, 1124, 786}, {402, 24, 800, 1100}},
    };
    for (const PlacementCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowPlacement::centred(row.size, row.minimum, kNoMaximum, kFrame, row.origin, kScreen),
                  row.expected);
    }
}
