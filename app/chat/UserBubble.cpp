/*
 * Shows a text in a rounded bubble at the right edge of its widget. The bubble is as wide as the
 * text needs, up to a share of the widget's width, and its height follows from how the text wraps
 * inside it. One rectangle calculation serves the height, the painting and the label's placement,
 * so the three stay in step. Changes of text, font or size place the label again.
 */
#include "chat/UserBubble.h"

#include "chat/BubbleWidth.h"
#include "chat/PlainTextRun.h"
#include "design/DesignTokens.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

qreal lineSpacing(qreal fontSize) {
    return fontSize * 0.28;
}

} // namespace

UserBubble::UserBubble(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_label(new PlainTextRun(ColorRole::text, DesignTokens::uiFont(fontSize), lineSpacing(fontSize), this)) {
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
    m_label->setText(text);
    updateGeometry();
    // updateGeometry only notifies the layout; when the widget's size stays the same no resize
    // event follows, so the label is placed here as well.
    placeLabel();
}

void UserBubble::setFontSize(qreal fontSize) {
    m_label->setTextFont(DesignTokens::uiFont(fontSize), lineSpacing(fontSize));
    updateGeometry();
    placeLabel();
}

// With a width of 400, a limit of 300 and text plus padding of 220, the bubble spans x from 180 to
// 400. The text is measured at a width of at least 1, even when the padding takes up all the room.
QRect UserBubble::bubbleRect(int width) const {
    const int limit = int(std::floor(bubbleProposal(qreal(width))));
    const int bubbleWidth = std::max(0, std::min(m_label->naturalWidth() + 2 * paddingX, limit));
    const int textHeight = m_label->heightForWidth(std::max(1, bubbleWidth - 2 * paddingX));
    return QRect(width - bubbleWidth, 0, bubbleWidth, textHeight + 2 * paddingY);
}

int UserBubble::heightForWidth(int width) const {
    return bubbleRect(width).height();
}

QSize UserBubble::sizeHint() const {
    const int width = m_label->naturalWidth() + 2 * paddingX;
    // The height is asked for at a widget width scaled up by the fraction, because bubbleRect
    // limits the bubble to less than the width it is given.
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
