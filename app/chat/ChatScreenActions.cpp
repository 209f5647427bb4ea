// The chat screen's message actions and its modal parts: the regenerate-with sheet and the
// new-branch prompt.
#include "chat/ChatScreen.h"

#include "chat/ArtifactSheet.h"
#include "chat/AttachmentPreview.h"
#include "chat/ChatViewModel.h"
#include "chat/RegenerateSheet.h"
#include "chat/SpeechPlayer.h"
#include "panels/BranchNameDialog.h"
#include "services/AppEnvironment.h"
#include "shell/WindowModel.h"

namespace parlane {

MessageActions ChatScreen::messageActions() {
    // Rows may outlive the screen for an event-loop turn, and the chat may go first (sign-out).
    QPointer<ChatScreen> screen(this);
    QPointer<ChatViewModel> chat = m_chat;
    MessageActions actions;
    actions.regenerate = [chat](const Message& answer, const std::optional<QString>& modelId) {
        if (chat) {
            chat->regenerate(answer, modelId);
        }
    };
    actions.edit = [chat](const Message& message, const QString& text) {
        if (chat) {
            chat->editAndResend(message, text);
        }
    };
    actions.showVersion = [chat](const Message& version) {
        if (chat) {
            chat->activateBranch(version);
        }
    };
    actions.fork = [screen](const Message& message) {
        if (screen) {
            screen->openNewBranch(message);
        }
    };
    actions.decideTools = [chat](const Message& answer, const QStringList& approved,
                                 const QStringList& denied) {
        if (chat) {
            chat->approve(answer, approved, denied);
        }
    };
    actions.speak = [screen](const Message& answer) {
        if (screen) {
            screen->m_speech->speak(answer);
        }
    };
    actions.openArtifact = [screen](const QString& artifactId) {
        if (screen) {
            ArtifactSheet::open(screen->m_environment, artifactId, screen->window());
        }
    };
    actions.openAttachment = [screen](const QString& attachmentId, const QString& fileName) {
        if (screen) {
            AttachmentPreview::open(screen->m_environment, attachmentId, fileName, screen->window());
        }
    };
    actions.lens = [screen](const Message& answer) {
        // The answer is examined in the side panel's lens tab, which opens.
        if (screen && screen->m_window) {
            screen->m_window->setLensMessageId(answer.id);
            screen->m_window->openPanel(PanelTab::lens, screen->m_environment.preferences());
        }
    };
    actions.followUp = [chat](const QString& prompt) {
        if (chat) {
            chat->followUp(prompt);
        }
    };
    actions.regenerateWithPicker = [screen](const Message& answer) {
        if (screen) {
            screen->openRegenerateSheet(answer);
        }
    };
    return actions;
}

RegenerateSheet* ChatScreen::regenerateSheet() const {
    return m_regenerateSheet;
}

BranchNameDialog* ChatScreen::newBranchDialog() const {
    return m_newBranch;
}

void ChatScreen::openRegenerateSheet(const Message& answer) {
    if (m_regenerateSheet) {
        m_regenerateSheet->reject();
    }
    auto* sheet = new RegenerateSheet(answer, m_environment.catalog(), m_environment.toasts(), this);
    m_regenerateSheet = sheet;
    QPointer<ChatViewModel> chat = m_chat;
    // The sheet has closed when it reports the model.
    connect(sheet, &RegenerateSheet::modelChosen, this,
            [chat](const Message& chosenFor, const QString& modelId) {
                if (chat) {
                    chat->regenerate(chosenFor, modelId);
                }
            });
    sheet->open();
}

void ChatScreen::openNewBranch(const Message& message) {
    // Each opening starts with an empty name.
    if (m_newBranch) {
        m_newBranch->reject();
    }
    auto* prompt = new BranchNameDialog(
        {QStringLiteral("Nouvelle branche"),
         QStringLiteral("La conversation est copiée jusqu'à ce message dans une nouvelle conversation reliée "
                        "à celle-ci."),
         QStringLiteral("Nom de la branche (facultatif)"), QStringLiteral("Créer")},
        QString(), this);
    prompt->setObjectName(QStringLiteral("new-branch-dialog"));
    m_newBranch = prompt;
    // The prompt has closed when it reports the name.
    connect(prompt, &BranchNameDialog::confirmed, this,
            [this, message](const QString& label) { createBranch(message, label); });
    prompt->open();
}

void ChatScreen::createBranch(const Message& message, const QString& label) {
    if (!m_chat) {
        return;
    }
    // The branch is made even if the screen goes meanwhile; the window and the toasts are reached
    // only while they exist.
    QPointer<WindowModel> window = m_window;
    ToastCenter* toasts = &m_environment.toasts();
    m_chat->fork(message, label, m_chat, [window, toasts](const std::optional<QString>& conversationId) {
        if (!conversationId) {
            return;
        }
        if (window) {
            window->setDestination(Destination::chat(*conversationId));
        }
        toasts->show(QStringLiteral("Branche créée"));
    });
}

} // namespace parlane
