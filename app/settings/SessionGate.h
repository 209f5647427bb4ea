#pragma once
// SessionGate: a settings pane that needs a session. While the session is signed in it shows the
// pane's content, made by its factory when the session becomes signed in; in every other phase it shows
// the SignedOutNotice, and content made for an earlier session is dropped, so nothing one session
// loaded (counts, codes, lists) outlives it. The switch follows the phase at once, window open or not.
#include "shell/SessionStore.h"

#include <QPointer>
#include <QStackedWidget>

#include <functional>

namespace parlane {

class SignedOutNotice;

class SessionGate : public QStackedWidget {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;

    SessionGate(SessionStore& session, ContentFactory makeContent, QWidget* parent = nullptr);

    SignedOutNotice* notice() const { return m_notice; }
    // The content of the current session; null while not signed in.
    QWidget* content() const { return m_content; }

private:
    void follow(SessionStore::Phase phase);

    ContentFactory m_makeContent;
    SignedOutNotice* m_notice;
    QPointer<QWidget> m_content;
};

} // namespace parlane
