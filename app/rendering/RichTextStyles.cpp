/*
 * Builds the fonts, colours and Qt text formats that the rich-text builder applies, all from the
 * arguments and fixed constants, with no shared state. Most paragraph styles go through one helper
 * that turns absolute indents into Qt's margin and text indent. Frames, tables and cells have
 * their own formats, and the cells supply the table's rules. Only `endParagraph` touches a
 * document: it closes the current paragraph and clears its style for the next.
 */
#include "rendering/RichTextStyles.h"

#include "design/DesignTokens.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <array>

namespace parlane::RichTextStyles {

namespace {

// Both indents are measured from the same left edge, but Qt counts the text indent from the left
// margin, hence the subtraction. A list item at indent 0 passes 4 and 18: margin 18, text indent
// -14, so its first line starts at 4 and wrapped lines at 18.
QTextBlockFormat richTextStylesParagraph(qreal spacingAfter, qreal lineSpacing, qreal firstLineIndent,
                                         qreal headIndent) {
    QTextBlockFormat format;
    format.setBottomMargin(spacingAfter);
    if (lineSpacing > 0) {
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    }
    format.setLeftMargin(headIndent);
    format.setTextIndent(firstLineIndent - headIndent);
    return format;
}

QColor whiteLevel(qreal level) {
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

QFont systemFont(qreal size, QFont::Weight weight) {
    return DesignTokens::uiFont(size, weight);
}

QFont monospacedFont(qreal size) {
    return DesignTokens::codeFont(size);
}

QColor grey() {
    return whiteLevel(0.5);
}

QColor darkGrey() {
    return whiteLevel(1.0 / 3.0);
}

QColor quoteGrey() {
    return whiteLevel(0.35);
}

QColor codeBlockBackground() {
    return whiteLevel(0.95);
}

QColor inlineCodeBackground() {
    return whiteLevel(0.93);
}

QColor userViolet() {
    return QColor::fromRgbF(0.36f, 0.30f, 0.86f);
}

QColor tableRule() {
    return whiteLevel(0.82);
}

QColor tableStripe() {
    return whiteLevel(0.975);
}

qreal headingFactor(int level) {
    static constexpr std::array<qreal, 6> factors{1.5, 1.3, 1.15, 1.05, 1.0, 1.0};
    return factors[std::size_t(std::clamp(level, 1, 6) - 1)];
}

QTextBlockFormat bodyStyle(qreal indent) {
    return richTextStylesParagraph(7, 2, indent, indent);
}

QTextBlockFormat headingStyle(qreal indent) {
    return richTextStylesParagraph(8, 2, indent, indent);
}

// The 18 matches the step `appendListItem` adds for an item's blocks, so later paragraphs line up
// under the first one's text; change both together.
QTextBlockFormat listItemStyle(qreal indent) {
    return richTextStylesParagraph(3, 2, indent + 4, indent + 18);
}

QTextBlockFormat formulaStyle(qreal indent) {
    QTextBlockFormat format = richTextStylesParagraph(7, 2, indent, indent);
    // Centring happens in the width left after the margin: at indent 18 in a 400-point column the
    // centre lies at 209, not 200.
    format.setAlignment(Qt::AlignHCenter);
    return format;
}

QTextBlockFormat ruleStyle(qreal indent) {
    return richTextStylesParagraph(7, 2, indent, indent);
}

QTextFrameFormat codeBlockFrame(qreal indent) {
    QTextFrameFormat format;
    format.setBackground(codeBlockBackground());
    format.setBorder(0);
    format.setPadding(7);
    format.setLeftMargin(indent);
    format.setTopMargin(2);
    format.setBottomMargin(9);
    return format;
}

QTextTableFormat tableFormat(qreal indent) {
    QTextTableFormat format;
    // The cells draw every rule, the outer ones included: a table border would also rule the columns.
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setLeftMargin(indent);
    format.setTopMargin(2);
    format.setBottomMargin(9);
    return format;
}

QTextTableCellFormat tableCellFormat(int row, int column, int rows, int columns) {
    QTextTableCellFormat format;
    // The transcript's cells are padded 10 × 6 at 14: the same proportion at the page's 11 points.
    format.setLeftPadding(8);
    format.setRightPadding(8);
    format.setTopPadding(4.5);
    format.setBottomPadding(4.5);
    format.setTopBorder(1);
    // Each row draws only its top rule, so neighbours never double one; the last row also closes
    // the grid. With three rows, rows 0 and 1 have a top rule and row 2 has both.
    format.setBottomBorder(row == rows - 1 ? 1 : 0);
    format.setLeftBorder(column == 0 ? 1 : 0);
    format.setRightBorder(column == columns - 1 ? 1 : 0);
    format.setBorderBrush(tableRule());
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // The header is tested first because 0 is even too; the stripes then fall on rows 2, 4 and so
    // on.
    if (row == 0) {
        format.setBackground(codeBlockBackground());
    } else if (row % 2 == 0) {
        format.setBackground(tableStripe());
    }
    return format;
}

QTextBlockFormat tableCellStyle(Qt::Alignment alignment) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

QTextBlockFormat collapsedStyle() {
    QTextBlockFormat format;
    format.setLineHeight(0, QTextBlockFormat::FixedHeight);
    return format;
}

void endParagraph(QTextCursor& cursor, const QTextCharFormat& lineFeed) {
    // A block's length counts its separator, so 1 means no text. Only then does the block's own
    // character format set the line's height, and a default `lineFeed` has no properties and
    // leaves that format alone.
    if (cursor.block().length() <= 1 && lineFeed.propertyCount() > 0) {
        cursor.setBlockCharFormat(lineFeed);
    }
    // The empty formats are passed explicitly because a plain `insertBlock()` copies the current
    // ones, which would carry a hanging indent or centring into the next paragraph.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

} // namespace parlane::RichTextStyles
