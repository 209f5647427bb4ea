#pragma once
// One block of a Markdown document: an immutable value compared and hashed structurally. The parser
// never builds an empty paragraph, nor one that starts or ends with a break, nor one holding a display
// formula at its top level (such a formula stands as a `Math` block).
#include "text/MDInline.h"
#include "text/MDListItem.h"
#include "text/MDTable.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct MDBlock {
    enum class Kind { Paragraph, Heading, Code, Quote, List, Table, Math, Html, Rule };

    Kind kind = Kind::Paragraph;
    // Paragraph and heading content.
    QList<MDInline> inlines;
    // Heading level, 1 to 6.
    int level = 0;
    // Code: the first word of the fence's info string, absent when there is none.
    std::optional<QString> language;
    // Code: the code without its final line feed; math: the TeX; html: the raw HTML.
    QString text;
    // Quote content.
    QList<MDBlock> blocks;
    // List: ordered or not, the number of the first item (1 for an unordered list), the items.
    bool ordered = false;
    int start = 1;
    QList<MDListItem> items;
    MDTable table;

    static MDBlock paragraph(const QList<MDInline>& inlines);
    static MDBlock heading(int level, const QList<MDInline>& inlines);
    static MDBlock code(const std::optional<QString>& language, const QString& text);
    static MDBlock quote(const QList<MDBlock>& blocks);
    static MDBlock list(bool ordered, int start, const QList<MDListItem>& items);
    static MDBlock makeTable(const MDTable& table);
    static MDBlock math(const QString& tex);
    static MDBlock html(const QString& html);
    static MDBlock rule();

    // The block as plain text, as the copy commands put it on the clipboard: a table becomes
    // tab-separated rows, a list gets "1. " or "• " prefixes, formulas stand between "$$".
    QString plainText() const;

    friend bool operator==(const MDBlock& lhs, const MDBlock& rhs);
};

size_t qHash(const MDBlock& value, size_t seed = 0);

} // namespace parlane
