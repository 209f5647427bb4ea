/*
 * Gets attachments by id and keeps them at three levels: downloaded bytes in m_directory, decoded
 * pictures in m_images, and copies under their own file names in m_copyFolder. Both image() and
 * localFile() go through bytes(), which reads the kept file or downloads and keeps it. Callbacks
 * run inside the call when the answer is already held and later otherwise, so callers must be
 * ready for both.
 */
#include "chat/AttachmentService.h"

#include "api/AttachmentEndpoints.h"
#include "platform/ConfinedPath.h"
#include "platform/OwnedFolder.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace parlane {

namespace {

// The service built last, not owned; null before the first one and once that last one is
// destroyed.
AttachmentService* g_shared = nullptr;

APIError unsafeIdError() {
    return APIError::invalidRequest(QStringLiteral("Pièce jointe introuvable."));
}

} // namespace

AttachmentService::AttachmentService(APIClient& api, QString directory, QString copyFolder, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_directory(std::move(directory))
    , m_copyFolder(std::move(copyFolder))
    , m_images(imageCacheSize) {
    g_shared = this;
    makePrivateFolder(m_directory);
    // Copies from an earlier run are not needed any more.
    if (makeOwnedFolder(m_copyFolder)) {
        // Only done once makeOwnedFolder() has succeeded, so a folder it did not accept is never
        // emptied.
        emptyFolder(m_copyFolder);
    }
}

AttachmentService::~AttachmentService() {
    // A newer service may have taken the place; an older one going away must not clear it.
    if (g_shared == this) {
        g_shared = nullptr;
    }
}

AttachmentService* AttachmentService::shared() {
    return g_shared;
}

void AttachmentService::clearCache() {
    m_images.clear();
    QDir(m_directory).removeRecursively();
    makePrivateFolder(m_directory);
    if (makeOwnedFolder(m_copyFolder)) {
        emptyFolder(m_copyFolder);
    }
}

// Gives where the copy would be, not whether it exists: callers still have to open the file or
// test for it.
std::optional<QString> AttachmentService::keptPath(const QString& attachmentId) const {
    if (!isSafeFileId(attachmentId)) {
        return std::nullopt;
    }
    return confinedPath(m_directory, attachmentId);
}

void AttachmentService::bytes(const QString& attachmentId, bool fresh, QObject* context,
                              std::function<void(Result<QByteArray, APIError>)> done) {
    if (!isSafeFileId(attachmentId)) {
        done(unsafeIdError());
        return;
    }
    const std::optional<QString> kept = keptPath(attachmentId);
    // A kept file that cannot be opened is no error; the download below takes over. `fresh` skips
    // the kept file altogether.
    if (kept && !fresh) {
        QFile file(*kept);
        if (file.open(QIODevice::ReadOnly)) {
            done(file.readAll());
            return;
        }
    }
    // The answer captures the folder by value and not `this`, so it does not depend on the service
    // still being there.
    AttachmentEndpoints::downloadAttachment(m_api, attachmentId, context,
                                            [folder = m_directory, attachmentId, done = std::move(done)](
                                                Result<DownloadedFile, APIError> answer) {
                                                if (!answer) {
                                                    done(answer.error());
                                                    return;
                                                }
                                                // A failed write only costs a download next time.
                                                writeOwnedFile(folder, attachmentId, answer->data);
                                                done(answer->data);
                                            });
}

void AttachmentService::image(const QString& attachmentId, QObject* context, ImageDone done) {
    // Only successful decodes are held, so a picture that failed is tried again on the next call.
    if (const QImage* held = m_images.object(attachmentId)) {
        done(*held);
        return;
    }
    decode(attachmentId, false, context, std::move(done));
}

void AttachmentService::decode(const QString& attachmentId, bool retried, QObject* context, ImageDone done) {
    // True only on a first attempt that finds a file on disk, which limits the retry to one. A
    // damaged copy gives keptBefore true, is removed and fetched with `retried` true; if the new
    // bytes do not decode either, keptBefore is now false and the caller gets a null image.
    const bool keptBefore = !retried && keptPath(attachmentId) && QFile::exists(*keptPath(attachmentId));
    QPointer<AttachmentService> self(this);
    bytes(attachmentId, retried, context,
          [self, attachmentId, keptBefore, context, done](Result<QByteArray, APIError> data) {
              // Every failure reaches the caller as a null image, without its cause.
              if (!self || !data) {
                  done({});
                  return;
              }
              const QImage image = AttachmentService::decodeImage(data.value());
              if (!image.isNull()) {
                  // The cache owns this new QImage and may drop it to make room, so the caller is
                  // given the local one.
                  self->m_images.insert(attachmentId, new QImage(image));
                  done(image);
              } else if (keptBefore) {
                  // A damaged kept copy would fail forever: drop it and fetch the file once more.
                  QFile::remove(*self->keptPath(attachmentId));
                  self->decode(attachmentId, true, context, done);
              } else {
                  done({});
              }
          });
}

void AttachmentService::localFile(const QString& attachmentId, const QString& fileName, QObject* context,
                                  FileDone done) {
    QPointer<AttachmentService> self(this);
    bytes(attachmentId, false, context,
          [self, attachmentId, fileName, done = std::move(done)](Result<QByteArray, APIError> data) {
              if (!data) {
                  done(data.error());
                  return;
              }
              const APIError writeFailed = APIError::invalidRequest(
                  QStringLiteral("Impossible de préparer une copie locale de la pièce jointe."));
              // Checked again for each copy, since the folder may have gone since the service was
              // built.
              if (!self || !makeOwnedFolder(self->m_copyFolder)) {
                  done(writeFailed);
                  return;
              }
              // One folder per attachment keeps the file's own name without clashes.
              const std::optional<QString> folder = confinedPath(self->m_copyFolder, attachmentId);
              // Two attachments both named notes.txt end up in two folders named after their ids.
              // A refused folder leaves `path` empty, so it is reported as a failed write just
              // below.
              const std::optional<QString> path =
                  folder ? writeOwnedFile(*folder, FileValidator::sanitizedFileName(fileName), data.value())
                         : std::nullopt;
              if (!path) {
                  done(writeFailed);
                  return;
              }
              done(*path);
          });
}

} // namespace parlane
