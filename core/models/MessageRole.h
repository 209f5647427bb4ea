#pragma once
// MessageRole: who speaks in a message, travelling as its wire text.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

enum class MessageRole { User, Assistant, System, Tool };

// "user", "assistant", "system", "tool".
QString messageRoleWire(MessageRole role);
// Exactly one of the four wire texts (case-sensitive); anything else is absent.
std::optional<MessageRole> messageRoleFromWire(QStringView text);

template <typename T> struct Decode;
// A JSON string holding one of the four wire texts; anything else fails.
template <> struct Decode<MessageRole> { static Result<MessageRole> from(const JSONValue& value); };

} // namespace parlane
