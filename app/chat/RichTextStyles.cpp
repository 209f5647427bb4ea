/*
 * Supplies the fonts, fixed colours and block formats of a rich text, and ends its paragraphs. The
 * formats all come from one helper that takes the spacings and two indents. Nothing is stored
 * between calls, and only endParagraph() changes a document, through the cursor it is given.
 */
#include "chat/RichTextStyles.h"

#include "design/DesignTokens.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <array>

namespace parlane::RichTextStyles {

namespace {

// Both indents count from the same edge, but Qt measures the text indent from the left margin,
// hence the subtraction. A list item at indent 0 gets a margin of 18 and a text indent of 4 - 18 =
// -14, so its first line starts at 4.
QTextBlockFormat paragraph(qreal spacingAfter, qreal lineSpacing, qreal firstLineIndent, qreal headIndent) {
    QTextBlockFormat format;
    format.setBottomMargin(spacingAfter);
    // Zero leaves the default line height in place.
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

qreal headingFactor(int level) {
    static constexpr std::array<qreal, 6> factors{1.5, 1.3, 1.15, 1.05, 1.0, 1.0};
    // The clamp keeps the index between 0 and 5, whatever the level.
    return factors[std::size_t(std::clamp(level, 1, 6) - 1)];
}

QTextBlockFormat bodyStyle(qreal indent) {
    return paragraph(7, 2, indent, indent);
}

QTextBlockFormat headingStyle(qreal indent) {
    return paragraph(8, 2, indent, indent);
}

QTextBlockFormat codeBlockStyle(qreal indent) {
    return paragraph(8, 0, indent + 8, indent + 8);
}

QTextBlockFormat listItemStyle(qreal indent) {
    return paragraph(3, 2, indent + 4, indent + 18);
}

QTextBlockFormat tableStyle(qreal indent, qsizetype columns) {
    QTextBlockFormat format = paragraph(2, 0, indent, indent);
    QList<QTextOption::Tab> stops;
    // Three columns give stops at 130, 260 and 390.
    for (qsizetype k = 1; k <= columns; ++k) {
        // Stops are measured from the paragraph's edge, which the indent already moved.
        stops.append(QTextOption::Tab(130.0 * qreal(k), QTextOption::LeftTab));
    }
    format.setTabPositions(stops);
    return format;
}

QTextBlockFormat formulaStyle(qreal indent) {
    return paragraph(7, 2, indent + 12, indent + 12);
}

QTextBlockFormat ruleStyle(qreal indent) {
    return paragraph(7, 2, indent, indent);
}

void endParagraph(QTextCursor& cursor, const QTextCharFormat& lineFeed) {
    // A block's length includes its separator, so 1 means an empty paragraph. One with text takes
    // its height from that text and is left alone.
    if (cursor.block().length() <= 1 && lineFeed.propertyCount() > 0) {
        cursor.setBlockCharFormat(lineFeed);
    }
    // The empty formats are passed on purpose: insertBlock() without arguments would carry the
    // current paragraph's margins and tab stops into the next one.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

} // namespace parlane::RichTextStyles
