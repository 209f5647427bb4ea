/*
 * Pairs a slider that counts in steps with a label showing the exact threshold. m_value is the
 * truth: setValue() stores it untouched and only brings the slider near it, while a move of the
 * slider replaces it with position * step.
 */
#include "usage/AlertThresholdSlider.h"

#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "usage/SpendingGauge.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

AlertThresholdSlider::AlertThresholdSlider(double initial, int sliderWidth, int valueWidth, QWidget* parent)
    : QWidget(parent)
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_label(new FigureLabel(DesignTokens::font(FontRole::body), ColorRole::text, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Positions run from 2 to 20; position 17 stands for 85 %.
    m_slider->setRange(10 / step, 100 / step);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setFixedWidth(sliderWidth);
    m_slider->setAccessibleName(u"Seuil d'alerte"_s);
    m_label->setFixedWidth(valueWidth);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_slider);
    row->addWidget(m_label);
    setValue(initial);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_value = position * step;
        m_label->setText(valueText());
    });
}

void AlertThresholdSlider::setValue(double value) {
    m_value = value;
    // 83 / 5 = 16.6 rounds to position 17, and 5 gives 1, raised to 2. Clamping happens before the
    // cast, since int cannot hold every double.
    const double position = std::isfinite(value) ? std::round(value / step) : m_slider->maximum();
    {
        // Unblocked, valueChanged would turn a stored 83 into 85.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(
            int(std::clamp(position, double(m_slider->minimum()), double(m_slider->maximum()))));
    }
    m_label->setText(valueText());
}

QString AlertThresholdSlider::valueText() const {
    return SpendingGauge::alertText(m_value) + u" %"_s;
}

} // namespace parlane
