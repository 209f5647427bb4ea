#pragma once
// TurnEndpoint: where a turn is posted; its wire value is the POST path.
#include <QString>

#include <optional>

namespace parlane {

enum class TurnEndpoint { Send, Regenerate, Edit, Approve };

// "/api/chat", "/api/chat/regenerate", "/api/chat/edit", "/api/chat/approve".
QString turnEndpointPath(TurnEndpoint endpoint);
// Exact, case-sensitive; none for any other text.
std::optional<TurnEndpoint> turnEndpointFromPath(QStringView path);

// "/api/chat/stream": where a client attaches again to a run the server still streams.
QString runStreamPath();

} // namespace parlane
