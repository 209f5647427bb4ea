// What leaves the Arena: the export to a file, adopting an answer, continuing with a model.
#include "api/ArenaErrorText.h"
#include "api/ConversationEndpoints.h"
#include "arena/ArenaViewModel.h"
#include "arena/CompareScreen.h"
#include "chat/ConversationStore.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "models/CharacterCut.h"
#include "shell/WindowModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// The type the save dialog offers: JSON, or Markdown where the system knows it, else plain text.
QString exportMimeType(ArenaExportFormat format) {
    if (format == ArenaExportFormat::json) {
        return u"application/json"_s;
    }
    const QMimeType markdown = QMimeDatabase().mimeTypeForFile(u"arene.md"_s, QMimeDatabase::MatchExtension);
    return markdown.isValid() && !markdown.isDefault() ? markdown.name() : u"text/plain"_s;
}

// Shows `conversationId` in `window` once the current event is over: the change replaces the screen
// that asks for it.
void openLater(const QPointer<WindowModel>& window, const QString& conversationId) {
    if (!window) {
        return;
    }
    QMetaObject::invokeMethod(
        window.data(),
        [window, conversationId] {
            if (window) {
                window->setDestination(Destination::chat(conversationId));
            }
        },
        Qt::QueuedConnection);
}

} // namespace

void CompareScreen::saveExport(ArenaExportFormat format) {
    QPointer<ToastCenter> toasts(&m_services.toasts);
    m_model->fetchExport(format, this, [format, toasts](Result<DownloadedFile, APIError> file) {
        if (!toasts) {
            return;
        }
        if (!file) {
            toasts->show(u"Export impossible : "_s + arenaErrorText(file.error()), true);
            return;
        }
        const QString name = file->filename.value_or(u"arene."_s + rawValue(format));
        saveDownload(*file, name, exportMimeType(format), toastReport(*toasts));
    });
}

void CompareScreen::adoptAnswer(const QString& modelId, const std::optional<QString>& conversationId) {
    QPointer<WindowModel> window = m_window;
    m_model->adopt(modelId, conversationId, this, [window](std::optional<QString> adoptedInto) {
        if (adoptedInto) {
            openLater(window, *adoptedInto);
        }
    });
}

QString CompareScreen::continuationTitle(const QString& prompt) {
    const QString title = leadingCharacters(prompt.trimmed(), ArenaViewModel::titleLength);
    return title.isEmpty() ? u"Suite de comparaison"_s : title;
}

void CompareScreen::continueWithModel(const QString& prompt, const QString& modelId) {
    // The store outlives the screen: the conversation is listed and opened even if the screen went.
    ConversationStore* conversations = &m_services.conversations;
    QPointer<ToastCenter> toasts(&m_services.toasts);
    QPointer<WindowModel> window = m_window;
    ConversationEndpoints::createConversation(
        m_services.api, continuationTitle(prompt), modelId, std::nullopt, conversations,
        [conversations, toasts, window, prompt](Result<Conversation, APIError> created) {
            if (!created) {
                if (toasts) {
                    toasts->showError(Error{created.error().message});
                }
                return;
            }
            conversations->upsert(*created);
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(prompt);
            if (toasts) {
                toasts->show(u"Conversation créée — l'invite est dans le presse-papiers"_s, false);
            }
            openLater(window, created->id);
        });
}

} // namespace parlane
