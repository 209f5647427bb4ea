#pragma once
// ConversationPatch: the body of a conversation patch. An absent field is not sent; `projectId` and
// `branchLabel` may also be sent as JSON null, which clears them on the server.
#include "api/Nullable.h"
#include "models/JSONValue.h"

#include <QString>

#include <optional>

namespace parlane {

struct ConversationPatch {
    std::optional<QString> title;
    // null takes the conversation out of its project; an id moves it there.
    Nullable<QString> projectId;
    std::optional<QString> modelId;
    std::optional<bool> pinned;
    std::optional<bool> favorite;
    std::optional<bool> archived;
    // null clears the branch label.
    Nullable<QString> branchLabel;

    // The JSON object sent: only the fields set (false included), nulls for the explicit nones.
    JSONValue requestBody() const;

    bool operator==(const ConversationPatch&) const = default;
};

} // namespace parlane
