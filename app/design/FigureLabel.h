#pragma once
// One line of text whose digits take equal widths (through FigureText), so that a count or a figure
// that changes does not shift what stands beside it. Its least width is its whole text; squeezed
// narrower all the same, it is elided at the right, the whole text then shown as its tooltip (unless
// it has a tooltip of its own).
// With `animated`, a new text replaces the old one with a short cross-fade (none under reduced motion).
#include "design/DesignTokens.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace parlane {

class FigureLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal transition READ transition WRITE setTransition)

public:
    FigureLabel(const QFont& font, ColorRole color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);
    ColorRole colorRole() const { return m_color; }
    void setColorRole(ColorRole role);
    void setAnimated(bool animated) { m_animated = animated; }

    // 0 when a change starts, 1 once the new text stands alone.
    qreal transition() const { return m_transition; }
    void setTransition(qreal progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QString m_previous;
    QFont m_font;
    ColorRole m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_animated = false;
    qreal m_transition = 1;
};

} // namespace parlane
