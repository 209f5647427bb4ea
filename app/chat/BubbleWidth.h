#pragma once
// The width offered to the owner's message bubble: four fifths of the row's width, so a long text
// wraps short of the answers' column while a short one keeps its own width.
#include <QtGlobal>

#include <optional>

namespace parlane {

struct BubbleWidth {
    static constexpr qreal fraction = 0.8;
    // Offered when the row's width is left open.
    static constexpr qreal openWidth = 480;
};

// The width proposed to the bubble for a row `width` wide (none: the width is left open). An infinite
// width stays infinite; zero gives zero.
qreal bubbleProposal(std::optional<qreal> width);

} // namespace parlane
