#pragma once
// The server's stored files: upload with progress, listing with the storage figures, download,
// deletion and re-indexing.
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "api/UploadFile.h"
#include "models/Attachment.h"

#include <functional>
#include <optional>

namespace parlane::AttachmentEndpoints {

// The listing's answer.
struct Listing {
    QList<Attachment> attachments; // a file that does not decode is dropped alone
    qint64 usedBytes = 0;          // 0 when the server gives no figure
    qint64 quotaMb = 0;

    bool operator==(const Listing&) const = default;
};

// Reads a listing answer. An answer that is not a JSON object, or whose "attachments" is present
// but not an array, is unreadable: a decoding error, never an empty list reported as success.
Result<Listing, APIError> readListing(const QByteArray& body);

// POST /api/attachments, multipart: one "file" part per file (names made safe) in order, then
// "conversationId" and "projectId" when given → {"attachments": [...]} read whole. Never repeated.
Call uploadAttachment(APIClient& client, const QList<UploadFile>& files,
                      const std::optional<QString>& conversationId, const std::optional<QString>& projectId,
                      std::function<void(double)> progress, QObject* context,
                      APIClient::Done<QList<Attachment>> done);
// GET /api/attachments[?conversation][&project][&q].
Call attachments(APIClient& client, const std::optional<QString>& projectId,
                 const std::optional<QString>& conversationId, const std::optional<QString>& search,
                 QObject* context, APIClient::Done<Listing> done);
// GET /api/attachments/<id> as a download.
Call downloadAttachment(APIClient& client, const QString& id, QObject* context,
                        APIClient::Done<DownloadedFile> done);
// The same, written into `filePath` as it arrives (see APIClient::downloadToFile).
Call downloadAttachmentToFile(APIClient& client, const QString& id, const QString& filePath, QObject* context,
                              APIClient::Done<DownloadedFile> done);
// DELETE /api/attachments/<id>.
Call deleteAttachment(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);
// POST /api/attachments/<id>/reindex; 125 s.
Call reindexAttachment(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);

} // namespace parlane::AttachmentEndpoints
