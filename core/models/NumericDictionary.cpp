/*
 * Filters a JSON object down to its finite numbers in one pass; an object without any gives an
 * empty map, not an error.
 */
#include "models/NumericDictionary.h"

#include <cmath>

namespace parlane {

QMap<QString, double> numericDictionary(const JSONValue::Object& object) {
    QMap<QString, double> numbers;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const std::optional<double> number = it.value().doubleValue();
        if (number && std::isfinite(*number)) {
            numbers.insert(it.key(), *number);
        }
    }
    return numbers;
}

} // namespace parlane
