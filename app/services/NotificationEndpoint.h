#pragma once
// NotificationEndpoint: the desktop notification service as the completion notifier uses it — the
// three calls and two signals of org.freedesktop.Notifications that matter here. The D-Bus endpoint
// talks to the session bus; tests give a fake that records requests and plays the daemon.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace parlane {

class NotificationEndpoint : public QObject {
    Q_OBJECT

public:
    // One Notify call.
    struct Request {
        QString appName;
        uint replacesId = 0; // the notification this one takes the place of; 0 for a new one
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions; // pairs of action key and label
        QVariantMap hints;
        int expireTimeout = -1; // the daemon's own default
        bool operator==(const Request&) const = default;
    };
    // The daemon's answer to a Notify call: the notification's id and the unique bus name of the
    // connection that answered (the daemon).
    struct Issued {
        uint id = 0;
        QString daemon;
    };

    using QObject::QObject;

    // Sends a Notify call; `done` gets the answer, or none when the call failed. `done` is never
    // called after the endpoint is destroyed.
    virtual void notify(const Request& request, std::function<void(std::optional<Issued>)> done) = 0;
    // Asks for the daemon's capabilities; an empty list when the call failed.
    virtual void capabilities(std::function<void(QStringList)> done) = 0;

signals:
    // The signals as received, with the unique bus name of their sender.
    void actionInvoked(const QString& sender, uint id, const QString& actionKey);
    void notificationClosed(const QString& sender, uint id);
};

} // namespace parlane
