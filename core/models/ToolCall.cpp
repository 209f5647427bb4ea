/*
 * Converts tool calls and their status to and from JSON. Two decoders share the same keys:
 * decode() rejects a call with a damaged field, while decodeLenient() fills in substitutes for all
 * but the id. Both read the status through Decode<ToolCallStatus>, which relies on the same text
 * table that encoding uses.
 */
#include "models/ToolCall.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <array>
#include <utility>

namespace parlane {
namespace {

// Both directions search this table by content, so the order of rows is free, but each status
// needs its own row.
const std::array<std::pair<ToolCallStatus, const char16_t*>, 5> kWireTexts = {{
    {ToolCallStatus::PendingApproval, u"pending_approval"},
    {ToolCallStatus::Running, u"running"},
    {ToolCallStatus::Ok, u"ok"},
    {ToolCallStatus::Error, u"error"},
    {ToolCallStatus::Denied, u"denied"},
}};

} // namespace

QString toolCallStatusWire(ToolCallStatus status) {
    for (const auto& [state, wire] : kWireTexts) {
        if (state == status) {
            return QString::fromUtf16(wire);
        }
    }
    // Reached only for a status without a row in the table; a new enumerator left out there would
    // be sent as "error".
    return QStringLiteral("error");
}

std::optional<ToolCallStatus> toolCallStatusFromWire(QStringView text) {
    for (const auto& [state, wire] : kWireTexts) {
        if (text == QStringView(wire)) {
            return state;
        }
    }
    return std::nullopt;
}

Result<ToolCallStatus> Decode<ToolCallStatus>::from(const JSONValue& value) {
    const QString* text = value.stringRef();
    // A value that is not a string gives a null pointer, which ends in the same error as an
    // unknown text.
    const std::optional<ToolCallStatus> status = text ? toolCallStatusFromWire(*text) : std::nullopt;
    if (!status) {
        return Error{QStringLiteral("Type mismatch: expected a tool call status")};
    }
    return *status;
}

Result<ToolCall> ToolCall::decode(const JSONValue& value) {
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    Result<QString> name = fields.require<QString>(QStringLiteral("name"));
    Result<JSONValue> input = fields.require<JSONValue>(QStringLiteral("input"));
    Result<ToolCallStatus> status = fields.require<ToolCallStatus>(QStringLiteral("status"));
    Result<std::optional<JSONValue>> output = fields.requireOptional<JSONValue>(QStringLiteral("output"));
    Result<std::optional<qint64>> duration = fields.requireOptional<qint64>(QStringLiteral("durationMs"));
    Result<std::optional<QString>> error = fields.requireOptional<QString>(QStringLiteral("error"));
    // All seven fields have been read by now; this picks the first failure in the order listed.
    // With a bad "name" and a bad "status", the error for "name" is returned. The conditionals
    // ensure that error() is called only on a result that failed.
    for (const Error* failure :
         {id ? nullptr : &id.error(), name ? nullptr : &name.error(), input ? nullptr : &input.error(),
          status ? nullptr : &status.error(), output ? nullptr : &output.error(),
          duration ? nullptr : &duration.error(), error ? nullptr : &error.error()}) {
        if (failure != nullptr) {
            return *failure;
        }
    }
    return ToolCall{*id, *name, *input, *status, *output, *duration, *error};
}

Result<ToolCall> ToolCall::decodeLenient(const JSONValue& value) {
    const KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(QStringLiteral("id"));
    if (!id) {
        return id.error();
    }
    // From here on nothing fails. An object holding only an "id" becomes a call named "?" with a
    // default JSONValue as input, status Error and no output, duration or error text.
    ToolCall call;
    call.id = *id;
    call.name = fields.string(QStringLiteral("name")).value_or(QStringLiteral("?"));
    call.input = fields.json(QStringLiteral("input")).value_or(JSONValue());
    // A status text outside the table, such as "queued", also becomes Error, so the stored status
    // does not show whether the server really reported an error.
    call.status = fields.value<ToolCallStatus>(QStringLiteral("status")).value_or(ToolCallStatus::Error);
    call.output = fields.json(QStringLiteral("output"));
    call.durationMs = fields.decodeLenientInt(QStringLiteral("durationMs"));
    call.error = fields.string(QStringLiteral("error"));
    return call;
}

// Returns the bare object, which encode() wraps into a JSONValue. The status goes out as its wire
// text, so decode() can read it back.
JSONValue::Object ToolCall::encodeObject() const {
    KeyedEncoder out;
    out.set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("input"), input)
        .set(QStringLiteral("status"), toolCallStatusWire(status))
        .set(QStringLiteral("output"), output)
        .set(QStringLiteral("durationMs"), durationMs)
        .set(QStringLiteral("error"), error);
    return out.object();
}

} // namespace parlane
