/*
 * Splits delimited text into cells in a single pass, character by character, with one flag telling
 * whether the position is inside quotes. Characters collect in a cell, cells in a row and rows in
 * a list, whose first entry finally becomes the header.
 */
#include "text/DelimitedTable.h"

#include <utility>

namespace parlane {

namespace {

// Whether anything but line breaks follows `from`: a row that the limit left unread.
bool hasRowAfter(const QString& text, qsizetype from) {
    for (qsizetype index = from; index < text.size(); ++index) {
        if (text[index] != u'\n' && text[index] != u'\r') {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<DelimitedTable> parseDelimited(const QString& text, QChar separator, qsizetype rowLimit) {
    QString cell;
    QStringList row;
    QList<QStringList> kept;
    bool inQuotes = false;
    bool truncated = false;
    bool stopped = false;
    for (qsizetype index = 0; index < text.size() && !stopped; ++index) {
        const QChar character = text[index];
        if (inQuotes) {
            if (character != u'"') {
                cell.append(character);
            } else if (index + 1 < text.size() && text[index + 1] == u'"') {
                cell.append(u'"'); // "" inside quotes is one quote
                // Steps over the second quote, which would otherwise end the quoted part.
                ++index;
            } else {
                inQuotes = false;
            }
            continue;
        }
        // Quotes may start in mid-cell: a"b,c"d gives the single cell ab,cd.
        if (character == u'"') {
            inQuotes = true;
        } else if (character == separator) {
            row.append(std::exchange(cell, QString()));
        } else if (character == u'\n') {
            row.append(std::exchange(cell, QString()));
            // The append above guarantees a first cell. A lone empty cell marks an empty line,
            // while "," gives two empty cells and is kept.
            if (row.size() >= 2 || !row.first().isEmpty()) {
                kept.append(row);
            }
            row.clear();
            // With a limit of 3, reading stops at the fourth kept line: the header and three rows.
            if (kept.size() > rowLimit) {
                truncated = hasRowAfter(text, index + 1);
                stopped = true;
            }
        } else if (character != u'\r') {
            cell.append(character);
        }
    }
    // Keeps a last line that has no line feed; "a," still gets its empty second cell.
    if (!stopped && (!cell.isEmpty() || !row.isEmpty())) {
        row.append(cell);
        kept.append(row);
    }
    if (kept.size() < 2 || kept.first().size() < 2) {
        return std::nullopt;
    }
    DelimitedTable table;
    table.header = kept.takeFirst();
    table.rows = std::move(kept);
    table.truncated = truncated;
    return table;
}

} // namespace parlane
