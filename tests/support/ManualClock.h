#pragma once
// A clock for tests: time moves only when the test advances it, and due timers fire in order.
#include "models/Clock.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <optional>
#include <vector>

namespace parlane::test {

class ManualClock final : public Clock {
public:
    std::chrono::milliseconds now() const override { return m_now; }

    ScheduledCall schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        auto token = std::make_unique<QObject>();
        m_pending.push_back({m_now + delay, m_sequence++, token.get(), std::move(callback)});
        return ScheduledCall(std::move(token));
    }

    // Moves time forward by `step`, firing every timer that falls due on the way, earliest first.
    void advance(std::chrono::milliseconds step) {
        const std::chrono::milliseconds target = m_now + step;
        while (true) {
            auto due =
                std::min_element(m_pending.begin(), m_pending.end(), [](const Entry& a, const Entry& b) {
                    return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
                });
            if (due == m_pending.end() || due->due > target) {
                break;
            }
            Entry entry = std::move(*due);
            m_pending.erase(due);
            m_now = entry.due;
            if (entry.token) { // a destroyed handle cancelled the call
                entry.callback();
            }
        }
        m_now = target;
    }

    // Timers whose handle is still alive and that have not fired.
    int pendingCount() const {
        return int(std::count_if(m_pending.begin(), m_pending.end(),
                                 [](const Entry& e) { return !e.token.isNull(); }));
    }
    // When the earliest of those falls due; none without one.
    std::optional<std::chrono::milliseconds> nextDue() const {
        std::optional<std::chrono::milliseconds> earliest;
        for (const Entry& entry : m_pending) {
            if (!entry.token.isNull() && (!earliest || entry.due < *earliest)) {
                earliest = entry.due;
            }
        }
        return earliest;
    }

private:
    struct Entry {
        std::chrono::milliseconds due;
        quint64 sequence;
        QPointer<QObject> token;
        std::function<void()> callback;
    };

    std::chrono::milliseconds m_now{0};
    quint64 m_sequence = 0;
    std::vector<Entry> m_pending;
};

} // namespace parlane::test
