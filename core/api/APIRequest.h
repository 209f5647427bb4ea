#pragma once
// APIRequest: what an endpoint states about one JSON call.
#include "api/HTTPMethod.h"
#include "models/JSONValue.h"

#include <QMap>
#include <QString>

#include <optional>

namespace parlane {

// Query items by name; an absent value is not sent. The map's order is the sorted order sent.
using QueryItems = QMap<QString, std::optional<QString>>;

struct APIRequest {
    HTTPMethod method = HTTPMethod::Get;
    // Begins with "/api/"; identifiers in it went through PathSegment::encode.
    QString path;
    QueryItems query;
    std::optional<JSONValue> body;
    // One repeat after a passkey re-authentication when the server asks for it.
    bool allowRetry = true;
    // The idle time-out; 60 s when absent.
    std::optional<int> timeoutSeconds;
};

} // namespace parlane
