#include "panels/TimelinePanel.h"

#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "panels/ConversationReloadKey.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"
#include "panels/ReplayBar.h"
#include "panels/TimelineList.h"
#include "panels/TimelineModel.h"
#include "shell/WindowModel.h"

#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

const QString timelineSymbol = QStringLiteral("clock.arrow.circlepath");

} // namespace

TimelinePanel::TimelinePanel(ChatViewModel& chat, WindowModel& window, TimelineModel& model, QWidget* parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_window(&window)
    , m_model(model)
    , m_stack(new QStackedLayout(this))
    , m_newConversation(new PanelPlaceholder(timelineSymbol, QStringLiteral("Nouvelle conversation"),
                                             QStringLiteral("La chronologie se construit à partir des "
                                                            "événements enregistrés.")))
    , m_filler(new QWidget)
    , m_replayView(new QWidget)
    , m_bar(new ReplayBar(model))
    , m_list(new TimelineList(chat.services().catalog))
    , m_loadingLine(new PanelLoadingLine(false, this))
    , m_shownIndex(model.cursor().index) {
    setObjectName(QStringLiteral("panel-timeline"));
    setAccessibleName(QStringLiteral("panel-timeline"));
    m_reload = new PanelReload(
        chat, conversationReloadKey,
        [this] { return m_model.load(m_chat.conversationId(), m_chat.services().api); }, this);

    auto* column = new QVBoxLayout(m_replayView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(new Hairline(m_replayView));
    column->addWidget(m_list, 1);
    m_stack->addWidget(m_newConversation);
    m_stack->addWidget(m_filler);
    m_stack->addWidget(m_replayView);

    connect(m_list, &TimelineList::rowSelected, this, &TimelinePanel::select);
    connect(m_list, &TimelineList::openBranchRequested, this, &TimelinePanel::openBranch);
    for (auto signal : {&TimelineModel::timelineChanged, &TimelineModel::isLoadingChanged,
                        &TimelineModel::errorChanged, &TimelineModel::conversationIdChanged}) {
        connect(&m_model, signal, this, &TimelinePanel::refresh);
    }
    connect(&m_model, &TimelineModel::cursorChanged, this, &TimelinePanel::followCursor);
    connect(&m_chat, &ChatViewModel::conversationIdChanged, this, &TimelinePanel::refresh);
    connect(&m_chat, &ChatViewModel::messagesChanged, this, &TimelinePanel::messagesChanged);
    m_loadingLine->raise();
    messagesChanged();
    m_list->setCurrent(m_model.cursor().index);
    refresh();
}

TimelinePanel::~TimelinePanel() {
    m_model.pause();
}

PanelPlaceholder* TimelinePanel::placeholder() const {
    switch (m_state) {
    case State::newConversation:
        return m_newConversation;
    case State::empty:
        return m_empty;
    case State::unavailable:
        return m_unavailable;
    default:
        return nullptr;
    }
}

void TimelinePanel::retry() {
    m_model.load(m_chat.conversationId(), m_chat.services().api);
}

void TimelinePanel::select(qsizetype index) {
    m_model.jump(index);
    if (const TimelineEvent* event = m_model.eventAt(index)) {
        showInChat(*event);
    }
}

void TimelinePanel::showInChat(const TimelineEvent& event) {
    if (holdsMessage(event.messageId)) {
        m_chat.scrollTo(*event.messageId);
    }
}

bool TimelinePanel::holdsMessage(const std::optional<QString>& id) const {
    if (!id) {
        return false;
    }
    const QList<Message>& messages = m_chat.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&id](const Message& message) { return message.id == *id; });
}

void TimelinePanel::openBranch(qsizetype index) {
    const TimelineEvent* event = m_model.eventAt(index);
    if (event == nullptr || !event->conversationId) {
        return;
    }
    // Moving the window replaces the chat screen, this panel and the row that asked: after the click.
    QMetaObject::invokeMethod(
        m_window.data(),
        [window = m_window, id = *event->conversationId] {
            if (window != nullptr) {
                window->setDestination(Destination::chat(id));
            }
        },
        Qt::QueuedConnection);
}

void TimelinePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        m_reload->setActive(true);
    }
}

void TimelinePanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_reload->setActive(false);
        m_model.pause();
    }
}

void TimelinePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_loadingLine->setGeometry(0, 0, width(), PanelLoadingLine::stripHeight);
}

void TimelinePanel::messagesChanged() {
    QSet<QString> ids;
    for (const Message& message : m_chat.messages()) {
        ids.insert(message.id);
    }
    m_list->setMessageIds(ids);
}

void TimelinePanel::refresh() {
    const std::optional<ConversationTimeline>& timeline = m_model.timeline();
    m_loadingLine->setActive(m_model.isLoading() && !timeline);
    m_list->setTimeline(timeline);
    if (!m_chat.conversationId()) {
        showState(State::newConversation);
    } else if (timeline && timeline->events.isEmpty()) {
        if (m_empty == nullptr || m_emptyNote != timeline->note) {
            delete m_empty;
            m_emptyNote = timeline->note;
            m_empty = new PanelPlaceholder(timelineSymbol, QStringLiteral("Aucun événement enregistré"),
                                           timeline->note);
            m_stack->addWidget(m_empty);
        }
        showState(State::empty);
    } else if (timeline) {
        showState(State::events);
    } else if (m_model.error()) {
        if (m_unavailable == nullptr || m_unavailableText != m_model.error()) {
            delete m_unavailable;
            m_unavailableText = m_model.error();
            m_unavailable = new PanelPlaceholder(QStringLiteral("exclamationmark.triangle"),
                                                 QStringLiteral("Chronologie indisponible"), m_model.error(),
                                                 QStringLiteral("Réessayer"), [this] { retry(); });
            m_stack->addWidget(m_unavailable);
        }
        showState(State::unavailable);
    } else {
        showState(State::waiting);
    }
}

void TimelinePanel::showState(State state) {
    m_state = state;
    switch (state) {
    case State::newConversation:
        m_stack->setCurrentWidget(m_newConversation);
        break;
    case State::empty:
        m_stack->setCurrentWidget(m_empty);
        break;
    case State::unavailable:
        m_stack->setCurrentWidget(m_unavailable);
        break;
    case State::waiting:
        m_stack->setCurrentWidget(m_filler);
        break;
    case State::events:
        m_stack->setCurrentWidget(m_replayView);
        break;
    }
    m_loadingLine->raise();
}

void TimelinePanel::followCursor() {
    const std::optional<qsizetype> index = m_model.cursor().index;
    m_list->setCurrent(index);
    if (index == m_shownIndex) {
        return;
    }
    m_shownIndex = index;
    if (!index) {
        return;
    }
    m_list->centreOn(*index, !DesignTokens::shared().reduceMotion());
    if (const TimelineEvent* event = m_model.eventAt(*index)) {
        showInChat(*event);
    }
}

} // namespace parlane
