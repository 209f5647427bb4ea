/*
 * Shows a timeline of any length with only the rows near the viewport as widgets; day headers and
 * the closing note are painted directly. A new timeline goes through rebuildEntries, which makes
 * each event's lines, then layOut, which stacks entries in content coordinates, then placeRows,
 * which assigns widgets to the entries in reach. Scrolling, a new current event or new message ids
 * need only placeRows, and a change of width starts again at layOut. Lines, day openings and
 * heights are parallel to the events and must be rebuilt together.
 */
#include "panels/TimelineList.h"

#include "design/DesignTokens.h"
#include "design/Motion.h"
#include "panels/DayRow.h"
#include "panels/TimelineTexts.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace parlane {

namespace {

constexpr int noteSide = 16;
constexpr int noteTop = 12;
constexpr int noteBottom = 16;

QFont timelineListNoteFont() {
    return DesignTokens::uiFont(10.5);
}

} // namespace

TimelineList::TimelineList(const CatalogStore& catalog, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("timeline-list"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    connect(&DesignTokens::shared(), &DesignTokens::changed, viewport(), qOverload<>(&QWidget::update));
}

void TimelineList::setTimeline(const std::optional<ConversationTimeline>& timeline) {
    // Compares by value, so receiving an equal timeline again costs no rebuilding or measuring.
    if (timeline == m_timeline) {
        return;
    }
    m_timeline = timeline;
    rebuildEntries();
}

void TimelineList::setCurrent(std::optional<qsizetype> index) {
    if (index != m_current) {
        // Positions don't depend on the current event, but placeRows also hands every row in reach
        // its state afresh, which moves the highlight.
        m_current = index;
        placeRows();
    }
}

void TimelineList::setMessageIds(const QSet<QString>& ids) {
    if (ids != m_messageIds) {
        m_messageIds = ids;
        placeRows();
    }
}

void TimelineList::rebuildEntries() {
    m_lines.clear();
    // Cached heights belong to the old lines, so they go with them for all widths.
    m_heights.clear();
    m_opensDay.clear();
    if (m_timeline) {
        m_lines.reserve(m_timeline->events.size());
        // Lives for one rebuild only, so repeated models are looked up once here and no identity
        // is carried over to the next timeline.
        TimelineDetails::IdentityCache identities;
        // Read only: the events are shared with the model's timeline, and a write would copy them all.
        for (const TimelineEvent& event : std::as_const(m_timeline->events)) {
            m_lines.append(
                TimelineDetails::lines(event, m_catalog, event.conversationId.has_value(), &identities));
        }
        m_opensDay = TimelineTexts::dayOpenings(m_timeline->events);
    }
    m_laidOutWidth = -1;
    layOut();
}

// Measures all events once per width and keeps the result, so going back to an earlier width, as
// when the scroll bar comes and goes, measures nothing. The reference points into the hash: use it
// before another call can insert.
const QList<int>& TimelineList::heightsFor(int width) {
    auto found = m_heights.find(width);
    if (found == m_heights.end()) {
        ++m_measurements;
        QList<int> heights;
        heights.reserve(m_lines.size());
        for (const QList<TimelineDetailLine>& lines : std::as_const(m_lines)) {
            heights.append(TimelineRow::heightFor(lines, width));
        }
        found = m_heights.insert(width, std::move(heights));
    }
    return found.value();
}

int TimelineList::noteHeight(int width) const {
    if (!m_timeline || !m_timeline->note || m_timeline->note->isEmpty()) {
        return 0;
    }
    const QFontMetrics metrics(timelineListNoteFont());
    // The height of 100000 only leaves room for wrapping. At a width of 320 the text wraps within
    // 288, and a result 13 high gives 12 + 13 + 16 = 41 in all.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * noteSide), 100000),
                                              Qt::TextWordWrap, *m_timeline->note);
    return noteTop + bounds.height() + noteBottom;
}

void TimelineList::layOut() {
    const int width = viewport()->width();
    // Setting the range below can show or hide the scroll bar and so change the viewport's width;
    // resizeEvent compares with this value to know whether the layout still holds.
    m_laidOutWidth = width;
    m_entries.clear();
    int top = topInset;
    if (m_timeline) {
        const QList<int>& heights = heightsFor(width);
        // The most there can be: a day header for every event, plus the note.
        m_entries.reserve(m_timeline->events.size() * 2 + 1);
        for (qsizetype i = 0; i < m_timeline->events.size(); ++i) {
            if (m_opensDay[i]) {
                m_entries.append({Entry::Kind::day, i, top, DayRow::height()});
                top += DayRow::height();
            }
            m_entries.append({Entry::Kind::event, i, top, heights[i]});
            top += heights[i];
        }
        if (const int note = noteHeight(width); note > 0) {
            // The note belongs to no event, hence the index -1; code that reads an entry's event
            // must check its kind first.
            m_entries.append({Entry::Kind::note, -1, top, note});
            top += note;
        }
    }
    m_contentHeight = top;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Content shorter than the viewport would give a negative maximum, so the range stops at zero.
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    placeRows();
    viewport()->update();
}

// Finds the first entry that ends below `y`, by binary search, which works because entries are
// stacked in order without gaps. An entry at 100 with height 30 is found for 129, but 130 gives
// the next one. Past the last entry the result is the entry count, so callers check it before
// indexing.
qsizetype TimelineList::entryAt(int y) const {
    const auto found = std::partition_point(m_entries.begin(), m_entries.end(), [y](const Entry& entry) {
        return entry.top + entry.height <= y;
    });
    return found - m_entries.begin();
}

TimelineRow::State TimelineList::stateOf(const TimelineEvent& event) const {
    TimelineRow::State state;
    state.isCurrent = m_current && *m_current == event.index;
    state.isFirst = event.index == 0;
    // Relies on an event's index being its position in the list: of five events, the one with
    // index 4 is last.
    state.isLast = m_timeline && event.index + 1 == m_timeline->events.size();
    // An event without a message id is never reachable, whatever ids are known.
    state.reachable = event.messageId && m_messageIds.contains(*event.messageId);
    state.canOpenBranch = event.conversationId.has_value();
    return state;
}

void TimelineList::placeRows() {
    const int scroll = verticalScrollBar()->value();
    const int visible = viewport()->height();
    // Half a screen of rows above and below, so that a short scroll shows rows already built.
    const int from = scroll - visible / 2;
    // With a scroll of 1000 and a viewport of 600, rows are kept from 700 to 1900.
    const int to = scroll + visible + visible / 2;
    QHash<qsizetype, int> wanted; // event → entry
    for (qsizetype e = entryAt(std::max(0, from)); e < m_entries.size() && m_entries[e].top < to; ++e) {
        if (m_entries[e].kind == Entry::Kind::event) {
            wanted.insert(m_entries[e].event, int(e));
        }
    }
    // Rows out of reach are released before new ones are needed, so the loop below can reuse them
    // in the same pass and builds a widget only when none is spare.
    for (auto shown = m_shown.begin(); shown != m_shown.end();) {
        if (!wanted.contains(shown.key())) {
            shown.value()->hide();
            m_spare.append(shown.value());
            shown = m_shown.erase(shown);
        } else {
            ++shown;
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const Entry& entry = m_entries[it.value()];
        const TimelineEvent& event = std::as_const(m_timeline->events)[entry.event];
        TimelineRow* row = m_shown.value(entry.event);
        if (row == nullptr) {
            if (!m_spare.isEmpty()) {
                row = m_spare.takeLast();
            } else {
                row = new TimelineRow(m_catalog, viewport());
                m_rows.append(row);
                // Connected once, when the row is made. The handler asks the row for its event at
                // the time of the click, so a recycled row reports the event it shows now.
                connect(row, &QAbstractButton::clicked, this,
                        [this, row] { emit rowSelected(row->event().index); });
                connect(row, &TimelineRow::openBranchRequested, this,
                        [this, row] { emit openBranchRequested(row->event().index); });
            }
            m_shown.insert(entry.event, row);
        }
        // The lines were made for the event with its branch button when it has a conversation, as
        // `stateOf` says.
        row->setEvent(event, stateOf(event), m_lines[entry.event]);
        // Entries are in content coordinates and rows are children of the viewport, so the scroll
        // offset is subtracted.
        row->setGeometry(0, entry.top - scroll, viewport()->width(), entry.height);
        row->show();
    }
}

void TimelineList::centreOn(qsizetype index, bool animated) {
    const QRect target = eventRect(index);
    // An index with no event entry has a null rectangle, and the request is ignored.
    if (target.isNull()) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // A row at 1000 with height 80 has its centre at 1039, so a viewport of 600 scrolls to 739.
    // The clamp keeps rows near either end within the bar's range, where they can't be centred.
    const int value =
        std::clamp(target.center().y() - viewport()->height() / 2, bar->minimum(), bar->maximum());
    if (animated) {
        Motion::animate(bar, "value", value, springSmooth);
        return;
    }
    // An animation still running on the bar would write over the value set below, so it is stopped
    // first.
    for (QPropertyAnimation* running : bar->findChildren<QPropertyAnimation*>()) {
        if (running->propertyName() == "value") {
            running->stop();
        }
    }
    bar->setValue(value);
}

TimelineRow* TimelineList::rowFor(qsizetype index) const {
    // Null when the event is out of reach and has no widget; eventRect answers for those too.
    return m_shown.value(index);
}

QRect TimelineList::eventRect(qsizetype index) const {
    // Entries follow the events' order; a day header shares its event's index and comes first.
    const auto found = std::partition_point(m_entries.begin(), m_entries.end(), [index](const Entry& entry) {
        return entry.kind != Entry::Kind::note &&
               (entry.event < index || (entry.event == index && entry.kind == Entry::Kind::day));
    });
    // The search stops at the place where the index would be, which may hold the note, another
    // event or nothing, so the entry found is checked.
    if (found == m_entries.end() || found->kind != Entry::Kind::event || found->event != index) {
        return {};
    }
    return QRect(0, found->top, viewport()->width(), found->height);
}

int TimelineList::dayHeaderCount() const {
    return int(std::count(m_opensDay.begin(), m_opensDay.end(), true));
}

void TimelineList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Heights depend on the width alone. When only the height changes, the entries stay valid, and
    // the page step, the range and the rows in reach are enough.
    if (viewport()->width() != m_laidOutWidth) {
        layOut();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    placeRows();
}

void TimelineList::scrollContentsBy(int, int) {
    // Rows are moved one by one to their new places, while headers and the note aren't widgets and
    // need the repaint.
    placeRows();
    viewport()->update();
}

void TimelineList::paintEvent(QPaintEvent* event) {
    if (!m_timeline) {
        return;
    }
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int scroll = verticalScrollBar()->value();
    // Moves the exposed area into content coordinates, the ones entries are kept in.
    const QRect exposed = event->rect().translated(0, scroll);
    for (qsizetype e = entryAt(exposed.top());
         e < m_entries.size() && m_entries[e].top < exposed.bottom() + 1; ++e) {
        const Entry& entry = m_entries[e];
        const QRectF rect(0, entry.top - scroll, viewport()->width(), entry.height);
        if (entry.kind == Entry::Kind::day) {
            // Reads the event's time without a check, so dayOpenings must mark only events that
            // have one.
            DayRow::paint(painter, rect, *std::as_const(m_timeline->events)[entry.event].at);
        } else if (entry.kind == Entry::Kind::note) {
            painter.setFont(timelineListNoteFont());
            painter.setPen(DesignTokens::shared().color(ColorRole::muted));
            // Uses the same margins and font as noteHeight, so the text wraps as it was measured.
            painter.drawText(rect.adjusted(noteSide, noteTop, -noteSide, -noteBottom),
                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *m_timeline->note);
        }
    }
}

} // namespace parlane
