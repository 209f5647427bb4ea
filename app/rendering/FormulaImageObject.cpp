/*
 * Sizes and paints a document's inline images through one object shared by the whole process. Once
 * installed, Qt asks it for an image's box during layout and hands it a rectangle when drawing.
 * Both steps make the same isDescribed() choice, so the box and the picture agree.
 */
#include "rendering/FormulaImageObject.h"

#include "rendering/InlineFormulaObject.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace parlane {

FormulaImageObject& FormulaImageObject::shared() {
    static auto* handler = new FormulaImageObject; // lives as long as the process
    return *handler;
}

void FormulaImageObject::install(QTextDocument* document) {
    // The handler is registered with the current layout, so replacing the document's layout would
    // drop it.
    document->documentLayout()->registerHandler(QTextFormat::ImageObject, &shared());
}

QSizeF FormulaImageObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    if (InlineFormulaObject::isDescribed(format)) {
        return InlineFormulaObject::boxSize(format);
    }
    const QTextImageFormat image = format.toImageFormat();
    return {image.width(), image.height()};
}

void FormulaImageObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                    const QTextFormat& format) {
    const QVariant resource =
        document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    const QImage image = resource.value<QImage>();
    // Without a usable image nothing is drawn, though its box still takes up space.
    if (image.isNull()) {
        return;
    }
    painter->drawImage(InlineFormulaObject::isDescribed(format) ? InlineFormulaObject::imageRect(rect, format)
                                                                : rect,
                       image);
}

} // namespace parlane
