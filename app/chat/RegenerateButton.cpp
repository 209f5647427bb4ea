/*
 * Configures a fixed-size tool button with a menu of its own, and paints its face through
 * IconButton so that no style-drawn menu arrow appears.
 */
#include "chat/RegenerateButton.h"

#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/PlainText.h"

#include <QMenu>
#include <QPainter>

namespace parlane {

RegenerateButton::RegenerateButton(QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("regenerate"));
    setFixedSize(IconButton::side, IconButton::side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAutoRaise(true);
    // Separates the two gestures: a short press is a click, a held one opens the menu.
    setPopupMode(QToolButton::DelayedPopup);
    // Starts empty and belongs to the button.
    setMenu(new QMenu(this));
    PlainText::setToolTip(this, QStringLiteral("Régénérer (clic long : avec un autre modèle)"));
    setAccessibleName(QStringLiteral("Régénérer"));
    // QWidget::update has several overloads; this picks the one without arguments.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QSize RegenerateButton::sizeHint() const {
    return QSize(IconButton::side, IconButton::side);
}

void RegenerateButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    IconButton::paintFace(painter, *this, QStringLiteral("arrow.clockwise"), IconButton::Role::none,
                          underMouse());
}

} // namespace parlane
