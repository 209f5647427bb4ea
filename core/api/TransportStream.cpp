#include "api/TransportStream.h"

namespace parlane {

void TransportStream::deliverHead(const HTTPResponse& response) {
    if (!isActive() || m_hasHead) {
        return;
    }
    m_hasHead = true;
    emit head(response);
}

void TransportStream::deliverChunk(const QByteArray& bytes) {
    if (isActive() && m_hasHead && !bytes.isEmpty()) {
        emit chunk(bytes);
    }
}

void TransportStream::finish(const std::optional<TransportError>& error) {
    if (!isActive()) {
        return;
    }
    // A stream that ends without an answer head did not get an HTTP answer.
    std::optional<TransportError> outcome = error;
    if (!m_hasHead && !outcome) {
        outcome = TransportError{TransportError::Code::BadServerResponse, QStringLiteral("no response head")};
    }
    emit finished(outcome);
    settle();
}

} // namespace parlane
