/*
 * Sends a list of paths one at a time through a chain of callbacks. next queues a path and has it
 * prepared, send posts the result, and fileEnded moves the index on and calls next again until
 * finish. A file that fails at either stage joins the chain at fileEnded, so it cannot block those
 * after it. Only m_added decides whether the end refreshes anything.
 */
#include "library/FilesUploadRun.h"

#include "api/AttachmentEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"
#include "library/FilesTexts.h"
#include "library/FilesViewModel.h"
#include "services/AttachmentService.h"

#include <QFileInfo>

namespace parlane {

FilesUploadRun* FilesUploadRun::start(FilesViewModel& screen, Settings settings) {
    auto* run = new FilesUploadRun(screen, std::move(settings));
    run->next();
    return run;
}

// Copies what it needs from the screen now, because later m_screen may be null; the queue is
// shared for the same reason.
FilesUploadRun::FilesUploadRun(FilesViewModel& screen, Settings settings)
    : QObject(&screen.services().files)
    , m_screen(&screen)
    , m_api(screen.services().api)
    , m_toasts(screen.services().toasts)
    , m_catalog(screen.services().catalog)
    , m_queue(screen.uploads())
    , m_settings(std::move(settings)) {}

void FilesUploadRun::next() {
    if (m_index >= m_settings.paths.size()) {
        finish();
        return;
    }
    const QString path = m_settings.paths[m_index];
    // Null for the first file, which has no predecessor to remove.
    const QUuid previous = m_item;
    // The next item joins before the last one leaves, so the queue never looks empty between files.
    m_item = m_queue->add(QFileInfo(path).fileName());
    if (!previous.isNull()) {
        m_queue->remove(previous);
    }
    AttachmentService::prepareInBackground(UploadSource::fromFile(QUrl::fromLocalFile(path)),
                                           m_settings.limitMb, m_settings.compress, this,
                                           [this](PreparedUpload prepared) {
                                               if (!prepared) {
                                                   m_toasts.show(prepared.error().description(), true);
                                                   fileEnded();
                                                   return;
                                               }
                                               send(prepared.value());
                                           });
}

void FilesUploadRun::send(const UploadFile& file) {
    // Captured by value because m_item moves on with the next file. A report that arrives late
    // then names an item already removed, and the queue ignores it.
    const QUuid item = m_item;
    QPointer<FilesUploadRun> self(this);
    // Progress comes from the transport; each report is carried to this thread on its own.
    auto progress = [self, item](double fraction) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, item, fraction] {
                if (self) {
                    self->m_queue->setProgress(item, fraction);
                }
            },
            Qt::QueuedConnection);
    };
    AttachmentEndpoints::uploadAttachment(
        m_api, {file}, std::nullopt, m_settings.projectId, progress, this,
        [this](Result<QList<Attachment>, APIError> answer) {
            if (!answer) {
                m_toasts.show(answer.error().message, true);
            } else if (answer->isEmpty()) {
                // A successful answer without attachments is treated as a failure and is not
                // counted.
                m_toasts.show(QStringLiteral("Le serveur n'a renvoyé aucun fichier."), true);
            } else {
                ++m_added;
            }
            fileEnded();
        });
}

void FilesUploadRun::fileEnded() {
    ++m_index;
    next();
}

void FilesUploadRun::finish() {
    // next removes an item only when another one follows, so the last is still queued here. With
    // no paths at all m_item stays null.
    if (!m_item.isNull()) {
        m_queue->remove(m_item);
    }
    // Three paths with one refused leave m_added at 2 and continue below; with none added, the
    // lists are unchanged and the run ends here.
    if (m_added == 0) {
        deleteLater();
        return;
    }
    m_toasts.show(FilesTexts::addedToast(m_added));
    if (m_screen) {
        m_screen->requestReload();
    }
    // The run must live until this callback, as it is the context of the call.
    m_catalog.refreshProjects(this, [this] { deleteLater(); });
}

} // namespace parlane
