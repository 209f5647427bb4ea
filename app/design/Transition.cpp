/*
 * Plays arrivals and departures as a progress between 0 and 1, which an animation drives and
 * `frameAt` turns into an opacity and a transform. Arrivals and departures in place draw the
 * widget through a `TransitionEffect`. That effect is also the record of the play under way: later
 * calls read its progress and target to turn it round or leave it alone. `leave` hides the widget
 * at once and animates a `TransitionGhost` instead, a child of the window that deletes itself at
 * the end.
 */
#include "design/Transition.h"

#include "design/DesignTokens.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace parlane {

namespace {

// What a transition draws at `progress` (0: away, 1: in place): its opacity and how it is moved.
struct Frame {
    qreal opacity = 1;
    QTransform transform;
};

// The transition as it plays now: reduced motion keeps only the fade.
Transition resolved(const Transition& requested) {
    // Worked on as a copy when a play starts, so a change of the motion setting reaches the next
    // play and not the running one.
    Transition played = requested;
    played.animation = Motion::resolve(requested.animation);
    if (DesignTokens::shared().reduceMotion()) {
        played.offset = {};
        played.scale = 1;
    }
    return played;
}

// Maps progress to a frame. With an offset of (0, 20) and a scale of 0.9, progress 0.5 draws 10
// pixels below the place at scale 0.95 and half opacity.
Frame frameAt(const Transition& transition, const QRectF& rect, qreal progress) {
    const qreal away = 1 - progress;
    const QPointF anchor(rect.left() + transition.anchor.x() * rect.width(),
                         rect.top() + transition.anchor.y() * rect.height());
    const qreal scale = transition.scale + (1 - transition.scale) * progress;
    QTransform transform;
    transform.translate(transition.offset.x() * away, transition.offset.y() * away);
    // The last call acts on the points first: the anchor goes to the origin, the scale applies,
    // the anchor goes back, and then the slide follows. The slide is therefore not scaled.
    transform.translate(anchor.x(), anchor.y());
    transform.scale(scale, scale);
    transform.translate(-anchor.x(), -anchor.y());
    // Only the opacity is clamped. A curve that overshoots 1 still carries the picture past its
    // place.
    return {std::clamp(progress, 0.0, 1.0), transform};
}

// Room a moved picture needs around its own rectangle.
QMarginsF travel(const Transition& transition) {
    if (transition.clipped) {
        return {};
    }
    // Room is needed only on the side the picture comes from: an offset of (-30, 8) asks for 30 on
    // the left and 8 below.
    const qreal dx = std::abs(transition.offset.x());
    const qreal dy = std::abs(transition.offset.y());
    return {transition.offset.x() < 0 ? dx : 0, transition.offset.y() < 0 ? dy : 0,
            transition.offset.x() > 0 ? dx : 0, transition.offset.y() > 0 ? dy : 0};
}

// Draws its widget through a transition's frame.
class TransitionEffect : public QGraphicsEffect {
public:
    TransitionEffect(const Transition& transition, qreal progress, qreal target)
        : m_transition(transition)
        , m_progress(progress)
        , m_target(target) {
        setObjectName(QStringLiteral("transition"));
    }

    qreal progress() const { return m_progress; }
    // 1 while arriving, 0 while leaving.
    qreal target() const { return m_target; }
    void setProgress(qreal progress) {
        m_progress = progress;
        update();
    }

    // Tells Qt how far the drawing may reach, so that a picture sliding outside the widget's
    // rectangle is painted and later erased there.
    QRectF boundingRectFor(const QRectF& rect) const override { return rect + travel(m_transition); }

protected:
    void draw(QPainter* painter) override {
        QPoint origin;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &origin, NoPad);
        const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
        const Frame frame = frameAt(m_transition, source, m_progress);
        painter->save();
        if (m_transition.clipped) {
            // Set before the transform, so the clip stays on the widget's place while the picture
            // moves through it.
            painter->setClipRect(source, Qt::IntersectClip);
        }
        // Multiplied, as the transform below is combined, so that what the painter already carries
        // still counts.
        painter->setOpacity(painter->opacity() * frame.opacity);
        painter->setTransform(frame.transform, true);
        painter->drawPixmap(origin, picture);
        painter->restore();
    }

private:
    Transition m_transition;
    qreal m_progress;
    qreal m_target;
};

// A picture of a widget that has left, playing its departure over the window.
class TransitionGhost : public QWidget {
public:
    TransitionGhost(const QPixmap& picture, const QRect& where, const Transition& transition, QWidget* window)
        : QWidget(window)
        , m_picture(picture)
        , m_transition(transition) {
        setObjectName(QStringLiteral("transition-ghost"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // The ghost is larger than the picture by its travel and one pixel on each side. For a
        // widget of 200 by 40 at (100, 50) and an offset of (0, -10), the ghost lies at (99, 39)
        // with 202 by 52, and the picture at (1, 11) inside it.
        const QMargins room = travel(transition).toMargins() + QMargins(1, 1, 1, 1);
        m_inside = QRect(QPoint(room.left(), room.top()), where.size());
        setGeometry(where + room);
    }

    void setProgress(qreal progress) {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const Frame frame = frameAt(m_transition, m_inside, m_progress);
        if (m_transition.clipped) {
            painter.setClipRect(m_inside);
        }
        painter.setOpacity(frame.opacity);
        painter.setTransform(frame.transform);
        painter.drawPixmap(m_inside.topLeft(), m_picture);
    }

private:
    QPixmap m_picture;
    Transition m_transition;
    QRect m_inside;
    qreal m_progress = 1;
};

bool transitionOnScreen(const QWidget* widget) {
    return widget->isVisible() && widget->window()->isVisible();
}

TransitionEffect* runningEffect(QWidget* widget) {
    // The class has no `Q_OBJECT`, so `qobject_cast` could not tell it from other effects. The
    // result is null for no effect and for a foreign one.
    return dynamic_cast<TransitionEffect*>(widget->graphicsEffect());
}

// Returned unstarted, so the caller can connect first. As a child of `owner` it ends with it.
QVariantAnimation* progressAnimation(const Animation& animation, qreal from, qreal to, QObject* owner) {
    auto* running = new QVariantAnimation(owner);
    running->setStartValue(from);
    running->setEndValue(to);
    running->setDuration(animation.durationMs());
    running->setEasingCurve(animation.easingCurve());
    return running;
}

// Plays `transition` on `widget` from where its effect stands (or `from`) to `to`; at the end the effect
// goes and, when `hideAtEnd`, the widget is hidden. A later play on the widget takes over.
void play(QWidget* widget, const Transition& transition, qreal from, qreal to, bool hideAtEnd) {
    // A foreign effect is left alone, since setting ours would delete it. The widget still has to
    // end up hidden when that was asked.
    if (widget->graphicsEffect() != nullptr && runningEffect(widget) == nullptr) {
        if (hideAtEnd) {
            widget->hide();
        }
        return;
    }
    if (TransitionEffect* current = runningEffect(widget)) {
        // Continues without a jump: a departure at 0.4 that is called back runs from 0.4 to 1.
        from = current->progress();
    }
    auto* effect = new TransitionEffect(transition, from, to);
    widget->setGraphicsEffect(effect); // deletes the effect of a play it takes over from
    QPointer<QWidget> guardedWidget(widget);
    // The animation of a play that was taken over runs on to its end. Its effect is deleted by
    // then, so this guard makes its remaining steps do nothing.
    QPointer<TransitionEffect> guardedEffect(effect);
    QVariantAnimation* running = progressAnimation(transition.animation, from, to, widget);
    QObject::connect(running, &QVariantAnimation::valueChanged, widget, [guardedEffect](const QVariant& value) {
        if (guardedEffect) {
            guardedEffect->setProgress(value.toReal());
        }
    });
    QObject::connect(running, &QVariantAnimation::finished, widget,
                     [guardedWidget, guardedEffect, running, hideAtEnd] {
                         running->deleteLater();
                         if (!guardedWidget || !guardedEffect || guardedWidget->graphicsEffect() != guardedEffect) {
                             return; // another play took over
                         }
                         // From here the widget paints directly again, and `isLeaving` no longer
                         // holds for it.
                         guardedWidget->setGraphicsEffect(nullptr);
                         if (hideAtEnd) {
                             guardedWidget->hide();
                         }
                     });
    running->start();
}

bool isLeaving(QWidget* widget) {
    const TransitionEffect* running = runningEffect(widget);
    return running != nullptr && running->target() < 1;
}

} // namespace

void Transition::enter(QWidget* widget) const {
    // Read before `show()`, which clears it. The check below needs it to tell a new arrival from a
    // widget already there.
    const bool wasHidden = widget->isHidden();
    if (wasHidden) {
        widget->show();
    }
    if (!transitionOnScreen(widget) || (!wasHidden && !isLeaving(widget))) {
        return; // nothing to see, or already in place or arriving
    }
    // The 0 counts only without a running effect; a widget still leaving in place turns round from
    // where it stands.
    play(widget, resolved(*this), 0, 1, false);
}

void Transition::leave(QWidget* widget) const {
    if (widget->isHidden() || isLeaving(widget)) {
        return;
    }
    // An empty widget gives no picture to play, and a foreign effect must not be removed for the
    // grab below.
    if (!transitionOnScreen(widget) || widget->size().isEmpty() ||
        (widget->graphicsEffect() != nullptr && runningEffect(widget) == nullptr)) {
        widget->hide();
        return;
    }
    // Read before the effect is removed, which deletes it. An arrival interrupted at 0.3 leaves
    // from 0.3 and does not flash to full first.
    const qreal from = runningEffect(widget) != nullptr ? runningEffect(widget)->progress() : 1;
    widget->setGraphicsEffect(nullptr); // the picture is the widget as it stands in place
    const QPixmap picture = widget->grab();
    QWidget* window = widget->window();
    // Place and picture are taken before `hide()`, after which the layout may rearrange what is
    // around the widget.
    const QRect where(widget->mapTo(window, QPoint(0, 0)), widget->size());
    widget->hide();

    const Transition played = resolved(*this);
    auto* ghost = new TransitionGhost(picture, where, played, window);
    ghost->setProgress(from);
    ghost->show();
    ghost->raise();
    QVariantAnimation* running = progressAnimation(played.animation, from, 0, ghost);
    QObject::connect(running, &QVariantAnimation::valueChanged, ghost,
                     [ghost](const QVariant& value) { ghost->setProgress(value.toReal()); });
    // Deletion waits for the event loop because the signal comes from the ghost's own child.
    QObject::connect(running, &QVariantAnimation::finished, ghost, [ghost] { ghost->deleteLater(); });
    running->start();
}

void Transition::leaveInPlace(QWidget* widget) const {
    if (widget->isHidden() || isLeaving(widget)) {
        return;
    }
    if (!transitionOnScreen(widget)) {
        widget->hide();
        return;
    }
    // An arrival still under way turns back from its present progress instead of from 1.
    play(widget, resolved(*this), 1, 0, true);
}

void Transition::setShown(QWidget* widget, bool shown) const {
    if (shown) {
        enter(widget);
    } else {
        leave(widget);
    }
}

} // namespace parlane
