// TranscriptView: rows coming in, going out, and gliding to their new places when the list changes.
// Every animation is chosen through Motion, so reduced motion turns slides into fades and the glide
// into the short ease-out.
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "design/ExposedOpacityEffect.h"
#include "design/Motion.h"

#include <QScrollBar>
#include <QVariantAnimation>

#include <cmath>
#include <memory>

namespace parlane {

// Takes the whole set of entering ids at once, so an id with no widget yet is dropped and its row
// later appears without an entrance. It runs after the rows are placed, because only then do the
// new widgets exist.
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
        auto* effect = new ExposedOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        auto* entrance = new QVariantAnimation(this);
        // placeWidgets reads this property and the animation's current value to offset the row: at
        // 0.25 a sliding row still stands three quarters of entranceOffset below its place.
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
                // Out of the map first, so that the placeWidgets below adds no more entrance
                // offset. Clearing the effect also deletes it, since the widget owns it.
                m_entrances.remove(guarded);
                guarded->setGraphicsEffect(nullptr);
                placeWidgets();
            }
            entrance->deleteLater();
        });
        entrance->start();
    }
}

// Fades a widget out, then hides and deletes it. The widget is tracked in m_leaving from here on,
// but m_widgets is not touched: while an entry there still points to it, placeWidgets keeps
// setting its geometry and overrides the slide.
void TranscriptView::leave(QWidget* widget, bool slide) {
    // A row still coming in leaves from the opacity it had reached.
    qreal opacity = 1;
    if (QVariantAnimation* entrance = m_entrances.take(widget)) {
        opacity = entrance->currentValue().toReal();
        // Stopping early does not emit finished, so the animation is deleted by hand here. It must
        // stop before the new effect is set below, which deletes the one its ticks write to.
        entrance->stop();
        entrance->deleteLater();
    }
    m_reflow.remove(widget);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool moves = slide && !DesignTokens::shared().reduceMotion();
    const Animation chosen = Motion::resolve(moves ? springSnappy : fadeQuick);
    auto* effect = new ExposedOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
    auto* exit = new QVariantAnimation(this);
    exit->setStartValue(0.0);
    exit->setEndValue(1.0);
    exit->setDuration(chosen.durationMs());
    exit->setEasingCurve(chosen.easingCurve());
    m_leaving.insert(widget, exit);
    // The slide is applied as a move from wherever the row stands now: a scroll meanwhile moves it too.
    auto applied = std::make_shared<int>(0);
    QPointer<QWidget> guarded = widget;
    connect(exit, &QVariantAnimation::valueChanged, this,
            [guarded, effect, opacity, moves, applied](const QVariant& value) {
                if (!guarded) {
                    return;
                }
                const qreal progress = value.toReal();
                // Scaled from the starting opacity: a row caught at 0.4 is at 0.2 halfway through.
                effect->setOpacity(opacity * (1 - progress));
                if (moves) {
                    const int offset = int(std::lround(entranceOffset * progress));
                    // Only the difference from the last tick is moved: offsets of 5 and then 8
                    // move the row by 3 the second time.
                    guarded->move(guarded->x(), guarded->y() + offset - *applied);
                    *applied = offset;
                }
            });
    connect(exit, &QVariantAnimation::finished, this, [this, widget, guarded, exit] {
        // The raw pointer serves only as a key here, so the entry goes even when the widget has
        // already been destroyed.
        m_leaving.remove(widget);
        if (guarded) {
            guarded->hide();
            guarded->deleteLater();
        }
        exit->deleteLater();
    });
    exit->start();
}

// Has to be taken before the list changes. The tops are the widgets' actual positions in the
// viewport, including any glide or entrance under way, so a following reflow starts from what the
// reader sees. Hidden widgets are left out.
TranscriptView::Snapshot TranscriptView::snapshot() const {
    Snapshot before;
    before.ids.reserve(m_items.size());
    for (const TranscriptItem& item : m_items) {
        before.ids.append(item.id);
    }
    for (auto entry = m_widgets.cbegin(); entry != m_widgets.cend(); ++entry) {
        if (!entry.value()->isHidden()) {
            before.tops.insert(entry.key(), entry.value()->y());
        }
    }
    return before;
}

// Expects m_items, m_heights and the scroll value to describe the new list already, with only the
// snapshot holding the old one. When no row has to move, a glide already running is left to
// finish.
void TranscriptView::startReflow(const Snapshot& before) {
    if (!m_shown || before.tops.isEmpty()) {
        return;
    }
    // Rows before the first change keep their places in the list (what moves them on screen is the
    // scroll, which is not animated); those after it glide from where they stood.
    qsizetype firstChange = 0;
    while (firstChange < before.ids.size() && firstChange < m_items.size() &&
           before.ids[firstChange] == m_items[firstChange].id) {
        ++firstChange;
    }
    const int value = verticalScrollBar()->value();
    QHash<QWidget*, int> moving;
    for (qsizetype index = firstChange; index < m_items.size(); ++index) {
        const QString& id = m_items[index].id;
        QWidget* widget = m_widgets.value(id);
        const auto stood = before.tops.constFind(id);
        if (widget == nullptr || stood == before.tops.cend() || m_entrances.contains(widget)) {
            continue;
        }
        // Old position minus new one, both in viewport coordinates. A row that stood at 300 and
        // now has top 1000 under a scroll value of 800 belongs at 200, so it starts 100 lower and
        // glides up.
        const int distance = *stood - (m_heights.top(int(index)) - value);
        if (distance != 0) {
            moving.insert(widget, distance);
        }
    }
    if (moving.isEmpty()) {
        return;
    }
    if (m_reflowAnimation != nullptr) {
        // A stopped glide does not emit finished, so it is deleted here. Its offsets can be
        // replaced outright, as the new ones were measured from the positions it had reached.
        m_reflowAnimation->stop();
        m_reflowAnimation->deleteLater();
    }
    m_reflow = std::move(moving);
    const Animation chosen = Motion::resolve(springSnappy);
    auto* glide = new QVariantAnimation(this);
    glide->setStartValue(0.0);
    glide->setEndValue(1.0);
    glide->setDuration(chosen.durationMs());
    glide->setEasingCurve(chosen.easingCurve());
    m_reflowAnimation = glide;
    connect(glide, &QVariantAnimation::valueChanged, this, [this] { placeWidgets(); });
    connect(glide, &QVariantAnimation::finished, this, [this, glide] {
        // Clears the shared state only while this glide is still the current one, so that it
        // cannot wipe the offsets of a successor.
        if (m_reflowAnimation == glide) {
            m_reflowAnimation = nullptr;
            m_reflow.clear();
            placeWidgets();
        }
        glide->deleteLater();
    });
    glide->start();
    // Applies the full offsets at once, so the rows are back where they stood before the first
    // tick moves them.
    placeWidgets();
}

// The distance a row still has to glide, rounded as in placeWidgets so that both agree to the
// pixel: an offset of 100 at progress 0.25 gives 75. Zero for a row that is not gliding.
int TranscriptView::reflowOffset(const QString& id) const {
    QWidget* widget = m_widgets.value(id);
    if (widget == nullptr || m_reflowAnimation == nullptr || !m_reflow.contains(widget)) {
        return 0;
    }
    return int(std::lround(m_reflow.value(widget) * (1 - m_reflowAnimation->currentValue().toReal())));
}

} // namespace parlane
