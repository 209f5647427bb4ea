/*
 * Builds the HTTP requests for conversations and hands them to the client, in two steps, so a
 * request can be built without being sent. Calls that name a conversation first turn its id into a
 * path; a refused id becomes an error for the caller's callback, and no request is made. Answers
 * are decoded from one key of the body or from the whole body, reduced to success or failure, or
 * spooled as a download. No state is kept between calls.
 */
#include "api/ConversationEndpoints.h"

#include "api/EndpointCall.h"
#include "api/SpooledDownload.h"
#include "models/KeyedEncoder.h"

namespace parlane::ConversationEndpoints {

namespace {

const QString listPath = QStringLiteral("/api/conversations");
const QString listKey = QStringLiteral("conversations");
const QString conversationKey = QStringLiteral("conversation");

// Every path that holds a conversation id is made here, so a refused id is caught in one place.
// The suffix follows the id: an accepted "abc" with "/branch" gives
// "/api/conversations/abc/branch".
Result<QString, APIError> conversationPath(const QString& id, const QString& suffix = QString()) {
    return EndpointCall::path(QStringLiteral("/api/conversations/"), id, suffix);
}

} // namespace

APIRequest listRequest(ConversationFilter filter, const std::optional<QString>& text,
                       const Nullable<QString>& project, int limit) {
    APIRequest request{HTTPMethod::Get, listPath};
    request.query.insert(QStringLiteral("limit"), QString::number(limit));
    if (text && !text->isEmpty()) {
        request.query.insert(QStringLiteral("q"), *text);
    }
    // A filter for which queryItem gives no pair adds nothing to the query.
    if (const auto item = queryItem(filter)) {
        request.query.insert(item->first, item->second);
    }
    // The two ways of having no id differ: null sends "project" with an empty value, while an
    // unset field adds no item, so the request says nothing about projects.
    if (project.isNull()) {
        request.query.insert(QStringLiteral("project"), QString());
    } else if (project.value()) {
        request.query.insert(QStringLiteral("project"), *project.value());
    }
    return request;
}

Call listConversations(APIClient& client, ConversationFilter filter, const std::optional<QString>& text,
                       const Nullable<QString>& project, int limit, QObject* context,
                       APIClient::Done<QList<Conversation>> done) {
    return client.request<QList<Conversation>>(listRequest(filter, text, project, limit), listKey, context,
                                               std::move(done));
}

Result<APIRequest, APIError> conversationRequest(const QString& id) {
    // The id is checked before a request exists; the error is returned as it is, for
    // conversation() to deliver.
    Result<QString, APIError> path = conversationPath(id);
    if (!path) {
        return path.error();
    }
    APIRequest request{HTTPMethod::Get, *path};
    request.query.insert(QStringLiteral("all"), QStringLiteral("1"));
    return request;
}

Call conversation(APIClient& client, const QString& id, QObject* context,
                  APIClient::Done<ConversationDetail> done) {
    const Result<APIRequest, APIError> request = conversationRequest(id);
    if (!request) {
        // A refused id ends here with its error given to the callback; the dereference below needs
        // a request that holds a value.
        return EndpointCall::failed<ConversationDetail>(context, std::move(done), request.error());
    }
    // A long conversation's detail is megabytes of JSON: it is read away from the main thread.
    return client.requestInBackground<ConversationDetail>(*request, std::nullopt, context, std::move(done));
}

APIRequest createRequest(const std::optional<QString>& title, const std::optional<QString>& modelId,
                         const std::optional<QString>& projectId) {
    APIRequest request{HTTPMethod::Post, listPath};
    // Absent arguments leave no key: with only a model given, the body holds just "modelId".
    // Unlike a branch label, the title is not trimmed here.
    request.body = KeyedEncoder()
                       .set(QStringLiteral("title"), title)
                       .set(QStringLiteral("modelId"), modelId)
                       .set(QStringLiteral("projectId"), projectId)
                       .value();
    return request;
}

Call createConversation(APIClient& client, const std::optional<QString>& title,
                        const std::optional<QString>& modelId, const std::optional<QString>& projectId,
                        QObject* context, APIClient::Done<Conversation> done) {
    return client.request<Conversation>(createRequest(title, modelId, projectId), conversationKey, context,
                                        std::move(done));
}

Result<APIRequest, APIError> updateRequest(const QString& id, const ConversationPatch& patch) {
    Result<QString, APIError> path = conversationPath(id);
    if (!path) {
        return path.error();
    }
    APIRequest request{HTTPMethod::Patch, *path};
    // The patch itself decides which keys are present, so a change to what is sent belongs in
    // requestBody().
    request.body = patch.requestBody();
    return request;
}

Call updateConversation(APIClient& client, const QString& id, const ConversationPatch& patch,
                        QObject* context, APIClient::Done<Conversation> done) {
    // The Result is passed on unopened, so a refused id needs no check here, unlike in
    // conversation(). The changed conversation is read under the same key as a newly created one.
    return EndpointCall::typed<Conversation>(client, updateRequest(id, patch), conversationKey, context,
                                             std::move(done));
}

Result<APIRequest, APIError> deleteRequest(const QString& id) {
    Result<QString, APIError> path = conversationPath(id);
    if (!path) {
        return path.error();
    }
    return APIRequest{HTTPMethod::Delete, *path};
}

Call deleteConversation(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    // The callback carries no value: the caller learns only that the deletion succeeded or which
    // error stopped it.
    return EndpointCall::withoutAnswer(client, deleteRequest(id), context, std::move(done));
}

Result<APIRequest, APIError> activateBranchRequest(const QString& id, const QString& messageId) {
    Result<QString, APIError> path = conversationPath(id, QStringLiteral("/branch"));
    if (!path) {
        return path.error();
    }
    APIRequest request{HTTPMethod::Post, *path};
    // createBranchRequest posts to the same path, and only the body tells the two apart:
    // "activate" here, "messageId" there. Changing the key would change the operation asked for.
    request.body = KeyedEncoder().set(QStringLiteral("activate"), messageId).value();
    return request;
}

Call activateBranch(APIClient& client, const QString& id, const QString& messageId, QObject* context,
                    APIClient::Done<void> done) {
    return EndpointCall::withoutAnswer(client, activateBranchRequest(id, messageId), context,
                                       std::move(done));
}

Result<APIRequest, APIError> createBranchRequest(const QString& id, const QString& messageId,
                                                 const std::optional<QString>& label) {
    Result<QString, APIError> path = conversationPath(id, QStringLiteral("/branch"));
    if (!path) {
        return path.error();
    }
    // QString::trimmed() removes Unicode white space, line breaks included, at both ends.
    const QString trimmed = label ? label->trimmed() : QString();
    KeyedEncoder body;
    body.set(QStringLiteral("messageId"), messageId);
    // A label "  Draft " is sent as "Draft"; absent, empty and blank labels all leave the key out,
    // so no empty label is sent.
    if (!trimmed.isEmpty()) {
        body.set(QStringLiteral("label"), trimmed);
    }
    APIRequest request{HTTPMethod::Post, *path};
    request.body = body.value();
    return request;
}

Call createBranch(APIClient& client, const QString& id, const QString& messageId,
                  const std::optional<QString>& label, QObject* context, APIClient::Done<Conversation> done) {
    return EndpointCall::typed<Conversation>(client, createBranchRequest(id, messageId, label),
                                             conversationKey, context, std::move(done));
}

Call exportConversation(APIClient& client, const QString& id, const QString& format, bool wholeTree,
                        QObject* context, APIClient::Done<DownloadedFile> done) {
    Result<QString, APIError> path = conversationPath(id, QStringLiteral("/export"));
    if (!path) {
        // downloadSpooled takes a plain path, not a Result, so a refused id has to be answered
        // here.
        return EndpointCall::failed<DownloadedFile>(context, std::move(done), path.error());
    }
    QueryItems query;
    query.insert(QStringLiteral("format"), format);
    // When the switch is off the key is left out, not sent as "0".
    if (wholeTree) {
        query.insert(QStringLiteral("tree"), QStringLiteral("1"));
    }
    return downloadSpooled(client, HTTPMethod::Get, *path, query, std::nullopt, context, std::move(done));
}

APIRequest cancelTurnRequest(const std::optional<QString>& runId, const std::optional<QString>& messageId) {
    APIRequest request{HTTPMethod::Post, QStringLiteral("/api/chat/cancel")};
    // Both ids may be sent together. They travel in the body, not in the path, so they don't go
    // through conversationPath and this request can't fail locally.
    request.body = KeyedEncoder()
                       .set(QStringLiteral("runId"), runId)
                       .set(QStringLiteral("messageId"), messageId)
                       .value();
    return request;
}

Call cancelTurn(APIClient& client, const std::optional<QString>& runId,
                const std::optional<QString>& messageId, QObject* context, APIClient::Done<void> done) {
    return EndpointCall::withoutAnswer(client, cancelTurnRequest(runId, messageId), context, std::move(done));
}

} // namespace parlane::ConversationEndpoints
