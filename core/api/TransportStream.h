#pragma once
// TransportStream: one streamed exchange at the transport level. It signals the answer's head as soon
// as it arrives, then each chunk of the body as the network delivers it (no re-framing), then its end.
// Every status comes this way, errors included: the caller decides. abort() cancels the exchange and
// silences the object.
#include "api/HTTPResponse.h"
#include "api/Operation.h"
#include "api/TransportError.h"

#include <QByteArray>

#include <optional>

namespace parlane {

class TransportStream final : public Operation {
    Q_OBJECT

public:
    explicit TransportStream(QObject* context)
        : Operation(context) {}

    // Producer side, for transports. Calls after the end or an abort are ignored. A transport
    // never calls them inside the stream() call that created the object.
    void deliverHead(const HTTPResponse& response);
    void deliverChunk(const QByteArray& bytes);
    // Ends the stream; an error before the head means no answer came at all.
    void finish(const std::optional<TransportError>& error);

    bool hasHead() const { return m_hasHead; }

signals:
    void head(const parlane::HTTPResponse& response);
    void chunk(const QByteArray& bytes);
    void finished(const std::optional<parlane::TransportError>& error);

private:
    bool m_hasHead = false;
};

} // namespace parlane
