#pragma once
// CacheDelivery: the one-shot signal that carries a cache result from the worker thread to the
// caller's context object. A queued connection to the context is what makes the hand-over safe: Qt
// drops the connection, and any call already queued, when the context is destroyed, whatever thread
// emits. CacheStore creates one per call; it lives and dies on the worker thread.
#include <QObject>

namespace parlane {

class CacheDelivery final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void delivered();
};

} // namespace parlane
