#pragma once
// OwnerSummary: how much content the owner keeps on the server (the "summary" of GET /api/owner).
// Lenient: each count is a JSON number or numeric text, anything else 0.
#include "models/JSONValue.h"
#include "models/Result.h"

namespace parlane {

struct OwnerSummary {
    qint64 conversations = 0;
    qint64 messages = 0;
    qint64 projects = 0;
    qint64 memories = 0;
    qint64 files = 0;
    qint64 fileBytes = 0; // key "file_bytes"

    // Fails only when the value is not an object.
    static Result<OwnerSummary> decode(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const OwnerSummary&) const = default;
};

} // namespace parlane
