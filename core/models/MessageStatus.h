#pragma once
// MessageStatus: where a message stands. A status this client does not know is kept with the
// server's text (`Other`) and written back unchanged.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

namespace parlane {

class MessageStatus {
public:
    // Declaration order is the index fed by hashing.
    enum class Kind { Complete, Streaming, Cancelled, Incomplete, Error, Other };

    MessageStatus() = default;
    MessageStatus(Kind kind)
        : m_kind(kind) {}

    // The status of one of the five wire texts (exact, case-sensitive); `Other` with the text
    // for any other text, the empty text included.
    static MessageStatus fromWire(const QString& text);
    QString wireValue() const;
    Kind kind() const { return m_kind; }

    // A JSON string through fromWire(); any other JSON value fails.
    static Result<MessageStatus> decode(const JSONValue& value);
    JSONValue encode() const { return wireValue(); }

    bool operator==(const MessageStatus&) const = default;

private:
    Kind m_kind = Kind::Complete;
    QString m_otherText; // only for Kind::Other
};

} // namespace parlane
