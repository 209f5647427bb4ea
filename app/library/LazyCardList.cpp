/*
 * Shows a long column of cards while creating widgets just for the rows near the visible part. Row
 * tops are prefix sums of measured or estimated heights, and they drive the scroll range and every
 * card's position. Setting rows, scrolling, resizing and a card's own layout request all end in
 * layoutCards, which creates, measures, releases and places cards. Heights are remembered by id,
 * cards by row index, so new rows drop the cards but not the heights.
 */
#include "library/LazyCardList.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace parlane {

LazyCardList::LazyCardList(int estimatedHeight, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_estimate(estimatedHeight) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Even with no rows there is one top, so contentHeight gives 16 + 16 = 32.
    m_tops = {margin};
}

void LazyCardList::setRows(const QStringList& ids, Factory factory) {
    // The map is emptied first and the old cards go to the keeper before layoutCards runs, so the
    // new factory can hand them out again.
    const QHash<qsizetype, QPointer<QWidget>> previous = std::exchange(m_cards, {});
    for (const QPointer<QWidget>& card : previous) {
        if (card) {
            discard(card);
        }
    }
    m_ids = ids;
    m_factory = std::move(factory);
    recomputeTops();
    layoutCards();
}

QWidget* LazyCardList::card(qsizetype index) const {
    return m_cards.value(index).data();
}

QList<QWidget*> LazyCardList::cards() const {
    QList<qsizetype> indexes = m_cards.keys();
    std::sort(indexes.begin(), indexes.end());
    QList<QWidget*> shown;
    for (const qsizetype index : indexes) {
        if (QWidget* widget = m_cards.value(index)) {
            shown.append(widget);
        }
    }
    return shown;
}

int LazyCardList::columnWidth() const {
    return std::max(0, std::min(maximumColumnWidth, viewport()->width() - 2 * margin));
}

int LazyCardList::contentHeight() const {
    return m_tops.isEmpty() ? 0 : m_tops.last() + margin;
}

int LazyCardList::heightOf(qsizetype index) const {
    return m_heights.value(m_ids[index], m_estimate);
}

int LazyCardList::topOf(qsizetype index) const {
    return m_tops[index];
}

// The extra last entry is the bottom of the last row. Two rows of 100 give tops 16 and 126 and an
// end of 226, as no spacing follows the last row; contentHeight is then 242. The tops are complete
// before the scroll range changes, because a smaller range can move the scroll value and call
// layoutCards.
void LazyCardList::recomputeTops() {
    m_tops.resize(m_ids.size() + 1);
    int top = margin;
    for (qsizetype index = 0; index < m_ids.size(); ++index) {
        m_tops[index] = top;
        top += heightOf(index) + (index + 1 < m_ids.size() ? spacing : 0);
    }
    m_tops[m_ids.size()] = top;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
}

void LazyCardList::release(qsizetype index) {
    QPointer<QWidget> widget = m_cards.take(index);
    // A card that holds the keyboard focus, itself or through a child, goes back into the map, so
    // scrolling far away does not interrupt typing in it.
    if (widget && !widget->hasFocus() && !widget->isAncestorOf(QApplication::focusWidget())) {
        discard(widget);
    } else if (widget) {
        m_cards.insert(index, widget);
    }
}

void LazyCardList::discard(QWidget* card) {
    card->hide();
    if (!m_keeper || !m_keeper(card)) {
        card->deleteLater();
    }
}

void LazyCardList::layoutCards() {
    // Changing the scroll range below can scroll the view and call this method again; the flag
    // makes that inner call return at once.
    if (m_laying || !m_factory) {
        return;
    }
    m_laying = true;
    const int width = columnWidth();
    // Heights hold for one column width only. The initial -1 never equals a real width, so the
    // first layout always takes this branch.
    if (width != m_measuredWidth) {
        m_heights.clear();
        m_measuredWidth = width;
        recomputeTops();
    }
    const int viewHeight = std::max(1, viewport()->height());
    // A few passes: measuring a card can move the ones after it into or out of reach.
    for (int pass = 0; pass < 4; ++pass) {
        const int scroll = verticalScrollBar()->value();
        // With a viewport of 400 scrolled to 1000, rows touching 700 to 1700 get a card.
        const int reachTop = scroll - viewHeight * 3 / 4;
        const int reachBottom = scroll + viewHeight + viewHeight * 3 / 4;
        bool changed = false;
        for (qsizetype index = 0; index < m_ids.size(); ++index) {
            const int top = topOf(index);
            const int bottom = top + heightOf(index);
            if (bottom < reachTop || top > reachBottom) {
                continue;
            }
            if (!m_cards.value(index)) {
                QWidget* widget = m_factory(index, viewport());
                m_cards.insert(index, widget);
                widget->ensurePolished();
            }
            QWidget* widget = m_cards.value(index);
            const int measured =
                widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
            // A first measurement equal to the estimate is stored but moves nothing, so it does
            // not cost another pass.
            if (measured != heightOf(index) || !m_heights.contains(m_ids[index])) {
                changed = changed || measured != heightOf(index);
                m_heights.insert(m_ids[index], measured);
            }
        }
        if (!changed) {
            break;
        }
        recomputeTops();
    }
    const int scroll = verticalScrollBar()->value();
    const int left = (viewport()->width() - width) / 2;
    const QList<qsizetype> existing = m_cards.keys();
    for (const qsizetype index : existing) {
        const int top = topOf(index);
        // Cards are released much farther out than they are made, so small scrolls back and forth
        // do not destroy and rebuild them. With a viewport of 400 scrolled to 2000, a card goes
        // when it ends above 800 or starts below 3600.
        if (top + heightOf(index) < scroll - 3 * viewHeight || top > scroll + 4 * viewHeight) {
            release(index);
            continue;
        }
        if (QWidget* widget = m_cards.value(index)) {
            widget->setGeometry(left, top - scroll, width, heightOf(index));
            widget->show();
        }
    }
    m_laying = false;
}

void LazyCardList::ensureVisible(qsizetype index) {
    if (index < 0 || index >= m_ids.size()) {
        return;
    }
    const int top = topOf(index);
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) {
        bar->setValue(top - margin);
    } else if (top + heightOf(index) > bar->value() + viewport()->height()) {
        bar->setValue(top + heightOf(index) + margin - viewport()->height());
    }
    // Needed when the row was already visible: the bar then does not move and no scroll triggers a
    // layout.
    layoutCards();
}

void LazyCardList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    recomputeTops();
    layoutCards();
}

// The deltas are ignored because layoutCards places each card from the absolute scroll value.
void LazyCardList::scrollContentsBy(int, int) {
    layoutCards();
}

bool LazyCardList::viewportEvent(QEvent* event) {
    // A card whose content changed size asks its parent, the viewport, for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        layoutCards();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace parlane
