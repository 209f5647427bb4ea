#pragma once
// KeyedLoad: keeps a library list in step with a key (its query, its filter, its refresh counter).
// Every new key aborts the request in flight and loads again: at once until one load has ended, then
// after a short pause, so a burst of keystrokes or clicks costs one request. After each load, while
// the owner says something is still in progress on the server, it loads again every few seconds.
// Stopping (the screen going away) aborts everything. All waits go through the injected clock.
// Main thread only.
#include "api/Call.h"
#include "api/Operation.h"
#include "models/ClockTimer.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace parlane {

class KeyedLoad : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pause{220};
    static constexpr std::chrono::milliseconds pollInterval{2500};

    // Starts one request and returns it; the owner applies the answer, then calls `ended` (never
    // after the call was aborted: an aborted call delivers nothing).
    using Start = std::function<Call(std::function<void()> ended)>;

    struct Hooks {
        Start start;
        // Whether a load has ended already (the first load starts without the pause).
        std::function<bool()> hasLoaded;
        // Whether to poll again after a load (a file still being indexed…).
        std::function<bool()> shouldPoll;
    };

    KeyedLoad(Clock& clock, Hooks hooks, QObject* parent = nullptr);

    // Loads for `key` unless it is the key already followed.
    void setKey(const QString& key);
    const std::optional<QString>& key() const { return m_key; }
    // Aborts the request and the waits; the next setKey starts afresh.
    void stop();

    // For tests: a request is in flight, a pause or a poll is pending.
    bool isLoading() const { return m_call.isActive(); }
    bool isWaiting() const { return m_wait.isActive(); }

private:
    void run();
    void ended();

    Hooks m_hooks;
    ClockTimer m_wait;
    std::optional<QString> m_key;
    Call m_call;
};

} // namespace parlane
