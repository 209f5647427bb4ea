#pragma once
// A row of small controls under a message that rests faded and comes up to full opacity while it is
// raised (the pointer over the message, more than one version…) or while one of its controls has the
// keyboard focus. It fades through an opacity effect and keeps its place when invisible: its
// controls stay reachable by keyboard, with their accessible names.
#include <QWidget>

class QGraphicsOpacityEffect;
class QHBoxLayout;

namespace parlane {

class FadingBar : public QWidget {
    Q_OBJECT

public:
    // `restingOpacity` while neither raised nor focused.
    explicit FadingBar(qreal restingOpacity, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return m_row; }
    // Adds a control to the row; its keyboard focus raises the bar.
    void addControl(QWidget* control, int stretch = 0);

    void setRaised(bool raised);
    bool isRaised() const { return m_raised; }
    // The opacity the bar shows or is fading to.
    qreal targetOpacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateOpacity();

    QHBoxLayout* m_row;
    QGraphicsOpacityEffect* m_effect;
    qreal m_restingOpacity;
    bool m_raised = false;
    bool m_focused = false;
};

} // namespace parlane
