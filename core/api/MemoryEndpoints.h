#pragma once
// The owner's memories on the server: list (by status and search), create, update, delete, export.
#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "models/Memory.h"

#include <optional>

namespace parlane::MemoryEndpoints {

// GET /api/memories[?q=…][&status=…] → {"memories": [...]} read whole.
Call memories(APIClient& client, const std::optional<QString>& status, const std::optional<QString>& search,
              QObject* context, APIClient::Done<QList<Memory>> done);
// POST /api/memories {"content", "category", and "projectId" when given}.
Call createMemory(APIClient& client, const QString& content, const QString& category,
                  const std::optional<QString>& projectId, QObject* context, APIClient::Done<void> done);
// PATCH /api/memories/<id> with the members given ("{}" with none).
Call updateMemory(APIClient& client, const QString& id, const std::optional<QString>& content,
                  const std::optional<QString>& category, const std::optional<QString>& status,
                  QObject* context, APIClient::Done<void> done);
// DELETE /api/memories/<id>.
Call deleteMemory(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);
// GET /api/memories/export?format=… as a download.
Call exportMemories(APIClient& client, const QString& format, QObject* context,
                    APIClient::Done<DownloadedFile> done);

} // namespace parlane::MemoryEndpoints
