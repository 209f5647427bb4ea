#pragma once
// The fonts, colours and paragraph styles of the rich-text builder, and the one way it ends a
// paragraph. Exported documents are printed on white, so their colours are fixed greys, never the
// appearance's tokens. Sizes and indents are points.
#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFrameFormat>
#include <QTextTableCellFormat>
#include <QTextTableFormat>

class QTextCursor;

namespace parlane::RichTextStyles {

QFont systemFont(qreal size, QFont::Weight weight = QFont::Normal);
QFont monospacedFont(qreal size);

QColor grey();      // white level 0.5
QColor darkGrey();  // white level 1/3
QColor quoteGrey(); // white level 0.35
QColor codeBlockBackground();
QColor inlineCodeBackground();
QColor userViolet();
QColor tableRule();       // white level 0.82
QColor tableStripe();     // white level 0.975

// Level 1 → 1.5, 2 → 1.3, 3 → 1.15, 4 → 1.05, 5 and 6 → 1.0; a level below 1 counts as 1, above 6 as 6.
qreal headingFactor(int level);

QTextBlockFormat bodyStyle(qreal indent);
QTextBlockFormat headingStyle(qreal indent);
// Hanging: the marker at indent + 4, the item's lines at indent + 18.
QTextBlockFormat listItemStyle(qreal indent);
// Centred in the text column from the indent, as the transcript centres its display formulas.
QTextBlockFormat formulaStyle(qreal indent);
QTextBlockFormat ruleStyle(qreal indent);

// A code block is one grey box from the indent to the column's edge, its lines inside it with no space
// between them.
QTextFrameFormat codeBlockFrame(qreal indent);
// A table is a grid of cells as the transcript draws it: an outer rule, a shaded header row, a rule
// above every body row and every second body row tinted; no rules between columns. Columns are as wide
// as their content, up to the column's width.
QTextTableFormat tableFormat(qreal indent);
// The cell at `row` (0 is the header), `column` of a grid of `rows` × `columns`.
QTextTableCellFormat tableCellFormat(int row, int column, int rows, int columns);
// A cell's paragraph, aligned as its column asks.
QTextBlockFormat tableCellStyle(Qt::Alignment alignment);
// The paragraph a box (a code block, a table) opens from: no height at all, so the box follows what
// precedes it directly.
QTextBlockFormat collapsedStyle();

// Ends the paragraph at `cursor` and starts a new one with no style of its own (a bare line feed).
// `lineFeed` is the line feed's own format, which gives an empty paragraph its height.
void endParagraph(QTextCursor& cursor, const QTextCharFormat& lineFeed = {});

} // namespace parlane::RichTextStyles
