#include "api/EventStream.h"

#include <QMetaObject>

namespace parlane {

void EventStream::deliverOpened(const StreamOpening& opening) {
    if (isActive()) {
        emit opened(opening);
    }
}

void EventStream::deliverChunk(const QByteArray& bytes) {
    if (isActive()) {
        emit chunk(bytes);
    }
}

void EventStream::finish(const std::optional<APIError>& error) {
    if (!isActive()) {
        return;
    }
    // Ended before the receiver runs, so an abort() from inside the handler is harmless.
    settle();
    emit finished(error);
}

void EventStream::finishLater(const APIError& error) {
    QMetaObject::invokeMethod(
        this, [this, error] { finish(error); }, Qt::QueuedConnection);
}

} // namespace parlane
