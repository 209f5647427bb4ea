/*
 * Shows a figure on one line and can cross-fade from the old text to the new. setText keeps the
 * outgoing text in m_previous and sets the progress back to 0; as the animation advances it,
 * paintEvent mixes the two texts, until at 1 only the new one is drawn. Size hints follow the new
 * text at once, not the fade.
 */
#include "design/FigureLabel.h"

#include "design/FigureText.h"
#include "design/Motion.h"
#include "design/PlainText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace parlane {

FigureLabel::FigureLabel(const QFont& font, ColorRole color, QWidget* parent)
    : QWidget(parent)
    , m_font(font)
    , m_color(color) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void FigureLabel::setText(const QString& text) {
    if (m_text == text) {
        return;
    }
    // Measured before m_text changes, because sizeHint reads m_text.
    const QSize before = sizeHint();
    m_previous = m_text;
    m_text = text;
    setAccessibleName(text);
    // Digits share one width: a count that keeps its length lays nothing out again around it.
    if (sizeHint() != before) {
        updateGeometry();
    }
    // A first text, a hidden label or reduced motion skips the fade: progress goes straight to 1.
    if (m_animated && !m_previous.isEmpty() && isVisible() && !DesignTokens::shared().reduceMotion()) {
        m_transition = 0;
        Motion::animate(this, "transition", 1.0, fadeQuick);
    } else {
        m_transition = 1;
    }
    update();
}

void FigureLabel::setColorRole(ColorRole role) {
    if (role != m_color) {
        m_color = role;
        update();
    }
}

void FigureLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void FigureLabel::setTransition(qreal progress) {
    m_transition = progress;
    update();
}

QSize FigureLabel::sizeHint() const {
    const QSizeF size = FigureText::size(m_text, m_font);
    // One pixel of slack past the rounded-up width: a text 41.2 wide asks for 43.
    return QSize(int(std::ceil(size.width())) + 1, int(std::ceil(size.height())));
}

QSize FigureLabel::minimumSizeHint() const {
    // Figures are information: layouts give the label room for all of its text.
    return sizeHint();
}

bool FigureLabel::event(QEvent* event) {
    // A tooltip set by the owner wins. Otherwise the full text is offered only while the label is
    // narrower than its hint, and a tooltip left showing is hidden once it fits.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (sizeHint().width() > width()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), PlainText::toolTip(m_text), this,
                               rect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void FigureLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(DesignTokens::shared().color(m_color));
    const QRectF bounds(rect());
    if (m_transition < 1 && !m_previous.isEmpty()) {
        // At progress 0.25 the old text is drawn at 0.75 and the new at 0.25. Without a fade the
        // opacity is left untouched, so the new text is drawn in full.
        painter.setOpacity(1 - m_transition);
        FigureText::draw(painter, bounds, FigureText::elided(m_previous, m_font, bounds.width()), m_font,
                         m_alignment);
        painter.setOpacity(m_transition);
    }
    FigureText::draw(painter, bounds, FigureText::elided(m_text, m_font, bounds.width()), m_font,
                     m_alignment);
}

} // namespace parlane
