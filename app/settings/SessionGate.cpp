/*
 * Switches a stack between a notice and content made on demand, following the session's phase from
 * construction on.
 */
#include "settings/SessionGate.h"

#include "settings/SignedOutNotice.h"

namespace parlane {

SessionGate::SessionGate(SessionStore& session, ContentFactory makeContent, QWidget* parent)
    : QStackedWidget(parent)
    , m_makeContent(std::move(makeContent))
    , m_notice(new SignedOutNotice(this)) {
    addWidget(m_notice);
    connect(&session, &SessionStore::phaseChanged, this, &SessionGate::follow);
    // The signal tells only of later changes, so the present phase is applied here.
    follow(session.phase());
}

void SessionGate::follow(SessionStore::Phase phase) {
    if (phase == SessionStore::Phase::SignedIn) {
        if (!m_content) {
            m_content = m_makeContent(this);
            addWidget(m_content);
        }
        setCurrentWidget(m_content);
        return;
    }
    setCurrentWidget(m_notice);
    if (m_content) {
        // Later: the content may be inside one of its own handlers when the session ends.
        removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        // The pointer would clear itself only once the deferred deletion runs; a sign-in before
        // that must make new content.
        m_content = nullptr;
    }
}

} // namespace parlane
