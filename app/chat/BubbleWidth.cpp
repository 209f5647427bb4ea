/*
 * Works out the bubble's width: a 500 wide row offers 400.
 */
#include "chat/BubbleWidth.h"

namespace parlane {

qreal bubbleProposal(std::optional<qreal> width) {
    return width ? *width * BubbleWidth::fraction : BubbleWidth::openWidth;
}

} // namespace parlane
