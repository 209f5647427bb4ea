#pragma once
// SearchEndpoints: the search over the owner's conversations and messages. The answer's "results"
// must decode whole: one bad hit fails the call with "Réponse inattendue du serveur (/api/search).".
#include "api/APIClient.h"
#include "api/SearchFilters.h"
#include "models/SearchHit.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane::SearchEndpoints {

APIRequest searchRequest(const QString& text, const SearchFilters& filters);
Call search(APIClient& client, const QString& text, const SearchFilters& filters, QObject* context,
            APIClient::Done<QList<SearchHit>> done);

// search() with only the semantic switch, the model and the project set; every other filter off.
Call searchText(APIClient& client, const QString& text, bool semantic, const std::optional<QString>& modelId,
                const std::optional<QString>& projectId, QObject* context,
                APIClient::Done<QList<SearchHit>> done);

} // namespace parlane::SearchEndpoints
