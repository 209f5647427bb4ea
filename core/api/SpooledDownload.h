#pragma once
// Downloads of any size (an export of the owner's whole data) that are never held in memory.
#include "api/APIClient.h"
#include "api/DownloadedFile.h"

namespace parlane {

// As APIClient::downloadToFile(), into a new temporary file readable by the owner alone (checked against
// the announced length, bounded as any download). The result's `path` names the file and its `spool`
// keeps it: the file goes with the last copy of the result. A failure leaves nothing behind.
Call downloadSpooled(APIClient& client, HTTPMethod method, const QString& path, const QueryItems& query,
                     const std::optional<JSONValue>& body, QObject* context,
                     APIClient::Done<DownloadedFile> done);

} // namespace parlane
