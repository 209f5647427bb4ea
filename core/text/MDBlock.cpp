/*
 * Builds block values, flattens them to plain text, and compares and hashes them. The factories
 * start from a default block and set only what their kind uses, so the other fields keep their
 * defaults and comparison and hashing can run over the fields without looking at the kind. Plain
 * text is recursive: quotes and list items join the text of their nested blocks, while paragraphs,
 * headings and table cells hand over to their inline runs.
 */
#include "text/MDBlock.h"

#include <QHashFunctions>
#include <QStringList>

namespace parlane {

MDBlock MDBlock::paragraph(const QList<MDInline>& inlines) {
    MDBlock block;
    block.inlines = inlines;
    return block;
}

MDBlock MDBlock::heading(int level, const QList<MDInline>& inlines) {
    MDBlock block;
    block.kind = Kind::Heading;
    block.level = level;
    block.inlines = inlines;
    return block;
}

MDBlock MDBlock::code(const std::optional<QString>& language, const QString& text) {
    MDBlock block;
    block.kind = Kind::Code;
    block.language = language;
    block.text = text;
    return block;
}

MDBlock MDBlock::quote(const QList<MDBlock>& blocks) {
    MDBlock block;
    block.kind = Kind::Quote;
    block.blocks = blocks;
    return block;
}

MDBlock MDBlock::list(bool ordered, int start, const QList<MDListItem>& items) {
    MDBlock block;
    block.kind = Kind::List;
    block.ordered = ordered;
    block.start = start;
    block.items = items;
    return block;
}

MDBlock MDBlock::makeTable(const MDTable& table) {
    MDBlock block;
    block.kind = Kind::Table;
    block.table = table;
    return block;
}

MDBlock MDBlock::math(const QString& tex) {
    MDBlock block;
    block.kind = Kind::Math;
    block.text = tex;
    return block;
}

MDBlock MDBlock::html(const QString& html) {
    MDBlock block;
    block.kind = Kind::Html;
    block.text = html;
    return block;
}

MDBlock MDBlock::rule() {
    MDBlock block;
    block.kind = Kind::Rule;
    return block;
}

namespace {

// Line feeds stand between blocks, with none after the last. A block with empty text still takes
// its line, and no blocks give an empty string.
QString joinedPlainText(const QList<MDBlock>& blocks) {
    QStringList lines;
    lines.reserve(blocks.size());
    for (const MDBlock& block : blocks) {
        lines.append(block.plainText());
    }
    return lines.join(QLatin1Char('\n'));
}

QString listPlainText(const MDBlock& list) {
    QStringList entries;
    entries.reserve(list.items.size());
    for (qsizetype index = 0; index < list.items.size(); ++index) {
        // Numbers count on from the start: 3 gives "3. ", then "4. ". The sum is made in 64 bits,
        // so a start near the top of int cannot overflow.
        const QString prefix = list.ordered
                                   ? QString::number(qint64(list.start) + index) + QStringLiteral(". ")
                                   : QStringLiteral("\u2022 ");
        // Only the first line of an item carries the prefix; its further blocks and nested lists
        // follow unindented.
        entries.append(prefix + joinedPlainText(list.items[index].blocks));
    }
    return entries.join(QLatin1Char('\n'));
}

QString tablePlainText(const MDTable& table) {
    QStringList lines;
    auto rowText = [](const MDTable::Row& row) {
        QStringList cells;
        cells.reserve(row.size());
        for (const MDTable::Cell& cell : row) {
            cells.append(MDInline::plainText(cell));
        }
        return cells.join(QLatin1Char('\t'));
    };
    // The header line is written even when it has no cells, and rows shorter than the widest one
    // are not padded.
    lines.append(rowText(table.header));
    for (const MDTable::Row& row : table.rows) {
        lines.append(rowText(row));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString MDBlock::plainText() const {
    switch (kind) {
    case Kind::Paragraph:
    case Kind::Heading:
        return MDInline::plainText(inlines);
    case Kind::Code:
    case Kind::Html:
        return text;
    case Kind::Quote:
        return joinedPlainText(blocks);
    case Kind::List:
        return listPlainText(*this);
    case Kind::Table:
        return tablePlainText(table);
    case Kind::Math:
        return QStringLiteral("$$") + text + QStringLiteral("$$");
    case Kind::Rule:
        return QStringLiteral("\u2014\u2014\u2014");
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can point
    // out a kind added but not handled.
    return {};
}

bool operator==(const MDBlock& lhs, const MDBlock& rhs) {
    // A field the kind does not use still counts, so a stray value there makes two blocks unequal.
    // The hash may leave out a compared field, but must not include one that is ignored here.
    return lhs.kind == rhs.kind && lhs.inlines == rhs.inlines && lhs.level == rhs.level &&
           lhs.language == rhs.language && lhs.text == rhs.text && lhs.blocks == rhs.blocks &&
           lhs.ordered == rhs.ordered && lhs.start == rhs.start && lhs.items == rhs.items &&
           lhs.table == rhs.table;
}

size_t qHash(const MDBlock& value, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(value.kind));
    for (const MDInline& run : value.inlines) {
        seed = combine(seed, qHash(run, 0));
    }
    seed = combine(seed, value.level);
    // Presence is mixed in separately: an absent language and an empty one compare unequal, yet
    // value_or gives the same string for both.
    seed = combine(seed, value.language.has_value());
    seed = combine(seed, value.language.value_or(QString()));
    seed = combine(seed, value.text);
    for (const MDBlock& block : value.blocks) {
        seed = combine(seed, qHash(block, 0));
    }
    seed = combine(seed, value.ordered);
    seed = combine(seed, value.start);
    for (const MDListItem& item : value.items) {
        seed = combine(seed, qHash(item, 0));
    }
    return combine(seed, qHash(value.table, 0));
}

} // namespace parlane
