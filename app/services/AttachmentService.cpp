/*
 * Fetches attachments by id into a folder, decodes them into pictures and makes named local
 * copies. A picture request tries the memory cache, then goes to decode(), which gets a path from
 * kept() and hands it to a worker; a good result enters the cache, while a failure on a file that
 * was already on disk leads to one fresh download. localFile() starts from the same kept file and
 * copies it on a worker. The callbacks of decode() and localFile() hold a QPointer to the service,
 * because it can be destroyed before an answer comes.
 */
#include "services/AttachmentService.h"

#include "api/AttachmentEndpoints.h"
#include "platform/ConfinedPath.h"
#include "platform/OwnedFolder.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace parlane {

namespace {

AttachmentService* g_attachmentServiceShared = nullptr;

APIError unsafeIdError() {
    return APIError::invalidRequest(QStringLiteral("Pièce jointe introuvable."));
}

APIError copyFailed() {
    return APIError::invalidRequest(
        QStringLiteral("Impossible de préparer une copie locale de la pièce jointe."));
}

} // namespace

AttachmentService::AttachmentService(APIClient& api, QString directory, QString copyFolder, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_directory(std::move(directory))
    , m_copyFolder(std::move(copyFolder))
    , m_images(imageCacheKiB) {
    g_attachmentServiceShared = this;
    makePrivateFolder(m_directory);
    // Copies from an earlier run are not needed any more.
    if (makeOwnedFolder(m_copyFolder)) {
        emptyFolder(m_copyFolder);
    }
}

AttachmentService::~AttachmentService() {
    // A service made later may have taken the pointer over, and destroying the older one must not
    // unregister it.
    if (g_attachmentServiceShared == this) {
        g_attachmentServiceShared = nullptr;
    }
}

AttachmentService* AttachmentService::shared() {
    return g_attachmentServiceShared;
}

void AttachmentService::clearCache() {
    m_images.clear();
    // removeRecursively() deletes the folder itself along with its files, so it has to be made
    // again for later downloads.
    QDir(m_directory).removeRecursively();
    makePrivateFolder(m_directory);
    if (makeOwnedFolder(m_copyFolder)) {
        emptyFolder(m_copyFolder);
    }
}

std::optional<QString> AttachmentService::keptPath(const QString& attachmentId) const {
    if (!isSafeFileId(attachmentId)) {
        return std::nullopt;
    }
    return confinedPath(m_directory, attachmentId);
}

// With a refused id or a file already on disk, `done` runs before this method returns; callers
// must be ready for that.
void AttachmentService::kept(const QString& attachmentId, bool fresh, QObject* context, FileDone done) {
    const std::optional<QString> path = keptPath(attachmentId);
    if (!path) {
        done(unsafeIdError());
        return;
    }
    if (!fresh && QFileInfo(*path).isFile()) {
        done(*path);
        return;
    }
    // Straight into the folder: a large file is never held whole in memory.
    makePrivateFolder(m_directory);
    AttachmentEndpoints::downloadAttachmentToFile(
        m_api, attachmentId, *path, context,
        [done = std::move(done)](Result<DownloadedFile, APIError> answer) {
            if (!answer) {
                done(answer.error());
                return;
            }
            done(*answer->path);
        });
}

void AttachmentService::image(const QString& attachmentId, QObject* context, ImageDone done) {
    if (const QImage* held = m_images.object(attachmentId)) {
        done(*held);
        return;
    }
    decode(attachmentId, false, context, std::move(done));
}

void AttachmentService::decode(const QString& attachmentId, bool retried, QObject* context, ImageDone done) {
    // Read before kept() runs, because afterwards the file exists whether it was old or has just
    // been downloaded. Only an old copy earns a second try, and `retried` makes this false on that
    // try, so the recursion ends after one extra round.
    const bool keptBefore = !retried && keptPath(attachmentId) && QFileInfo(*keptPath(attachmentId)).isFile();
    QPointer<AttachmentService> self(this);
    kept(attachmentId, retried, context,
         [self, attachmentId, keptBefore, context, done](Result<QString, APIError> path) {
             if (!self || !path) {
                 done({});
                 return;
             }
             decodeInBackground(
                 path.value(), context, [self, attachmentId, keptBefore, context, done](const QImage& image) {
                     if (!self) {
                         done(image);
                     } else if (!image.isNull()) {
                         // The cost is in KiB, like the cache's limit. A 4096 x 4096 picture at 4
                         // bytes a pixel costs 65536, a third of the 196608 allowed; a 10 x 10 one
                         // has 400 bytes, which divides to 0 and is raised to 1 so that it still
                         // counts.
                         const qsizetype kib = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
                         // QCache owns the new QImage and deletes at once an object that costs
                         // more than its limit, hence the cap on the cost.
                         self->m_images.insert(attachmentId, new QImage(image),
                                               int(std::min<qsizetype>(kib, imageCacheKiB)));
                         done(image);
                     } else if (keptBefore) {
                         // A damaged kept copy would fail forever: drop it and fetch the file once more.
                         QFile::remove(*self->keptPath(attachmentId));
                         self->decode(attachmentId, true, context, done);
                     } else {
                         done({});
                     }
                 });
         });
}

void AttachmentService::localFile(const QString& attachmentId, const QString& fileName, QObject* context,
                                  FileDone done) {
    QPointer<AttachmentService> self(this);
    keptFile(
        attachmentId, context,
        [self, attachmentId, fileName, context, done = std::move(done)](Result<QString, APIError> source) {
            if (!source) {
                done(source.error());
                return;
            }
            // One folder per attachment keeps the file's own name without clashes.
            const std::optional<QString> folder = self && makeOwnedFolder(self->m_copyFolder)
                                                      ? confinedPath(self->m_copyFolder, attachmentId)
                                                      : std::nullopt;
            // Empty when the service is gone, the copy folder could not be made or the path was
            // refused; the caller gets the same copy error for each.
            if (!folder) {
                done(copyFailed());
                return;
            }
            // Copied on a worker: a large file never holds the window.
            auto* watcher = new QFutureWatcher<std::optional<QString>>(context);
            // Connected before setFuture(), so that a copy that ends quickly cannot finish
            // unnoticed.
            QObject::connect(
                watcher, &QFutureWatcher<std::optional<QString>>::finished, context, [watcher, done] {
                    watcher->deleteLater();
                    const std::optional<QString> path = watcher->result();
                    done(path ? Result<QString, APIError>(*path) : Result<QString, APIError>(copyFailed()));
                });
            // The worker gets its own strings and never touches the service, which may be
            // destroyed while the copy runs.
            watcher->setFuture(
                QtConcurrent::run([folder = *folder, name = FileValidator::sanitizedFileName(fileName),
                                   path = source.value()] { return copyOwnedFile(folder, name, path); }));
        });
}

} // namespace parlane
