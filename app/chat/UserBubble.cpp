#include "chat/UserBubble.h"

#include "chat/BubbleWidth.h"
#include "design/DesignTokens.h"
#include "design/TokenLabel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace parlane {

UserBubble::UserBubble(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_label(new TokenLabel(ColorRole::text, DesignTokens::uiFont(fontSize), this)) {
    m_label->setWordWrap(true);
    m_label->setSelectable(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setObjectName(QStringLiteral("user-bubble"));
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QString UserBubble::text() const {
    return m_label->text();
}

void UserBubble::setText(const QString& text) {
    if (text == m_label->text()) {
        return;
    }
    m_label->setPlainText(text);
    m_naturalWidth = -1;
    updateGeometry();
    placeLabel();
}

void UserBubble::setFontSize(qreal fontSize) {
    m_label->setFont(DesignTokens::uiFont(fontSize));
    m_naturalWidth = -1;
    updateGeometry();
    placeLabel();
}

int UserBubble::naturalTextWidth() const {
    if (m_naturalWidth < 0) {
        m_naturalWidth = m_label->sizeHint().width();
    }
    return m_naturalWidth;
}

QRect UserBubble::bubbleRect(int width) const {
    const int limit = int(std::floor(bubbleProposal(qreal(width))));
    const int bubbleWidth = std::max(0, std::min(naturalTextWidth() + 2 * paddingX, limit));
    const int textHeight = m_label->heightForWidth(std::max(1, bubbleWidth - 2 * paddingX));
    return QRect(width - bubbleWidth, 0, bubbleWidth, textHeight + 2 * paddingY);
}

int UserBubble::heightForWidth(int width) const {
    return bubbleRect(width).height();
}

QSize UserBubble::sizeHint() const {
    const int width = naturalTextWidth() + 2 * paddingX;
    return QSize(width, heightForWidth(int(std::ceil(width / BubbleWidth::fraction))));
}

QSize UserBubble::minimumSizeHint() const {
    return QSize(2 * paddingX, 0);
}

void UserBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(bubbleRect()), radius, radius);
    painter.fillPath(shape, DesignTokens::shared().color(ColorRole::userBubble));
}

void UserBubble::resizeEvent(QResizeEvent*) {
    placeLabel();
}

void UserBubble::placeLabel() {
    m_label->setGeometry(bubbleRect().adjusted(paddingX, paddingY, -paddingX, -paddingY));
}

} // namespace parlane
