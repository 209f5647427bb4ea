#pragma once
// RoutingMode: the policy a turn or a preset asks the server to apply when it chooses the model.
// Travels as its lower-case wire string (presets, turn options, preferences).
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

// Cases in display order. `auto` is a C++ keyword, hence the trailing underscore of its case.
enum class RoutingMode { manual, auto_, fast, quality, economy };

// Every case, in display order.
const QList<RoutingMode>& allRoutingModes();

// The case whose wire string is exactly `text` (case-sensitive, nothing trimmed); absent otherwise.
std::optional<RoutingMode> routingModeFromRawValue(QStringView text);

// The wire string ("manual", "auto"…) and the French label ("Manuel", "Automatique"…).
QString rawValue(RoutingMode mode);
QString label(RoutingMode mode);

inline size_t qHash(RoutingMode mode, size_t seed = 0) { return ::qHash(int(mode), seed); }

// A JSON string holding a wire string; anything else fails the value.
template <>
struct Decode<RoutingMode> {
    static Result<RoutingMode> from(const JSONValue& value);
};
template <>
struct Encode<RoutingMode> {
    static JSONValue to(RoutingMode mode) { return rawValue(mode); }
};

} // namespace parlane
