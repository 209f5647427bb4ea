#pragma once
// ConversationTimeline: the chronological events of one conversation with a short header, as the server
// reconstructs them. Read-only; the event at position i always has index i.
#include "models/JSONValue.h"
#include "models/Result.h"
#include "models/TimelineEvent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ConversationTimeline {
    struct Header {
        std::optional<QString> id;
        std::optional<QString> title;
        std::optional<QDateTime> createdAt;
        std::optional<QString> parentId;
        std::optional<QString> branchLabel;

        static Result<Header> decode(const JSONValue& value);
        bool operator==(const Header&) const = default;
    };

    Header conversation;
    QList<TimelineEvent> events;
    std::optional<QString> note;

    // Stores the parts and renumbers the events from 0, as decoding does.
    static ConversationTimeline make(Header conversation, QList<TimelineEvent> events, std::optional<QString> note);
    static Result<ConversationTimeline> decode(const JSONValue& value);
    bool operator==(const ConversationTimeline&) const = default;
};

} // namespace parlane
