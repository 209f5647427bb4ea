#pragma once
// ContextCallback: a completion callback that runs only while the object it was bound to lives. A
// null context asks for no call at all, so `operation(nullptr, {})` is "fire and forget".
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace parlane {

template <typename... Args> class ContextCallback {
public:
    ContextCallback() = default;
    ContextCallback(QObject* context, std::function<void(Args...)> callback)
        : m_context(context)
        , m_callback(context != nullptr ? std::move(callback) : nullptr) {}

    void operator()(Args... args) const {
        if (m_context && m_callback) {
            m_callback(std::forward<Args>(args)...);
        }
    }

private:
    QPointer<QObject> m_context;
    std::function<void(Args...)> m_callback;
};

} // namespace parlane
