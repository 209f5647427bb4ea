// ChatViewModel: the next turn's attachments, prepared away from the main thread and uploaded as soon
// as they are added, while the owner writes.
#include "chat/ChatViewModel.h"

#include "api/APIError.h"
#include "api/AttachmentEndpoints.h"
#include "catalog/CatalogStore.h"
#include "shell/Preferences.h"

namespace parlane {

namespace {

QString tooManyText(qint64 limit) {
    return QString::number(limit) + QStringLiteral(" fichiers au maximum par message.");
}

QString failureText(const APIError& error) {
    return error.message.isEmpty() ? QStringLiteral("Échec de l'envoi") : error.message;
}

} // namespace

// Slots left for this message. Files still being prepared count as taken along with the listed
// ones: a limit of 10 with 6 pending and 2 in preparation leaves 2.
int ChatViewModel::attachmentRoom() const {
    const qint64 limit = m_services.catalog.settings().limits.maxFilesPerMessage;
    return int(limit - m_pending.size() - m_preparing);
}

void ChatViewModel::addFiles(const QList<QUrl>& files) {
    const int room = attachmentRoom();
    if (room < 1) {
        m_services.showError(tooManyText(m_services.catalog.settings().limits.maxFilesPerMessage));
        return;
    }
    // Cut before the loop starts, so one call is measured against one value of the room. With room
    // for 2, a drop of 5 files shows the notice and prepares the first 2 in the order given.
    QList<QUrl> kept = files;
    if (room < kept.size()) {
        m_services.showError(QStringLiteral("Seuls les ") + QString::number(room) +
                             QStringLiteral(" premiers fichiers ont été ajoutés."));
        kept = kept.first(room);
    }
    for (const QUrl& file : kept) {
        prepare(UploadSource::fromFile(file));
    }
}

void ChatViewModel::addData(const QByteArray& data, const QString& fileName) {
    if (attachmentRoom() < 1) {
        m_services.showError(tooManyText(m_services.catalog.settings().limits.maxFilesPerMessage));
        return;
    }
    prepare(UploadSource::fromData(data, fileName));
}

void ChatViewModel::prepare(const UploadSource& source) {
    // Checked before the counter goes up, so a chat without this hook does not hold a slot that no
    // callback would give back.
    if (!m_services.prepareUpload) {
        return;
    }
    const qint64 announced = m_services.catalog.settings().limits.maxUploadMb;
    // A limit of zero or below in the catalog settings counts as not announced, and the
    // validator's default applies.
    const qint64 limitMb = announced > 0 ? announced : FileValidator::defaultLimitMb;
    // Takes the slot at once, since the entry joins `m_pending` only after preparation. Without
    // it, a second addition made meanwhile would see too much room.
    ++m_preparing;
    m_services.prepareUpload(source, limitMb, m_services.preferences.compressImages(), *this,
                             [this](PreparedUpload prepared) {
                                 // Given back on failure and success alike. On success
                                 // `startUpload` appends the entry right after, so the slot passes
                                 // from one count to the other.
                                 --m_preparing;
                                 if (!prepared) {
                                     m_services.showError(prepared.error().description());
                                     return;
                                 }
                                 startUpload(prepared.value());
                             });
}

void ChatViewModel::startUpload(const UploadFile& file) {
    PendingAttachment entry;
    entry.filename = file.filename;
    entry.mime = file.mime;
    entry.size = file.data.size();
    entry.state = PendingAttachment::Uploading{0.0};
    // The callbacks find the entry by this id, not by position, because the list may be changed
    // while the upload runs.
    const QUuid entryId = entry.id;
    QList<PendingAttachment> next = m_pending;
    next.append(entry);
    setPending(std::move(next));

    const std::optional<QString> conversationId = m_conversationId;
    // The project is passed only while the chat has no conversation; once there is one, its id
    // alone places the upload.
    const std::optional<QString> projectId = conversationId ? std::nullopt : m_projectId;
    QPointer<ChatViewModel> self(this);
    AttachmentEndpoints::uploadAttachment(
        m_services.api, {file}, conversationId, projectId,
        [self, entryId](double fraction) {
            // Progress comes back through the event loop, so it may land after the answer.
            QMetaObject::invokeMethod(
                self,
                [self, entryId, fraction] {
                    if (self) {
                        self->setAttachmentState(entryId, PendingAttachment::Uploading{fraction});
                    }
                },
                Qt::QueuedConnection);
        },
        this, [this, entryId](Result<QList<Attachment>, APIError> answer) { uploaded(entryId, answer); });
}

void ChatViewModel::uploaded(const QUuid& entryId, const Result<QList<Attachment>, APIError>& answer) {
    // Looks the entry up now, because `removeAttachment` may have dropped it while the request was
    // running. Only a successful answer needs this; the failure branches rely on
    // `setAttachmentState` ignoring an unknown id.
    const bool held = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                  [&entryId](const PendingAttachment& entry) { return entry.id == entryId; });
    if (!answer) {
        setAttachmentState(entryId, PendingAttachment::Failed{failureText(answer.error())});
    } else if (answer->isEmpty()) {
        setAttachmentState(
            entryId, PendingAttachment::Failed{QStringLiteral("Le serveur n'a renvoyé aucun fichier.")});
    } else if (held) {
        // One file goes into each request, so the first attachment of the answer is this entry's.
        setAttachmentState(entryId, PendingAttachment::Ready{answer->first()});
    } else {
        // Removed while it was uploading: the owner no longer wants it on the server either.
        for (const Attachment& attachment : answer.value()) {
            AttachmentEndpoints::deleteAttachment(m_services.api, attachment.id, this,
                                                  [](Result<void, APIError>) {});
        }
    }
    // Comes after the state change, because the draft save collects ids only from entries that
    // already carry their attachment.
    if (answer) {
        scheduleDraftSave();
    }
}

void ChatViewModel::setAttachmentState(const QUuid& entryId, const PendingAttachment::State& state) {
    QList<PendingAttachment> next = m_pending;
    const auto entry = std::find_if(next.begin(), next.end(),
                                    [&entryId](const PendingAttachment& item) { return item.id == entryId; });
    // The entry was removed meanwhile: late progress or a late failure must not bring it back.
    if (entry == next.end()) {
        return;
    }
    // A progress report delivered after the answer would otherwise turn a ready attachment back
    // into an uploading one and lose its server id.
    if (entry->isReady() && std::holds_alternative<PendingAttachment::Uploading>(state)) {
        return;
    }
    entry->state = state;
    setPending(std::move(next));
}

void ChatViewModel::removeAttachment(const PendingAttachment& entry) {
    // `entry` may be one of `pending`, which the removal frees.
    const PendingAttachment removed = entry;
    QList<PendingAttachment> next = m_pending;
    next.removeIf([&removed](const PendingAttachment& item) { return item.id == removed.id; });
    setPending(std::move(next));
    // Only an entry that carries a server attachment has something to delete here. One still
    // uploading is left to `uploaded`, which deletes the file when the answer finds no entry.
    if (const Attachment* attachment = removed.attachment()) {
        AttachmentEndpoints::deleteAttachment(m_services.api, attachment->id, this,
                                              [](Result<void, APIError>) {});
    }
    // Saves the draft again without the removed id, as the save lists the attachments that remain.
    scheduleDraftSave();
}

} // namespace parlane
