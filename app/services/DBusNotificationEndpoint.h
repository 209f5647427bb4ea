#pragma once
// DBusNotificationEndpoint: org.freedesktop.Notifications on a D-Bus connection (the session bus by
// default). Calls are asynchronous; without a bus or a daemon every call fails quietly.
#include "services/NotificationEndpoint.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace parlane {

class DBusNotificationEndpoint final : public NotificationEndpoint {
    Q_OBJECT

public:
    explicit DBusNotificationEndpoint(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                      QObject* parent = nullptr);

    void notify(const Request& request, std::function<void(std::optional<Issued>)> done) override;
    void capabilities(std::function<void(QStringList)> done) override;

private slots:
    void onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    QDBusMessage call(const QString& method) const;

    QDBusConnection m_bus;
};

} // namespace parlane
