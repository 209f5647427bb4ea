/*
 * Puts a list marker into a document as one object character whose format carries the marker and
 * two widths, then measures and paints it when Qt's layout asks. Inserting registers the shared
 * handler on the document's layout first. Measuring and painting read only the format, so the
 * handler keeps no state per marker.
 */
#include "rendering/ListMarkerObject.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

namespace parlane {

namespace {

struct MarkerKey {
    ListMarker marker;
    qreal boxWidth;
    qreal span;

    bool operator==(const MarkerKey&) const = default;
};

// Hashes the same values that equality compares, so equal keys land in the same bucket.
size_t qHash(const MarkerKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.marker.text(), key.marker.copyText(), int(key.marker.kind()),
                      key.marker.isChecked(), key.marker.fontSize(), key.boxWidth, key.span);
}

} // namespace

ListMarkerObject& ListMarkerObject::shared() {
    static auto* handler = new ListMarkerObject; // lives as long as the process
    return *handler;
}

void ListMarkerObject::install(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    if (layout->handlerForObject(objectType) == nullptr) {
        layout->registerHandler(objectType, &shared());
    }
}

void ListMarkerObject::insert(QTextCursor& cursor, const ListMarker& marker, qreal boxWidth, qreal span) {
    install(cursor.document());
    // A long answer repeats a few markers many times: each format is made once.
    static QHash<MarkerKey, QTextCharFormat> formats; // main thread only
    // Clearing has to come before the lookup below, whose reference into the hash it would leave
    // dangling.
    if (formats.size() > 1000) {
        formats.clear();
    }
    const MarkerKey key{marker, boxWidth, span};
    QTextCharFormat& format = formats[key];
    // A key seen for the first time yields an empty format, which is filled in place.
    if (format.propertyCount() == 0) {
        format.setFont(marker.font());
        format.setObjectType(objectType);
        format.setProperty(MarkerProperty, QVariant::fromValue(marker));
        format.setProperty(BoxWidthProperty, boxWidth);
        format.setProperty(SpanProperty, span);
    }
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

std::optional<ListMarker> ListMarkerObject::marker(const QTextFormat& format) {
    if (format.objectType() != objectType) {
        return std::nullopt;
    }
    return format.property(MarkerProperty).value<ListMarker>();
}

QSizeF ListMarkerObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    // An object rests on the baseline: as tall as the font's ascent, it leaves the line's height alone.
    const QFontMetricsF metrics(format.toCharFormat().font());
    // The width is the span, not the box: with a box of 12.6 and a span of 20, the text starts 20
    // after the object's left edge.
    return {format.doubleProperty(SpanProperty), metrics.ascent()};
}

void ListMarkerObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                  const QTextFormat& format) {
    if (const std::optional<ListMarker> shown = marker(format)) {
        // The object is exactly one ascent tall and rests on the baseline, so its bottom edge is
        // the baseline.
        shown->paint(*painter, rect.left(), format.doubleProperty(BoxWidthProperty), rect.bottom());
    }
}

} // namespace parlane
