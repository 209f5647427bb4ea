/*
 * Shows one of four contents chosen from the chat and the report model, and keeps it current.
 * Signals from the model, the chat and the catalogue all lead to refresh(), which works out the
 * state again from scratch, so their order does not matter. Loads are started separately, by the
 * PanelReload or by retry(), and their results come back through the model's signals. When a
 * report is held, updateSections() gathers it with the chat's facts into one input for the
 * sections.
 */
#include "panels/ContextInspectorPanel.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "panels/ContextInspectorModel.h"
#include "panels/ContextSections.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"

#include <QScrollArea>

namespace parlane {

namespace {

QVariant optionalText(const std::optional<QString>& text) {
    // A missing text becomes an invalid QVariant, which keeps it distinct from an empty string in
    // the reload key.
    return text ? QVariant(*text) : QVariant();
}

// The newest assistant message on display: the live answer, else the last loaded one.
const Message* lastAnswer(const ChatViewModel& chat) {
    // The pointer returned looks into the chat's own data, not a copy, so it must be used before
    // the chat changes. A live message of another role is passed over and the loaded ones are
    // searched from the newest back.
    if (chat.live() && chat.live()->role == MessageRole::Assistant) {
        return &*chat.live();
    }
    const QList<Message>& messages = chat.messages();
    for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
        if (message->role == MessageRole::Assistant) {
            return &*message;
        }
    }
    return nullptr;
}

} // namespace

// m_catalog is declared before m_sections and so is initialised before ContextSections receives
// it. Keep that order in the class.
ContextInspectorPanel::ContextInspectorPanel(ChatViewModel& chat, ContextInspectorModel& model,
                                             QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_model(model)
    , m_catalog(chat.services().catalog)
    , m_states(*this,
               new PanelPlaceholder(QStringLiteral("gauge.with.dots.needle.33percent"),
                                    QStringLiteral("Nouvelle conversation"),
                                    QStringLiteral("Le contexte s'affichera après le premier message.")),
               QStringLiteral("Contexte indisponible"), [this] { retry(); })
    , m_scroll(new QScrollArea)
    , m_sections(new ContextSections(m_catalog)) {
    setObjectName(QStringLiteral("panel-inspector"));
    setAccessibleName(QStringLiteral("panel-inspector"));
    m_reload = new PanelReload(
        chat,
        [](const ChatViewModel& observed) {
            // The phase is reduced to idle or not, so a move between two busy phases leaves the
            // key equal and does not call for another load.
            return QVariantList{optionalText(observed.conversationId()),
                                optionalText(observed.settings().modelId), observed.messages().size(),
                                observed.phase() != GenerationPhase::Idle};
        },
        [this] {
            return m_model.load(m_chat.conversationId(), m_chat.settings().modelId, m_chat.services().api);
        },
        this);
    m_reload->followVisibility(this);

    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QString());
    m_sections->setAutoFillBackground(false);
    m_scroll->setWidget(m_sections);
    m_states.addPage(m_scroll);

    // The signals in one braced list must have the same pointer type, hence a loop for each
    // sender.
    for (auto signal : {&ContextInspectorModel::reportChanged, &ContextInspectorModel::isLoadingChanged,
                        &ContextInspectorModel::errorChanged}) {
        connect(&m_model, signal, this, &ContextInspectorPanel::refresh);
    }
    for (auto signal : {&ChatViewModel::conversationIdChanged, &ChatViewModel::conversationChanged,
                        &ChatViewModel::detailChanged, &ChatViewModel::messagesChanged,
                        &ChatViewModel::liveChanged, &ChatViewModel::phaseChanged}) {
        connect(&m_chat, signal, this, &ContextInspectorPanel::refresh);
    }
    for (auto signal :
         {&CatalogStore::catalogChanged, &CatalogStore::projectsChanged, &CatalogStore::settingsChanged}) {
        connect(&m_catalog, signal, this, [this] {
            // The count travels in the sections' input, so a catalogue change yields a different
            // input even when the report and the chat are unchanged.
            ++m_catalogRevision;
            refresh();
        });
    }
    // Sets the first state without waiting for a signal.
    refresh();
}

ContextInspectorPanel::~ContextInspectorPanel() = default;

PanelPlaceholder* ContextInspectorPanel::placeholder() const {
    return m_states.placeholder();
}

void ContextInspectorPanel::retry() {
    m_model.load(m_chat.conversationId(), m_chat.settings().modelId, m_chat.services().api);
}

void ContextInspectorPanel::refresh() {
    m_states.setLoading(m_model.isLoading() && !m_model.report());
    // The order of the tests matters. A missing conversation wins even if the model still holds a
    // report, and an error counts only without a report, so a failed reload leaves the previous
    // report on screen.
    if (!m_chat.conversationId()) {
        m_state = State::newConversation;
        m_states.showNewConversation();
    } else if (!m_model.report() && m_model.error()) {
        m_state = State::unavailable;
        m_states.showUnavailable(m_model.error());
    } else if (!m_model.report()) {
        m_state = State::waiting;
        m_states.showWaiting();
    } else {
        // The sections are filled before their page is shown, so it does not appear with the
        // previous content.
        updateSections();
        m_state = State::report;
        m_states.showPage(m_scroll);
    }
}

void ContextInspectorPanel::updateSections() {
    ContextSections::Input input;
    // A report must be held here, since the optional is dereferenced unchecked; refresh() calls
    // this only in its last branch.
    input.report = *m_model.report();
    input.chatBusy = m_chat.phase() != GenerationPhase::Idle;
    input.conversation = m_chat.conversation();
    if (const Message* answer = lastAnswer(m_chat)) {
        input.lastAnswer = LastAnswerSection::Facts::of(*answer);
    }
    // Until the detail is loaded, attachments and artifacts keep the input's default values.
    if (m_chat.detail()) {
        input.attachments = m_chat.detail()->attachments;
        input.artifacts = m_chat.detail()->artifacts;
    }
    input.catalogRevision = m_catalogRevision;
    m_sections->update(input);
}

} // namespace parlane
