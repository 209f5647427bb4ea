#pragma once
// ArenaEndpoints: the Arena's calls: start a comparison (an event stream the run follower reads),
// list the stored comparisons, load one, record the preferred answer, ask a judge model for a
// verdict, adopt one answer into a conversation, and download a stored comparison as a document.
//
// The comparison id travels as the query item "id" (loading, exporting) or the body member "id"
// (preference, judge), never in the path; the conversation id of an adoption is one path segment.
// Bodies are JSON objects with sorted keys and bare slashes, the prompt sent as typed.
//
// The JSON answers read their envelope member leniently: a missing or ill-typed member is not an
// error (an empty history, no comparison, no verdict, no message id); an answer that is not JSON at
// all, an empty one included, fails with "Réponse illisible du serveur.".
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "api/EventStream.h"
#include "arena/ArenaComparison.h"
#include "arena/ArenaExportFormat.h"
#include "arena/ArenaHistoryItem.h"
#include "arena/ArenaJudge.h"
#include "models/Effort.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane::ArenaEndpoints {

// The idle time-outs of the comparison stream and of the judge (which reads every answer).
constexpr int streamTimeoutSeconds = 60;
constexpr int judgeTimeoutSeconds = 300;

// {"modelIds":[…],"prompt":…} plus "settings":{"effort":…} only with an effort and "projectId" only
// with a project.
QByteArray startBody(const QString& prompt, const QStringList& modelIds, std::optional<Effort> effort,
                     const std::optional<QString>& projectId);
// POST "/api/compare" as an event stream (or the JSON the server answers instead); connect to it at
// once.
EventStream* startComparison(APIClient& client, const QString& prompt, const QStringList& modelIds,
                             std::optional<Effort> effort, const std::optional<QString>& projectId,
                             QObject* context);

// GET "/api/compare": the history rows in the server's order.
APIRequest comparisonsRequest();
Call comparisons(APIClient& client, QObject* context, APIClient::Done<QList<ArenaHistoryItem>> done);

// GET "/api/compare?id=…": the stored comparison; absent when the answer holds none.
APIRequest comparisonRequest(const QString& id);
Call comparison(APIClient& client, const QString& id, QObject* context,
                APIClient::Done<std::optional<ArenaComparison>> done);

// PATCH "/api/compare" {"id","preferredModel"}: the answer must be JSON and is not read.
APIRequest preferenceRequest(const QString& id, const QString& modelId);
Call setPreferredModel(APIClient& client, const QString& id, const QString& modelId, QObject* context,
                       APIClient::Done<void> done);

// POST "/api/compare/judge" {"id","judgeModel"} with a 300 s time-out; absent without a verdict.
APIRequest judgeRequest(const QString& id, const QString& judgeModel);
Call judgeComparison(APIClient& client, const QString& id, const QString& judgeModel, QObject* context,
                     APIClient::Done<std::optional<ArenaJudge>> done);

// POST "/api/conversations/<conversation id>/adopt" {"comparisonId","modelId"}: the new message's id
// when the answer gives it as a string. A conversation id that cannot be a path segment is refused.
Result<APIRequest, APIError> adoptRequest(const QString& conversationId, const QString& comparisonId,
                                          const QString& modelId);
Call adoptComparison(APIClient& client, const QString& conversationId, const QString& comparisonId,
                     const QString& modelId, QObject* context, APIClient::Done<std::optional<QString>> done);

// GET "/api/compare/export?id=…&format=md|json": the document with the server's (sanitised) file name.
Call exportComparison(APIClient& client, const QString& id, ArenaExportFormat format, QObject* context,
                      APIClient::Done<DownloadedFile> done);

// The envelopes of the answers, read leniently.
QList<ArenaHistoryItem> historyFromAnswer(const JSONValue& answer);
std::optional<ArenaComparison> comparisonFromAnswer(const JSONValue& answer);
std::optional<ArenaJudge> judgeFromAnswer(const JSONValue& answer);
std::optional<QString> messageIdFromAnswer(const JSONValue& answer);

} // namespace parlane::ArenaEndpoints
