#pragma once
// The sign-in screen shown while the session is signed out: sign in with an existing passkey, or
// register a first one on this computer with a one-time setup code (or a recovery code). Every action
// goes through the SessionStore; the screen itself only decides when the setup code is acceptable.
//
// The setup code is a secret: it is typed in a field that hides it once editing ends, it is cleared
// when the screen goes away or the setup succeeds, and it is never logged.
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace parlane {

class Banner;
class Connectivity;
class ServerConfiguration;
class SessionStore;

class LoginView : public QWidget {
    Q_OBJECT
public:
    static constexpr int setupCodeLength = 20;

    // `session` and `connectivity` must outlive the screen.
    LoginView(SessionStore& session, Connectivity& connectivity, const ServerConfiguration& server,
              QWidget* parent = nullptr);
    ~LoginView() override;

    // Whether `code` holds exactly 20 letters or digits (separators, spaces and case are free).
    static bool isAcceptableSetupCode(const QString& code);
    // The line under the buttons: what protects the connection to `server`, or that there is none.
    static QString connectionText(bool online, const ServerConfiguration& server);
    static QString connectionSymbol(bool online, const ServerConfiguration& server);
    // The name a new passkey gets unless the owner changes it: the computer's name.
    static QString defaultPasskeyLabel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildSignInGroup();
    QWidget* buildEnrolSection();
    QWidget* buildConnectionLine();
    void signIn();
    void setUp();
    void onReturn();
    void refreshState();
    void refreshMessage();
    void refreshConnection();
    void refreshToggle();
    void applyTokens();

    SessionStore& m_session;
    Connectivity& m_connectivity;
    const ServerConfiguration& m_server;

    QVBoxLayout* m_column = nullptr;
    QPointer<Banner> m_banner;
    QPushButton* m_signIn = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_enrolToggle = nullptr;
    QWidget* m_enrolSection = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_label = nullptr;
    QPushButton* m_setUp = nullptr;
    QLabel* m_connectionSymbol = nullptr;
    QLabel* m_connectionText = nullptr;
};

} // namespace parlane
