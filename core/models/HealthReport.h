#pragma once
// HealthReport: the answer of GET /api/health. Decoded strictly: "ok" is required, and a present
// value of another JSON type (a numeric text for an integer) fails the record.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

struct HealthReport {
    bool ok = false;
    std::optional<QString> version;
    std::optional<qint64> modelsAvailable;
    std::optional<qint64> activeGenerations;
    std::optional<qint64> dbMs;      // milliseconds
    std::optional<qint64> uptimeSec; // seconds

    static Result<HealthReport> decode(const JSONValue& value);
    // "ok" always, the other keys when present.
    JSONValue encode() const;

    bool operator==(const HealthReport&) const = default;
};

} // namespace parlane
