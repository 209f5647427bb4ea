// AttachmentService: getting a file ready to upload. Pure functions of their arguments, run on a
// worker thread by prepareInBackground.
#include "services/AttachmentService.h"

#include "modules/HeifModule.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace parlane {

namespace {

constexpr qint64 bytesPerMb = 1'048'576;

// The picture in `device`, turned upright, at most `maxSide` pixels on its longest side; null when it
// does not decode or holds more than `maxPixels` pixels (a picture that large is refused before any
// decoding: its pixels alone would take hundreds of megabytes).
QImage readUpright(QIODevice& device, int maxSide, qint64 maxPixels) {
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && qint64(full.width()) * qint64(full.height()) > maxPixels) {
        return {};
    }
    // Scaling while decoding keeps a 12-megapixel photo from being decoded whole first. The size is of
    // the stored picture: a photo stored sideways is turned after the scaling.
    if (full.isValid() && std::max(full.width(), full.height()) > maxSide) {
        reader.setScaledSize(full.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull() && device.seek(0)) {
        image = HeifModule::decode(device.readAll());
        if (qint64(image.width()) * qint64(image.height()) > maxPixels) {
            image = QImage();
        }
    }
    if (!image.isNull() && std::max(image.width(), image.height()) > maxSide) {
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QImage readUpright(const QByteArray& data, int maxSide, qint64 maxPixels) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readUpright(buffer, maxSide, maxPixels);
}

QString withJpegExtension(const QString& name) {
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return stem + QStringLiteral(".jpg");
}

} // namespace

QImage AttachmentService::decodeImage(const QByteArray& data) {
    return readUpright(data, maxShownSide, maxImagePixels);
}

QImage AttachmentService::decodeImageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return readUpright(file, maxShownSide, maxImagePixels);
}

void AttachmentService::decodeInBackground(const QString& path, QObject* context, ImageDone done) {
    auto* watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path] { return decodeImageFile(path); }));
}

std::optional<QByteArray> AttachmentService::reencodeJPEG(const QByteArray& data, int maxSide, int quality) {
    // Photos to send are made smaller, never refused for their size.
    const QImage image = readUpright(data, maxSide, std::numeric_limits<qint64>::max());
    if (image.isNull()) {
        return std::nullopt;
    }
    // Transparent areas come out white, as on a page.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(flat)) {
        return std::nullopt;
    }
    return jpeg;
}

PreparedUpload AttachmentService::normalizeUpload(const QByteArray& data, const QString& fileName,
                                                  qint64 limitMb, bool compress) {
    using Rejection = FileValidator::Rejection;
    const QString name = FileValidator::sanitizedFileName(fileName);
    if (data.isEmpty()) {
        return Rejection::empty(name);
    }
    const std::optional<QString> type = FileValidator::sniff(data, name);
    if (!type) {
        return Rejection::unsupported(name);
    }
    UploadFile file{name, *type, data};
    if (*type == u"image/heic") {
        const std::optional<QByteArray> jpeg = reencodeJPEG(data, maxPixelSize, jpegQuality);
        if (!jpeg) {
            return Rejection::unsupported(name);
        }
        file = {withJpegExtension(name), QStringLiteral("image/jpeg"), *jpeg};
    } else if (compress && data.size() > compressAbove &&
               (*type == u"image/jpeg" || *type == u"image/png" || *type == u"image/webp")) {
        const std::optional<QByteArray> jpeg = reencodeJPEG(data, maxPixelSize, jpegQuality);
        if (jpeg && jpeg->size() < data.size()) {
            file = {withJpegExtension(name), QStringLiteral("image/jpeg"), *jpeg};
        }
    }
    if (file.data.size() > limitMb * bytesPerMb) {
        return Rejection::tooLarge(name, limitMb);
    }
    return file;
}

PreparedUpload AttachmentService::prepareUpload(const QString& path, qint64 limitMb, bool compress) {
    const QFileInfo info(path);
    const QString name = FileValidator::sanitizedFileName(info.fileName());
    // Only regular files: a FIFO or a device would block the read or never end.
    if (!info.isFile()) {
        return FileValidator::Rejection::unreadable(name);
    }
    // A photo over the limit may still shrink under it once re-encoded, but nothing this large is read
    // into memory only to be refused.
    constexpr qint64 largestRead = 256 * bytesPerMb;
    if (info.size() > limitMb * bytesPerMb && info.size() > largestRead) {
        return FileValidator::Rejection::tooLarge(name, limitMb);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FileValidator::Rejection::unreadable(name);
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return FileValidator::Rejection::unreadable(name);
    }
    return normalizeUpload(data, info.fileName(), limitMb, compress);
}

void AttachmentService::prepareInBackground(const UploadSource& source, qint64 limitMb, bool compress,
                                            QObject* context, std::function<void(PreparedUpload)> done) {
    auto* watcher = new QFutureWatcher<PreparedUpload>(context);
    QObject::connect(watcher, &QFutureWatcher<PreparedUpload>::finished, context,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run([source, limitMb, compress]() -> PreparedUpload {
        if (source.isFile()) {
            return prepareUpload(source.file.toLocalFile(), limitMb, compress);
        }
        return normalizeUpload(source.data, source.fileName, limitMb, compress);
    }));
}

} // namespace parlane
