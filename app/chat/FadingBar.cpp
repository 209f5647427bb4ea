/*
 * Keeps a raised flag and a focus flag, folds them into one target opacity and asks Motion to fade
 * the effect towards it. Focus is noticed through the filter that addControl() installs, so a
 * control put straight into row() does not raise the bar.
 */
#include "chat/FadingBar.h"

#include "design/Motion.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

namespace parlane {

FadingBar::FadingBar(qreal restingOpacity, QWidget* parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
    , m_effect(new QGraphicsOpacityEffect(this))
    , m_restingOpacity(restingOpacity) {
    m_row->setContentsMargins(0, 0, 0, 0);
    // The resting value is set directly, so a new bar does not fade in.
    m_effect->setOpacity(restingOpacity);
    setGraphicsEffect(m_effect);
}

void FadingBar::addControl(QWidget* control, int stretch) {
    m_row->addWidget(control, stretch, Qt::AlignVCenter);
    control->installEventFilter(this);
}

void FadingBar::setRaised(bool raised) {
    if (raised == m_raised) {
        return;
    }
    m_raised = raised;
    updateOpacity();
}

qreal FadingBar::targetOpacity() const {
    return m_raised || m_focused ? 1.0 : m_restingOpacity;
}

bool FadingBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Focus moving between two controls leaves first, then enters: the bar ends raised.
        m_focused = event->type() == QEvent::FocusIn;
        updateOpacity();
    }
    // The event is passed on, so the control still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void FadingBar::updateOpacity() {
    Motion::animate(m_effect, "opacity", targetOpacity(), fadeQuick);
}

} // namespace parlane
