#pragma once
// Connectivity: whether the network can be reached, from the system's reachability
// (QNetworkInformation). It publishes the answer twice: `isOnline` with a signal for the interface
// (main thread), and the shared OnlineFlag that background work reads from any thread.
//
// Both start online, before anything was reported, so nothing waits at launch. Without a
// reachability backend, or while the backend does not know, the state stays online: nothing may
// wait forever for a report that cannot come. Only "disconnected" counts as offline; a path to the
// local network or the site counts as online, since the server may live there.
#include "shell/OnlineFlag.h"

#include <QNetworkInformation>
#include <QObject>

#include <memory>

namespace parlane {

class Connectivity final : public QObject {
    Q_OBJECT
public:
    // With `watchSystem`, loads the system's reachability backend and follows it; tests pass false
    // and report by hand.
    explicit Connectivity(bool watchSystem = true, QObject* parent = nullptr);

    bool isOnline() const { return m_isOnline; }
    // Shared with the online tests; outlives the Connectivity when they hold it.
    const std::shared_ptr<OnlineFlag>& flag() const { return m_flag; }
    // A test reading the flag, callable from any thread.
    std::function<bool()> onlineTest() const;

    static bool countsAsOnline(QNetworkInformation::Reachability reachability);

    // One report of the network state, from any thread: the flag is written at once (every time,
    // changed or not), `isOnline` a moment later on this object's thread.
    void report(bool online);

signals:
    // Only when the value changes.
    void isOnlineChanged(bool online);

private:
    void setOnline(bool online);

    bool m_isOnline = true;
    std::shared_ptr<OnlineFlag> m_flag = std::make_shared<OnlineFlag>();
};

} // namespace parlane
