/*
 * Reserves a temporary file, has the client download into its path, and ties the file's lifetime
 * to the result through a shared pointer.
 */
#include "api/SpooledDownload.h"

#include "api/EndpointCall.h"

#include <QDir>
#include <QTemporaryFile>

#include <memory>

namespace parlane {

Call downloadSpooled(APIClient& client, HTTPMethod method, const QString& path, const QueryItems& query,
                     const std::optional<JSONValue>& body, QObject* context,
                     APIClient::Done<DownloadedFile> done) {
    // Created (and so reserved) here; the download replaces it once the whole body is in.
    auto spool =
        std::make_shared<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("parlane-download-XXXXXX")));
    if (!spool->open()) {
        return EndpointCall::failed<DownloadedFile>(
            context, std::move(done),
            APIError::invalidRequest(QStringLiteral("Impossible d'écrire le fichier téléchargé.")));
    }
    // Closing keeps the file on disk: QTemporaryFile removes it when destroyed, not when closed.
    spool->close();
    const QString spoolPath = spool->fileName();
    return client.downloadToFile(
        method, path, query, body, spoolPath, context,
        [spool = std::move(spool), done = std::move(done)](Result<DownloadedFile, APIError> answer) {
            // On failure the spool is not attached, so the handler holds the last reference and
            // the file is deleted with it.
            if (answer) {
                answer.value().spool = spool;
            }
            done(std::move(answer));
        });
}

} // namespace parlane
