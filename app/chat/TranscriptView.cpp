#include "chat/TranscriptView.h"

#include "catalog/CatalogIdentity.h"
#include "chat/ChatViewModel.h"
#include "chat/JumpToBottomButton.h"
#include "chat/MessageRow.h"
#include "chat/TranscriptStatusRow.h"
#include "design/DesignTokens.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "services/AppEnvironment.h"

#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <optional>

namespace parlane {

TranscriptView::TranscriptView(ChatViewModel& chat, MessageActions actions, AppEnvironment& env,
                               QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_chat(&chat)
    , m_actions(std::move(actions))
    , m_env(env)
    , m_jump(new JumpToBottomButton(this))
    , m_highlightTimer(env.clock()) {
    setObjectName(QStringLiteral("transcript"));
    setAccessibleName(QStringLiteral("Conversation"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::ClickFocus); // the keyboard scrolls the list once it is clicked
    // The viewport paints its whole background itself: Qt then scrolls it by moving pixels.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&DesignTokens::shared(), &DesignTokens::changed, viewport(), qOverload<>(&QWidget::update));
    verticalScrollBar()->setSingleStep(24);
    m_prefetch.setSingleShot(true);
    // The rows near the view are made a slice at a time with a millisecond between slices: the thread
    // then waits in its event loop, so the work goes in short stretches, never one long run of them.
    m_prefetch.setInterval(std::chrono::milliseconds(1));
    connect(&m_prefetch, &QTimer::timeout, this, &TranscriptView::prefetchRows);
    connect(m_jump, &QAbstractButton::clicked, this, [this] { jumpToBottom(); });
    connect(&env.preferences(), &Preferences::showReasoningChanged, this, [this] {
        m_heights.forgetMeasurements();
        refreshInputs();
        layoutRows();
    });
    connectChat();
    rebuildItems();
    m_jump->setFollowing(chat.phase() != GenerationPhase::Idle);
}

TranscriptView::~TranscriptView() {
    if (m_shown) {
        saveReadingPosition();
    }
}

void TranscriptView::connectChat() {
    ChatViewModel* chat = m_chat.data();
    connect(chat, &ChatViewModel::messagesChanged, this, &TranscriptView::messagesChanged);
    connect(chat, &ChatViewModel::liveChanged, this, &TranscriptView::liveChanged);
    connect(chat, &ChatViewModel::phaseChanged, this, &TranscriptView::phaseChanged);
    connect(chat, &ChatViewModel::detailChanged, this, [this] {
        refreshInputs();
        layoutRows();
    });
    connect(chat, &ChatViewModel::settingsChanged, this, &TranscriptView::updateStatusRow);
    connect(chat, &ChatViewModel::scrollTargetChanged, this, &TranscriptView::scrollTargetChanged);
    connect(chat, &QObject::destroyed, this, [this] {
        for (const QString& id : m_widgets.keys()) {
            releaseWidget(id);
        }
        m_items.clear();
        m_readEstimates.clear();
        m_estimating = false;
        m_heights.setOrder({}, {});
        updateScrollRange();
    });
}

void TranscriptView::setBottomInset(int pixels) {
    if (pixels == m_bottomInset) {
        return;
    }
    m_bottomInset = pixels;
    layoutRows();
}

void TranscriptView::setActions(MessageActions actions) {
    m_actions = std::move(actions);
    refreshInputs();
    layoutRows();
}

void TranscriptView::transcriptFontSizeChanged() {
    for (QWidget* widget : std::as_const(m_widgets)) {
        if (auto* row = qobject_cast<MessageRow*>(widget)) {
            row->transcriptFontSizeChanged();
        }
    }
    rebuildItems();
    m_heights.forgetMeasurements();
    layoutRows();
}

void TranscriptView::paintEvent(QPaintEvent* event) {
    QPainter(viewport()).fillRect(event->rect(), DesignTokens::shared().color(ColorRole::bg));
}

// ---- following the chat ----

void TranscriptView::messagesChanged() {
    if (!m_chat) {
        return;
    }
    const int previousMessages = int(std::count_if(m_items.cbegin(), m_items.cend(), [](const auto& item) {
        return item.kind == TranscriptItem::Kind::message;
    }));
    const QList<Message>& messages = m_chat->messages();
    const bool countChanged = messages.size() != previousMessages;
    // A new message pulls the list to its end when the reader is there, or when it is the owner's.
    if (countChanged && !messages.isEmpty() && (m_atBottom || messages.last().role == MessageRole::User)) {
        followToBottom();
    }
    const Snapshot before = countChanged ? snapshot() : Snapshot();
    rebuildItems();
    refreshInputs();
    layoutRows();
    if (countChanged) {
        startReflow(before);
    }
}

void TranscriptView::liveChanged() {
    if (!m_chat) {
        return;
    }
    const std::optional<Message>& live = m_chat->live();
    if (live && m_atBottom) {
        followToBottom();
    }
    const bool listed = m_heights.indexOf(TranscriptItems::liveId) >= 0;
    if (live.has_value() != listed) {
        rebuildItems();
        refreshInputs();
    } else if (auto* row = qobject_cast<MessageRow*>(m_widgets.value(TranscriptItems::liveId))) {
        const int builds = row->buildCount();
        row->setInput(inputFor(m_items[m_heights.indexOf(TranscriptItems::liveId)]));
        if (row->buildCount() != builds) {
            m_heights.forget(TranscriptItems::liveId);
        }
    }
    if (live) {
        m_liveMessageId = live->id;
    }
    layoutRows();
}

void TranscriptView::phaseChanged() {
    if (!m_chat) {
        return;
    }
    m_jump->setFollowing(m_chat->phase() != GenerationPhase::Idle);
    rebuildItems();
    refreshInputs();
    updateStatusRow();
    layoutRows();
}

void TranscriptView::rebuildItems() {
    if (!m_chat) {
        return;
    }
    const QList<TranscriptItem> previous = m_items;
    m_items = TranscriptItems::build(m_chat->messages(), m_chat->live(), m_chat->phase());
    parkLiveRow();
    const QList<Carried> carried = carryOver(previous);
    QStringList ids;
    ids.reserve(m_items.size());
    for (const TranscriptItem& item : std::as_const(m_items)) {
        ids.append(item.id);
    }
    // New rows come in; not the first ones, nor those made while the view is away. A row is new when
    // the list did not hold its id (asked of the heights before they take the new order, row by row:
    // a long conversation's list is not copied into a set at every change).
    QStringList fresh;
    if (m_shown && !previous.isEmpty()) {
        for (const TranscriptItem& item : std::as_const(m_items)) {
            if (item.kind != TranscriptItem::Kind::bottom && m_heights.indexOf(item.id) < 0 &&
                std::none_of(carried.cbegin(), carried.cend(),
                             [&item](const Carried& row) { return row.id == item.id; })) {
                fresh.append(item.id);
            }
        }
    }
    // A view not shown yet has not been laid out: its width says nothing of the column's.
    const int width = m_shown && columnWidth() > 0 ? columnWidth() : maximumColumnWidth;
    const qreal fontSize = transcriptFontSize(this);
    // Many new rows (a long conversation opened) are guessed from their length now, and from their
    // text once a worker has read it.
    const bool rough = m_items.size() - m_heights.count() > estimatedAtOnce;
    QList<std::pair<int, int>> roughMessages;
    m_heights.setOrder(ids, [&](int index) {
        const TranscriptItem& item = m_items[index];
        if (rough && item.kind == TranscriptItem::Kind::message) {
            roughMessages.append({index, item.messageIndex});
            return TranscriptHeights::roughEstimate(m_chat->messages()[item.messageIndex], width, fontSize);
        }
        return estimate(index, width, fontSize);
    });
    if (!roughMessages.isEmpty()) {
        estimateInBackground(std::move(roughMessages), width, fontSize);
    }
    for (const Carried& row : carried) {
        m_heights.setEstimate(row.id, row.height);
    }
    for (const QString& id : m_widgets.keys()) {
        if (m_heights.indexOf(id) >= 0) {
            continue;
        }
        // A row seen going goes with its animation; one never shown, or in a view away, just goes.
        QWidget* widget = m_widgets.value(id);
        if (m_shown && !widget->isHidden()) {
            m_widgets.remove(id);
            if (widget == m_statusRow) {
                m_statusRow = nullptr;
            }
            leave(widget, id != TranscriptItems::pendingId);
        } else {
            releaseWidget(id);
        }
    }
    for (const QString& id : std::as_const(fresh)) {
        m_entering.insert(id);
    }
}

void TranscriptView::parkLiveRow() {
    const bool listed = std::any_of(m_items.cbegin(), m_items.cend(), [](const TranscriptItem& item) {
        return item.kind == TranscriptItem::Kind::live;
    });
    QWidget* live = m_widgets.value(TranscriptItems::liveId);
    if (listed || live == nullptr) {
        return;
    }
    // The answer leaves `live` before it is stored among the messages: its row waits for it until the
    // event loop turns, so the stored answer takes the row as it stands.
    releaseParkedRow();
    const int index = m_heights.indexOf(TranscriptItems::liveId);
    m_parkedLiveHeight = index >= 0 ? m_heights.height(index) : 0;
    m_parkedLive = m_widgets.take(TranscriptItems::liveId);
    QTimer::singleShot(0, this, &TranscriptView::releaseParkedRow);
}

void TranscriptView::releaseParkedRow() {
    // No stored answer took the row: it leaves as any row does.
    if (QWidget* parked = m_parkedLive.data()) {
        m_parkedLive = nullptr;
        if (m_shown && !parked->isHidden()) {
            leave(parked, true);
        } else {
            parked->deleteLater();
        }
    }
}

int TranscriptView::estimate(int index, int width, qreal fontSize) const {
    const TranscriptItem& item = m_items[index];
    switch (item.kind) {
    case TranscriptItem::Kind::message:
        return TranscriptHeights::estimate(m_chat->messages()[item.messageIndex], width, fontSize);
    case TranscriptItem::Kind::live:
        return TranscriptHeights::estimate(*m_chat->live(), width, fontSize);
    case TranscriptItem::Kind::pending:
        return 20;
    case TranscriptItem::Kind::bottom:
        break;
    }
    return bottomSpacerHeight;
}

void TranscriptView::estimateInBackground(QList<std::pair<int, int>> rows, int width, qreal fontSize) {
    using Estimates = QList<Estimate>;
    const quint64 generation = ++m_estimateGeneration;
    m_readEstimates.clear();
    m_estimating = true;
    auto* watcher = new QFutureWatcher<Estimates>(this);
    connect(watcher, &QFutureWatcher<Estimates>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == m_estimateGeneration) {
            m_readEstimates = watcher->result();
            schedulePrefetch();
        }
    });
    // The messages are shared values: the worker reads its own reference to them.
    watcher->setFuture(
        QtConcurrent::run([messages = m_chat->messages(), rows = std::move(rows), width, fontSize] {
            Estimates estimates;
            estimates.reserve(rows.size());
            for (const auto& [row, index] : rows) {
                const Message& message = messages[index];
                estimates.append({row, message.id, TranscriptHeights::estimate(message, width, fontSize)});
            }
            return estimates;
        }));
}

void TranscriptView::takeEstimates(const QList<Estimate>& estimates) {
    const Anchor anchor = captureAnchor();
    for (const Estimate& estimate : estimates) {
        m_heights.improveEstimate(estimate.id, estimate.height, estimate.row);
    }
    keepReadersPlace(anchor);
}

QList<TranscriptView::Carried> TranscriptView::carryOver(const QList<TranscriptItem>& previous) {
    // The ids now listed, made only when a row may have changed its id in place.
    std::optional<QSet<QString>> listed;
    const auto isListed = [this, &listed](const QString& id) {
        if (!listed) {
            listed.emplace();
            listed->reserve(m_items.size());
            for (const TranscriptItem& item : std::as_const(m_items)) {
                listed->insert(item.id);
            }
        }
        return listed->contains(id);
    };
    const QList<Message>& messages = m_chat->messages();
    QList<Carried> carried;
    for (const TranscriptItem& item : std::as_const(m_items)) {
        if (item.kind != TranscriptItem::Kind::message || m_widgets.contains(item.id) ||
            m_heights.indexOf(item.id) >= 0) {
            continue;
        }
        const Message& message = messages[item.messageIndex];
        if (m_parkedLive && message.role != MessageRole::User &&
            (message.id == m_liveMessageId || item.messageIndex == messages.size() - 1)) {
            m_widgets.insert(item.id, m_parkedLive);
            m_parkedLive = nullptr;
            carried.append({item.id, m_parkedLiveHeight});
            continue;
        }
        if (item.messageIndex >= previous.size()) {
            continue;
        }
        // The same place, a new id: the owner's message named by the server.
        const TranscriptItem& before = previous[item.messageIndex];
        const auto* row = qobject_cast<MessageRow*>(m_widgets.value(before.id));
        if (before.kind != TranscriptItem::Kind::message || row == nullptr || !row->input() ||
            row->input()->message.role != message.role || isListed(before.id)) {
            continue;
        }
        carried.append({item.id, m_heights.height(m_heights.indexOf(before.id))});
        m_widgets.insert(item.id, m_widgets.take(before.id));
    }
    return carried;
}

RowInput TranscriptView::inputFor(const TranscriptItem& item) const {
    RowInput input;
    input.showReasoning = m_env.preferences().showReasoning();
    input.actions = m_actions;
    if (item.kind == TranscriptItem::Kind::live) {
        input.message = *m_chat->live();
        input.versions = {input.message};
        input.isBusy = true;
        return input;
    }
    const Message& message = m_chat->messages()[item.messageIndex];
    input.message = message;
    input.versions = m_chat->versionsOf(message);
    input.isBusy = m_chat->phase() != GenerationPhase::Idle;
    input.highlighted = m_highlighted == message.id;
    input.isLast = TranscriptItems::lastId(m_chat->messages(), m_chat->live()) == message.id;
    return input;
}

void TranscriptView::refreshInputs() {
    if (!m_chat) {
        return;
    }
    for (auto entry = m_widgets.cbegin(); entry != m_widgets.cend(); ++entry) {
        auto* row = qobject_cast<MessageRow*>(entry.value());
        const int index = m_heights.indexOf(entry.key());
        if (row == nullptr || index < 0) {
            continue;
        }
        const int builds = row->buildCount();
        row->setInput(inputFor(m_items[index]));
        if (row->buildCount() != builds) {
            m_heights.forget(entry.key());
        }
    }
}

void TranscriptView::updateStatusRow() {
    if (m_statusRow == nullptr || !m_chat) {
        return;
    }
    m_statusRow->setIdentity(
        CatalogIdentity::identity(m_chat->services().catalog, m_chat->settings().modelId, true));
    m_statusRow->setPhase(m_chat->phase());
}

} // namespace parlane
