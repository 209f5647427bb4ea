#pragma once
// The spending alert threshold: a slider of 10 to 100 % by fives beside the threshold in whole percent
// ("83 %", "— %" for one the texts cannot write), in digits of equal width. The slider shows the
// nearest step it has; the threshold changes only when the owner moves it, so a stored value the
// slider cannot show (83, 5) is kept as it is.
#include <QWidget>

class QSlider;

namespace parlane {

class FigureLabel;

class AlertThresholdSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr int step = 5;

    AlertThresholdSlider(double initial, int sliderWidth, int valueWidth, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Shows `value` (the slider at its nearest step) without moving anything.
    void setValue(double value);
    // The threshold as shown beside the slider.
    QString valueText() const;

    QSlider* slider() const { return m_slider; }

private:
    double m_value = 0;
    QSlider* m_slider;
    FigureLabel* m_label;
};

} // namespace parlane
