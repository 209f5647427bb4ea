// The composer's command list: the trigger, the keys offered by the text field, running an entry,
// sending, and inserting a saved prompt.
#include "api/Operation.h"
#include "api/PromptEndpoints.h"
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerView.h"
#include "shell/AppEnvironment.h"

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
    // Without entries there is no list to steer: every key keeps its ordinary effect, so a draft that
    // merely starts with "/" ("/usr/lib manque…") sends, moves its caret and passes Escape on.
    if (!active.isActive() || count == 0) {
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
    PromptEndpoints::PromptPatch patch;
    patch.used = true;
    PromptEndpoints::updatePrompt(m_environment.api(), prompt.id, patch, &m_environment.catalog(),
                                  [](const Result<void, APIError>&) {});
}

} // namespace parlane
