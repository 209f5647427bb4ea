#pragma once
// Pending<T, E>: an Operation that ends with one result, handed to a callback bound to the context.
//
//     auto* pending = new Pending<Thing>(context, std::move(done));
//     pending->setStep(transport.send(…, pending, [pending](…) { pending->deliver(…); }));
//     return Call(pending);
//
// deliver() may be called at any time, even inside the starting call: the callback always runs
// later, from the event loop, and only if the operation was neither aborted nor already delivered.
#include "api/Operation.h"
#include "models/Result.h"

#include <QMetaObject>

#include <functional>
#include <utility>

namespace parlane {

struct APIError;

template <typename T, typename E = APIError> class Pending final : public Operation {
public:
    using Callback = std::function<void(Result<T, E>)>;

    Pending(QObject* context, Callback callback)
        : Operation(context)
        , m_callback(std::move(callback)) {}

    void deliver(Result<T, E> result) {
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                if (!settle()) {
                    return;
                }
                Callback callback = std::move(m_callback);
                if (context() != nullptr && callback) {
                    callback(std::move(result));
                }
            },
            Qt::QueuedConnection);
    }

private:
    Callback m_callback;
};

} // namespace parlane
