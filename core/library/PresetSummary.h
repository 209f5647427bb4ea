#pragma once
// The one-line summary of a preset's settings on its card: routing, model (manual routing only),
// effort, temperature, output limit and tools, joined with " · ". Pure.
#include "models/Preset.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace parlane {

class PresetSummary {
public:
    PresetSummary() = delete;

    // `modelName` is the display name of the preset's model, absent when it names none. The
    // temperature is written in `locale` with at most two fraction digits ("0,75", "1").
    static QString summary(const Preset& preset, const std::optional<QString>& modelName,
                           const QLocale& locale = QLocale());
    // `value` in `locale` with at most `digits` fraction digits, trailing zeros dropped, no grouping.
    static QString decimal(double value, int digits, const QLocale& locale);
};

} // namespace parlane
