#pragma once
// Builds the text of a paragraph, heading or table cell from its inline runs: one document per block,
// so the whole paragraph wraps and selects as one text, formulas included. Text is inserted through
// QTextCursor only: model text is never read as HTML or Markdown. Main thread only.
#include "text/MDInline.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextCharFormat>
#include <QUrl>

#include <optional>

class QTextCursor;
class QTextDocument;

namespace parlane {

class InlineBuilder {
public:
    InlineBuilder() = delete;

    // The style carried down the inline tree; each nested run gets a copy.
    struct Style {
        bool bold = false;
        bool italic = false;
        bool strike = false;
        std::optional<QUrl> link;
    };

    // Replaces the content of `document` with `inlines` at `size` px, plain runs in `weight`, lines
    // spaced by size × 0.28.
    static void text(QTextDocument& document, const QList<MDInline>& inlines, qreal size,
                     QFont::Weight weight);
    // Appends `inlines` at `cursor`, in its current block. Plain runs, code spans and formulas take
    // `color` (none: the colour the text is drawn with); links keep the accent.
    static void append(QTextCursor& cursor, const QList<MDInline>& inlines, qreal size, QFont::Weight weight,
                       const QColor& color = {});

    // The format of a run of plain text in `style`.
    static QTextCharFormat runFormat(const Style& style, qreal size, QFont::Weight weight);

private:
    // What every run of one call shares.
    struct Base {
        qreal size;
        QFont::Weight weight;
        QColor color;
    };

    static QTextCharFormat runFormat(const Style& style, const Base& base);
    static void append(QTextCursor& cursor, const MDInline& run, const Style& style, const Base& base);
    static void appendAll(QTextCursor& cursor, const QList<MDInline>& runs, const Style& style,
                          const Base& base);
    static void appendLink(QTextCursor& cursor, const MDInline& link, const Style& style, const Base& base);
    static void appendMath(QTextCursor& cursor, const MDInline& math, const Style& style, const Base& base);
};

} // namespace parlane
