// The composer's command list: the trigger, the keys offered by the text field, running an entry,
// sending, and inserting a saved prompt.
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerCommands.h"
#include "chat/ComposerView.h"
#include "chat/PromptFillSheet.h"
#include "services/AppEnvironment.h"

namespace parlane {

ComposerTrigger ComposerView::trigger() const {
    return m_commandsDismissed ? ComposerTrigger::none() : m_detected;
}

int ComposerView::commandCount() const {
    const ComposerTrigger active = trigger();
    if (!active.isActive() || !m_commands.count) {
        return 0;
    }
    return std::max(0, m_commands.count(active));
}

void ComposerView::setCommandIndex(int index) {
    if (index == m_commandIndex) {
        return;
    }
    m_commandIndex = index;
    emit commandIndexChanged(index);
}

bool ComposerView::handleCommandKey(ComposerCommandKey key) {
    const ComposerTrigger active = trigger();
    const int count = commandCount();
    if (!active.isActive()) {
        return false;
    }
    // Without entries there is no list to steer: the other keys keep their ordinary effect, so a draft
    // that merely starts with "/" ("/usr/lib manque…") sends and moves its caret; Escape still closes
    // the list's "nothing matches".
    if (count == 0 && key != ComposerCommandKey::cancel) {
        return false;
    }
    switch (key) {
    case ComposerCommandKey::up:
        setCommandIndex(std::max(m_commandIndex - 1, 0));
        return true;
    case ComposerCommandKey::down:
        setCommandIndex(std::min(m_commandIndex + 1, count - 1));
        return true;
    case ComposerCommandKey::accept:
        if (m_commandIndex >= 0 && m_commandIndex < count) {
            runCommand(m_commandIndex, active);
            return true;
        }
        return false;
    case ComposerCommandKey::cancel:
        // Closes the list and leaves the draft as written; the next edit may open it again.
        m_commandsDismissed = true;
        refreshCommandList();
        refreshSuggestionRow();
        emit triggerChanged();
        return true;
    }
    return false;
}

QString ComposerView::withoutTrigger(const QString& draft, const ComposerTrigger& trigger) {
    switch (trigger.kind) {
    case ComposerTrigger::Kind::command:
        return QString();
    case ComposerTrigger::Kind::mention:
        if (trigger.location < 0 || trigger.length < 0 || trigger.location + trigger.length > draft.size()) {
            return draft;
        }
        return QString(draft).remove(qsizetype(trigger.location), qsizetype(trigger.length));
    case ComposerTrigger::Kind::none:
        break;
    }
    return draft;
}

void ComposerView::runCommand(int index, const ComposerTrigger& trigger) {
    if (!m_chat) {
        return;
    }
    const QString draft = withoutTrigger(m_chat->draft(), trigger);
    if (draft != m_chat->draft()) {
        // Reaches the text field as one undoable edit: Ctrl+Z gives the trigger's text back.
        m_chat->setDraft(draft);
    }
    if (m_commands.run) {
        m_commands.run(index, trigger);
    }
}

void ComposerView::sendIfAllowed() {
    if (m_chat && m_chat->canSend()) {
        m_chat->send();
    }
}

void ComposerView::insertPrompt(const Prompt& prompt, const QString& text) {
    if (!m_chat) {
        return;
    }
    m_chat->insertText(text);
    // Counts the use on the server; best effort, and not tied to this view's life.
    ComposerCommands::markPromptUsed(m_environment.api(), prompt.id, &m_environment.catalog());
}

PromptFillSheet* ComposerView::promptFillSheet() const {
    return m_fillSheet;
}

void ComposerView::openPromptFill(const Prompt& prompt) {
    if (m_fillSheet) {
        return;
    }
    const QPointer<ComposerView> self(this);
    m_fillSheet = new PromptFillSheet(
        prompt,
        [self, prompt](const QString& text) {
            if (self) {
                self->insertPrompt(prompt, text);
            }
        },
        window());
    m_fillSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_fillSheet->open();
}

QList<ComposerCommand> ComposerView::commandEntries(const ComposerTrigger& trigger) {
    return m_commands.entries ? m_commands.entries(trigger) : QList<ComposerCommand>();
}

ComposerView::CommandSource ComposerView::defaultCommands() {
    CommandSource source;
    source.entries = [this](const ComposerTrigger& trigger) {
        if (!m_chat) {
            return QList<ComposerCommand>();
        }
        const QPointer<ComposerView> self(this);
        return composerCommands(trigger, *m_chat, m_environment.catalog(), m_environment.api(),
                                [self](const Prompt& prompt) {
                                    if (self) {
                                        self->openPromptFill(prompt);
                                    }
                                });
    };
    source.count = [this](const ComposerTrigger& trigger) { return int(commandEntries(trigger).size()); };
    // Runs on the list built for the trigger the entry was chosen from: the draft no longer holds it.
    source.run = [this](int index, const ComposerTrigger& trigger) {
        const QList<ComposerCommand> entries = commandEntries(trigger);
        if (index >= 0 && index < entries.size() && entries[index].run) {
            entries[index].run();
        }
    };
    return source;
}

} // namespace parlane
