#pragma once
// LensEndpoints: the lenses of one answer: the stored ones with the kinds on offer, deleting one,
// and starting a run (an event stream whose events the lens tab reads).
#include "api/APIClient.h"
#include "api/EventStream.h"
#include "models/LensList.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace parlane::LensEndpoints {

// An answer that is not a JSON object fails with "Réponse inattendue du serveur (/api/lens).".
APIRequest lensesRequest(const QString& messageId);
Call lenses(APIClient& client, const QString& messageId, QObject* context, APIClient::Done<LensList> done);

APIRequest deleteLensRequest(const QString& lensId);
Call deleteLens(APIClient& client, const QString& lensId, QObject* context, APIClient::Done<void> done);

// {"lens":…,"messageId":…} plus "modelId" only when given (the server's default model otherwise).
QByteArray runLensBody(const QString& messageId, const QString& kindId,
                       const std::optional<QString>& modelId);
// POST "/api/lens" as an event stream with a 120 s time-out; connect to it at once.
EventStream* runLens(APIClient& client, const QString& messageId, const QString& kindId,
                     const std::optional<QString>& modelId, QObject* context);

} // namespace parlane::LensEndpoints
