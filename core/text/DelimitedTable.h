#pragma once
// DelimitedTable: comma- or tab-separated text read as a header and rows, for a preview. Reading
// stops at a row limit, so a huge text is never split whole. Quoted cells may hold separators and
// line breaks; a doubled quote inside quotes stands for one quote; cells are not trimmed.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct DelimitedTable {
    QStringList header;      // at least two cells
    QList<QStringList> rows; // may be shorter or longer than the header
    bool truncated = false;  // rows were left unread past the limit

    bool operator==(const DelimitedTable&) const = default;
};

// The table, or none unless there are a header of two cells or more and at least one row. Empty lines
// are skipped; reading stops once more than `rowLimit` lines (header included) are kept, and the table
// is truncated only when a non-empty line is left after that.
std::optional<DelimitedTable> parseDelimited(const QString& text, QChar separator, qsizetype rowLimit);

} // namespace parlane
