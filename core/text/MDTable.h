#pragma once
// A Markdown table: column alignments, a header row and body rows of inline cells. Body rows may hold
// fewer or more cells than the header.
#include "text/MDInline.h"

#include <QList>

namespace parlane {

struct MDTable {
    enum class Alignment { Leading, Center, Trailing };
    using Cell = QList<MDInline>;
    using Row = QList<Cell>;

    QList<Alignment> alignments;
    Row header;
    QList<Row> rows;

    // The widest of the header and every body row; 0 for a table without cells.
    qsizetype columnCount() const;

    bool operator==(const MDTable&) const = default;
};

size_t qHash(const MDTable& value, size_t seed = 0);

} // namespace parlane
