#include "panels/PanelLoadingLine.h"

#include "design/LumenLine.h"

namespace parlane {

PanelLoadingLine::PanelLoadingLine(bool active, QWidget* parent)
    : QWidget(parent)
    , m_line(new LumenLine(active, 0, this)) {
    setFixedHeight(stripHeight);
    // Only the line's middle shows: the strip cuts its glow on purpose.
    m_line->setProperty("clippedOnPurpose", true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool PanelLoadingLine::active() const {
    return m_line->active();
}

void PanelLoadingLine::setActive(bool active) {
    m_line->setActive(active);
}

void PanelLoadingLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The line's middle in the strip; the strip clips the rest.
    m_line->setGeometry(0, (stripHeight - LumenLine::lineHeight) / 2, width(), LumenLine::lineHeight);
}

} // namespace parlane
