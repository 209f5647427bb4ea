/*
 * Compares and hashes list items, which needs the complete MDBlock that the header only declares.
 */
#include "text/MDListItem.h"

#include "text/MDBlock.h"

#include <QHashFunctions>

namespace parlane {

bool operator==(const MDListItem& lhs, const MDListItem& rhs) {
    return lhs.checkbox == rhs.checkbox && lhs.blocks == rhs.blocks;
}

size_t qHash(const MDListItem& value, size_t seed) {
    QtPrivate::QHashCombine combine;
    // Keeps the three states apart: 0 without a checkbox, 1 unticked, 2 ticked.
    seed = combine(seed, value.checkbox.has_value() ? (*value.checkbox ? 2 : 1) : 0);
    for (const MDBlock& block : value.blocks) {
        seed = combine(seed, qHash(block, 0));
    }
    return seed;
}

} // namespace parlane
