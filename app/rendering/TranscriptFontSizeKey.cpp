#include "rendering/TranscriptFontSizeKey.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace parlane {

namespace {

constexpr char kProperty[] = "transcriptFontSize";

} // namespace

double TranscriptFontSizeKey::read(const QWidget* widget) {
    for (const QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
        const QVariant value = current->property(kProperty);
        if (value.isValid()) {
            return value.toDouble();
        }
    }
    return defaultValue;
}

void TranscriptFontSizeKey::write(QWidget* widget, double size) {
    // A size that cannot draw text would make every formula and paragraph vanish: keep the default.
    widget->setProperty(kProperty, std::isfinite(size) && size > 0 ? size : defaultValue);
}

double transcriptFontSize(const QWidget* widget) {
    return TranscriptFontSizeKey::read(widget);
}

} // namespace parlane
