/*
 * Covers a research run's life on the server: plain JSON calls list, open and delete runs, stream
 * calls start, resume and attach to them, and a download exports the report. Ids placed in a path
 * go through runPath, and a refused id still reaches the caller in the form it expects, as a
 * failed Call or as a stream that ends with the error. Decoding is kept in runsFromAnswer and
 * runFromAnswer, which need only a JSON value. The list tolerates unreadable entries, while
 * opening a single run does not.
 */
#include "api/ResearchEndpoints.h"

#include "api/EndpointCall.h"
#include "api/SpooledDownload.h"
#include "models/KeyedEncoder.h"

namespace parlane::ResearchEndpoints {

namespace {

const QString researchPath = QStringLiteral("/api/research");
// Ends in a slash because the id follows directly: id "r1" with suffix "/resume" gives
// "/api/research/r1/resume".
const QString researchPrefix = QStringLiteral("/api/research/");

Result<QString, APIError> runPath(const QString& id, const QString& suffix = QString()) {
    return EndpointCall::path(researchPrefix, id, suffix);
}

// A stream refused before anything was sent: it ends with `error` from the event loop.
EventStream* refusedStream(const APIError& error, QObject* context) {
    // The error is deferred so that the caller holds the stream before it ends; ending it here
    // would leave no chance to listen for the failure.
    auto* stream = new EventStream(context);
    stream->finishLater(error);
    return stream;
}

} // namespace

APIRequest runsRequest() {
    return APIRequest{HTTPMethod::Get, researchPath};
}

Call runs(APIClient& client, QObject* context, APIClient::Done<QList<ResearchRun>> done) {
    return client.requestJSON(runsRequest(), context,
                              [done = std::move(done)](Result<JSONValue, APIError> answer) {
                                  if (!answer) {
                                      done(answer.error());
                                      return;
                                  }
                                  // Past this point the call cannot fail: an answer without a
                                  // usable list arrives as an empty list, not as an error.
                                  done(runsFromAnswer(*answer));
                              });
}

QList<ResearchRun> runsFromAnswer(const JSONValue& answer) {
    QList<ResearchRun> runs;
    const JSONValue* list = answer.find(QStringLiteral("runs"));
    // A "runs" member that is not an array is treated like a missing one, since arrayRef() then
    // gives null.
    if (const JSONValue::Array* elements = list != nullptr ? list->arrayRef() : nullptr) {
        runs.reserve(elements->size());
        for (const JSONValue& element : *elements) {
            // Elements are parsed one by one, so an unreadable one costs only itself: of three
            // with a bad second, the first and third are returned in that order.
            if (std::optional<ResearchRun> run = ResearchRun::parse(element)) {
                runs.append(std::move(*run));
            }
        }
    }
    return runs;
}

Result<APIRequest, APIError> runRequest(const QString& id) {
    Result<QString, APIError> path = runPath(id);
    if (!path) {
        return path.error();
    }
    return APIRequest{HTTPMethod::Get, *path};
}

Call run(APIClient& client, const QString& id, QObject* context, APIClient::Done<ResearchRun> done) {
    const Result<APIRequest, APIError> request = runRequest(id);
    if (!request) {
        // A refused id is reported through `done` like a failure from the server, so callers
        // handle errors in one place.
        return EndpointCall::failed<ResearchRun>(context, std::move(done), request.error());
    }
    return client.requestJSON(*request, context,
                              [done = std::move(done)](Result<JSONValue, APIError> answer) {
                                  if (!answer) {
                                      done(answer.error());
                                      return;
                                  }
                                  done(runFromAnswer(*answer));
                              });
}

Result<ResearchRun, APIError> runFromAnswer(const JSONValue& answer) {
    // "live" sits beside "run" in the answer, not inside it, so it is read here and handed to the
    // parser separately. When it is missing or not a string, the parser gets no override.
    const JSONValue* live = answer.find(QStringLiteral("live"));
    const QString* liveId = live != nullptr ? live->stringRef() : nullptr;
    const JSONValue* object = answer.find(QStringLiteral("run"));
    std::optional<ResearchRun> run =
        object != nullptr
            ? ResearchRun::parse(*object, liveId ? std::optional<QString>(*liveId) : std::nullopt)
            : std::nullopt;
    // Covers both a missing "run" and one that the parser refuses; the caller sees the same error
    // for both.
    if (!run) {
        return APIError::decoding(QStringLiteral("Réponse inattendue du serveur."));
    }
    // The move matters: returning the dereferenced optional without it would copy the run.
    return std::move(*run);
}

// The order of the set() calls does not show in the bytes: keys are written sorted, so "depth"
// comes first.
QByteArray startBody(const QString& question, const QString& modelId, ResearchDepth depth) {
    const JSONValue body = KeyedEncoder()
                               .set(QStringLiteral("question"), question)
                               .set(QStringLiteral("modelId"), modelId)
                               .set(QStringLiteral("depth"), rawValue(depth))
                               .value();
    // Only strings: the text always encodes.
    return body.encodedData().valueOr(QByteArrayLiteral("{}"));
}

EventStream* start(APIClient& client, const QString& question, const QString& modelId, ResearchDepth depth,
                   QObject* context) {
    // A new run has no id yet, so there is no path to check, and the empty braces stand for a
    // request without query items.
    return client.openStream(HTTPMethod::Post, researchPath, {}, startBody(question, modelId, depth),
                             streamTimeoutSeconds, context);
}

EventStream* resume(APIClient& client, const QString& id, QObject* context) {
    const Result<QString, APIError> path = runPath(id, QStringLiteral("/resume"));
    if (!path) {
        return refusedStream(path.error(), context);
    }
    // The path alone names the run to resume, so neither query nor body is sent.
    return client.openStream(HTTPMethod::Post, *path, {}, std::nullopt, streamTimeoutSeconds, context);
}

// With `after` 12 the query asks for the frames that follow 12, so a caller that lost its stream
// passes the last frame it handled. The run id is a query value here and needs no runPath check.
QueryItems attachQuery(const QString& runId, qint64 after) {
    QueryItems query;
    query.insert(QStringLiteral("run"), runId);
    query.insert(QStringLiteral("after"), QString::number(after));
    return query;
}

EventStream* attach(APIClient& client, const QString& runId, qint64 after, QObject* context) {
    return client.openStream(HTTPMethod::Get, QStringLiteral("/api/chat/stream"), attachQuery(runId, after),
                             std::nullopt, streamTimeoutSeconds, context);
}

Call exportRun(APIClient& client, const QString& id, const QString& format, QObject* context,
               APIClient::Done<DownloadedFile> done) {
    const Result<QString, APIError> path = runPath(id);
    if (!path) {
        return EndpointCall::failed<DownloadedFile>(context, std::move(done), path.error());
    }
    // The format is sent as given; choosing one the server knows is left to the caller.
    QueryItems query;
    query.insert(QStringLiteral("format"), format);
    return downloadSpooled(client, HTTPMethod::Get, *path, query, std::nullopt, context, std::move(done));
}

Result<APIRequest, APIError> deleteRequest(const QString& id) {
    Result<QString, APIError> path = runPath(id);
    if (!path) {
        return path.error();
    }
    return APIRequest{HTTPMethod::Delete, *path};
}

Call deleteRun(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    // Unlike exportRun, no check is needed before sending, because withoutAnswer takes the Result
    // itself, error included.
    return EndpointCall::withoutAnswer(client, deleteRequest(id), context, std::move(done));
}

} // namespace parlane::ResearchEndpoints
