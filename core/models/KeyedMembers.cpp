#include "models/KeyedMembers.h"

#include "models/NumericText.h"

#include <algorithm>
#include <cmath>

namespace parlane {

KeyedMembers::KeyedMembers(const JSONValue& value, std::span<const QStringView> sortedKeys)
    : m_found(qsizetype(sortedKeys.size()), nullptr) {
    Q_ASSERT(std::is_sorted(sortedKeys.begin(), sortedKeys.end()));
    const JSONValue::Object* object = value.objectRef();
    if (object == nullptr) {
        return;
    }
    // Both lists are sorted: each member is compared with the keys not passed yet.
    size_t next = 0;
    for (auto it = object->constBegin(); it != object->constEnd() && next < sortedKeys.size(); ++it) {
        const QStringView key = it.key();
        while (next < sortedKeys.size() && sortedKeys[next] < key) {
            ++next;
        }
        if (next < sortedKeys.size() && sortedKeys[next] == key) {
            m_found[qsizetype(next)] = it.value().isNull() ? nullptr : &it.value();
            ++next;
        }
    }
}

std::optional<qint64> KeyedMembers::lenientInt(const JSONValue* found) {
    const std::optional<double> number = lenientDouble(found);
    return number ? truncatedInt64(*number) : std::nullopt;
}

std::optional<double> KeyedMembers::lenientDouble(const JSONValue* found) {
    if (found == nullptr) {
        return std::nullopt;
    }
    std::optional<double> number;
    if (const double* direct = found->numberRef()) {
        number = *direct;
    } else if (const QString* text = found->stringRef()) {
        number = parseNumericText(*text);
    }
    if (number && !std::isfinite(*number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace parlane
