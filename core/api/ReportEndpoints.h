#pragma once
// ReportEndpoints: what the server reports about one conversation for the side panels: the context
// of the next turn, the timeline of events and the branch tree. Each answer is the whole body; one
// that does not decode (not a JSON object) fails with "Réponse inattendue du serveur (<path>).".
#include "api/APIClient.h"
#include "models/ContextReport.h"
#include "models/ConversationTimeline.h"
#include "models/ConversationTree.h"

#include <QString>

#include <optional>

namespace parlane::ReportEndpoints {

// "model" is sent only when the caller has one.
Result<APIRequest, APIError> contextRequest(const QString& conversationId,
                                            const std::optional<QString>& modelId);
Call conversationContext(APIClient& client, const QString& conversationId,
                         const std::optional<QString>& modelId, QObject* context,
                         APIClient::Done<ContextReport> done);

Result<APIRequest, APIError> timelineRequest(const QString& conversationId);
Call conversationTimeline(APIClient& client, const QString& conversationId, QObject* context,
                          APIClient::Done<ConversationTimeline> done);

Result<APIRequest, APIError> treeRequest(const QString& conversationId);
Call conversationTree(APIClient& client, const QString& conversationId, QObject* context,
                      APIClient::Done<ConversationTree> done);

} // namespace parlane::ReportEndpoints
