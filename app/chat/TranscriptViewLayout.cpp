// TranscriptView: making, measuring, placing and releasing the rows' widgets.
#include "chat/ChatViewModel.h"
#include "chat/JumpToBottomButton.h"
#include "chat/MessageRow.h"
#include "chat/TranscriptStatusRow.h"
#include "chat/TranscriptView.h"
#include "services/AppEnvironment.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <climits>
#include <cmath>

namespace parlane {

namespace {

// Rows are made this far (in viewports) above and below the visible part, and released past the
// second distance, so that scrolling back and forth does not make the same rows again and again.
constexpr double makeDistance = 0.75;
constexpr double releaseDistance = 3;
// Measuring can move rows in or out of view; a few passes settle it.
constexpr int settlePasses = 6;
// Rows beyond the visible part are made from the event loop, one slice of about this long at a time
// (at least one row), so that opening a conversation or scrolling it never holds the GUI thread for
// rows the reader does not see yet.
constexpr std::chrono::milliseconds sliceBudget{6};

} // namespace

int TranscriptView::columnWidth() const {
    return std::max(0, std::min(maximumColumnWidth, viewport()->width() - 2 * sideMargin));
}

int TranscriptView::columnLeft() const {
    return (viewport()->width() - columnWidth()) / 2;
}

QWidget* TranscriptView::ensureWidget(int index) {
    const TranscriptItem& item = m_items[index];
    if (QWidget* widget = m_widgets.value(item.id)) {
        return widget;
    }
    QWidget* widget = nullptr;
    switch (item.kind) {
    case TranscriptItem::Kind::message:
    case TranscriptItem::Kind::live: {
        auto* row = new MessageRow(m_chat->services().catalog, m_env.toasts(), viewport());
        row->setInput(inputFor(item));
        // Measured as it will be drawn: the style's fonts and metrics first.
        row->ensurePolished();
        widget = row;
        break;
    }
    case TranscriptItem::Kind::pending:
        m_statusRow = new TranscriptStatusRow(viewport());
        widget = m_statusRow;
        updateStatusRow();
        break;
    case TranscriptItem::Kind::bottom:
        return nullptr;
    }
    m_widgets.insert(item.id, widget);
    m_heights.forget(item.id);
    return widget;
}

void TranscriptView::releaseWidget(const QString& id) {
    QWidget* widget = m_widgets.take(id);
    if (widget == nullptr) {
        return;
    }
    if (widget == m_statusRow) {
        m_statusRow = nullptr;
    }
    if (QVariantAnimation* entrance = m_entrances.take(widget)) {
        entrance->stop();
        entrance->deleteLater();
    }
    m_reflow.remove(widget);
    widget->hide();
    widget->deleteLater();
}

bool TranscriptView::measure(int index) {
    const QString& id = m_items[index].id;
    if (m_heights.isMeasured(id)) {
        return false;
    }
    if (m_items[index].kind == TranscriptItem::Kind::bottom) {
        return m_heights.setMeasured(id, bottomSpacerHeight);
    }
    QWidget* widget = m_widgets.value(id);
    if (widget == nullptr) {
        return false;
    }
    const int height =
        widget->hasHeightForWidth() ? widget->heightForWidth(columnWidth()) : widget->sizeHint().height();
    return m_heights.setMeasured(id, std::max(0, height));
}

void TranscriptView::layoutRows() {
    if (m_layingOut || !m_chat) {
        return;
    }
    m_layingOut = true;
    m_heights.setWidth(columnWidth());
    settleRows(0, nullptr);
    updateScrollRange();
    releaseFarWidgets();
    placeWidgets();
    startEntrances();
    m_layingOut = false;
    updateAtBottom();
    if (!m_readEstimates.isEmpty() || !nearRowsReady()) {
        schedulePrefetch();
    }
}

void TranscriptView::schedulePrefetch() {
    if (!m_prefetch.isActive() && !m_prefetchAfterFrame) {
        m_prefetch.start();
    }
}

QList<int> TranscriptView::rowsWithin(int margin) const {
    QList<int> rows;
    if (m_heights.count() == 0) {
        return rows;
    }
    const int value = verticalScrollBar()->value();
    const int viewportHeight = std::max(1, viewport()->height());
    const int first = m_heights.indexAt(value);
    const int last = m_heights.indexAt(value + viewportHeight);
    for (int index = first; index <= last; ++index) {
        rows.append(index);
    }
    if (margin <= 0) {
        return rows;
    }
    // Then outwards, the nearer of the next row below and the next row above first.
    const int lowest = m_heights.indexAt(value - margin);
    const int highest = m_heights.indexAt(value + viewportHeight + margin);
    int above = first - 1;
    int below = last + 1;
    while (above >= lowest || below <= highest) {
        const int gapAbove = above >= lowest ? value - m_heights.bottom(above) : INT_MAX;
        const int gapBelow = below <= highest ? m_heights.top(below) - (value + viewportHeight) : INT_MAX;
        rows.append(gapBelow <= gapAbove ? below++ : above--);
    }
    return rows;
}

bool TranscriptView::isReady(int index) const {
    const TranscriptItem& item = m_items[index];
    return m_heights.isMeasured(item.id) &&
           (item.kind == TranscriptItem::Kind::bottom || m_widgets.contains(item.id));
}

bool TranscriptView::isSettled() const {
    return !m_estimating && nearRowsReady();
}

bool TranscriptView::nearRowsReady() const {
    if (m_heights.count() == 0 || !m_chat) {
        return true;
    }
    const QList<int> rows = rowsWithin(int(viewport()->height() * makeDistance));
    return std::all_of(rows.cbegin(), rows.cend(), [this](int index) { return isReady(index); });
}

bool TranscriptView::settleRows(int margin, const QDeadlineTimer* deadline) {
    bool left = false;
    for (int pass = 0; pass < settlePasses && m_heights.count() > 0; ++pass) {
        const Anchor anchor = captureAnchor();
        bool changed = false;
        bool madeOne = false;
        left = false;
        for (const int index : rowsWithin(margin)) {
            if (isReady(index)) {
                continue;
            }
            if (deadline != nullptr && madeOne && deadline->hasExpired()) {
                left = true;
                break;
            }
            ensureWidget(index);
            changed = measure(index) || changed;
            madeOne = true;
        }
        keepReadersPlace(anchor);
        if (left || !changed) {
            break;
        }
    }
    return left;
}

void TranscriptView::prefetchRows() {
    if (m_layingOut || !m_chat || !isVisible()) {
        return;
    }
    m_layingOut = true;
    const QDeadlineTimer deadline(sliceBudget);
    if (!m_readEstimates.isEmpty()) {
        takeEstimates(std::exchange(m_readEstimates, {}));
        m_estimating = false;
        settleRows(0, nullptr); // rows may have come into view
        releaseFarWidgets();
    }
    const bool left = settleRows(int(viewport()->height() * makeDistance), &deadline);
    updateScrollRange();
    placeWidgets();
    startEntrances();
    m_layingOut = false;
    updateAtBottom();
    if (left || !nearRowsReady()) {
        schedulePrefetch();
    }
}

void TranscriptView::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    if (bar->maximum() != maximumValue()) {
        const bool was = std::exchange(m_layingOut, true);
        bar->setRange(0, maximumValue());
        m_layingOut = was;
    }
}

int TranscriptView::maximumValue() const {
    return std::max(0, m_heights.contentHeight(m_bottomInset) - viewport()->height());
}

void TranscriptView::shiftShownRows(int value) {
    // The row at the top of the view, when it is shown and standing still, tells how far every row
    // already shown moves (a scroll, the list following its growing end).
    if (m_heights.count() == 0) {
        return;
    }
    const int index = m_heights.indexAt(value);
    QWidget* reference = m_widgets.value(m_heights.idAt(index));
    if (reference == nullptr || reference->isHidden() || m_entrances.contains(reference) ||
        m_reflow.contains(reference)) {
        return;
    }
    const int shift = m_heights.top(index) - value - reference->y();
    if (shift != 0 && std::abs(shift) < viewport()->height()) {
        viewport()->scroll(0, shift);
    }
}

void TranscriptView::placeWidgets() {
    const int value = verticalScrollBar()->value();
    shiftShownRows(value);
    const int left = columnLeft();
    const int width = columnWidth();
    const qreal glide = m_reflowAnimation != nullptr ? 1 - m_reflowAnimation->currentValue().toReal() : 0;
    for (auto entry = m_widgets.cbegin(); entry != m_widgets.cend(); ++entry) {
        const int index = m_heights.indexOf(entry.key());
        if (index < 0) {
            continue;
        }
        QWidget* widget = entry.value();
        int top = m_heights.top(index) - value;
        if (const QVariantAnimation* entrance = m_entrances.value(widget)) {
            if (entrance->property("slide").toBool()) {
                top += int(entranceOffset * (1 - entrance->currentValue().toReal()));
            }
        }
        if (const auto moving = m_reflow.constFind(widget); moving != m_reflow.cend()) {
            top += int(std::lround(*moving * glide));
        }
        widget->setGeometry(left, top, width, m_heights.height(index));
        if (widget->isHidden()) {
            widget->show();
        }
    }
    // The jump button stands in its band under the rows, centred on them; the band holds the whole
    // button (its shadow and slide included), so it neither overlaps the rows nor is cut by the view.
    const QSize jump = m_jump->sizeHint();
    m_jump->setGeometry(viewport()->x() + (viewport()->width() - jump.width()) / 2, height() - jumpBandHeight(),
                        jump.width(), jump.height());
}

int TranscriptView::jumpBandHeight() const {
    return m_jump->sizeHint().height();
}

void TranscriptView::updateJumpBand() {
    // The band is there while the button is: it never covers a row, and it costs the rows no room
    // while the list is at its end.
    const int band = m_jump->isPresented() ? jumpBandHeight() : 0;
    if (band == m_jumpBand) {
        return;
    }
    m_jumpBand = band;
    setViewportMargins(0, 0, 0, band);
}

void TranscriptView::releaseFarWidgets() {
    const int value = verticalScrollBar()->value();
    const int height = viewport()->height();
    const int above = value - int(height * releaseDistance);
    const int below = value + height + int(height * releaseDistance);
    const QWidget* focus = QApplication::focusWidget();
    QStringList far;
    for (auto entry = m_widgets.cbegin(); entry != m_widgets.cend(); ++entry) {
        const int index = m_heights.indexOf(entry.key());
        // A row being worked in (an edited message) stays.
        if (focus != nullptr && entry.value()->isAncestorOf(focus)) {
            continue;
        }
        if (index < 0 || m_heights.bottom(index) < above || m_heights.top(index) > below) {
            far.append(entry.key());
        }
    }
    for (const QString& id : far) {
        releaseWidget(id);
    }
}

} // namespace parlane
