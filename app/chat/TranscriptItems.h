#pragma once
// The rows of a transcript in their order, as ids: one per stored message (its id), then the answer
// being streamed ("live") or, while a turn is sent or reconnects before any streamed content, the
// status row ("pending"), then the end spacer ("bottom"). Pure.
#include "models/Message.h"
#include "streaming/GenerationPhase.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct TranscriptItem {
    enum class Kind { message, live, pending, bottom };

    Kind kind = Kind::message;
    QString id;
    int messageIndex = -1; // into the chat's messages, for `message` rows

    bool operator==(const TranscriptItem&) const = default;
};

namespace TranscriptItems {

inline const QString liveId = QStringLiteral("live");
inline const QString pendingId = QStringLiteral("pending");
inline const QString bottomId = QStringLiteral("bottom");

QList<TranscriptItem> build(const QList<Message>& messages, const std::optional<Message>& live,
                            GenerationPhase phase);

// The id of the row drawn as the last message: the last stored message's, and none while an answer
// streams (or when there is no message).
std::optional<QString> lastId(const QList<Message>& messages, const std::optional<Message>& live);

} // namespace TranscriptItems

} // namespace parlane
