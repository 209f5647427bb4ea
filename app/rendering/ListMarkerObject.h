#pragma once
// Draws a list item's marker inside the item's text, at the start of its first line: the object spans
// from the marker's box to where the item's text begins, so that the line's other words follow it and
// the wrapped lines hang below the text, not below the marker. The marker travels in the character
// format of the object replacement character. Main thread only.
#include "rendering/ListMarker.h"

#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include <optional>

class QTextCursor;
class QTextDocument;

Q_DECLARE_METATYPE(parlane::ListMarker)

namespace parlane {

class ListMarkerObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 2;

    // Lets `document` draw markers; safe to call more than once.
    static void install(QTextDocument* document);
    // Inserts `marker` at the cursor, drawn in a box `boxWidth` wide at the object's left edge, the
    // object `span` wide.
    static void insert(QTextCursor& cursor, const ListMarker& marker, qreal boxWidth, qreal span);
    // The marker of a marker object's format, none for any other format.
    static std::optional<ListMarker> marker(const QTextFormat& format);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    enum Property { MarkerProperty = QTextFormat::UserProperty + 20, BoxWidthProperty, SpanProperty };
    static ListMarkerObject& shared();
};

} // namespace parlane
