/*
 * Carries notification requests to the desktop's daemon over D-Bus and passes its signals on. Each
 * call gets a watcher that turns the reply into a plain value, with an empty result standing for
 * any error. Both the replies and the signals are handed on with the bus name of their sender,
 * which is what lets the notifier compare the two.
 */
#include "services/DBusNotificationEndpoint.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

const QString kDBusNotificationEndpointService = u"org.freedesktop.Notifications"_s;
const QString kDBusNotificationEndpointPath = u"/org/freedesktop/Notifications"_s;
const QString kDBusNotificationEndpointInterface = u"org.freedesktop.Notifications"_s;

} // namespace

DBusNotificationEndpoint::DBusNotificationEndpoint(const QDBusConnection& bus, QObject* parent)
    : NotificationEndpoint(parent)
    , m_bus(bus) {
    // Subscribing by the well-known name makes the bus deliver only the signals of its owner; the
    // notifier still checks each sender against the daemon that issued the notification.
    m_bus.connect(kDBusNotificationEndpointService, kDBusNotificationEndpointPath,
                  kDBusNotificationEndpointInterface, u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString, QDBusMessage)));
    // QtDBus finds the slot by this text, so it must match the slot's declaration. The signal
    // itself carries only the first two arguments; QtDBus fills the trailing QDBusMessage, from
    // which the sender is read.
    m_bus.connect(kDBusNotificationEndpointService, kDBusNotificationEndpointPath,
                  kDBusNotificationEndpointInterface, u"NotificationClosed"_s, this,
                  SLOT(onNotificationClosed(uint, uint, QDBusMessage)));
}

// Only builds the message; nothing is sent until asyncCall() gets it.
QDBusMessage DBusNotificationEndpoint::call(const QString& method) const {
    return QDBusMessage::createMethodCall(kDBusNotificationEndpointService, kDBusNotificationEndpointPath,
                                          kDBusNotificationEndpointInterface, method);
}

void DBusNotificationEndpoint::notify(const Request& request,
                                      std::function<void(std::optional<Issued>)> done) {
    // The arguments are positional: their order and types must be those of the Notify method, or
    // the daemon rejects the call.
    QDBusMessage message = call(u"Notify"_s);
    message << request.appName << request.replacesId << request.appIcon << request.summary << request.body
            << request.actions << request.hints << request.expireTimeout;
    // The watcher is a child of the endpoint: destroying the endpoint drops the answer unseen.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    // Connecting after the call has started loses nothing, as the watcher emits `finished` from
    // the event loop even when the call has already failed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                // The watcher is still emitting its signal here, so it is deleted later rather
                // than at once.
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                // Also true when the reply holds something other than one unsigned integer.
                if (reply.isError()) {
                    done(std::nullopt);
                    return;
                }
                // The reply's service is the daemon's unique connection name, of the form ":1.42",
                // not the well-known name. Signals carry the same form, so the two can be compared
                // directly.
                done(Issued{reply.value(), reply.reply().service()});
            });
}

void DBusNotificationEndpoint::capabilities(std::function<void(QStringList)> done) {
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call(u"GetCapabilities"_s)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                done(reply.isError() ? QStringList() : reply.value());
            });
}

void DBusNotificationEndpoint::onActionInvoked(uint id, const QString& actionKey,
                                               const QDBusMessage& message) {
    emit actionInvoked(message.service(), id, actionKey);
}

void DBusNotificationEndpoint::onNotificationClosed(uint id, uint /*reason*/, const QDBusMessage& message) {
    emit notificationClosed(message.service(), id);
}

} // namespace parlane
