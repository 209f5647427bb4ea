/*
 * Finds an object's members for a fixed key list in one merge, then serves reads by key position.
 * The constructor stores pointers into the object it walks, copying no values, so that object must
 * outlive the view and stay unchanged. The static number readers take a pointer already found.
 */
#include "models/KeyedMembers.h"

#include "models/NumericText.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace parlane {

KeyedMembers::KeyedMembers(const JSONValue& value, std::span<const QStringView> sortedKeys)
    : m_found(qsizetype(sortedKeys.size()), nullptr) {
    // Release builds drop this check; there an unsorted list makes the merge step past keys whose
    // members exist.
    Q_ASSERT(std::is_sorted(sortedKeys.begin(), sortedKeys.end()));
    const JSONValue::Object* object = value.objectRef();
    if (object == nullptr) {
        return;
    }
    // Both lists are sorted: each member is compared with the keys not passed yet, code unit by code
    // unit as the object orders them (inline: an out-of-line comparison per key showed).
    const auto units = [](QStringView text) {
        return std::u16string_view(text.utf16(), size_t(text.size()));
    };
    size_t next = 0;
    for (auto it = object->constBegin(); it != object->constEnd() && next < sortedKeys.size(); ++it) {
        const std::u16string_view key = units(it.key());
        int order = 0;
        // With keys a, c and members b, c: member b moves next past a and stops at c without a
        // match, then member c fills slot 1.
        while (next < sortedKeys.size() && (order = units(sortedKeys[next]).compare(key)) < 0) {
            ++next;
        }
        if (next < sortedKeys.size() && order == 0) {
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
