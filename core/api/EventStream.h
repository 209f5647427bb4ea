#pragma once
// EventStream: one server-sent event stream opened by APIClient::openStream. It signals, in order:
// opened() once with the answer (the event stream, or the JSON the server answered instead), then
// chunk() for each piece of the body as the network delivers it (events only; the caller parses
// them), then finished() exactly once: with no error at the normal end, with the APIError that
// ended it otherwise (an error before opened() means the stream never opened). abort() closes
// the exchange and silences the object; it deletes itself after it ends.
#include "api/APIError.h"
#include "api/Operation.h"
#include "api/StreamOpening.h"

#include <QByteArray>

#include <optional>

namespace parlane {

class EventStream final : public Operation {
    Q_OBJECT

public:
    explicit EventStream(QObject* context)
        : Operation(context) {}

    // Producer side, for APIClient. Ignored once the stream has ended.
    void deliverOpened(const StreamOpening& opening);
    void deliverChunk(const QByteArray& bytes);
    void finish(const std::optional<APIError>& error);
    // finish(), from the event loop (for failures found while the stream is being created).
    void finishLater(const APIError& error);

signals:
    void opened(const parlane::StreamOpening& opening);
    void chunk(const QByteArray& bytes);
    void finished(const std::optional<parlane::APIError>& error);
};

} // namespace parlane
