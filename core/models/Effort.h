#pragma once
// Effort: the reasoning effort asked of a model. Travels as its lower-case wire string (presets,
// turn options, preferences). Where a record's effort may be absent it is an optional Effort:
// absence is a state of its own, distinct from every case.
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

// Cases in display order.
enum class Effort { low, medium, high, xhigh, max };

// Every case, in display order.
const QList<Effort>& allEfforts();

// The case whose wire string is exactly `text` (case-sensitive, nothing trimmed); absent otherwise.
std::optional<Effort> effortFromRawValue(QStringView text);

// The wire string ("low", "xhigh"…) and the French label ("Faible", "Très élevé"…).
QString rawValue(Effort effort);
QString label(Effort effort);

inline size_t qHash(Effort effort, size_t seed = 0) { return ::qHash(int(effort), seed); }

// A JSON string holding a wire string; anything else fails the value.
template <>
struct Decode<Effort> {
    static Result<Effort> from(const JSONValue& value);
};
template <>
struct Encode<Effort> {
    static JSONValue to(Effort effort) { return rawValue(effort); }
};

} // namespace parlane
