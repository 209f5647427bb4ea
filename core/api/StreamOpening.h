#pragma once
// StreamOpening: how the server answered a request for an event stream: with the stream (chunks
// follow), or with a JSON value instead (nothing follows).
#include "api/HTTPResponse.h"
#include "models/JSONValue.h"

#include <QMetaType>

#include <optional>

namespace parlane {

struct StreamOpening {
    HTTPResponse response;
    // Set when the server answered JSON rather than "text/event-stream".
    std::optional<JSONValue> json;

    bool isEvents() const { return !json.has_value(); }
};

} // namespace parlane

Q_DECLARE_METATYPE(parlane::StreamOpening)
