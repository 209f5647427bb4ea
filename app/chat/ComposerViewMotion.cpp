// The composer's moving parts: the text field's height spring, and the pending attachments' chips and
// strip coming and going.
#include "api/Operation.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerTextView.h"
#include "chat/ComposerView.h"
#include "chat/PendingChip.h"
#include "design/Motion.h"
#include "design/Transition.h"

#include <QHBoxLayout>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr int composerViewMotionStripBottomPadding = 8;

// A chip fades in growing from 90 % about its centre, and goes the same way.
constexpr Transition chipTransition{springSmooth, QPointF(), 0.9};

// The strip slides in from its bottom edge as it opens, fading in, and back out as it closes.
Transition stripTransition(qreal height) {
    return Transition{springSmooth, QPointF(0, height), 1, QPointF(0.5, 0.5), true};
}

bool onScreen(const QWidget* widget) {
    return widget->isVisible() && widget->window()->isVisible();
}

} // namespace

void ComposerView::followTextHeight() {
    setTextHeight(m_text->displayHeight());
    connect(m_text, &ComposerTextView::contentHeightChanged, this, [this] {
        const qreal target = m_text->displayHeight();
        if (!onScreen(this) || Motion::animate(this, "textHeight", target, springSmooth) == nullptr) {
            setTextHeight(target);
        }
    });
}

void ComposerView::setTextHeight(qreal height) {
    m_textHeight = height;
    m_text->setFixedHeight(int(std::lround(height)));
}

void ComposerView::setStripHeight(qreal height) {
    m_stripHeight = height;
    m_pendingStrip->setFixedHeight(int(std::lround(height)));
}

PendingChip* ComposerView::makeChip(const PendingAttachment& item) {
    return new PendingChip(
        item,
        [this, id = item.id] {
            if (!m_chat) {
                return;
            }
            for (const PendingAttachment& entry : m_chat->pending()) {
                if (entry.id == id) {
                    m_attachments.removePending(entry);
                    return;
                }
            }
        },
        m_pendingStrip->widget());
}

void ComposerView::refreshPending() {
    if (!m_chat) {
        return;
    }
    // A chip stays with its entry: updated in place while the entry stays, coming in with a new entry
    // and going with a removed one.
    const QList<PendingAttachment>& pending = m_chat->pending();
    QList<PendingChip*> unused = m_chips;
    QList<PendingChip*> chips;
    QList<PendingChip*> arriving;
    for (const PendingAttachment& item : pending) {
        const auto same = std::find_if(unused.begin(), unused.end(),
                                       [&item](const PendingChip* chip) { return chip->item().id == item.id; });
        if (same != unused.end()) {
            (*same)->setItem(item);
            chips.append(*same);
            unused.erase(same);
        } else {
            chips.append(makeChip(item));
            arriving.append(chips.last());
        }
    }
    for (PendingChip* chip : std::as_const(unused)) {
        chipTransition.leave(chip);
        m_chipRow->removeWidget(chip);
        chip->deleteLater();
    }
    for (qsizetype at = 0; at < chips.size(); ++at) {
        m_chipRow->removeWidget(chips[at]);
        m_chipRow->insertWidget(int(at), chips[at], 0, Qt::AlignVCenter);
    }
    m_chips = chips;

    int chipHeight = 0;
    for (PendingChip* chip : std::as_const(m_chips)) {
        chipHeight = std::max(chipHeight, chip->sizeHint().height());
    }
    // The strip keeps its own padding below the chips, and opens and closes with a spring.
    const qreal height = m_chips.isEmpty() ? 0 : chipHeight + composerViewMotionStripBottomPadding;
    const bool opening = m_pendingStrip->isHidden() && !m_chips.isEmpty();
    if (opening) {
        setStripHeight(0);
        stripTransition(height).enter(m_pendingStrip);
    } else if (m_chips.isEmpty()) {
        stripTransition(m_stripHeight).leaveInPlace(m_pendingStrip);
    }
    if (!onScreen(m_pendingStrip) || Motion::animate(this, "stripHeight", height, springSmooth) == nullptr) {
        setStripHeight(height);
    }
    for (PendingChip* chip : std::as_const(arriving)) {
        // Chips of a strip that opens come in with it; another comes in by itself (its transition shows it:
        // one already shown would be taken as in place).
        if (opening) {
            chip->show();
        } else {
            chipTransition.enter(chip);
        }
    }
}

} // namespace parlane
