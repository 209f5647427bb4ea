#pragma once
// ResearchEndpoints: the deep-research calls: list the stored runs, open one (with the id of the
// server run still streaming for it), start a run, resume one, attach to a running one, export a
// run's report and delete a run. Starting, resuming and attaching answer with the run's event
// stream (read by RunFollower); cancelling a running run is the chat's cancel (ConversationEndpoints).
//
// A research id travels as one path segment (PathSegment: "/" and everything else outside the
// unreserved characters escaped; "", "." and ".." refused before anything is sent); query values are
// fully encoded by the client, "+" included. Bodies are written by JSONValue::encodedData (sorted keys).
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "api/EventStream.h"
#include "models/ResearchDepth.h"
#include "models/ResearchRun.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace parlane::ResearchEndpoints {

// The idle time-out of the three stream openings.
constexpr int streamTimeoutSeconds = 60;

// GET "/api/research": the runs of the answer's "runs", in its order; unreadable runs are dropped and
// an answer without a "runs" array gives none.
APIRequest runsRequest();
Call runs(APIClient& client, QObject* context, APIClient::Done<QList<ResearchRun>> done);
QList<ResearchRun> runsFromAnswer(const JSONValue& answer);

// GET "/api/research/<id>": the answer's "run", its "live" given beside it winning over the run's own.
// Without a readable "run" the call fails with "Réponse inattendue du serveur." (kind decoding).
Result<APIRequest, APIError> runRequest(const QString& id);
Call run(APIClient& client, const QString& id, QObject* context, APIClient::Done<ResearchRun> done);
Result<ResearchRun, APIError> runFromAnswer(const JSONValue& answer);

// POST "/api/research" {"depth","modelId","question"}: a new run's event stream.
QByteArray startBody(const QString& question, const QString& modelId, ResearchDepth depth);
EventStream* start(APIClient& client, const QString& question, const QString& modelId, ResearchDepth depth,
                   QObject* context);

// POST "/api/research/<id>/resume", no body: the resumed run's event stream.
EventStream* resume(APIClient& client, const QString& id, QObject* context);

// GET "/api/chat/stream?after=<after>&run=<run id>": a running run's frames after `after` (−1: all).
QueryItems attachQuery(const QString& runId, qint64 after);
EventStream* attach(APIClient& client, const QString& runId, qint64 after, QObject* context);

// GET "/api/research/<id>?format=md|docx|json": the report as a file, with the server's file name
// (already made safe) when it gives one.
Call exportRun(APIClient& client, const QString& id, const QString& format, QObject* context,
               APIClient::Done<DownloadedFile> done);

// DELETE "/api/research/<id>": any 2xx answer is success; its body is not read.
Result<APIRequest, APIError> deleteRequest(const QString& id);
Call deleteRun(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);

} // namespace parlane::ResearchEndpoints
