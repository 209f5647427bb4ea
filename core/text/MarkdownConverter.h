#pragma once
// Turns a cmark-gfm node tree, parsed from a text whose formulas were replaced by placeholder tokens,
// into the Markdown document model. Tokens found in text become `math` values; tokens found in code,
// HTML, link destinations, image sources and alternative texts become the formula as written.
#include "text/MDBlock.h"
#include "text/MathPlaceholder.h"

#include <QList>
#include <QString>

struct cmark_node;

namespace parlane {

class MarkdownConverter {
public:
    explicit MarkdownConverter(const QList<MathPlaceholder>& placeholders)
        : placeholders(placeholders) {}

    // The blocks of a document, block quote or list item: `convertBlock` over its children.
    QList<MDBlock> convertDocument(cmark_node* document) const;
    // Each converter appends its zero, one or several values to `into`.
    void convertBlock(cmark_node* node, QList<MDBlock>& into) const;
    QList<MDInline> convertInlines(cmark_node* container) const;
    void convertInline(cmark_node* node, QList<MDInline>& into) const;
    QList<MDListItem> convertListItems(cmark_node* list) const;
    void textInlines(const QString& text, QList<MDInline>& into) const;
    QString restorePlaceholders(const QString& text) const;
    static void trimBreaks(QList<MDInline>& run);

private:
    void convertParagraph(cmark_node* node, QList<MDBlock>& into) const;
    MDBlock convertCodeBlock(cmark_node* node) const;
    MDBlock convertTable(cmark_node* node) const;
    void convertUnknownBlock(cmark_node* node, QList<MDBlock>& into) const;
    const MathPlaceholder* placeholderAt(QStringView digits) const;

    const QList<MathPlaceholder>& placeholders;
    // Containers nested deeper than this (a thousand ">" or "*" in a row) are kept as their Markdown
    // source: converting them would recurse once per level, and so would every later use of the value.
    static constexpr int maxDepth = 32;
    mutable int depth = 0;
    struct DepthGuard;
};

} // namespace parlane
