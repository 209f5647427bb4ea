#pragma once
// AttachmentService: the one service for attachment files. It prepares a file or pasted bytes for
// upload (safe name, detected type, large photos re-encoded, size limit), gives the picture of an
// attachment through a memory cache and a copy on disk, and writes local copies for the preview
// window. Lives on the main thread; preparation, decoding and copying run on workers, and downloads go
// straight into the folder (a slow or huge file never holds the window, nor sits whole in memory).
//
// Attachment ids come from the server: only plain ids (letters, digits, "_", "-", at most 64) ever
// become file names, and every path is checked to stay in its folder. Local copies go to a folder
// only this user can enter, emptied at start and at sign-out, never to a shared temporary folder.
#include "api/APIError.h"
#include "api/FileValidator.h"
#include "api/UploadFile.h"
#include "chat/ChatServices.h"
#include "chat/UploadSource.h"
#include "models/Result.h"

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;

class AttachmentService final : public QObject {
    Q_OBJECT
public:
    // Decoded pictures kept in memory, counted in KiB of pixels.
    static constexpr int imageCacheKiB = 192 * 1024;
    // Pictures are shown at most this many pixels on their longest side, and one of more pixels than
    // this is not decoded at all.
    static constexpr int maxShownSide = 4096;
    static constexpr qint64 maxImagePixels = 64'000'000;
    // Photos over this many bytes are re-encoded before upload (when compression is on).
    static constexpr qint64 compressAbove = 1'200'000;
    static constexpr int maxPixelSize = 2048;
    static constexpr int jpegQuality = 85;

    using ImageDone = std::function<void(const QImage& image)>; // null when it cannot be shown
    using FileDone = std::function<void(Result<QString, APIError> path)>;

    // `directory`: the attachment folder (downloaded bytes, kept across launches); `copyFolder`: the
    // private folder of local copies, emptied now. Both are created when missing.
    AttachmentService(APIClient& api, QString directory, QString copyFolder, QObject* parent = nullptr);

    ~AttachmentService() override;

    // The service of the running application (the latest made), for the message views; null before.
    static AttachmentService* shared();

    const QString& directory() const { return m_directory; }
    const QString& copyFolder() const { return m_copyFolder; }

    // Forgets every picture and empties both folders (sign-out, the settings' data pane).
    void clearCache();

    // The attachment's picture: from memory, else the folder, else downloaded (and kept in the
    // folder). A kept copy that does not decode is deleted and downloaded once more. `done` runs on
    // the main thread while `context` lives, with a null image when there is none (bad id included).
    void image(const QString& attachmentId, QObject* context, ImageDone done);
    // Whether the picture is in memory now.
    bool hasImage(const QString& attachmentId) const { return m_images.contains(attachmentId); }

    // The path of the attachment's kept copy in the folder, downloaded into it when missing. A bad id
    // fails without a request.
    void keptFile(const QString& attachmentId, QObject* context, FileDone done) {
        kept(attachmentId, false, context, std::move(done));
    }

    // A local copy of the attachment, named after `fileName` made safe, in the private copy folder;
    // its path, or the download's (or the write's) error.
    void localFile(const QString& attachmentId, const QString& fileName, QObject* context, FileDone done);

    // Upload preparation, pure functions of their arguments.
    static PreparedUpload prepareUpload(const QString& path, qint64 limitMb, bool compress);
    static PreparedUpload normalizeUpload(const QByteArray& data, const QString& fileName, qint64 limitMb,
                                          bool compress);
    // The image at most `maxSide` pixels on its longest side, turned upright, flattened on white, as
    // JPEG; none when it does not decode.
    static std::optional<QByteArray> reencodeJPEG(const QByteArray& data, int maxSide, int quality);
    // A picture from its bytes or its file (HEIC included), turned upright, at most maxShownSide on
    // its longest side; null when they do not decode or hold more than maxImagePixels.
    static QImage decodeImage(const QByteArray& data);
    static QImage decodeImageFile(const QString& path);
    // decodeImageFile() on a worker thread; `done` runs on the main thread while `context` lives.
    static void decodeInBackground(const QString& path, QObject* context, ImageDone done);
    // Prepares on a worker thread; `done` runs on the main thread while `context` lives.
    static void prepareInBackground(const UploadSource& source, qint64 limitMb, bool compress,
                                    QObject* context, std::function<void(PreparedUpload)> done);

private:
    // The kept copy unless `fresh`, else downloaded into the folder.
    void kept(const QString& attachmentId, bool fresh, QObject* context, FileDone done);
    std::optional<QString> keptPath(const QString& attachmentId) const;
    void decode(const QString& attachmentId, bool retried, QObject* context, ImageDone done);

    APIClient& m_api;
    const QString m_directory;
    const QString m_copyFolder;
    QCache<QString, QImage> m_images;
};

} // namespace parlane
