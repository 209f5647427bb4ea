#pragma once
// ClockTimer: one single-shot wait on a Clock, for owners that wait again and again (a throttle, a
// debounce). Starting it while a wait is pending replaces that wait; stopping or destroying it
// cancels the pending call. The callback may start the timer again.
#include "models/Clock.h"

#include <chrono>
#include <functional>

namespace parlane {

class ClockTimer {
public:
    explicit ClockTimer(Clock& clock)
        : m_clock(&clock) {}
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    // Calls `callback` once, `delay` from now, unless started again or stopped first.
    void start(std::chrono::milliseconds delay, std::function<void()> callback);
    void stop();
    // A call is pending.
    bool isActive() const { return m_pending.isScheduled(); }

private:
    Clock* m_clock;
    ScheduledCall m_pending;
    // The call being made: a clock's timer is never destroyed from inside its own call.
    ScheduledCall m_firing;
};

} // namespace parlane
