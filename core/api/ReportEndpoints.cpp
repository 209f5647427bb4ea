/*
 * Builds and sends the GET requests for three reports about one conversation. Every report has a
 * builder that needs no client and a sender that passes the builder's Result, error included, to
 * EndpointCall::typed with the context and callback. The builders share reportRequest, so the
 * conversation id enters the path in one place.
 */
#include "api/ReportEndpoints.h"

#include "api/EndpointCall.h"

namespace parlane::ReportEndpoints {

namespace {

// With id "c1" and suffix "/tree" the path is "/api/conversations/c1/tree". An id that cannot be
// used in a path gives the path's error in place of a request.
Result<APIRequest, APIError> reportRequest(const QString& conversationId, const QString& suffix) {
    Result<QString, APIError> path =
        EndpointCall::path(QStringLiteral("/api/conversations/"), conversationId, suffix);
    if (!path) {
        return path.error();
    }
    return APIRequest{HTTPMethod::Get, *path};
}

} // namespace

Result<APIRequest, APIError> contextRequest(const QString& conversationId,
                                            const std::optional<QString>& modelId) {
    Result<APIRequest, APIError> request = reportRequest(conversationId, QStringLiteral("/context"));
    if (!request) {
        return request;
    }
    APIRequest withModel = *request;
    // An absent modelId is inserted as well, as an item without a value, which is not sent; no
    // separate branch is needed.
    withModel.query.insert(QStringLiteral("model"), modelId);
    return withModel;
}

Call conversationContext(APIClient& client, const QString& conversationId,
                         const std::optional<QString>& modelId, QObject* context,
                         APIClient::Done<ContextReport> done) {
    // No member name is given, so the whole body is decoded as the report. The request is not
    // checked here: a refused one goes along as its error.
    return EndpointCall::typed<ContextReport>(client, contextRequest(conversationId, modelId), std::nullopt,
                                              context, std::move(done));
}

Result<APIRequest, APIError> timelineRequest(const QString& conversationId) {
    return reportRequest(conversationId, QStringLiteral("/timeline"));
}

Call conversationTimeline(APIClient& client, const QString& conversationId, QObject* context,
                          APIClient::Done<ConversationTimeline> done) {
    return EndpointCall::typed<ConversationTimeline>(client, timelineRequest(conversationId), std::nullopt,
                                                     context, std::move(done));
}

Result<APIRequest, APIError> treeRequest(const QString& conversationId) {
    return reportRequest(conversationId, QStringLiteral("/tree"));
}

Call conversationTree(APIClient& client, const QString& conversationId, QObject* context,
                      APIClient::Done<ConversationTree> done) {
    return EndpointCall::typed<ConversationTree>(client, treeRequest(conversationId), std::nullopt, context,
                                                 std::move(done));
}

} // namespace parlane::ReportEndpoints
