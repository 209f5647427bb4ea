// TranscriptView: the reader's place — following, the jump to the end, navigations with their
// highlight, and the reading position kept on the view model.
#include "api/Operation.h"
#include "chat/ChatViewModel.h"
#include "chat/JumpToBottomButton.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "design/Motion.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QVariantAnimation>

#include <algorithm>

namespace parlane {

namespace {

// A jump further than this many viewports lands that close first and animates the rest, so the
// animation shows movement without making every row on the way.
constexpr int animatedViewports = 2;

} // namespace

TranscriptView::Anchor TranscriptView::captureAnchor() const {
    if (m_heights.count() == 0) {
        return {};
    }
    const int value = verticalScrollBar()->value();
    const int index = m_heights.indexAt(value);
    return {m_heights.idAt(index), value - m_heights.top(index)};
}

void TranscriptView::restoreAnchor(const Anchor& anchor) {
    const int index = m_heights.indexOf(anchor.id);
    if (index < 0) {
        return;
    }
    setValueQuietly(std::clamp(m_heights.top(index) + anchor.offset, 0, maximumValue()));
}

void TranscriptView::keepReadersPlace(const Anchor& anchor) {
    updateScrollRange();
    if (m_pinnedToBottom) {
        setValueQuietly(maximumValue());
    } else {
        restoreAnchor(anchor);
    }
}

void TranscriptView::setValueQuietly(int value) {
    const bool was = std::exchange(m_layingOut, true);
    verticalScrollBar()->setValue(value);
    m_layingOut = was;
}

void TranscriptView::scrollContentsBy(int, int) {
    if (m_layingOut) {
        return;
    }
    // The reader (or an animation) moved the list: it stays at the end only when it is there.
    if (m_scrollAnimation == nullptr) {
        m_pinnedToBottom = verticalScrollBar()->value() >= maximumValue();
    }
    layoutRows();
}

void TranscriptView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}

bool TranscriptView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A row's content changed its size (an unfolded call, an opened editor…): measure the rows
        // that have widgets again; unchanged ones answer from their layout's cache.
        for (auto entry = m_widgets.cbegin(); entry != m_widgets.cend(); ++entry) {
            m_heights.forget(entry.key());
        }
        layoutRows();
        return true;
    case QEvent::Paint:
        // A slice due now would run straight on from this frame: it waits until the frame is painted
        // (the event posted here comes after it), and then its millisecond, so that the thread waits
        // in its event loop between the two.
        if (m_prefetch.isActive()) {
            m_prefetch.stop();
            m_prefetchAfterFrame = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_prefetchAfterFrame = false;
                    schedulePrefetch();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::Wheel:
        if (m_scrollAnimation != nullptr) {
            m_scrollAnimation->stop();
            m_scrollAnimation = nullptr;
        }
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TranscriptView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    m_shown = true;
    appear();
}

void TranscriptView::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    if (event->spontaneous() || !m_shown) {
        return;
    }
    saveReadingPosition();
    m_shown = false;
}

void TranscriptView::appear() {
    if (!m_chat) {
        return;
    }
    layoutRows();
    if (const std::optional<QString> target = m_chat->scrollTarget(); target && navigate(*target)) {
        return;
    }
    const std::optional<QString> saved = m_chat->savedScrollId();
    const int index = saved ? m_heights.indexOf(*saved) : -1;
    if (index < 0 || m_items[index].kind != TranscriptItem::Kind::message) {
        return;
    }
    // The saved row at the top; layoutRows keeps it there while the rows around it are measured.
    m_pinnedToBottom = false;
    updateScrollRange();
    setValueQuietly(std::min(m_heights.top(index), maximumValue()));
    layoutRows();
}

void TranscriptView::saveReadingPosition() {
    if (m_chat) {
        m_chat->setSavedScrollId(m_atBottom ? std::nullopt : firstVisibleMessageId());
    }
}

std::optional<QString> TranscriptView::firstVisibleMessageId() const {
    if (m_heights.count() == 0) {
        return std::nullopt;
    }
    const int value = verticalScrollBar()->value();
    const int end = value + viewport()->height();
    for (int index = m_heights.indexAt(value); index < m_heights.count() && m_heights.top(index) < end;
         ++index) {
        if (m_items[index].kind == TranscriptItem::Kind::message && m_heights.bottom(index) > value) {
            return m_items[index].id;
        }
    }
    return std::nullopt;
}

QRect TranscriptView::rowRect(const QString& id) const {
    const int index = m_heights.indexOf(id);
    if (index < 0) {
        return {};
    }
    return QRect(columnLeft(), m_heights.top(index) - verticalScrollBar()->value(), columnWidth(),
                 m_heights.height(index));
}

void TranscriptView::updateAtBottom() {
    const int value = verticalScrollBar()->value();
    const bool atBottom =
        value + viewport()->height() >= m_heights.contentHeight(m_bottomInset) - atBottomDistance;
    if (atBottom == m_atBottom) {
        return;
    }
    m_atBottom = atBottom;
    m_jump->setPresented(!atBottom);
    updateJumpBand();
}

void TranscriptView::followToBottom() {
    if (m_scrollAnimation != nullptr) {
        m_scrollAnimation->stop();
        m_scrollAnimation = nullptr;
    }
    m_pinnedToBottom = true;
}

void TranscriptView::jumpToBottom() {
    scrollToValue(maximumValue(), true);
    auto settle = [this] {
        m_pinnedToBottom = true;
        layoutRows();
    };
    if (m_scrollAnimation == nullptr) {
        settle();
    } else {
        connect(m_scrollAnimation, &QAbstractAnimation::finished, this, settle);
    }
}

void TranscriptView::scrollToValue(int value, bool animated) {
    QScrollBar* bar = verticalScrollBar();
    if (m_scrollAnimation != nullptr) {
        m_scrollAnimation->stop();
        m_scrollAnimation = nullptr;
    }
    m_pinnedToBottom = false;
    if (!animated) {
        setValueQuietly(value);
        layoutRows();
        return;
    }
    const int limit = animatedViewports * viewport()->height();
    if (std::abs(value - bar->value()) > limit) {
        setValueQuietly(value > bar->value() ? value - limit : value + limit);
        layoutRows();
    }
    QVariantAnimation* animation = Motion::animate(bar, "value", value, springSnappy);
    if (animation == nullptr) {
        return;
    }
    m_scrollAnimation = animation;
    connect(animation, &QAbstractAnimation::finished, this, [this, animation] {
        if (m_scrollAnimation == animation) {
            m_scrollAnimation = nullptr;
        }
    });
}

void TranscriptView::scrollTargetChanged() {
    if (!m_chat || !m_shown) {
        return;
    }
    if (const std::optional<QString> target = m_chat->scrollTarget()) {
        navigate(*target);
    }
}

bool TranscriptView::navigate(const QString& id) {
    const int index = m_heights.indexOf(id);
    if (index < 0 || m_items[index].kind != TranscriptItem::Kind::message) {
        return false;
    }
    // Settle the heights around the target first, so the animation ends where the row really is.
    const int viewportHeight = viewport()->height();
    const auto centred = [this, viewportHeight](int at) {
        return std::clamp(m_heights.top(at) + m_heights.height(at) / 2 - viewportHeight / 2, 0,
                          maximumValue());
    };
    for (int pass = 0; pass < 6; ++pass) {
        const int around = centred(index);
        const int first = m_heights.indexAt(around - animatedViewports * viewportHeight);
        const int last = m_heights.indexAt(around + viewportHeight + viewportHeight / 2);
        bool changed = false;
        for (int each = first; each <= last; ++each) {
            ensureWidget(each);
            changed = measure(each) || changed;
        }
        updateScrollRange();
        if (!changed) {
            break;
        }
    }
    const int target = centred(index);
    const bool animated = !DesignTokens::shared().reduceMotion() && isVisible();
    scrollToValue(target, animated);
    if (!animated) {
        // Leaving the end brings the jump button's band, which takes the lower part of the viewport (and
        // coming back to it gives it back): centre again in the viewport as it is now.
        const int again = std::clamp(
            m_heights.top(index) + m_heights.height(index) / 2 - viewport()->height() / 2, 0, maximumValue());
        if (again != verticalScrollBar()->value()) {
            scrollToValue(again, false);
        }
    }
    if (m_scrollAnimation != nullptr) {
        // Rows met on the way may still move the target a little: end exactly on it.
        connect(m_scrollAnimation, &QAbstractAnimation::finished, this, [this, id] {
            const int at = m_heights.indexOf(id);
            if (at >= 0) {
                setValueQuietly(
                    std::clamp(m_heights.top(at) + m_heights.height(at) / 2 - viewport()->height() / 2, 0,
                               maximumValue()));
                layoutRows();
            }
        });
    }
    setHighlighted(id);
    m_chat->setScrollTarget(std::nullopt);
    m_highlightTimer.start(highlightDuration, [this, id] {
        if (m_highlighted == id) {
            setHighlighted(std::nullopt);
        }
    });
    return true;
}

void TranscriptView::setHighlighted(std::optional<QString> id) {
    if (id == m_highlighted) {
        return;
    }
    m_highlighted = std::move(id);
    refreshInputs();
    layoutRows();
}

} // namespace parlane
