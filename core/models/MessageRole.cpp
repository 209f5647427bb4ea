/*
 * Maps roles to their wire texts and back; reading searches the texts produced by the writing
 * side, so each text is spelt once.
 */
#include "models/MessageRole.h"

namespace parlane {

QString messageRoleWire(MessageRole role) {
    switch (role) {
    case MessageRole::User:
        return QStringLiteral("user");
    case MessageRole::Assistant:
        return QStringLiteral("assistant");
    case MessageRole::System:
        return QStringLiteral("system");
    case MessageRole::Tool:
        return QStringLiteral("tool");
    }
    // Only a value outside the four enumerators, such as a cast integer, gets here.
    return QStringLiteral("assistant");
}

std::optional<MessageRole> messageRoleFromWire(QStringView text) {
    // A new role must be added to this list as well as to the switch, or it could be written but
    // not read.
    for (MessageRole role :
         {MessageRole::User, MessageRole::Assistant, MessageRole::System, MessageRole::Tool}) {
        if (text == messageRoleWire(role)) {
            return role;
        }
    }
    return std::nullopt;
}

Result<MessageRole> Decode<MessageRole>::from(const JSONValue& value) {
    const QString* text = value.stringRef();
    const std::optional<MessageRole> role = text ? messageRoleFromWire(*text) : std::nullopt;
    if (!role) {
        return Error{QStringLiteral("Type mismatch: expected a message role")};
    }
    return *role;
}

} // namespace parlane
