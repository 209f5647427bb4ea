#include "library/ImageThumbnails.h"

#include "chat/AttachmentService.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace parlane {

ImageThumbnails::ImageThumbnails(AttachmentService& service, QObject* parent)
    : QObject(parent)
    , m_service(service) {}

QImage ImageThumbnails::decode(const QByteArray& data) {
    const QImage image = AttachmentService::decodeImage(data);
    if (image.isNull() || (image.width() <= maxSide && image.height() <= maxSide)) {
        return image;
    }
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage ImageThumbnails::picture(const QString& id) {
    const auto found = m_pictures.constFind(id);
    if (found != m_pictures.constEnd()) {
        return found.value();
    }
    if (!m_loading.contains(id) && !m_failed.contains(id)) {
        fetch(id);
    }
    return {};
}

void ImageThumbnails::fetch(const QString& id) {
    m_loading.insert(id);
    m_service.fileBytes(id, this, [this, id](Result<QByteArray, APIError> bytes) {
        if (!bytes) {
            m_loading.remove(id);
            m_failed.insert(id);
            emit ready(id);
            return;
        }
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, id] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            m_loading.remove(id);
            if (image.isNull()) {
                m_failed.insert(id);
            } else {
                m_pictures.insert(id, image);
            }
            emit ready(id);
        });
        watcher->setFuture(
            QtConcurrent::run([data = bytes.value()] { return ImageThumbnails::decode(data); }));
    });
}

} // namespace parlane
