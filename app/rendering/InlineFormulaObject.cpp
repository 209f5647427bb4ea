#include "rendering/InlineFormulaObject.h"

#include "design/PlainText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace parlane {

namespace {

// Qt places an inline object of middle alignment with its ascent (h + x/2) / 2 and its descent
// (h − x/2) / 2, x being the x-height of the object's font, and one of normal alignment on the
// baseline with no descent at all.
qreal halfXHeight(const QTextFormat& format) {
    return QFontMetrics(format.toCharFormat().font()).xHeight() / 2.0;
}

// Qt rounds a line's height up to whole pixels: ink within a pixel of the text's own ascent or descent
// already fits the line, and opening it for that would space the lines unevenly.
constexpr qreal kInkSlack = 1.0;

// The part of `rect` (in the painter's logical coordinates) the painter can still draw on: within its
// clip and within the region being painted (its engine's system clip: a widget's exposed part).
QRectF reachablePart(QPainter& painter, const QRectF& rect) {
    QRectF part = rect;
    if (painter.hasClipping()) {
        part &= painter.clipBoundingRect();
    }
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion painted = engine != nullptr ? engine->systemClip() : QRegion();
    bool invertible = false;
    const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
    if (!painted.isEmpty() && invertible) {
        part &= toLogical.mapRect(QRectF(painted.boundingRect()));
    }
    return part;
}

} // namespace

InlineFormulaObject& InlineFormulaObject::shared() {
    static auto* handler = new InlineFormulaObject; // lives as long as the process
    return *handler;
}

void InlineFormulaObject::install(QTextDocument* document) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    if (layout->handlerForObject(objectType) == nullptr) {
        layout->registerHandler(objectType, &shared());
    }
}

void InlineFormulaObject::describe(QTextCharFormat& format, const RenderedMath& formula, const QFont& font) {
    // A formula whose ink stays within the text's descent sits on the baseline and opens the line only
    // upwards, as far as its ink rises; a deeper one is centred so that the line opens both ways.
    const bool withinDescent = formula.depth <= QFontMetricsF(font).descent() + kInkSlack;
    format.setFont(font);
    format.setVerticalAlignment(withinDescent ? QTextCharFormat::AlignNormal : QTextCharFormat::AlignMiddle);
    format.setProperty(DescentProperty, formula.descent);
    format.setProperty(SizeProperty, formula.size);
    format.setProperty(WidthProperty, formula.width);
    format.setProperty(AscentProperty, formula.ascent);
    format.setProperty(DepthProperty, formula.depth);
}

bool InlineFormulaObject::isDescribed(const QTextFormat& format) {
    return format.hasProperty(SizeProperty);
}

void InlineFormulaObject::scale(QTextFormat& format, qreal factor) {
    for (const int property : {DescentProperty, WidthProperty, AscentProperty, DepthProperty}) {
        format.setProperty(property, format.doubleProperty(property) * factor);
    }
    format.setProperty(SizeProperty, format.property(SizeProperty).toSizeF() * factor);
}

void InlineFormulaObject::insert(QTextCursor& cursor, const RenderedMath& formula, const QString& tex,
                                 const QTextCharFormat& base) {
    install(cursor.document());
    QTextCharFormat format = base;
    format.setObjectType(objectType);
    describe(format, formula, base.font());
    format.setProperty(ImageProperty, formula.image);
    format.setProperty(TexProperty, tex);
    format.setToolTip(PlainText::toolTip(QStringLiteral("formule ") + tex));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

QString InlineFormulaObject::tex(const QTextFormat& format) {
    return format.objectType() == objectType ? format.stringProperty(TexProperty) : QString();
}

QSizeF InlineFormulaObject::boxSize(const QTextFormat& format) {
    // The advance is the formula's width, not the image's, which has a margin on its right.
    const qreal width = format.doubleProperty(WidthProperty);
    const qreal ascent = std::max(format.doubleProperty(AscentProperty), 0.0);
    const qreal depth = std::max(format.doubleProperty(DepthProperty), 0.0);
    if (format.toCharFormat().verticalAlignment() != QTextCharFormat::AlignMiddle) {
        const qreal textAscent = QFontMetricsF(format.toCharFormat().font()).ascent();
        return {width, ascent <= textAscent + kInkSlack ? std::min(ascent, textAscent) : ascent};
    }
    const qreal halfX = halfXHeight(format);
    return {width, std::max(2 * depth + halfX, 2 * ascent - halfX)};
}

QRectF InlineFormulaObject::imageRect(const QRectF& box, const QTextFormat& format) {
    const QSizeF size = format.property(SizeProperty).toSizeF();
    const qreal baseline = format.toCharFormat().verticalAlignment() == QTextCharFormat::AlignMiddle
                               ? box.top() + (box.height() + halfXHeight(format)) / 2
                               : box.bottom();
    const qreal descent = format.doubleProperty(DescentProperty);
    return {box.left(), baseline + descent - size.height(), size.width(), size.height()};
}

QSizeF InlineFormulaObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    return boxSize(format);
}

void InlineFormulaObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                     const QTextFormat& format) {
    const QImage image = format.property(ImageProperty).value<QImage>();
    if (image.isNull() || format.property(SizeProperty).toSizeF().isEmpty()) {
        return;
    }
    // The image is a template: its alpha is the formula, tinted here with the run's colour. Only the
    // pixels that can reach the screen are tinted: a formula of thousands of characters is megapixels,
    // and its paragraph is drawn again at every scroll, most of it out of view.
    const QBrush foreground = format.toCharFormat().foreground();
    const QColor color = foreground.style() != Qt::NoBrush ? foreground.color() : painter->pen().color();
    const QRectF target = imageRect(rect, format);
    const QRectF reachable = reachablePart(*painter, target);
    if (reachable.isEmpty() || target.isEmpty()) {
        return;
    }
    // Image pixels per logical unit (the image may be drawn larger or smaller than it was made).
    const qreal xScale = image.width() / target.width();
    const qreal yScale = image.height() / target.height();
    const QRect pixels =
        QRectF((reachable.left() - target.left()) * xScale, (reachable.top() - target.top()) * yScale,
               reachable.width() * xScale, reachable.height() * yScale)
            .toAlignedRect()
            .intersected(image.rect());
    if (pixels.isEmpty()) {
        return;
    }
    if (pixels == image.rect()) {
        painter->drawImage(target, RenderedMath::tinted(image, color));
        return;
    }
    // Whole pixels of the image, drawn where the whole image would put them.
    const QRectF part(target.left() + pixels.left() / xScale, target.top() + pixels.top() / yScale,
                      pixels.width() / xScale, pixels.height() / yScale);
    painter->drawImage(part, RenderedMath::tinted(image.copy(pixels), color));
}

} // namespace parlane
