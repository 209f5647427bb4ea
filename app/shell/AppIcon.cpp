/*
 * Renders the bundled SVG once into a multi-size QIcon held in a function-local static and hands
 * it to QApplication; an SVG that fails to load leaves an empty icon, cached just the same, so
 * loading is not tried again.
 */
#include "shell/AppIcon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace parlane {

QString AppIcon::resourcePath() {
    return QStringLiteral(":/parlane/shell/parlane.svg");
}

const QIcon& AppIcon::icon() {
    static const QIcon drawn = [] {
        QIcon result;
        QSvgRenderer svg(resourcePath());
        if (!svg.isValid()) {
            return result;
        }
        for (const int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, size, size));
            // The painter must let go of the image before its pixels are moved into the pixmap.
            painter.end();
            result.addPixmap(QPixmap::fromImage(std::move(image)));
        }
        return result;
    }();
    return drawn;
}

void AppIcon::install() {
    QApplication::setWindowIcon(icon());
}

} // namespace parlane
