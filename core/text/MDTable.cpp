/*
 * Measures a table's width and hashes its content in order: alignments, header, body rows.
 */
#include "text/MDTable.h"

#include <QHashFunctions>

#include <algorithm>

namespace parlane {

qsizetype MDTable::columnCount() const {
    qsizetype count = header.size();
    for (const Row& row : rows) {
        count = std::max(count, row.size());
    }
    return count;
}

namespace {
size_t hashRow(const MDTable::Row& row, size_t seed) {
    QtPrivate::QHashCombine combine;
    for (const MDTable::Cell& cell : row) {
        // The size marks the cell boundary: without it, two runs in one cell would hash like the
        // same runs in two cells.
        seed = combine(seed, cell.size());
        for (const MDInline& run : cell) {
            seed = combine(seed, qHash(run, 0));
        }
    }
    return seed;
}
} // namespace

size_t qHash(const MDTable& value, size_t seed) {
    QtPrivate::QHashCombine combine;
    for (MDTable::Alignment alignment : value.alignments) {
        seed = combine(seed, static_cast<int>(alignment));
    }
    seed = hashRow(value.header, seed);
    for (const MDTable::Row& row : value.rows) {
        // Hashing a row from zero before folding it in makes row boundaries count.
        seed = combine(seed, hashRow(row, 0));
    }
    return seed;
}

} // namespace parlane
