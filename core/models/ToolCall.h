#pragma once
// ToolCall: one call of a tool inside an answer, with its arguments, state and result.
// ToolCallStatus: where the call stands, travelling as its wire text.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

enum class ToolCallStatus { PendingApproval, Running, Ok, Error, Denied };

// "pending_approval", "running", "ok", "error", "denied".
QString toolCallStatusWire(ToolCallStatus status);
// Exactly one of the five wire texts (case-sensitive); anything else is absent.
std::optional<ToolCallStatus> toolCallStatusFromWire(QStringView text);

template <typename T> struct Decode;
// A JSON string holding one of the five wire texts; anything else fails.
template <> struct Decode<ToolCallStatus> { static Result<ToolCallStatus> from(const JSONValue& value); };

struct ToolCall {
    QString id;
    QString name;
    JSONValue input;
    ToolCallStatus status = ToolCallStatus::Error;
    std::optional<JSONValue> output;
    std::optional<qint64> durationMs;
    std::optional<QString> error;

    // The standalone form, strict throughout: "id", "name", "input" and a known "status" are
    // required; "output", "durationMs" (an integer) and "error" may be missing or null.
    static Result<ToolCall> decode(const JSONValue& value);
    // The lenient form read inside a "tool_call" message part: only "id" is required.
    static Result<ToolCall> decodeLenient(const JSONValue& value);
    // The seven keys, absent optionals left out.
    JSONValue::Object encodeObject() const;
    JSONValue encode() const { return encodeObject(); }

    bool operator==(const ToolCall&) const = default;
};

} // namespace parlane
