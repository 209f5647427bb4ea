/*
 * Paints a thin rule in the border colour on a fixed-height widget.
 */
#include "chat/RuleView.h"

#include "design/DesignTokens.h"

#include <QPainter>

namespace parlane {

RuleView::RuleView(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(9);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RuleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Four empty rows, the line, four more: 4 + 1 + 4 = 9.
    painter.fillRect(QRect(0, 4, width(), 1), DesignTokens::shared().color(ColorRole::border));
}

} // namespace parlane
