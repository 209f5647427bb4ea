#pragma once
// The slow pulse of a model mark while its model is at work: the opacity goes from 1 to 0.55 and back,
// 1.1 s each way, eased in and out, for as long as breathing is on, motion is allowed and the owner is
// visible. When breathing stops the opacity fades back to 1 quickly. Main thread only.
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace parlane {

class MarkBreathing : public QObject {
    Q_OBJECT

public:
    static constexpr qreal dimOpacity = 0.55;
    static constexpr int halfPeriodMs = 1100;

    // Repaints `owner` on every step; follows its visibility and the tokens' reduce-motion input.
    explicit MarkBreathing(QWidget* owner);

    bool breathing() const { return m_breathing; }
    void setBreathing(bool on);
    // Whether the mark is pulsing: breathing with motion allowed.
    bool dim() const;
    // The opacity to draw the mark with now.
    qreal opacity() const { return m_opacity; }
    // The opacity at `progress` (0…1) of one full pulse.
    static qreal pulseOpacity(qreal progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void setOpacity(qreal opacity);

    QWidget* m_owner;
    bool m_breathing = false;
    qreal m_opacity = 1;
    QVariantAnimation* m_pulse;
    QVariantAnimation* m_fade;
};

} // namespace parlane
