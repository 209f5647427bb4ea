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
    if (action) {
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void IconButton::setSystemImage(const QString& systemImage) {
    m_systemImage = systemImage;
    update();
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
    const DesignTokens& tokens = DesignTokens::shared();
    QColor color = tokens.color(m_role == Role::destructive ? ColorRole::danger
                                : m_hovered                 ? ColorRole::text
                                                            : ColorRole::text2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        painter.setOpacity(0.4);
    } else if (isDown()) {
        painter.setOpacity(0.6);
    }
    // The ring shows for keyboard focus only, as the platform's own buttons do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
    const QRectF symbol((width() - symbolSize) / 2.0, (height() - symbolSize) / 2.0, symbolSize, symbolSize);
    IconTable::paint(painter, symbol, m_systemImage, color);
}

} // namespace parlane
