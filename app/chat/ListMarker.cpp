/*
 * Draws one list item's marker by hand. One of three factories fixes the kind, then fills in the
 * checked state or the text the painter reads. The size hint and the painter measure with the same
 * font and the same kind, so their factors have to change together.
 */
#include "chat/ListMarker.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

// The fixed policy makes the layout give the marker its size hint and no more. The font set here
// is the one that both measuring and painting read back through font().
ListMarker::ListMarker(Kind kind, qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_fontSize(fontSize) {
    setFont(DesignTokens::uiFont(fontSize));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ListMarker* ListMarker::task(bool checked, qreal fontSize, QWidget* parent) {
    auto* marker = new ListMarker(Kind::Task, fontSize, parent);
    marker->m_checked = checked;
    // The box is painted, not written, so a screen reader has no text to read: this name carries
    // the state.
    marker->setAccessibleName(checked ? QStringLiteral("Fait") : QStringLiteral("À faire"));
    return marker;
}

ListMarker* ListMarker::number(qint64 value, qreal fontSize, QWidget* parent) {
    auto* marker = new ListMarker(Kind::Number, fontSize, parent);
    marker->m_text = QString::number(value) + u'.';
    marker->setAccessibleName(marker->m_text);
    return marker;
}

ListMarker* ListMarker::bullet(qreal fontSize, QWidget* parent) {
    auto* marker = new ListMarker(Kind::Bullet, fontSize, parent);
    marker->m_text = QStringLiteral("•");
    return marker;
}

QString ListMarker::symbolName() const {
    if (m_kind != Kind::Task) {
        return {};
    }
    return m_checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square");
}

// Rounds up so that a fraction of a pixel is never cut off. At size 14 a task gives 14 × 0.95 + 2
// = 15.3, so 16 px, a bullet 12.6, so 13, and a number at least 19.6, so 20, or more once its
// digits are wider.
QSize ListMarker::sizeHint() const {
    const QFontMetricsF metrics(font());
    qreal width = 0;
    switch (m_kind) {
    case Kind::Task:
        width = m_fontSize * 0.95 + 2;
        break;
    case Kind::Number:
        width = std::max(m_fontSize * 1.4, metrics.horizontalAdvance(m_text));
        break;
    case Kind::Bullet:
        width = m_fontSize * 0.9;
        break;
    }
    return {int(std::ceil(width)), int(std::ceil(metrics.height()))};
}

void ListMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const QFontMetricsF metrics(font());
    if (m_kind == Kind::Task) {
        // The box sits on the x-height band of the line, as a glyph of the text would.
        const qreal side = m_fontSize * 0.95;
        // Measured down from the top of the line: the baseline lies at the ascent, and half an
        // x-height above it is the middle of the lowercase letters.
        const qreal middle = metrics.ascent() - metrics.xHeight() / 2;
        const QRectF box((width() - side) / 2, middle - side / 2, side, side);
        IconTable::paint(painter, box, symbolName(),
                         tokens.color(m_checked ? ColorRole::accent : ColorRole::text2));
        return;
    }
    painter.setPen(tokens.color(ColorRole::text2));
    painter.setFont(font());
    const qreal advance = metrics.horizontalAdvance(m_text);
    // A number ends at the right edge whatever its digit count; a bullet shares the spare width
    // between both sides.
    const qreal x = m_kind == Kind::Number ? width() - advance : (width() - advance) / 2;
    painter.drawText(QPointF(x, metrics.ascent()), m_text);
}

} // namespace parlane
