#pragma once
// The injectable clock: timers that tests run in virtual time instead of waiting for real seconds.
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace parlane {

// A pending call made by a `Clock`. Destroying the handle cancels the call if it has not run yet, so an
// owner that drops or replaces its handle can never be called back by an older timer.
class ScheduledCall {
public:
    ScheduledCall() = default;
    explicit ScheduledCall(std::unique_ptr<QObject> timer)
        : m_timer(std::move(timer)) {}

    bool isScheduled() const { return m_timer != nullptr; }
    // Cancels the call; never call this from inside the call itself.
    void cancel() { m_timer.reset(); }

private:
    std::unique_ptr<QObject> m_timer;
};

// A monotonic time source with one-shot timers, on the calling thread's event loop.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale whose origin means nothing.
    virtual std::chrono::milliseconds now() const = 0;
    // Calls `callback` once, `delay` from now, unless the returned handle is destroyed first.
    virtual ScheduledCall schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

    // The real clock: the steady clock and `QTimer`s.
    static Clock& system();
};

} // namespace parlane
