/*
 * Converts a status to and from its wire text, keeping an unrecognised text beside `Kind::Other`
 * so that it survives a round trip.
 */
#include "models/MessageStatus.h"

namespace parlane {
namespace {

QString knownWire(MessageStatus::Kind kind) {
    switch (kind) {
    case MessageStatus::Kind::Complete:
        return QStringLiteral("complete");
    case MessageStatus::Kind::Streaming:
        return QStringLiteral("streaming");
    case MessageStatus::Kind::Cancelled:
        return QStringLiteral("cancelled");
    case MessageStatus::Kind::Incomplete:
        return QStringLiteral("incomplete");
    case MessageStatus::Kind::Error:
        return QStringLiteral("error");
    case MessageStatus::Kind::Other:
        break;
    }
    return QString();
}

} // namespace

MessageStatus MessageStatus::fromWire(const QString& text) {
    // `Other` is not in the list because it has no fixed text. "paused" matches none of the five,
    // so it is stored in m_otherText and wireValue() returns "paused" again. "Complete" with a
    // capital also ends up there.
    for (Kind kind : {Kind::Complete, Kind::Streaming, Kind::Cancelled, Kind::Incomplete, Kind::Error}) {
        if (text == knownWire(kind)) {
            return MessageStatus(kind);
        }
    }
    MessageStatus other(Kind::Other);
    other.m_otherText = text;
    return other;
}

// A status built directly from `Kind::Other`, without fromWire(), has an empty wire text.
QString MessageStatus::wireValue() const {
    return m_kind == Kind::Other ? m_otherText : knownWire(m_kind);
}

Result<MessageStatus> MessageStatus::decode(const JSONValue& value) {
    if (const QString* text = value.stringRef()) {
        return fromWire(*text);
    }
    return Error{QStringLiteral("Type mismatch: expected a message status")};
}

} // namespace parlane
