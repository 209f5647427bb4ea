/*
 * Paints an image centred at its natural size, or shrunk to the widget when either side is too
 * long.
 */
#include "chat/FittedImage.h"

#include <QPainter>

namespace parlane {

FittedImage::FittedImage(QImage image, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image)) {}

QSize FittedImage::sizeHint() const {
    // 800 x 600 pixels at a ratio of 2 give 400 x 300.
    return (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void FittedImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    // In a 200 x 200 widget, 400 x 300 becomes 200 x 150, drawn from y = 25.
    if (size.width() > width() || size.height() > height()) {
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    }
    painter.drawImage(
        QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()),
        m_image);
}

} // namespace parlane
