/*
 * Builds the comparison requests, sends them through the APIClient and turns the answers into
 * Arena types. The JSON calls follow one path: a request builder fills an APIRequest, readAnswer
 * sends it, and a reader such as historyFromAnswer takes its member out of the answer's envelope.
 * Starting a comparison and exporting one leave that path, because their results are an event
 * stream and a file. Nothing is kept between calls; the client, the context and the done callback
 * come from the caller.
 */
#include "api/ArenaEndpoints.h"

#include "api/EndpointCall.h"
#include "api/SpooledDownload.h"
#include "arena/ArenaRead.h"
#include "models/KeyedEncoder.h"

namespace parlane::ArenaEndpoints {

namespace {

const QString comparePath = QStringLiteral("/api/compare");
const QString idKey = QStringLiteral("id");

// The JSON answer of `request`, read by `read`.
template <typename T, typename Read>
Call readAnswer(APIClient& client, const APIRequest& request, QObject* context, APIClient::Done<T> done,
                Read read) {
    // done and read are captured by value, so the callback does not depend on this function's
    // frame still existing when the answer arrives.
    return client.requestJSON(request, context,
                              [done = std::move(done), read](Result<JSONValue, APIError> answer) {
                                  if (!answer) {
                                      done(answer.error());
                                      return;
                                  }
                                  // read runs on a successful answer alone and has no way to
                                  // report a failure here. An envelope without the expected member
                                  // therefore reaches done as a success holding an empty value.
                                  done(read(*answer));
                              });
}

} // namespace

QByteArray startBody(const QString& prompt, const QStringList& modelIds, std::optional<Effort> effort,
                     const std::optional<QString>& projectId) {
    JSONValue::Array ids;
    for (const QString& id : modelIds) {
        ids.append(id);
    }
    // Stays absent without an effort, so that the body has no "settings" member at all rather than
    // an empty object. With prompt "Hi", models "a" and "b" and neither effort nor project, the
    // body is {"modelIds":["a","b"],"prompt":"Hi"}.
    std::optional<JSONValue> settings;
    if (effort) {
        settings = KeyedEncoder().set(QStringLiteral("effort"), rawValue(*effort)).value();
    }
    const JSONValue body = KeyedEncoder()
                               .set(QStringLiteral("prompt"), prompt)
                               .set(QStringLiteral("modelIds"), JSONValue(ids))
                               .set(QStringLiteral("settings"), settings)
                               .set(QStringLiteral("projectId"), projectId)
                               .value();
    // Only strings: the text always encodes.
    return body.encodedData().valueOr(QByteArrayLiteral("{}"));
}

EventStream* startComparison(APIClient& client, const QString& prompt, const QStringList& modelIds,
                             std::optional<Effort> effort, const std::optional<QString>& projectId,
                             QObject* context) {
    // The body goes out as bytes already encoded, and the caller gets the stream itself instead of
    // a done callback.
    return client.openStream(HTTPMethod::Post, comparePath, {},
                             startBody(prompt, modelIds, effort, projectId), streamTimeoutSeconds, context);
}

APIRequest comparisonsRequest() {
    return APIRequest{HTTPMethod::Get, comparePath};
}

Call comparisons(APIClient& client, QObject* context, APIClient::Done<QList<ArenaHistoryItem>> done) {
    return readAnswer(client, comparisonsRequest(), context, std::move(done), historyFromAnswer);
}

APIRequest comparisonRequest(const QString& id) {
    APIRequest request{HTTPMethod::Get, comparePath};
    // The id travels in the query, so no path segment has to be checked and this builder cannot
    // fail, unlike adoptRequest.
    request.query.insert(idKey, id);
    return request;
}

Call comparison(APIClient& client, const QString& id, QObject* context,
                APIClient::Done<std::optional<ArenaComparison>> done) {
    return readAnswer(client, comparisonRequest(id), context, std::move(done), comparisonFromAnswer);
}

APIRequest preferenceRequest(const QString& id, const QString& modelId) {
    APIRequest request{HTTPMethod::Patch, comparePath};
    request.body = KeyedEncoder().set(idKey, id).set(QStringLiteral("preferredModel"), modelId).value();
    return request;
}

Call setPreferredModel(APIClient& client, const QString& id, const QString& modelId, QObject* context,
                       APIClient::Done<void> done) {
    // The reader drops the content and returns success, yet the answer still passes through
    // requestJSON, so one that is not JSON ends as an error.
    return readAnswer(client, preferenceRequest(id, modelId), context, std::move(done),
                      [](const JSONValue&) { return Result<void, APIError>(); });
}

APIRequest judgeRequest(const QString& id, const QString& judgeModel) {
    APIRequest request{HTTPMethod::Post, comparePath + QStringLiteral("/judge")};
    request.body = KeyedEncoder().set(idKey, id).set(QStringLiteral("judgeModel"), judgeModel).value();
    // Replaces the default idle limit of 60 seconds with 300; the other builders here leave the
    // field absent.
    request.timeoutSeconds = judgeTimeoutSeconds;
    return request;
}

Call judgeComparison(APIClient& client, const QString& id, const QString& judgeModel, QObject* context,
                     APIClient::Done<std::optional<ArenaJudge>> done) {
    return readAnswer(client, judgeRequest(id, judgeModel), context, std::move(done), judgeFromAnswer);
}

Result<APIRequest, APIError> adoptRequest(const QString& conversationId, const QString& comparisonId,
                                          const QString& modelId) {
    Result<QString, APIError> path =
        EndpointCall::path(QStringLiteral("/api/conversations/"), conversationId, QStringLiteral("/adopt"));
    // An id that cannot be a path segment stops here, before a request exists. The path error is
    // passed on unchanged.
    if (!path) {
        return path.error();
    }
    APIRequest request{HTTPMethod::Post, *path};
    request.body = KeyedEncoder()
                       .set(QStringLiteral("comparisonId"), comparisonId)
                       .set(QStringLiteral("modelId"), modelId)
                       .value();
    return request;
}

Call adoptComparison(APIClient& client, const QString& conversationId, const QString& comparisonId,
                     const QString& modelId, QObject* context, APIClient::Done<std::optional<QString>> done) {
    Result<APIRequest, APIError> request = adoptRequest(conversationId, comparisonId, modelId);
    if (!request) {
        // The refusal is reported through done, and a Call is returned as on the normal route, so
        // callers handle one error path. request.error() goes along as it is.
        return EndpointCall::failed<std::optional<QString>>(context, std::move(done), request.error());
    }
    return readAnswer(client, *request, context, std::move(done), messageIdFromAnswer);
}

Call exportComparison(APIClient& client, const QString& id, ArenaExportFormat format, QObject* context,
                      APIClient::Done<DownloadedFile> done) {
    QueryItems query;
    query.insert(idKey, id);
    query.insert(QStringLiteral("format"), rawValue(format));
    // Skips readAnswer, since the answer is a document and has no JSON envelope to read.
    return downloadSpooled(client, HTTPMethod::Get, comparePath + QStringLiteral("/export"), query,
                           std::nullopt, context, std::move(done));
}

QList<ArenaHistoryItem> historyFromAnswer(const JSONValue& answer) {
    QList<ArenaHistoryItem> rows;
    const JSONValue* comparisons = answer.find(QStringLiteral("comparisons"));
    // A missing member and one that is not an array both end as a null pointer, which leaves the
    // history empty.
    if (const JSONValue::Array* elements = comparisons != nullptr ? comparisons->arrayRef() : nullptr) {
        for (const JSONValue& element : *elements) {
            // An element that does not parse is dropped alone: three elements with a bad second
            // one give two rows, still in the server's order.
            if (std::optional<ArenaHistoryItem> row = ArenaHistoryItem::parse(element)) {
                rows.append(std::move(*row));
            }
        }
    }
    return rows;
}

std::optional<ArenaComparison> comparisonFromAnswer(const JSONValue& answer) {
    // find gives null for a missing member, and that pointer is handed on untested.
    // ArenaComparison::parse must keep accepting null and answer absent; the same holds for
    // ArenaJudge::parse below.
    return ArenaComparison::parse(answer.find(QStringLiteral("comparison")));
}

std::optional<ArenaJudge> judgeFromAnswer(const JSONValue& answer) {
    return ArenaJudge::parse(answer.find(QStringLiteral("judge")));
}

std::optional<QString> messageIdFromAnswer(const JSONValue& answer) {
    return ArenaRead::string(answer, QStringLiteral("messageId"));
}

} // namespace parlane::ArenaEndpoints
