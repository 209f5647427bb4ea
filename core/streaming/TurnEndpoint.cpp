/*
 * Maps each turn endpoint to its POST path and back; the switch holds the only spellings, and the
 * reverse lookup compares against them.
 */
#include "streaming/TurnEndpoint.h"

namespace parlane {

QString turnEndpointPath(TurnEndpoint endpoint) {
    switch (endpoint) {
    case TurnEndpoint::Send:
        return QStringLiteral("/api/chat");
    case TurnEndpoint::Regenerate:
        return QStringLiteral("/api/chat/regenerate");
    case TurnEndpoint::Edit:
        return QStringLiteral("/api/chat/edit");
    case TurnEndpoint::Approve:
        return QStringLiteral("/api/chat/approve");
    }
    return {};
}

std::optional<TurnEndpoint> turnEndpointFromPath(QStringView path) {
    // The list is kept by hand: an endpoint missing here would still have a path but would never
    // be recognised from it.
    for (TurnEndpoint endpoint :
         {TurnEndpoint::Send, TurnEndpoint::Regenerate, TurnEndpoint::Edit, TurnEndpoint::Approve}) {
        if (path == turnEndpointPath(endpoint)) {
            return endpoint;
        }
    }
    return std::nullopt;
}

QString runStreamPath() {
    return QStringLiteral("/api/chat/stream");
}

} // namespace parlane
