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
    explicit MarkdownConverter(const QList<MathPlaceholder>& placeholders) : placeholders(placeholders) {}

    QList<MDBlock> convertDocument(cmark_node* document) const;
    QList<MDBlock> convertBlock(cmark_node* node) const;
    QList<MDInline> convertInlines(cmark_node* container) const;
    QList<MDInline> convertInline(cmark_node* node) const;
    QList<MDListItem> convertListItems(cmark_node* list) const;
    QList<MDInline> textInlines(const QString& text) const;
    QString restorePlaceholders(const QString& text) const;
    static QList<MDInline> trimBreaks(QList<MDInline> run);

private:
    QList<MDBlock> convertParagraph(cmark_node* node) const;
    MDBlock convertCodeBlock(cmark_node* node) const;
    MDBlock convertTable(cmark_node* node) const;
    QList<MDBlock> convertUnknownBlock(cmark_node* node) const;
    const MathPlaceholder* placeholderAt(QStringView digits) const;

    const QList<MathPlaceholder>& placeholders;
};

} // namespace parlane
