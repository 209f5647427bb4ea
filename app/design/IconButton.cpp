/*
 * A square button that paints itself: the setters and hover events store state and ask for a
 * repaint, and `paintEvent` hands that state to the static `paintFace`. `paintFace` reads the
 * enabled, pressed and focus state from the button it is given, so other button classes can share
 * the look. Colours are read from the tokens at paint time, so the `changed` signal needs only a
 * repaint.
 */
#include "design/IconButton.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"

#include <QPainter>

namespace parlane {

IconButton::IconButton(const QString& systemImage, const QString& label, Role role,
                       std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_role(role) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setLabel(label);
    // An empty std::function throws when called, so the click is connected only when there is an
    // action.
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void IconButton::setSystemImage(const QString& systemImage) {
    m_systemImage = systemImage;
    update();
}

void IconButton::setSymbolSide(int side) {
    m_symbolSide = side;
    update();
}

void IconButton::setTint(std::optional<ColorRole> tint) {
    if (m_tint != tint) {
        m_tint = tint;
        update();
    }
}

void IconButton::setLabel(const QString& label) {
    m_label = label;
    PlainText::setToolTip(this, label);
    setAccessibleName(label);
}

QSize IconButton::sizeHint() const {
    return QSize(side, side);
}

void IconButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IconButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFace(painter, *this, m_systemImage, m_role, m_hovered, m_symbolSide, m_tint);
}

void IconButton::paintFace(QPainter& painter, const QAbstractButton& button, const QString& systemImage,
                           Role role, bool hovered, int symbolSide, std::optional<ColorRole> tint) {
    const DesignTokens& tokens = DesignTokens::shared();
    // First match wins: a tint, even over a destructive role, then the role, then the hover.
    // `cancel` is coloured like `none`.
    QColor color = tokens.color(tint                        ? *tint
                                : role == Role::destructive ? ColorRole::danger
                                : hovered                   ? ColorRole::text
                                                            : ColorRole::text2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the ring and the symbol are drawn, so it fades both; being disabled wins over
    // being pressed.
    if (!button.isEnabled()) {
        painter.setOpacity(0.4);
    } else if (button.isDown()) {
        painter.setOpacity(0.6);
    }
    const QRectF bounds(button.rect());
    // The ring shows for keyboard focus only, as the platform's own buttons do.
    if (button.hasFocus() && button.window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // The 1.5-pixel line is centred on its path, so an inset of 0.75 keeps its outer edge
        // inside the button.
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.drawRoundedRect(bounds.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
    const QRectF symbol((bounds.width() - symbolSide) / 2.0, (bounds.height() - symbolSide) / 2.0, symbolSide,
                        symbolSide);
    IconTable::paint(painter, symbol, systemImage, color);
    painter.restore();
}

} // namespace parlane
