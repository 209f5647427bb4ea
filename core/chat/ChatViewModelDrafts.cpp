// ChatViewModel: the composer's draft (saved on the server, queued offline, taken from the server) and
// the model suggestion its text asks for.
#include "chat/ChatViewModel.h"

#include "api/APIError.h"
#include "api/CatalogEndpoints.h"
#include "api/ContextCallback.h"
#include "api/DraftEndpoints.h"
#include "cache/DraftOutbox.h"
#include "catalog/CatalogStore.h"
#include "models/CharacterCut.h"
#include "shell/Preferences.h"

#include <QMetaObject>

#include <cmath>

namespace parlane {

namespace {

// The id of an attachment this client could not read: a bare id in the list, or the "id" of an
// object given as text or as a whole number. None when it names none.
std::optional<QString> unreadAttachmentId(const JSONValue& unread) {
    const JSONValue* id = unread.objectRef() ? unread.find(QStringLiteral("id")) : &unread;
    if (id == nullptr) {
        return std::nullopt;
    }
    if (const QString* text = id->stringRef()) {
        return *text;
    }
    const double* number = id->numberRef();
    if (number && std::isfinite(*number) && *number == std::trunc(*number) && std::abs(*number) < 9.0e15) {
        return QString::number(qint64(*number));
    }
    return std::nullopt;
}

} // namespace

QString ChatViewModel::draftScope() const {
    if (m_conversationId) {
        return *m_conversationId;
    }
    return m_projectId ? QStringLiteral("new:") + *m_projectId : QStringLiteral("new");
}

void ChatViewModel::applyDraftAttachments(const QList<Attachment>& attachments) {
    QList<PendingAttachment> next = m_pending;
    for (const Attachment& attachment : attachments) {
        const bool held =
            std::any_of(next.cbegin(), next.cend(), [&attachment](const PendingAttachment& entry) {
                return entry.attachment() != nullptr && entry.attachment()->id == attachment.id;
            });
        if (!held) {
            next.append(PendingAttachment::ready(attachment));
        }
    }
    setPending(std::move(next));
}

// ---- saving ----

void ChatViewModel::scheduleDraftSave() {
    if (m_suppressDraftSave) {
        return;
    }
    const QString scope = draftScope();
    const QString text = m_draft;
    QStringList ids;
    for (const PendingAttachment& entry : m_pending) {
        if (const Attachment* attachment = entry.attachment()) {
            ids.append(attachment->id);
        }
    }
    if (scope == m_unreadDraftScope) {
        ids.append(m_unreadDraftAttachmentIds);
    }
    // The moment of the edit, not of the save: the later of two crossing saves is this one.
    const QDateTime editedAt = QDateTime::currentDateTimeUtc();
    m_draftTimer.start(draftSaveDelay, [this, scope, text, ids, editedAt] {
        m_draftSaves.removeIf([](const Call& save) { return !save.isActive(); });
        DraftOutbox& outbox = m_services.outbox;
        m_draftSaves.append(
            DraftEndpoints::saveDraft(m_services.api, scope, text, ids, editedAt, this,
                                      [&outbox, scope, text, ids, editedAt](Result<void, APIError> saved) {
                                          if (saved.ok()) {
                                              outbox.remove(scope);
                                          } else if (saved.error().isNetwork()) {
                                              outbox.set(PendingDraft{scope, text, ids, editedAt});
                                          }
                                          // Any other failure is final: nothing to queue, nothing to show.
                                      }));
    });
}

// ---- taking the server's draft ----

void ChatViewModel::pullServerDraft(QObject* context, Finished finished) {
    const ContextCallback<> callback(context, std::move(finished));
    if (!m_didLoad || m_phase != GenerationPhase::Idle || !m_draft.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [callback] { callback(); }, Qt::QueuedConnection);
        return;
    }
    m_draftCall.abort();
    m_draftCall = DraftEndpoints::draft(
        m_services.api, draftScope(), this,
        [this, callback](Result<std::optional<ServerDraft>, APIError> answer) {
            if (answer.ok() && answer.value() && m_draft.isEmpty() && !answer.value()->text.isEmpty()) {
                takeServerDraft(*answer.value());
            }
            callback();
        });
}

void ChatViewModel::takeServerDraft(const ServerDraft& draft) {
    setDraftQuietly(draft.text);
    applyDraftAttachments(draft.attachments);
    keepUnreadDraftAttachments(draft);
}

void ChatViewModel::keepUnreadDraftAttachments(const ServerDraft& draft) {
    // A save lists every attachment of the draft: without these, it would delete them on the server.
    m_unreadDraftScope = draftScope();
    m_unreadDraftAttachmentIds.clear();
    for (const JSONValue& unread : draft.unreadableAttachments) {
        const std::optional<QString> id = unreadAttachmentId(unread);
        if (id && !id->isEmpty() && !m_unreadDraftAttachmentIds.contains(*id)) {
            m_unreadDraftAttachmentIds.append(*id);
        }
    }
}

void ChatViewModel::insertText(const QString& text) {
    if (m_draft.isEmpty() || m_draft.endsWith(QLatin1Char('\n'))) {
        setDraft(m_draft + text);
    } else {
        setDraft(m_draft + QLatin1Char('\n') + text);
    }
}

// ---- the model suggestion ----

void ChatViewModel::updateSuggestion() {
    const QString text = m_draft.trimmed();
    const bool wanted = m_services.preferences.suggestModel() && !m_settings.presetId &&
                        m_settings.routingMode == RoutingMode::manual &&
                        hasAtLeastCharacters(text, suggestionMinimumCharacters) &&
                        !text.startsWith(QLatin1Char('/'));
    if (!wanted) {
        m_suggestionTimer.stop();
        m_suggestionCall.abort();
        setSuggestion(std::nullopt);
        return;
    }
    m_suggestionTimer.stop();
    m_suggestionCall.abort(); // asked for a text the composer no longer holds
    if (text == m_suggestionFor) {
        return; // answered already: the shown suggestion stays
    }
    m_suggestionTimer.start(suggestionDelay, [this, text] { askForSuggestion(text); });
}

void ChatViewModel::askForSuggestion(const QString& text) {
    const bool hasImages =
        std::any_of(m_pending.cbegin(), m_pending.cend(), [](const PendingAttachment& entry) {
            return entry.mime.startsWith(QLatin1String("image/"));
        });
    // The web search, not the tools switch, is what the suggestion weighs.
    m_suggestionCall = CatalogEndpoints::suggestRoute(
        m_services.api, text, RoutingMode::auto_, hasImages, m_settings.webSearch, this,
        [this, text](Result<RouteSuggestion, APIError> answer) {
            if (!answer.ok()) {
                return; // the current suggestion stays
            }
            m_suggestionFor = text;
            const RouteSuggestion& suggestion = answer.value();
            const std::optional<QString> selected =
                suggestion.decision ? suggestion.decision->selected : std::nullopt;
            const bool offered =
                selected && selected != m_settings.modelId && m_services.catalog.model(selected).has_value();
            setSuggestion(offered ? std::optional<RouteSuggestion>(suggestion) : std::nullopt);
        });
}

} // namespace parlane
