#pragma once
// ConversationEndpoints: the typed calls that read and change conversations on the server (the list,
// one conversation's detail, creation, patch, deletion, branches, export) and the cancellation of a
// running turn. Each `…Request` function builds the request alone (a refused identifier gives a local
// error); the call of the same name sends it. Typed answers that do not decode fail with
// "Réponse inattendue du serveur (<path without query>).".
#include "api/APIClient.h"
#include "models/ConversationFilter.h"
#include "api/ConversationPatch.h"
#include "api/DownloadedFile.h"
#include "api/Nullable.h"
#include "models/Conversation.h"
#include "models/ConversationDetail.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane::ConversationEndpoints {

// The list holds at most `limit` conversations; an empty `text` is not sent, a blank one is sent
// unchanged; `project` null sends an empty "project" (conversations outside any project).
APIRequest listRequest(ConversationFilter filter, const std::optional<QString>& text,
                       const Nullable<QString>& project, int limit);
Call listConversations(APIClient& client, ConversationFilter filter, const std::optional<QString>& text,
                       const Nullable<QString>& project, int limit, QObject* context,
                       APIClient::Done<QList<Conversation>> done);

// The whole detail, every branch's messages included ("all=1").
Result<APIRequest, APIError> conversationRequest(const QString& id);
Call conversation(APIClient& client, const QString& id, QObject* context,
                  APIClient::Done<ConversationDetail> done);

APIRequest createRequest(const std::optional<QString>& title, const std::optional<QString>& modelId,
                         const std::optional<QString>& projectId);
Call createConversation(APIClient& client, const std::optional<QString>& title,
                        const std::optional<QString>& modelId, const std::optional<QString>& projectId,
                        QObject* context, APIClient::Done<Conversation> done);

Result<APIRequest, APIError> updateRequest(const QString& id, const ConversationPatch& patch);
Call updateConversation(APIClient& client, const QString& id, const ConversationPatch& patch,
                        QObject* context, APIClient::Done<Conversation> done);

Result<APIRequest, APIError> deleteRequest(const QString& id);
Call deleteConversation(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);

// Makes the branch holding `messageId` the conversation's active one.
Result<APIRequest, APIError> activateBranchRequest(const QString& id, const QString& messageId);
Call activateBranch(APIClient& client, const QString& id, const QString& messageId, QObject* context,
                    APIClient::Done<void> done);

// A new branch from `messageId`; the label is trimmed and left out when nothing remains.
Result<APIRequest, APIError> createBranchRequest(const QString& id, const QString& messageId,
                                                 const std::optional<QString>& label);
Call createBranch(APIClient& client, const QString& id, const QString& messageId,
                  const std::optional<QString>& label, QObject* context, APIClient::Done<Conversation> done);

// The server's export in `format` (passed as given), spooled to a private file (downloadSpooled);
// `wholeTree` adds every branch.
Call exportConversation(APIClient& client, const QString& id, const QString& format, bool wholeTree,
                        QObject* context, APIClient::Done<DownloadedFile> done);

// Stops a running turn, Arena, lens or research run; absent ids are left out of the body.
APIRequest cancelTurnRequest(const std::optional<QString>& runId, const std::optional<QString>& messageId);
Call cancelTurn(APIClient& client, const std::optional<QString>& runId,
                const std::optional<QString>& messageId, QObject* context, APIClient::Done<void> done);

} // namespace parlane::ConversationEndpoints
