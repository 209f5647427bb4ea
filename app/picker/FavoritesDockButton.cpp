#include "picker/FavoritesDockButton.h"

#include "design/DesignTokens.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "picker/FavoritesDock.h"

#include <QPainter>
#include <QPainterPath>

namespace parlane {

FavoritesDockButton::FavoritesDockButton(const AIModel& model, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_identity(model, false) {
    setObjectName(QStringLiteral("dock-model"));
    setFixedSize(frameWidth, frameHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(false);
    PlainText::setToolTip(this, FavoritesDock::toolTipText(model));
    setAccessibleName(QStringLiteral("Utiliser ") + m_identity.accessibilityLabel());
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void FavoritesDockButton::setCurrent(bool current) {
    if (current != m_current) {
        m_current = current;
        // Screen readers hear the current mark as selected.
        setAccessibleDescription(current ? QStringLiteral("sélectionné") : QString());
        update();
    }
}

QSize FavoritesDockButton::sizeHint() const {
    return QSize(frameWidth, frameHeight);
}

void FavoritesDockButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const QRectF frame(0, 0, frameWidth, frameHeight);
    QPainterPath shape;
    shape.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    if (m_current) {
        painter.fillPath(shape, tokens.color(ColorRole::accentSoft));
    }
    ModelMark::paint(painter, frame, markSize, m_identity.logo, m_identity.creatorName, false);
    if (m_current) {
        QColor outline = tokens.color(ColorRole::accent);
        outline.setAlphaF(0.5f);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
}

} // namespace parlane
