/*
 * Hosts the event list and replay bar of one chat, and keeps them in step with two objects it only
 * holds by reference, the chat and the timeline model. Loads go through the reload helper or
 * retry() into the model, and the model's signals come back to refresh(), which picks the page to
 * show. A click on a row goes to select(), which moves the model's cursor; cursor changes, from a
 * click or the replay, reach followCursor(), which scrolls both the list and the transcript.
 * Loading and replay are tied to visibility by the show and hide events.
 */
#include "panels/TimelinePanel.h"

#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "panels/ConversationReloadKey.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"
#include "panels/ReplayBar.h"
#include "panels/TimelineList.h"
#include "panels/TimelineModel.h"
#include "shell/WindowModel.h"

#include <QShowEvent>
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
    , m_states(*this,
               new PanelPlaceholder(timelineSymbol, QStringLiteral("Nouvelle conversation"),
                                    QStringLiteral("La chronologie se construit à partir des "
                                                   "événements enregistrés.")),
               QStringLiteral("Chronologie indisponible"), [this] { retry(); })
    , m_replayView(new QWidget)
    , m_bar(new ReplayBar(model))
    , m_list(new TimelineList(chat.services().catalog))
    , m_shownIndex(model.cursor().index) {
    setObjectName(QStringLiteral("panel-timeline"));
    setAccessibleName(QStringLiteral("panel-timeline"));
    // The callback reads the conversation id when a load starts, so a reload after a change of
    // chat asks for the new one. The helper is switched on in showEvent() and off in hideEvent().
    m_reload = new PanelReload(
        chat, conversationReloadKey,
        [this] { return m_model.load(m_chat.conversationId(), m_chat.services().api); }, this);

    auto* column = new QVBoxLayout(m_replayView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(new Hairline(m_replayView));
    column->addWidget(m_list, 1);
    m_states.addPage(m_replayView);

    connect(m_list, &TimelineList::rowSelected, this, &TimelinePanel::select);
    connect(m_list, &TimelineList::openBranchRequested, this, &TimelinePanel::openBranch);
    for (auto signal : {&TimelineModel::timelineChanged, &TimelineModel::isLoadingChanged,
                        &TimelineModel::errorChanged, &TimelineModel::conversationIdChanged}) {
        connect(&m_model, signal, this, &TimelinePanel::refresh);
    }
    connect(&m_model, &TimelineModel::cursorChanged, this, &TimelinePanel::followCursor);
    connect(&m_chat, &ChatViewModel::conversationIdChanged, this, &TimelinePanel::refresh);
    connect(&m_chat, &ChatViewModel::messagesChanged, this, &TimelinePanel::messagesChanged);
    // The message ids go in before refresh() hands over the timeline, so the first rows already
    // know which events are reachable.
    messagesChanged();
    m_list->setCurrent(m_model.cursor().index);
    refresh();
}

TimelinePanel::~TimelinePanel() {
    m_model.pause();
}

PanelPlaceholder* TimelinePanel::placeholder() const {
    return m_states.placeholder();
}

void TimelinePanel::retry() {
    m_model.load(m_chat.conversationId(), m_chat.services().api);
}

// When the jump changes the cursor, followCursor() also scrolls the transcript. The call here
// covers a click on the event that is already current, where followCursor() returns early.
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
    // Spontaneous events come from the window system, such as minimising the window; they neither
    // stop nor restart anything.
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

void TimelinePanel::messagesChanged() {
    QSet<QString> ids;
    for (const Message& message : m_chat.messages()) {
        ids.insert(message.id);
    }
    m_list->setMessageIds(ids);
}

void TimelinePanel::refresh() {
    const std::optional<ConversationTimeline>& timeline = m_model.timeline();
    m_states.setLoading(m_model.isLoading() && !timeline);
    m_list->setTimeline(timeline);
    // The order of the tests matters. A chat without a conversation wins over a timeline the model
    // may still hold, and a held timeline wins over an error, so a failed reload leaves the events
    // on screen.
    if (!m_chat.conversationId()) {
        m_state = State::newConversation;
        m_states.showNewConversation();
    } else if (timeline && timeline->events.isEmpty()) {
        m_state = State::empty;
        m_states.showNotice(timelineSymbol, QStringLiteral("Aucun événement enregistré"), timeline->note);
    } else if (timeline) {
        m_state = State::events;
        m_states.showPage(m_replayView);
    } else if (m_model.error()) {
        m_state = State::unavailable;
        m_states.showUnavailable(m_model.error());
    } else {
        m_state = State::waiting;
        m_states.showWaiting();
    }
}

void TimelinePanel::followCursor() {
    const std::optional<qsizetype> index = m_model.cursor().index;
    m_list->setCurrent(index);
    if (index == m_shownIndex) {
        return;
    }
    // Stored before the test for none, so that going from event 4 to none and back to 4 scrolls
    // again.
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
