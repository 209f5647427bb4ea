#pragma once
// The 6 px dot of a lens step, in its state's colour: accent while running, ok once done, danger when
// it failed. A running dot fades to 35 % and back, 0.8 s each way, on the application's pulse
// (StreamingDot's), and stands still at full opacity under reduced motion; a step that ends returns
// its dot to full opacity in 0.14 s. Hidden from accessibility: the step's row speaks its state.
#include "streaming/LensAccumulator.h"

#include <QElapsedTimer>
#include <QWidget>

class QVariantAnimation;

namespace parlane {

class StateDot : public QWidget {
    Q_OBJECT

public:
    using State = LensAccumulator::Step::State;
    static constexpr int diameter = 6;
    static constexpr qreal dimOpacity = 0.35;
    static constexpr int halfCycleMs = 800;
    static constexpr int settleMs = 140;

    explicit StateDot(State state, QWidget* parent = nullptr);
    ~StateDot() override;

    State state() const { return m_state; }
    void setState(State state);
    // Whether the dot follows the pulse now.
    bool isPulsing() const { return m_pulsing; }
    qreal opacity() const { return m_opacity; }
    // The opacity `elapsedMs` into a pulse.
    static qreal pulseOpacityAt(qint64 elapsedMs);

    QSize sizeHint() const override { return QSize(diameter, diameter); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void decide();
    void setPulsing(bool pulsing);
    void setOpacity(qreal opacity);

    State m_state;
    bool m_pulsing = false;
    qreal m_opacity = 1;
    QElapsedTimer m_pulseStart;
    QVariantAnimation* m_settle;
};

} // namespace parlane
