#include "chat/InlineFormulaObject.h"

#include "design/PlainText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace parlane {

namespace {

// Qt places an inline object of middle alignment with its ascent (h + x/2) / 2 and its descent
// (h − x/2) / 2, x being the x-height of the object's font. The object is made tall enough for both
// halves of the formula around that split, and the image is then drawn from the real baseline.
qreal halfXHeight(const QTextFormat& format) {
    return QFontMetrics(format.toCharFormat().font()).xHeight() / 2.0;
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

void InlineFormulaObject::insert(QTextCursor& cursor, const RenderedMath& formula, const QString& tex,
                                 const QTextCharFormat& base) {
    install(cursor.document());
    QTextCharFormat format = base;
    format.setObjectType(objectType);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    format.setProperty(ImageProperty, formula.image);
    format.setProperty(DescentProperty, formula.descent);
    format.setProperty(SizeProperty, formula.size);
    format.setProperty(TexProperty, tex);
    format.setToolTip(PlainText::toolTip(QStringLiteral("formule ") + tex));
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

QString InlineFormulaObject::tex(const QTextFormat& format) {
    return format.objectType() == objectType ? format.stringProperty(TexProperty) : QString();
}

QSizeF InlineFormulaObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const QSizeF size = format.property(SizeProperty).toSizeF();
    const qreal descent = format.doubleProperty(DescentProperty);
    const qreal ascent = size.height() - descent;
    const qreal halfX = halfXHeight(format);
    return {size.width(), std::max({2 * descent + halfX, 2 * ascent - halfX, 0.0})};
}

void InlineFormulaObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                     const QTextFormat& format) {
    const QImage image = format.property(ImageProperty).value<QImage>();
    const QSizeF size = format.property(SizeProperty).toSizeF();
    if (image.isNull() || size.isEmpty()) {
        return;
    }
    const qreal baseline = rect.top() + (rect.height() + halfXHeight(format)) / 2;
    const qreal descent = format.doubleProperty(DescentProperty);
    const QRectF target(rect.left(), baseline + descent - size.height(), size.width(), size.height());

    // The image is a template: its alpha is the formula, tinted here with the run's colour.
    const QBrush foreground = format.toCharFormat().foreground();
    const QColor color = foreground.style() != Qt::NoBrush ? foreground.color() : painter->pen().color();
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color);
    }
    painter->drawImage(target, tinted);
}

} // namespace parlane
