#include "settings/NotificationServiceCheck.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace parlane {

NotificationServiceCheck::Check NotificationServiceCheck::onBus(const QDBusConnection& bus) {
    return [bus](QObject* context, Done done) {
        if (!bus.isConnected()) {
            // No session bus at all: answered from the event loop like every other outcome.
            QTimer::singleShot(0, context, [done] { done(false); });
            return;
        }
        // Every notification service implements GetCapabilities; its answer says one is there.
        const QDBusMessage question = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(question, timeoutMs), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [watcher, done](QDBusPendingCallWatcher*) {
                             watcher->deleteLater();
                             done(!watcher->isError());
                         });
    };
}

NotificationServiceCheck::Check NotificationServiceCheck::onSessionBus() {
    return onBus(QDBusConnection::sessionBus());
}

} // namespace parlane
