/*
 * Keeps the few values that paintEvent() reads and asks for a repaint when one of them really
 * changes. A figure also changes the width, so setFigure() renews the geometry as well. The pulse
 * is a separate object, made on first use, whose opacity multiplies the button's own.
 */
#include "chat/ComposerBarButton.h"

#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/MarkBreathing.h"

#include <QPainter>

namespace parlane {

namespace {

constexpr int figureSpacing = 4;
constexpr int composerBarButtonPaddingX = 6;

QFont composerBarButtonFigureFont() {
    return DesignTokens::uiFont(10.5, QFont::DemiBold);
}

} // namespace

ComposerBarButton::ComposerBarButton(const QString& systemImage, qreal symbolSize, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(systemImage)
    , m_symbolSize(symbolSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ComposerBarButton::setSymbol(const QString& systemImage) {
    if (systemImage != m_symbol) {
        m_symbol = systemImage;
        update();
    }
}

void ComposerBarButton::setColorRole(ColorRole role, qreal opacity) {
    if (role != m_role || opacity != m_opacity) {
        m_role = role;
        m_opacity = opacity;
        update();
    }
}

void ComposerBarButton::setFigure(const QString& figure) {
    if (figure != m_figure) {
        m_figure = figure;
        updateGeometry();
        update();
    }
}

void ComposerBarButton::setPulsing(bool pulsing) {
    // Stopping a pulse that never started creates nothing; once made, the object is kept and
    // reused.
    if (pulsing && m_pulse == nullptr) {
        m_pulse = new MarkBreathing(this);
    }
    if (m_pulse != nullptr) {
        m_pulse->setBreathing(pulsing);
    }
}

bool ComposerBarButton::isPulsing() const {
    return m_pulse != nullptr && m_pulse->dim();
}

qreal ComposerBarButton::pulseOpacity() const {
    return m_pulse != nullptr ? m_pulse->opacity() : 1.0;
}

QSize ComposerBarButton::sizeHint() const {
    if (m_figure.isEmpty()) {
        return QSize(side, side);
    }
    // A 14 px symbol with a figure 9.3 px wide gives 12 + 14 + 4 + 9.3 = 39.3, rounded up to 40; a
    // sum under 26 is raised to 26 so the button is never narrower than high.
    const int width = int(std::ceil(2 * composerBarButtonPaddingX + m_symbolSize + figureSpacing +
                                    FigureText::width(m_figure, composerBarButtonFigureFont())));
    return QSize(std::max(width, side), side);
}

void ComposerBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal opacity = m_opacity;
    // The factors multiply: a role opacity of 0.8 gives 0.56 while pressed, and a pulse at 0.5
    // brings that to 0.28.
    if (!isEnabled()) {
        opacity *= 0.45;
    } else if (isDown()) {
        opacity *= 0.7;
    }
    painter.setOpacity(opacity * pulseOpacity());
    const QColor colour = DesignTokens::shared().color(m_role);
    // Alone, a 14 px symbol in a 26 px button is centred at 6; with a figure it starts at the
    // fixed padding.
    const qreal left = m_figure.isEmpty() ? (width() - m_symbolSize) / 2 : composerBarButtonPaddingX;
    const QRectF symbol(left, (height() - m_symbolSize) / 2, m_symbolSize, m_symbolSize);
    IconTable::paint(painter, symbol, m_symbol, colour);
    if (!m_figure.isEmpty()) {
        painter.setPen(colour);
        FigureText::draw(painter, QRectF(symbol.right() + figureSpacing, 0, width(), height()), m_figure,
                         composerBarButtonFigureFont(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (hasFocus()) {
        // The focus ring ignores the dimming and the pulse. The 1 px inset leaves room for the
        // outer half of the 1.5 px pen.
        painter.setOpacity(1);
        painter.setPen(QPen(DesignTokens::shared().color(ColorRole::accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

} // namespace parlane
