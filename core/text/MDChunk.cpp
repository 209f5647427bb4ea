/*
 * Hashes a chunk from its id, source and blocks, the same fields its defaulted equality compares.
 */
#include "text/MDChunk.h"

#include <QHashFunctions>

namespace parlane {

size_t qHash(const MDChunk& value, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, value.id);
    seed = combine(seed, value.source);
    for (const MDBlock& block : value.blocks) {
        seed = combine(seed, qHash(block, 0));
    }
    return seed;
}

} // namespace parlane
