#include "design/ToastCenter.h"

namespace parlane {

ToastCenter::ToastCenter(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock) {}

void ToastCenter::show(const QString& text, bool isError) {
    setCurrent(Toast{QUuid::createUuid(), text, isError});
    // Replacing the handle cancels the previous timer first, so an older toast's timer never clears a
    // later toast. The timer that survives clears whatever is showing when it fires.
    m_dismissal = ScheduledCall();
    m_dismissal = m_clock.schedule(isError ? errorDuration : messageDuration, [this] {
        m_dismissalPending = false;
        setCurrent(std::nullopt);
    });
    m_dismissalPending = true;
    if (isError) {
        emit announcementRequested(text);
    }
}

void ToastCenter::showError(const Error& error) {
    show(error.message, true);
}

void ToastCenter::setCurrent(std::optional<Toast> toast) {
    if (m_current == toast) {
        return;
    }
    m_current = std::move(toast);
    emit currentChanged();
}

} // namespace parlane
