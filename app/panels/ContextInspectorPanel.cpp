#include "panels/ContextInspectorPanel.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "panels/ContextInspectorModel.h"
#include "panels/ContextSections.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"

#include <QScrollArea>
#include <QStackedLayout>

namespace parlane {

namespace {

QVariant optionalText(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

// The newest assistant message on display: the live answer, else the last loaded one.
const Message* lastAnswer(const ChatViewModel& chat) {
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

ContextInspectorPanel::ContextInspectorPanel(ChatViewModel& chat, ContextInspectorModel& model,
                                             QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_model(model)
    , m_catalog(chat.services().catalog)
    , m_stack(new QStackedLayout(this))
    , m_newConversation(new PanelPlaceholder(
          QStringLiteral("gauge.with.dots.needle.33percent"), QStringLiteral("Nouvelle conversation"),
          QStringLiteral("Le contexte s'affichera après le premier message.")))
    , m_filler(new QWidget)
    , m_scroll(new QScrollArea)
    , m_sections(new ContextSections(m_catalog))
    , m_loadingLine(new PanelLoadingLine(false, this)) {
    setObjectName(QStringLiteral("panel-inspector"));
    setAccessibleName(QStringLiteral("panel-inspector"));
    m_reload = new PanelReload(
        chat,
        [](const ChatViewModel& observed) {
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
    m_stack->addWidget(m_newConversation);
    m_stack->addWidget(m_filler);
    m_stack->addWidget(m_scroll);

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
            ++m_catalogRevision;
            refresh();
        });
    }
    m_loadingLine->raise();
    refresh();
}

ContextInspectorPanel::~ContextInspectorPanel() = default;

PanelPlaceholder* ContextInspectorPanel::placeholder() const {
    switch (m_state) {
    case State::newConversation:
        return m_newConversation;
    case State::unavailable:
        return m_unavailable;
    default:
        return nullptr;
    }
}

void ContextInspectorPanel::retry() {
    m_model.load(m_chat.conversationId(), m_chat.settings().modelId, m_chat.services().api);
}

void ContextInspectorPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_loadingLine->setGeometry(0, 0, width(), PanelLoadingLine::stripHeight);
}

void ContextInspectorPanel::refresh() {
    m_loadingLine->setActive(m_model.isLoading() && !m_model.report());
    if (!m_chat.conversationId()) {
        showState(State::newConversation);
    } else if (!m_model.report() && m_model.error()) {
        if (m_unavailable == nullptr || m_unavailableText != m_model.error()) {
            delete m_unavailable;
            m_unavailableText = m_model.error();
            m_unavailable = new PanelPlaceholder(QStringLiteral("exclamationmark.triangle"),
                                                 QStringLiteral("Contexte indisponible"), m_model.error(),
                                                 QStringLiteral("Réessayer"), [this] { retry(); });
            m_stack->addWidget(m_unavailable);
        }
        showState(State::unavailable);
    } else if (!m_model.report()) {
        showState(State::waiting);
    } else {
        updateSections();
        showState(State::report);
    }
}

void ContextInspectorPanel::showState(State state) {
    m_state = state;
    switch (state) {
    case State::newConversation:
        m_stack->setCurrentWidget(m_newConversation);
        break;
    case State::unavailable:
        m_stack->setCurrentWidget(m_unavailable);
        break;
    case State::waiting:
        m_stack->setCurrentWidget(m_filler);
        break;
    case State::report:
        m_stack->setCurrentWidget(m_scroll);
        break;
    }
    m_loadingLine->raise();
}

void ContextInspectorPanel::updateSections() {
    ContextSections::Input input;
    input.report = *m_model.report();
    input.chatBusy = m_chat.phase() != GenerationPhase::Idle;
    input.conversation = m_chat.conversation();
    if (const Message* answer = lastAnswer(m_chat)) {
        input.lastAnswer = LastAnswerSection::Facts::of(*answer);
    }
    if (m_chat.detail()) {
        input.attachments = m_chat.detail()->attachments;
        input.artifacts = m_chat.detail()->artifacts;
    }
    input.catalogRevision = m_catalogRevision;
    m_sections->update(input);
}

} // namespace parlane
