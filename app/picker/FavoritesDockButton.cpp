/*
 * Shows one docked model as a fixed-size clickable mark and remembers whether it is the current
 * one. The model and the identity derived from it are set at construction, so a changed model
 * needs a new button. Being current alters only what is spoken here.
 */
#include "picker/FavoritesDockButton.h"

#include "design/DesignTokens.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "picker/FavoritesDock.h"

#include <QPainter>

namespace parlane {

FavoritesDockButton::FavoritesDockButton(const AIModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_identity(model, false) {
    setObjectName(QStringLiteral("dock-model"));
    setFixedSize(frameWidth, frameHeight);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
    PlainText::setToolTip(this, FavoritesDock::toolTipText(model));
    setAccessibleName(QStringLiteral("Utiliser ") + m_identity.accessibilityLabel());
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void FavoritesDockButton::setCurrent(bool current) {
    // No repaint is asked for, since paintEvent() does not depend on this flag; the dock reads it
    // through isCurrent() to place its background.
    if (current != m_current) {
        m_current = current;
        // Screen readers hear the current mark as selected.
        setAccessibleDescription(current ? QStringLiteral("sélectionné") : QString());
    }
}

QSize FavoritesDockButton::sizeHint() const {
    return QSize(frameWidth, frameHeight);
}

void FavoritesDockButton::paintEvent(QPaintEvent*) {
    // The current model's tinted background lies behind, drawn by the dock's sliding selection.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ModelMark::paint(painter, QRectF(0, 0, frameWidth, frameHeight), markSize, m_identity.logo,
                     m_identity.creatorName, false);
}

} // namespace parlane
