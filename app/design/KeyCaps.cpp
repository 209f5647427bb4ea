/*
 * Draws a row of keyboard keys, with an optional separator text between them. `capRect` is the one
 * place where cap positions are worked out; `sizeHint` and `paintEvent` both use it, so the size
 * asked for matches what is painted. A token change repaints the row without asking the layout for
 * a new size.
 */
#include "design/KeyCaps.h"

#include "design/DesignTokens.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal capRadius = 4;
// The cap's lower edge: the outline is drawn this much lower behind the face, like a key's side.
constexpr qreal capDepth = 1.5;

const QFont& separatorFont() {
    return DesignTokens::font(FontRole::callout);
}

} // namespace

KeyCaps::KeyCaps(const QStringList& keys, const QString& separator, QWidget* parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_separator(separator) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // "Ctrl" and "K" read as "Ctrl+K" without a separator, and as "Ctrl then K" when it is "then".
    setAccessibleName(keys.join(separator.isEmpty() ? QStringLiteral("+") : u' ' + separator + u' '));
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QFont KeyCaps::keyFont() {
    return DesignTokens::codeFont(11, QFont::Medium);
}

qreal KeyCaps::capWidth(const QString& key) const {
    const qreal text = QFontMetricsF(keyFont()).horizontalAdvance(key);
    return std::max<qreal>(capMinWidth, std::ceil(text) + 2 * capPadding);
}

qreal KeyCaps::separatorWidth() const {
    return std::ceil(QFontMetricsF(separatorFont()).horizontalAdvance(m_separator)) + 2 * separatorGap;
}

QRectF KeyCaps::capRect(int index) const {
    qreal x = 0;
    for (int i = 0; i < index; ++i) {
        // Each earlier cap moves the start by its own width plus the gap after it, so `index` must
        // not exceed the number of keys.
        x += capWidth(m_keys[i]) + (m_separator.isEmpty() ? capGap : separatorWidth());
    }
    return QRectF(x, 0, capWidth(m_keys.value(index)), capHeight);
}

QSize KeyCaps::sizeHint() const {
    // Without this, `capRect(-1)` would measure an empty key and give the width of a blank cap.
    if (m_keys.isEmpty()) {
        return QSize(0, capHeight);
    }
    const QRectF last = capRect(int(m_keys.size()) - 1);
    return QSize(int(std::ceil(last.right())), capHeight);
}

void KeyCaps::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_keys.size(); ++i) {
        const QRectF cap = capRect(i);
        // The half-pixel inset holds the 1-pixel outline inside the cap; the bottom gives up
        // `capDepth` more, so the side, drawn 1.5 lower, still ends 0.5 above the cap's edge.
        const QRectF face = cap.adjusted(0.5, 0.5, -0.5, -0.5 - capDepth);
        QPainterPath side;
        side.addRoundedRect(face.translated(0, capDepth), capRadius, capRadius);
        painter.fillPath(side, tokens.color(ColorRole::borderStrong));
        QPainterPath top;
        top.addRoundedRect(face, capRadius, capRadius);
        painter.fillPath(top, tokens.color(ColorRole::surface));
        painter.setPen(QPen(tokens.color(ColorRole::borderStrong), 1));
        painter.drawPath(top);
        painter.setFont(keyFont());
        painter.setPen(tokens.color(ColorRole::accent));
        painter.drawText(face, Qt::AlignCenter, m_keys[i]);
        if (!m_separator.isEmpty() && i + 1 < m_keys.size()) {
            painter.setFont(separatorFont());
            painter.setPen(tokens.color(ColorRole::muted));
            painter.drawText(QRectF(cap.right(), 0, separatorWidth(), capHeight - capDepth), Qt::AlignCenter,
                             m_separator);
        }
    }
}

} // namespace parlane
