/*
 * Keeps one pending call on the clock and moves its handle aside when it fires.
 */
#include "models/ClockTimer.h"

namespace parlane {

void ClockTimer::start(std::chrono::milliseconds delay, std::function<void()> callback) {
    m_pending = m_clock->schedule(delay, [this, callback = std::move(callback)] {
        // Done before the callback, so isActive() is already false there and a restart cannot
        // destroy the running timer.
        m_firing = std::move(m_pending);
        callback();
    });
}

void ClockTimer::stop() {
    m_pending.cancel();
}

} // namespace parlane
