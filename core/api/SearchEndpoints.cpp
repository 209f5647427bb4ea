/*
 * Sends a conversation search and decodes the hits from the answer's "results". searchText packs
 * its arguments into a SearchFilters and goes through search, so both entry points produce their
 * query in the same way.
 */
#include "api/SearchEndpoints.h"

namespace parlane::SearchEndpoints {

APIRequest searchRequest(const QString& text, const SearchFilters& filters) {
    APIRequest request{HTTPMethod::Get, QStringLiteral("/api/search")};
    request.query = filters.queryParameters(text);
    return request;
}

Call search(APIClient& client, const QString& text, const SearchFilters& filters, QObject* context,
            APIClient::Done<QList<SearchHit>> done) {
    return client.request<QList<SearchHit>>(searchRequest(text, filters), QStringLiteral("results"), context,
                                            std::move(done));
}

Call searchText(APIClient& client, const QString& text, bool semantic, const std::optional<QString>& modelId,
                const std::optional<QString>& projectId, QObject* context,
                APIClient::Done<QList<SearchHit>> done) {
    // Fields not set below keep their defaults: no provider, role, dates or file type, and
    // favorites off.
    SearchFilters filters;
    filters.semantic = semantic;
    filters.modelId = modelId;
    filters.projectId = projectId;
    return search(client, text, filters, context, std::move(done));
}

} // namespace parlane::SearchEndpoints
