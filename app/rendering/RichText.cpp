#include "rendering/RichText.h"

#include "rendering/FormulaImageObject.h"
#include "rendering/InlineFormulaObject.h"
#include "rendering/MathRenderer.h"
#include "rendering/RichTextStyles.h"
#include "text/LinkPolicy.h"
#include "text/MarkdownParser.h"

#include <QTextCursor>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace parlane {

using namespace RichTextStyles;

ExportDocument::ExportDocument(QObject* parent)
    : QTextDocument(parent) {
    setDocumentMargin(0);
    setDefaultFont(systemFont(11));
    // Nothing is laid out while the document is built: its reader gives it the page it lays out on.
    setPageSize(QSizeF(0, 0));
    FormulaImageObject::install(this);
}

QVariant ExportDocument::loadResource(int, const QUrl&) {
    return {};
}

namespace {

void appendBlock(const MDBlock& block, QTextCursor& target, const QColor& color, qreal size, qreal indent);

InlineRunStyle boldIf(bool bold) {
    InlineRunStyle style;
    style.bold = bold;
    return style;
}

QTextCharFormat runFormat(const InlineRunStyle& style, qreal size, const QColor& color) {
    QTextCharFormat format;
    QFont font = systemFont(size, style.bold ? QFont::DemiBold : QFont::Normal);
    font.setItalic(style.italic);
    format.setFont(font);
    format.setForeground(color);
    if (style.strikethrough) {
        format.setFontStrikeOut(true);
    }
    if (style.link) {
        format.setAnchor(true);
        format.setAnchorHref(style.link->toString(QUrl::FullyEncoded));
    }
    return format;
}

void appendInline(const MDInline& run, const InlineRunStyle& style, QTextCursor& target, qreal size,
                  const QColor& color);

void appendInlines(const QList<MDInline>& runs, const InlineRunStyle& style, QTextCursor& target, qreal size,
                   const QColor& color) {
    for (const MDInline& run : runs) {
        appendInline(run, style, target, size, color);
    }
}

void appendInline(const MDInline& run, const InlineRunStyle& style, QTextCursor& target, qreal size,
                  const QColor& color) {
    InlineRunStyle nested = style;
    switch (run.kind) {
    case MDInline::Kind::Text:
        target.insertText(run.text, runFormat(style, size, color));
        break;
    case MDInline::Kind::Emphasis:
        nested.italic = true;
        appendInlines(run.children, nested, target, size, color);
        break;
    case MDInline::Kind::Strong:
        nested.bold = true;
        appendInlines(run.children, nested, target, size, color);
        break;
    case MDInline::Kind::Strikethrough:
        nested.strikethrough = true;
        appendInlines(run.children, nested, target, size, color);
        break;
    case MDInline::Kind::Code: {
        // The code's own face whatever the weight or slant around it; the strike and the link remain.
        QTextCharFormat format = runFormat(style, size, color);
        format.setFont(monospacedFont(size * 0.9));
        format.setFontStrikeOut(style.strikethrough);
        format.setBackground(inlineCodeBackground());
        target.insertText(run.text, format);
        break;
    }
    case MDInline::Kind::Link:
        nested.link = LinkPolicy::openableURL(run.url);
        if (run.children.isEmpty()) {
            target.insertText(run.url, runFormat(nested, size, color));
        } else {
            appendInlines(run.children, nested, target, size, color);
        }
        break;
    case MDInline::Kind::Image:
        // Never drawn: the text of the image, linked to its source when that may be opened.
        nested.link = LinkPolicy::openableURL(run.url);
        target.insertText(run.text.isEmpty() ? run.url : run.text, runFormat(nested, size, color));
        break;
    case MDInline::Kind::Math:
        // Inside a paragraph a formula is always set in text style, at the size of the run.
        if (const std::optional<RenderedMath> formula = MathRenderer::rendered(run.text, false, size)) {
            mathAttachment(target, *formula, color, runFormat(style, size, color).font());
        } else {
            target.insertText(run.text, runFormat(style, size, color));
        }
        break;
    case MDInline::Kind::LineBreak:
        target.insertText(QString(QChar::LineSeparator), runFormat(style, size, color));
        break;
    case MDInline::Kind::SoftBreak:
        target.insertText(u" "_s, runFormat(style, size, color));
        break;
    }
}

// The list item at `position` of its list, then its blocks one level further in.
void appendListItem(const MDBlock& list, qsizetype position, QTextCursor& target, const QColor& color,
                    qreal size, qreal indent) {
    const MDListItem& item = list.items[position];
    QString marker;
    if (item.checkbox) {
        marker = *item.checkbox ? u"☑ "_s : u"☐ "_s;
    } else if (list.ordered) {
        marker = QString::number(qint64(list.start) + position) + u". "_s;
    } else {
        marker = u"• "_s;
    }
    QTextCharFormat markerFormat;
    markerFormat.setFont(systemFont(size));
    markerFormat.setForeground(color);
    const int start = target.position();
    attributedMarkdown(item.blocks, target, color, size, indent + 18);
    if (target.position() == start) {
        // An item with nothing in it still ends its line, so what follows does not join the marker.
        target.setBlockFormat(listItemStyle(indent));
        target.insertText(marker, markerFormat);
        endParagraph(target);
        return;
    }
    // The marker opens the item's first paragraph, which hangs from it.
    QTextCursor head(target.document());
    head.setPosition(start);
    head.insertText(marker, markerFormat);
    head.setBlockFormat(listItemStyle(indent));
}

// Opens a box (a code block's frame, a table) at `target`, an empty paragraph that shrinks to nothing.
void openBox(QTextCursor& target) {
    target.setBlockFormat(collapsedStyle());
}

// Moves `target` past `box` to the empty paragraph that follows it.
void leaveBox(QTextCursor& target, const QTextFrame& box) {
    target.setPosition(box.lastPosition() + 1);
}

Qt::Alignment cellAlignment(const MDTable& table, qsizetype column) {
    switch (table.alignments.value(column, MDTable::Alignment::Leading)) {
    case MDTable::Alignment::Center:
        return Qt::AlignHCenter;
    case MDTable::Alignment::Trailing:
        return Qt::AlignRight;
    case MDTable::Alignment::Leading:
        break;
    }
    return Qt::AlignLeft;
}

void appendTable(const MDTable& table, QTextCursor& target, const QColor& color, qreal size, qreal indent) {
    QList<MDTable::Row> rows{table.header};
    rows.append(table.rows);
    const int columns = int(std::max<qsizetype>(table.columnCount(), 1));
    openBox(target);
    QTextTable* grid = target.insertTable(int(rows.size()), columns, tableFormat(indent));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int column = 0; column < columns; ++column) {
            QTextTableCell cell = grid->cellAt(r, column);
            cell.setFormat(tableCellFormat(r, column, int(rows.size()), columns));
            QTextCursor inside = cell.firstCursorPosition();
            attributedInlines(rows[r].value(column), boldIf(r == 0), inside, size * 0.92, color,
                              tableCellStyle(cellAlignment(table, column)));
        }
    }
    leaveBox(target, *grid);
}

void appendCode(const QString& code, QTextCursor& target, const QColor& color, qreal size, qreal indent) {
    QTextCharFormat format;
    format.setFont(monospacedFont(size * 0.88));
    format.setForeground(color);
    openBox(target);
    QTextFrame* box = target.insertFrame(codeBlockFrame(indent));
    // Each line is a paragraph of the box; an empty one keeps the height of a line of code.
    target.setBlockCharFormat(format);
    target.insertText(code.endsWith(u'\n') ? code.chopped(1) : code, format);
    leaveBox(target, *box);
}

// `text` and its line feed as one run in `format`, every line of it in `paragraph`.
void appendLines(const QString& text, QTextCursor& target, const QTextCharFormat& format,
                 const QTextBlockFormat& paragraph) {
    target.setBlockFormat(paragraph);
    target.insertText(text, format);
    endParagraph(target, format);
}

void appendMath(const MDBlock& block, QTextCursor& target, const QColor& color, qreal size, qreal indent) {
    if (const std::optional<RenderedMath> formula = MathRenderer::rendered(block.text, true, size * 1.15)) {
        target.setBlockFormat(formulaStyle(indent));
        mathAttachment(target, *formula, color, systemFont(size * 1.15));
        endParagraph(target);
        return;
    }
    QTextCharFormat source;
    source.setFont(monospacedFont(size * 0.9));
    source.setForeground(color);
    appendLines(block.text, target, source, QTextBlockFormat());
}

void appendBlock(const MDBlock& block, QTextCursor& target, const QColor& color, qreal size, qreal indent) {
    switch (block.kind) {
    case MDBlock::Kind::Paragraph:
        attributedInlines(block.inlines, InlineRunStyle{}, target, size, color, bodyStyle(indent));
        endParagraph(target);
        break;
    case MDBlock::Kind::Heading:
        attributedInlines(block.inlines, boldIf(true), target, size * headingFactor(block.level), color,
                          headingStyle(indent));
        endParagraph(target);
        break;
    case MDBlock::Kind::Code:
        appendCode(block.text, target, color, size, indent);
        break;
    case MDBlock::Kind::Quote: {
        const int start = target.position();
        attributedMarkdown(block.blocks, target, quoteGrey(), size, indent + 14);
        QTextCursor range(target.document());
        range.setPosition(start);
        range.setPosition(target.position(), QTextCursor::KeepAnchor);
        QTextCharFormat slanted;
        slanted.setFontItalic(true);
        range.mergeCharFormat(slanted);
        break;
    }
    case MDBlock::Kind::List:
        for (qsizetype k = 0; k < block.items.size(); ++k) {
            appendListItem(block, k, target, color, size, indent);
        }
        break;
    case MDBlock::Kind::Table:
        appendTable(block.table, target, color, size, indent);
        break;
    case MDBlock::Kind::Math:
        appendMath(block, target, color, size, indent);
        break;
    case MDBlock::Kind::Html: {
        // Raw HTML is shown as written, never interpreted.
        QTextCharFormat literal;
        literal.setFont(monospacedFont(size * 0.88));
        literal.setForeground(darkGrey());
        appendLines(block.text, target, literal, QTextBlockFormat());
        break;
    }
    case MDBlock::Kind::Rule: {
        QTextCharFormat rule;
        rule.setFont(systemFont(size));
        rule.setForeground(grey());
        appendLines(u"⸻"_s, target, rule, ruleStyle(indent));
        break;
    }
    }
}

} // namespace

void attributedMarkdown(const QList<MDBlock>& blocks, QTextCursor& target, const QColor& color, qreal size,
                        qreal indent) {
    for (const MDBlock& block : blocks) {
        appendBlock(block, target, color, size, indent);
    }
}

void attributedInlines(const QList<MDInline>& inlines, const InlineRunStyle& style, QTextCursor& target,
                       qreal size, const QColor& color, const QTextBlockFormat& paragraph) {
    target.setBlockFormat(paragraph);
    appendInlines(inlines, style, target, size, color);
}

namespace {

// The coverage image `coverage` with each `factor` × `factor` square averaged into one pixel: a factor
// of its resolution, its edges still smooth, in one pass over it.
QImage averagedCoverage(const QImage& coverage, int factor) {
    const int sourceWidth = coverage.width();
    const int sourceHeight = coverage.height();
    const int width = (sourceWidth + factor - 1) / factor;
    const int height = (sourceHeight + factor - 1) / factor;
    QImage result(width, height, QImage::Format_Alpha8);
    if (result.isNull()) {
        return result;
    }
    result.setDevicePixelRatio(coverage.devicePixelRatio() / factor);
    const int area = factor * factor;
    // Each band of `factor` rows is summed down its columns first (a straight pass the compiler runs
    // many pixels at a time), then across each square.
    std::vector<quint32> columns(size_t(width) * size_t(factor), 0);
    for (int y = 0; y < height; ++y) {
        std::fill(columns.begin(), columns.end(), 0);
        for (int row = y * factor; row < std::min(sourceHeight, (y + 1) * factor); ++row) {
            const uchar* from = coverage.constScanLine(row);
            quint32* sum = columns.data();
            for (int x = 0; x < sourceWidth; ++x) {
                sum[x] += from[x];
            }
        }
        uchar* to = result.scanLine(y);
        const quint32* column = columns.data();
        for (int x = 0; x < width; ++x, column += factor) {
            quint32 sum = 0;
            for (int each = 0; each < factor; ++each) {
                sum += column[each];
            }
            to[x] = uchar((sum + quint32(area / 2)) / quint32(area));
        }
    }
    return result;
}

} // namespace

QImage exportedFormulaImage(const RenderedMath& formula, const QColor& color) {
    // A document keeps at most a colour image's worth of pixels for one formula: it is drawn at its
    // size in points, on a page or in a copy, never larger than the transcript draws it. A larger one
    // (thousands of characters: only those keep their coverage alone) is made smaller first, so that
    // neither its tint nor the document's copy grows with the formula.
    QImage image = formula.image;
    const double pixels = double(image.width()) * image.height();
    if (pixels > MathRenderer::kLargestColourImagePixels && image.format() == QImage::Format_Alpha8) {
        image = averagedCoverage(image,
                                 int(std::ceil(std::sqrt(pixels / MathRenderer::kLargestColourImagePixels))));
    }
    // Black on transparent is the formula as drawn: in black it needs no tint.
    if (image.format() == QImage::Format_ARGB32_Premultiplied && color == QColor(Qt::black)) {
        return image;
    }
    return RenderedMath::tinted(image, color);
}

void mathAttachment(QTextCursor& target, const RenderedMath& formula, const QColor& color,
                    const QFont& font) {
    // Each formula is its own resource: two colours of one formula never share an image.
    static std::atomic<quint64> next{0};
    const QUrl name(u"parlane-formula:"_s + QString::number(++next));
    target.document()->addResource(QTextDocument::ImageResource, name, exportedFormulaImage(formula, color));
    QTextImageFormat image;
    image.setName(name.toString());
    image.setWidth(formula.size.width());
    image.setHeight(formula.size.height());
    InlineFormulaObject::describe(image, formula, font);
    target.insertImage(image);
}

void noteLine(QTextCursor& target, const QString& text) {
    QTextCharFormat note;
    QFont font = systemFont(9.5);
    font.setItalic(true);
    note.setFont(font);
    note.setForeground(grey());
    target.setBlockFormat(QTextBlockFormat());
    target.insertText(text, note);
    endParagraph(target, note);
}

std::unique_ptr<QTextDocument> attributedAnswer(const QString& markdown, qreal size) {
    auto document = std::make_unique<ExportDocument>();
    QTextCursor cursor(document.get());
    attributedMarkdown(MarkdownParser::parse(markdown), cursor, Qt::black, size, 0);
    return document;
}

} // namespace parlane
