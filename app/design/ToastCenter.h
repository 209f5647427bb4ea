#pragma once
// The application's one channel for short transient messages: one toast at a time, replaced at once
// by the next, gone by itself after 2.5 s (5 s for an error). Main thread only.
#include "models/Clock.h"
#include "models/Result.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <optional>

namespace parlane {

class ToastCenter : public QObject {
    Q_OBJECT

public:
    struct Toast {
        QUuid id; // new for every toast, so the same text shown twice is two toasts
        QString text;
        bool isError = false;

        bool operator==(const Toast&) const = default;
    };

    static constexpr std::chrono::milliseconds messageDuration{2500};
    static constexpr std::chrono::milliseconds errorDuration{5000};

    explicit ToastCenter(Clock& clock = Clock::system(), QObject* parent = nullptr);

    // The toast on screen.
    const std::optional<Toast>& current() const { return m_current; }
    // Whether a timer will clear the current toast.
    bool hasPendingDismissal() const { return m_dismissalPending; }

    // Shows `text` verbatim, replacing any toast at once and restarting the timer. Errors are also
    // announced to assistive technologies.
    void show(const QString& text, bool isError = false);
    // Shows the error's message as an error toast.
    void showError(const Error& error);

signals:
    void currentChanged();
    // An error toast's text, for screen readers (the overlay of the active window raises the alert).
    void announcementRequested(const QString& text);

private:
    void setCurrent(std::optional<Toast> toast);

    Clock& m_clock;
    std::optional<Toast> m_current;
    ScheduledCall m_dismissal; // kept after it fires: a timer is never destroyed inside its own call
    bool m_dismissalPending = false;
};

} // namespace parlane
