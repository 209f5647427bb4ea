#pragma once
// ArenaColumnLayout: how the Arena's answer columns share a row of width W: how many stand side by
// side (v, at most 4 from 1500 px, 3 from 1000, 2 from 620, else 1), how wide each one is (the width
// shared by v columns 12 px apart, never under 280 px) and whether the row shows its scroll bar
// (more columns than fit). Further columns are reached by scrolling horizontally. A pure value.
#include <QtGlobal>

namespace parlane {

struct ArenaColumnLayout {
    static constexpr qreal spacing = 12;
    static constexpr qreal minimumColumnWidth = 280;
    static constexpr int minimumHeight = 260;

    qsizetype visible = 1;
    qreal columnWidth = 0;
    bool indicators = false;

    bool operator==(const ArenaColumnLayout&) const = default;
};

// The layout of `count` columns in a row `width` wide; no column counts as one.
ArenaColumnLayout arenaColumnLayout(qreal width, qsizetype count);

} // namespace parlane
