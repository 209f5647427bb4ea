/*
 * Builds the requests for the model catalogue, its refresh, a model's details and route
 * suggestions, and sends each through the API client. Reads are decoded into a model type, while
 * changes report only success or failure. The dock and a single model's settings are changed at
 * the same address, told apart by the keys in the body.
 */
#include "api/CatalogEndpoints.h"

#include "api/EndpointCall.h"
#include "models/CharacterCut.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::CatalogEndpoints {

Call models(APIClient& client, bool all, const std::optional<QString>& routes, QObject* context,
            APIClient::Done<ModelCatalog> done) {
    APIRequest request{HTTPMethod::Get, u"/api/models"_s};
    // When all is false the parameter has no value at all, rather than "0".
    request.query = {{u"all"_s, all ? std::optional<QString>(u"1"_s) : std::nullopt}, {u"routes"_s, routes}};
    request.timeoutSeconds = 60;
    return client.request<ModelCatalog>(request, std::nullopt, context, std::move(done));
}

Call updateDock(APIClient& client, const QStringList& modelIds, QObject* context,
                APIClient::Done<void> done) {
    APIRequest request{HTTPMethod::Patch, u"/api/models"_s};
    // Ids past dockCapacity are dropped from the end, so the order of modelIds decides which ones
    // stay. The minimum is needed because first() must not be asked for more elements than the
    // list holds.
    request.body =
        KeyedEncoder()
            .set(u"dock"_s, QList<QString>(modelIds.first(std::min(dockCapacity, modelIds.size()))))
            .value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call updateModel(APIClient& client, const QString& id, std::optional<bool> hidden,
                 std::optional<bool> favorite, std::optional<bool> isDefault, QObject* context,
                 APIClient::Done<void> done) {
    APIRequest request{HTTPMethod::Patch, u"/api/models"_s};
    request.body = KeyedEncoder()
                       .set(u"id"_s, id)
                       .set(u"hidden"_s, hidden)
                       .set(u"favorite"_s, favorite)
                       .set(u"default"_s, isDefault)
                       .value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call refreshModels(APIClient& client, QObject* context, APIClient::Done<void> done) {
    APIRequest request{HTTPMethod::Post, u"/api/models/refresh"_s};
    request.timeoutSeconds = 125;
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call modelDetail(APIClient& client, const QString& id, QObject* context, APIClient::Done<ModelDetail> done) {
    APIRequest request{HTTPMethod::Get, u"/api/models/detail"_s};
    // The id travels as a query value, not as a path segment, so there is no path to build that
    // could fail.
    request.query = {{u"id"_s, id}};
    request.timeoutSeconds = 45;
    return client.request<ModelDetail>(request, std::nullopt, context, std::move(done));
}

// Only builds the body and sends nothing, so the rules on mode and text length can be checked
// without a client.
JSONValue routeSuggestionBody(const QString& text, RoutingMode mode, bool hasImages, bool wantsTools) {
    // Manual routing has nothing to suggest from: the server is asked as for automatic routing.
    const QString sentMode = mode == RoutingMode::manual ? u"auto"_s : rawValue(mode);
    // Text beyond suggestionTextLimit is cut off, so the suggestion rests on the beginning of a
    // long message.
    return KeyedEncoder()
        .set(u"text"_s, leadingCharacters(text, suggestionTextLimit))
        .set(u"mode"_s, sentMode)
        .set(u"hasImages"_s, hasImages)
        .set(u"wantsTools"_s, wantsTools)
        .value();
}

Call suggestRoute(APIClient& client, const QString& text, RoutingMode mode, bool hasImages, bool wantsTools,
                  QObject* context, APIClient::Done<RouteSuggestion> done) {
    APIRequest request{HTTPMethod::Post, u"/api/models/route-suggest"_s};
    request.body = routeSuggestionBody(text, mode, hasImages, wantsTools);
    return client.request<RouteSuggestion>(request, std::nullopt, context, std::move(done));
}

} // namespace parlane::CatalogEndpoints
