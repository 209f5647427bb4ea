/*
 * Turns a limit and an optional project into one GET request and has the client decode the
 * answer's whole body, since no key is named.
 */
#include "api/ConstellationEndpoints.h"

#include <algorithm>

namespace parlane::ConstellationEndpoints {

APIRequest constellationRequest(qint64 limit, const std::optional<QString>& projectId) {
    APIRequest request{HTTPMethod::Get, QStringLiteral("/api/constellation")};
    // Clamped here, so the sent limit keeps to the range whoever asks: 5 goes out as 10, 1000 as
    // 300.
    request.query.insert(QStringLiteral("limit"),
                         QString::number(std::clamp(limit, minimumLimit, maximumLimit)));
    request.query.insert(QStringLiteral("project"), projectId);
    return request;
}

Call constellation(APIClient& client, qint64 limit, const std::optional<QString>& projectId, QObject* context,
                   APIClient::Done<Constellation> done) {
    return client.request<Constellation>(constellationRequest(limit, projectId), std::nullopt, context,
                                         std::move(done));
}

} // namespace parlane::ConstellationEndpoints
