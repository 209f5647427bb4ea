#include "design/LeastWindowSize.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace parlane {

LeastWindowSize::LeastWindowSize(QWidget& window, QSize floor)
    : QObject(&window)
    , m_window(window)
    , m_floor(floor) {
    m_window.setMinimumSize(floor);
    m_window.installEventFilter(this);
}

bool LeastWindowSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::LayoutRequest) {
        // The content's least size is known from its size hints; the layout then lays it out.
        apply();
    }
    return QObject::eventFilter(watched, event);
}

void LeastWindowSize::apply() {
    if (m_window.layout() == nullptr) {
        return;
    }
    const QSize least = m_floor.expandedTo(m_window.layout()->totalMinimumSize());
    if (least != m_window.minimumSize()) {
        m_window.setMinimumSize(least);
    }
}

} // namespace parlane
