#pragma once
// What the blocks of a Markdown view inherit from the view around them: the transcript font size S,
// from which every size is derived, and whether they stand in a quote (secondary text colour).
#include <QtGlobal>

namespace parlane {

struct BlockContext {
    qreal fontSize = 14;
    bool secondary = false;

    bool operator==(const BlockContext&) const = default;
};

} // namespace parlane
