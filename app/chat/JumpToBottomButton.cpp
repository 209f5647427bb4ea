/*
 * Draws a floating button with an icon and a label that fades and slides in and out. setPresented
 * holds the wanted state and starts the change; setPresence takes each step and hides the widget
 * once a fade-out has ended. sizeHint caches the measured size and surfaceRect derives the painted
 * shape from it, so a new label or font must clear that cache.
 */
#include "chat/JumpToBottomButton.h"

#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/IconTable.h"
#include "design/Motion.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal horizontalPadding = 11;
constexpr qreal verticalPadding = 6;
constexpr qreal glyphSize = 12;
constexpr qreal iconGap = 5;

const FloatSurface::Style surfaceStyle{14, ColorRole::border, 1, true};

} // namespace

JumpToBottomButton::JumpToBottomButton(QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("jump-to-bottom"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The text is still empty, so this call gets past the early return and sets the first label
    // and accessible name.
    setFollowing(false);
    // An explicit hide keeps the button hidden when its parent is shown.
    hide();
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        m_sizeHint = QSize();
        update();
    });
}

QString JumpToBottomButton::title(bool following) {
    return following ? QStringLiteral("Suivre la réponse") : QStringLiteral("Aller au dernier message");
}

void JumpToBottomButton::setFollowing(bool following) {
    const QString next = title(following);
    if (next == text()) {
        return;
    }
    setText(next);
    setAccessibleName(next);
    // Must come after setText and before updateGeometry, or the layout would be given the old
    // label's width.
    m_sizeHint = QSize();
    updateGeometry();
    update();
}

void JumpToBottomButton::setPresented(bool presented) {
    if (presented == m_presented) {
        return;
    }
    m_presented = presented;
    // During a fade-out the button is still visible, but clicks already pass through to what lies
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !presented);
    if (presented) {
        show();
        raise();
    }
    // A null result is taken as no animation running, so the end value is set directly.
    if (Motion::animate(this, "presence", presented ? 1.0 : 0.0, fadeQuick) == nullptr) {
        setPresence(presented ? 1.0 : 0.0);
    }
}

void JumpToBottomButton::setPresence(qreal presence) {
    m_presence = presence;
    // Presence is also 0 as a fade-in begins; the second test keeps the button shown then.
    if (presence <= 0 && !m_presented) {
        hide();
    }
    update();
}

// Undoes the additions of sizeHint: the shadow margins, then the strip of `slide` px at the bottom
// that gives the lowered button room.
QRectF JumpToBottomButton::surfaceRect() const {
    const QMargins shadow = FloatSurface::shadowMargins(true);
    return QRectF(QRect(QPoint(), sizeHint()).marginsRemoved(shadow)).adjusted(0, 0, 0, -slide);
}

QSize JumpToBottomButton::sizeHint() const {
    if (m_sizeHint.isValid()) {
        return m_sizeHint;
    }
    const QFontMetricsF metrics(DesignTokens::font(FontRole::label));
    // A label 60.3 wide gives 22 + 12 + 5 + 60.3 = 99.3, rounded up to 100 before the shadow is
    // added, so the text is not cut.
    const qreal width = horizontalPadding * 2 + glyphSize + iconGap + metrics.horizontalAdvance(text());
    const qreal height = verticalPadding * 2 + std::max(glyphSize, metrics.height());
    const QMargins shadow = FloatSurface::shadowMargins(true);
    m_sizeHint = QSize(int(std::ceil(width)) + shadow.left() + shadow.right(),
                       int(std::ceil(height)) + shadow.top() + shadow.bottom() + slide);
    return m_sizeHint;
}

void JumpToBottomButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressing dims on top of the fade: at presence 0.5 the opacity is 0.35.
    painter.setOpacity(m_presence * (isDown() ? 0.7 : 1.0));
    // Comes up from `slide` px below its place.
    painter.translate(0, slide * (1 - m_presence));
    const QRectF shape = surfaceRect();
    FloatSurface::paint(painter, shape, surfaceStyle);
    const QColor color = DesignTokens::shared().color(ColorRole::text2);
    const QRectF content =
        shape.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRectF icon(content.left(), content.center().y() - glyphSize / 2, glyphSize, glyphSize);
    IconTable::paint(painter, icon, QStringLiteral("arrow.down"), color);
    painter.setFont(DesignTokens::font(FontRole::label));
    painter.setPen(color);
    // The label starts 17 px into the content, after the 12 px icon and the gap of 5.
    painter.drawText(content.adjusted(glyphSize + iconGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
    // The focus ring only for the keyboard: a click or the window's activation shows none.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(DesignTokens::shared().color(ColorRole::accent), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the 2 px pen, so the ring stays inside the shape's edge.
        painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), surfaceStyle.radius, surfaceStyle.radius);
    }
}

} // namespace parlane
