/*
 * Takes each attachment id from loading to either a kept picture or a recorded failure, and emits
 * ready() at both ends. picture() answers from memory or starts fetch(), which gets a local path
 * from the service and hands just that path to a pool thread.
 */
#include "library/ImageThumbnails.h"

#include "services/AttachmentService.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace parlane {

ImageThumbnails::ImageThumbnails(AttachmentService& service, QObject* parent)
    : QObject(parent)
    , m_service(service) {}

namespace {

// A picture of 1120 by 840 becomes 560 by 420; smaller ones are never enlarged, and a null image
// passes through.
QImage thumbnailOf(const QImage& image) {
    if (image.isNull() ||
        (image.width() <= ImageThumbnails::maxSide && image.height() <= ImageThumbnails::maxSide)) {
        return image;
    }
    return image.scaled(ImageThumbnails::maxSide, ImageThumbnails::maxSide, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

QImage ImageThumbnails::decode(const QByteArray& data) {
    return thumbnailOf(AttachmentService::decodeImage(data));
}

QImage ImageThumbnails::picture(const QString& id) {
    const auto found = m_pictures.constFind(id);
    if (found != m_pictures.constEnd()) {
        return found.value();
    }
    // Painting asks repeatedly, so an id already loading or failed must not start another fetch.
    if (!m_loading.contains(id) && !m_failed.contains(id)) {
        fetch(id);
    }
    return {};
}

void ImageThumbnails::fetch(const QString& id) {
    m_loading.insert(id);
    m_service.keptFile(id, this, [this, id](Result<QString, APIError> path) {
        if (!path) {
            m_loading.remove(id);
            m_failed.insert(id);
            emit ready(id);
            return;
        }
        auto* watcher = new QFutureWatcher<QImage>(this);
        // Connected before setFuture(), so that a quickly finished decode is not missed.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, id] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            m_loading.remove(id);
            // An undecodable file counts as a failure, like a missing one.
            if (image.isNull()) {
                m_failed.insert(id);
            } else {
                m_pictures.insert(id, image);
            }
            emit ready(id);
        });
        // Read, decoded and scaled on the worker: the main thread never holds the file's bytes.
        watcher->setFuture(QtConcurrent::run(
            [file = path.value()] { return thumbnailOf(AttachmentService::decodeImageFile(file)); }));
    });
}

} // namespace parlane
