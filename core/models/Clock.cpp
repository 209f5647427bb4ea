/*
 * Implements the real clock on the steady clock and one QTimer per scheduled call, each owned by
 * the handle given back.
 */
#include "models/Clock.h"

#include <QTimer>

namespace parlane {

namespace {

class SystemClock final : public Clock {
public:
    std::chrono::milliseconds now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }

    ScheduledCall schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        auto timer = std::make_unique<QTimer>();
        // A QTimer repeats unless made single-shot, and its default coarse type may be off by
        // about 5% of the delay.
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The timer is the connection's context: destroying the handle disconnects the callback.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(callback));
        timer->start(delay);
        return ScheduledCall(std::move(timer));
    }
};

} // namespace

Clock& Clock::system() {
    // One instance serves all callers, created on first use.
    static SystemClock clock;
    return clock;
}

} // namespace parlane
