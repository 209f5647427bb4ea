#pragma once
// ProviderTestResult: the answer of a provider key test.
#include "models/JSONValue.h"

#include <QString>

#include <optional>

namespace parlane {

// The answer of a key test, read member by member: "ok" (a JSON boolean, else false), "message" (a
// JSON string, else empty) and "info" as sent (a JSON null stays a null value; absent when missing).
struct ProviderTestResult {
    bool ok = false;
    QString message;
    std::optional<JSONValue> info;

    static ProviderTestResult read(const JSONValue& answer);
    bool operator==(const ProviderTestResult&) const = default;
};

} // namespace parlane
