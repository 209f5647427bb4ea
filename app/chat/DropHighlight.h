#pragma once
// The outline a chat screen shows while something droppable is dragged over it: a rounded rectangle
// (radius 12) inset 6 px from the edges, its 2 px border in the accent colour, fading in and out
// (0.14 s ease-out). It covers its parent and never takes the mouse.
#include <QWidget>

namespace parlane {

class DropHighlight : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    static constexpr int inset = 6;
    static constexpr qreal radius = 12;
    static constexpr qreal borderWidth = 2;

    explicit DropHighlight(QWidget* parent);

    // Fades in (or out): shown while fading and while on.
    void setOn(bool on);
    bool isOn() const { return m_on; }
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    qreal m_opacity = 0;
};

} // namespace parlane
