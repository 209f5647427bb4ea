// TranscriptView: making, measuring, placing and releasing the rows' widgets.
#include "chat/ChatViewModel.h"
#include "chat/JumpToBottomButton.h"
#include "chat/MessageRow.h"
#include "chat/TranscriptStatusRow.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/Motion.h"
#include "shell/AppEnvironment.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace parlane {

namespace {

// Rows are made this far (in viewports) above and below the visible part, and released past the
// second distance, so that scrolling back and forth does not make the same rows again and again.
constexpr double makeDistance = 0.75;
constexpr double releaseDistance = 3;
// Measuring can move rows in or out of view; a few passes settle it.
constexpr int settlePasses = 6;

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
    const int viewportHeight = std::max(1, viewport()->height());
    const int margin = int(viewportHeight * makeDistance);
    for (int pass = 0; pass < settlePasses && m_heights.count() > 0; ++pass) {
        const Anchor anchor = captureAnchor();
        const int value = verticalScrollBar()->value();
        const int first = m_heights.indexAt(value - margin);
        const int last = m_heights.indexAt(value + viewportHeight + margin);
        bool changed = false;
        for (int index = first; index <= last; ++index) {
            ensureWidget(index);
            changed = measure(index) || changed;
        }
        updateScrollRange();
        if (m_pinnedToBottom) {
            setValueQuietly(maximumValue());
        } else {
            restoreAnchor(anchor);
        }
        if (!changed) {
            break;
        }
    }
    updateScrollRange();
    releaseFarWidgets();
    placeWidgets();
    startEntrances();
    m_layingOut = false;
    updateAtBottom();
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

void TranscriptView::placeWidgets() {
    const int value = verticalScrollBar()->value();
    const int left = columnLeft();
    const int width = columnWidth();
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
        widget->setGeometry(left, top, width, m_heights.height(index));
        if (widget->isHidden()) {
            widget->show();
        }
    }
    const QSize jump = m_jump->sizeHint();
    const QMargins shadow = FloatSurface::shadowMargins(true);
    // The surface's lower edge sits bottomInset + 4 above the bottom of the transcript.
    const int surfaceBottom = viewport()->height() - m_bottomInset - 4;
    m_jump->setGeometry(viewport()->x() + (viewport()->width() - jump.width()) / 2,
                        viewport()->y() + surfaceBottom - jump.height() + shadow.bottom() +
                            JumpToBottomButton::slide,
                        jump.width(), jump.height());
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

void TranscriptView::startEntrances() {
    const QSet<QString> entering = std::exchange(m_entering, {});
    for (const QString& id : entering) {
        QWidget* widget = m_widgets.value(id);
        if (widget == nullptr || m_entrances.contains(widget)) {
            continue;
        }
        // Message rows come up from below as they fade in; the status row and reduced motion only fade.
        const bool slide = id != TranscriptItems::pendingId && !DesignTokens::shared().reduceMotion();
        const Animation chosen = Motion::resolve(slide ? springSnappy : fadeQuick);
        auto* effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        auto* entrance = new QVariantAnimation(this);
        entrance->setProperty("slide", slide);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        entrance->setDuration(chosen.durationMs());
        entrance->setEasingCurve(chosen.easingCurve());
        m_entrances.insert(widget, entrance);
        QPointer<QWidget> guarded = widget;
        connect(entrance, &QVariantAnimation::valueChanged, this,
                [this, guarded, effect](const QVariant& value) {
                    if (guarded) {
                        effect->setOpacity(value.toReal());
                        placeWidgets();
                    }
                });
        connect(entrance, &QVariantAnimation::finished, this, [this, guarded, entrance] {
            if (guarded) {
                m_entrances.remove(guarded);
                guarded->setGraphicsEffect(nullptr);
                placeWidgets();
            }
            entrance->deleteLater();
        });
        entrance->start();
    }
}

} // namespace parlane
