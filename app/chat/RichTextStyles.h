#pragma once
// The fonts, colours and paragraph styles of the rich-text builder, and the one way it ends a
// paragraph. Exported documents are printed on white, so their colours are fixed greys, never the
// appearance's tokens. Sizes and indents are points.
#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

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

// Level 1 → 1.5, 2 → 1.3, 3 → 1.15, 4 → 1.05, 5 and 6 → 1.0; a level below 1 counts as 1, above 6 as 6.
qreal headingFactor(int level);

QTextBlockFormat bodyStyle(qreal indent);
QTextBlockFormat headingStyle(qreal indent);
QTextBlockFormat codeBlockStyle(qreal indent);
// Hanging: the marker at indent + 4, the item's lines at indent + 18.
QTextBlockFormat listItemStyle(qreal indent);
// Left tab stops every 130 points from the indent, one per column.
QTextBlockFormat tableStyle(qreal indent, qsizetype columns);
QTextBlockFormat formulaStyle(qreal indent);
QTextBlockFormat ruleStyle(qreal indent);

// Ends the paragraph at `cursor` and starts a new one with no style of its own (a bare line feed).
// `lineFeed` is the line feed's own format, which gives an empty paragraph its height.
void endParagraph(QTextCursor& cursor, const QTextCharFormat& lineFeed = {});

} // namespace parlane::RichTextStyles
