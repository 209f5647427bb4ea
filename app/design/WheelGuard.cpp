#include "design/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace parlane {

namespace {

QPointer<WheelGuard>& installedWheelGuard() {
    static QPointer<WheelGuard> guard;
    return guard;
}

// An area whose bars are both switched off never scrolls: a control in it loses nothing to the wheel.
// The bars' policy decides, not their range, so a form behaves the same in a tall window as in a
// short one.
bool wheelGuardScrolls(const QAbstractScrollArea& area) {
    return area.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
           area.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

// The wheel travels up to the control's window and no further, so only areas up to there count.
bool wheelGuardInsideScrollingArea(const QWidget& control) {
    for (const QWidget* parent = control.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
        if (area != nullptr && wheelGuardScrolls(*area)) {
            return true;
        }
        if (parent->isWindow()) {
            return false;
        }
    }
    return false;
}

// Editable combo boxes and spin boxes hold the focus in their line edit.
bool wheelGuardHasFocusWithin(const QWidget& control) {
    const QWidget* focus = QApplication::focusWidget();
    return control.hasFocus() || (focus != nullptr && control.isAncestorOf(focus));
}

// A control whose value the wheel changes: a slider (not a scroll bar, the area's own), a spin box or
// date edit, a combo box.
bool wheelGuardGuards(const QWidget& widget) {
    if (qobject_cast<const QScrollBar*>(&widget) != nullptr) {
        return false;
    }
    return qobject_cast<const QAbstractSlider*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr;
}

// Whether `control`, under the pointer, takes a wheel event now.
bool wheelGuardTakesWheel(const QWidget& control) {
    return wheelGuardHasFocusWithin(control) || !wheelGuardInsideScrollingArea(control);
}

void wheelGuardStopWheelFocus(QWidget& widget) {
    if (widget.focusPolicy() == Qt::WheelFocus) {
        widget.setFocusPolicy(Qt::StrongFocus);
    }
}

} // namespace

WheelGuard::WheelGuard(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("wheel-guard"));
}

void WheelGuard::install() {
    if (installedWheelGuard() || qApp == nullptr) {
        return;
    }
    auto* guard = new WheelGuard(qApp);
    installedWheelGuard() = guard;
    qApp->installEventFilter(guard);
    // Controls polished before the guard came keep their policy otherwise.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (wheelGuardGuards(*widget)) {
            wheelGuardStopWheelFocus(*widget);
        }
    }
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Polish) || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (!wheelGuardGuards(*widget)) {
        return false;
    }
    if (type == QEvent::Polish) {
        wheelGuardStopWheelFocus(*widget);
        return false;
    }
    if (wheelGuardTakesWheel(*widget)) {
        return false;
    }
    // Ignored and kept from the control, the event goes on to its parents as any unused wheel does,
    // up to the scrolling area.
    event->ignore();
    return true;
}

} // namespace parlane
