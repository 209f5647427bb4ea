/*
 * Picks a number of columns from the row's width, then shares among them what the gaps leave.
 */
#include "arena/ArenaColumnLayout.h"

#include <algorithm>

namespace parlane {

namespace {

qsizetype columnCap(qreal width) {
    if (width >= 1500) {
        return 4;
    }
    if (width >= 1000) {
        return 3;
    }
    if (width >= 620) {
        return 2;
    }
    return 1;
}

} // namespace

ArenaColumnLayout arenaColumnLayout(qreal width, qsizetype count) {
    ArenaColumnLayout layout;
    const qsizetype cap = columnCap(width);
    // At least 1, since the width is divided by it below.
    layout.visible = count < 1 ? 1 : std::min(count, cap);
    // Width 1000 with 5 columns: 3 are visible, two gaps take 24, and each column gets 976 / 3,
    // about 325.3.
    const qreal shared =
        (width - ArenaColumnLayout::spacing * qreal(layout.visible - 1)) / qreal(layout.visible);
    layout.columnWidth = std::max(shared, ArenaColumnLayout::minimumColumnWidth);
    layout.indicators = layout.visible < count;
    return layout;
}

} // namespace parlane
