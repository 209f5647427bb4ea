#pragma once
// The model catalogue on the server: the catalogue itself, the favourites dock, a model's flags, the
// re-reading of the providers' catalogues, a model's detail page and the route suggestion.
#include "api/APIClient.h"
#include "models/ModelCatalog.h"
#include "models/ModelDetail.h"
#include "models/RouteSuggestion.h"
#include "models/RoutingMode.h"

#include <QStringList>

#include <optional>

namespace parlane::CatalogEndpoints {

// At most this many ids are sent as the dock.
inline constexpr qsizetype dockCapacity = 8;
// The route suggestion reads at most this many characters of the text.
inline constexpr qsizetype suggestionTextLimit = 8000;

// GET /api/models[?all=1][&routes=…]; 60 s.
Call models(APIClient& client, bool all, const std::optional<QString>& routes, QObject* context,
            APIClient::Done<ModelCatalog> done);
// PATCH /api/models {"dock": the first eight ids}.
Call updateDock(APIClient& client, const QStringList& modelIds, QObject* context, APIClient::Done<void> done);
// PATCH /api/models {"id", and "hidden", "favorite", "default" only when given}.
Call updateModel(APIClient& client, const QString& id, std::optional<bool> hidden,
                 std::optional<bool> favorite, std::optional<bool> isDefault, QObject* context,
                 APIClient::Done<void> done);
// POST /api/models/refresh; 125 s.
Call refreshModels(APIClient& client, QObject* context, APIClient::Done<void> done);

// GET /api/models/detail?id=…; 45 s.
Call modelDetail(APIClient& client, const QString& id, QObject* context, APIClient::Done<ModelDetail> done);

// The body of the route suggestion: the text cut to its first 8,000 characters, the mode (manual
// asks as auto), and the two switches as JSON booleans.
JSONValue routeSuggestionBody(const QString& text, RoutingMode mode, bool hasImages, bool wantsTools);
// POST /api/models/route-suggest.
Call suggestRoute(APIClient& client, const QString& text, RoutingMode mode, bool hasImages, bool wantsTools,
                  QObject* context, APIClient::Done<RouteSuggestion> done);

} // namespace parlane::CatalogEndpoints
