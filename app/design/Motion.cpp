/*
 * Runs property animations so that a target has at most one from here per property, recorded in a
 * dynamic property on the target itself. `animate` consults that record, stops an animation
 * heading elsewhere and starts a new one, shaped by `resolve`.
 */
#include "design/Motion.h"

#include "design/DesignTokens.h"

#include <QPointer>
#include <QPropertyAnimation>

#include <cmath>

namespace parlane {

namespace {

// Where a target keeps the animation currently running for each of its properties.
QByteArray runningKey(const QByteArray& property) {
    return QByteArrayLiteral("_parlane_motion_") + property;
}

} // namespace

int Animation::durationMs() const {
    return int(std::lround(seconds * 1000));
}

QEasingCurve Animation::easingCurve() const {
    return kind == Kind::spring ? QEasingCurve(QEasingCurve::OutCubic) : QEasingCurve(QEasingCurve::OutQuad);
}

Animation Motion::resolve(const Animation& requested, bool reduceMotion) {
    return reduceMotion ? fadeQuick : requested;
}

Animation Motion::resolve(const Animation& requested) {
    return resolve(requested, DesignTokens::shared().reduceMotion());
}

QVariantAnimation* Motion::animate(QObject* target, const QByteArray& property, const QVariant& value,
                                   const Animation& animation) {
    const QByteArray key = runningKey(property);
    auto* running = qvariant_cast<QPropertyAnimation*>(target->property(key.constData()));
    // While an animation runs, its end value is compared, since the current value is only a point
    // on its way.
    if (running) {
        if (running->endValue() == value) {
            return running;
        }
        // Stopping midway does not emit `finished`, so the handler below would not delete this
        // one.
        running->stop();
        running->deleteLater();
    } else if (target->property(property.constData()) == value) {
        return nullptr;
    }
    const Animation chosen = resolve(animation);
    auto* next = new QPropertyAnimation(target, property, target);
    next->setDuration(chosen.durationMs());
    next->setEasingCurve(chosen.easingCurve());
    // With no start value set, Qt starts from the property's present value: interrupted at 0.4 on
    // the way to 1, a return to 0 runs from 0.4.
    next->setEndValue(value);
    target->setProperty(key.constData(), QVariant::fromValue(next));
    QObject::connect(next, &QAbstractAnimation::finished, target, [target, key, next] {
        // Only the animation still on record clears the record, so a successor's entry survives.
        if (qvariant_cast<QPropertyAnimation*>(target->property(key.constData())) == next) {
            target->setProperty(key.constData(), QVariant());
        }
        next->deleteLater();
    });
    next->start();
    return next;
}

} // namespace parlane
