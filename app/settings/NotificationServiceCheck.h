#pragma once
// Whether this desktop can show notifications: a freedesktop notification service
// (org.freedesktop.Notifications) answers on the session bus. There is no permission to ask for
// here; a service that answers is the go-ahead. Asked without blocking: a service the bus starts on
// demand is started by the question. Main thread.
#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace parlane {

class NotificationServiceCheck {
public:
    // The longest wait for the service's answer.
    static constexpr int timeoutMs = 5000;

    using Done = std::function<void(bool available)>;
    // Asks one question; `done` runs once, from the event loop, while `context` lives.
    using Check = std::function<void(QObject* context, Done done)>;

    // The check against `bus`.
    static Check onBus(const QDBusConnection& bus);
    // The check against the session bus.
    static Check onSessionBus();
};

} // namespace parlane
