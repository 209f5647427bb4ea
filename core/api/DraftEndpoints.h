#pragma once
// DraftEndpoints: the server copy of the composer's draft, named by an opaque scope.
#include "api/APIClient.h"
#include "models/ServerDraft.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane::DraftEndpoints {

// The draft of `scope`, or none when the server has none. Only a body that is not JSON fails
// ("Réponse illisible du serveur."); see ServerDraft for how attachments are read.
APIRequest draftRequest(const QString& scope);
Call draft(APIClient& client, const QString& scope, QObject* context,
           APIClient::Done<std::optional<ServerDraft>> done);

// Replaces the server's draft of `scope`: "scope", "text" (even empty), "attachmentIds" (in order, an
// empty array when none) and "updatedAt" are always sent. The ids must be the draft's complete list.
// `updatedAt` is when the owner made this text, not when it is sent: a server that dates drafts by it
// keeps the later of two saves that cross (a save held up in the network, a draft queued offline).
APIRequest saveDraftRequest(const QString& scope, const QString& text, const QStringList& attachmentIds,
                            const QDateTime& updatedAt);
Call saveDraft(APIClient& client, const QString& scope, const QString& text, const QStringList& attachmentIds,
               const QDateTime& updatedAt, QObject* context, APIClient::Done<void> done);

} // namespace parlane::DraftEndpoints
