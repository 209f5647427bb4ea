#pragma once
// SecuritySettings: the settings window's "Sécurité" tab, over one SecurityModel: the passkeys (add
// one on this computer, rename, revoke), the recovery codes (the count, a new set shown once, copied
// as a secret), the device sessions (disconnect one, all others, or this computer) and the first
// entries of the security journal, as four grouped sections. The whole form is disabled while an
// operation runs. The lists reload each time the tab is shown signed in; the codes are dropped when
// the settings window closes or hides (switching tabs keeps them).
#include "models/AuthEvent.h"
#include "models/DeviceSession.h"
#include "models/Passkey.h"

#include "settings/SettingsForm.h"
#include <QDateTime>
#include <QPointer>

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace parlane {

class AppEnvironment;
class SecurityModel;
class TokenLabel;

class SecuritySettings : public SettingsForm {
    Q_OBJECT

public:
    // The environment must outlive the tab.
    explicit SecuritySettings(AppEnvironment& env, QWidget* parent = nullptr);
    ~SecuritySettings() override;

    SecurityModel& model() const { return *m_model; }

    // Opens the rename alert for `passkey`, its field holding the passkey's name.
    void openRename(const Passkey& passkey);
    // Asks to confirm the revocation of `passkey`.
    void confirmRevocation(const Passkey& passkey);

    // ---- texts, pure ----
    static QString passkeyName(const Passkey& passkey);
    static QString passkeySymbol(const Passkey& passkey);
    // "Créée 3 j · utilisée à l'instant · synchronisée"; "Date de création inconnue" without a date.
    static QString passkeyCaption(const Passkey& passkey, const QDateTime& now);
    static QString sessionName(const DeviceSession& session);
    static QString sessionSymbol(const DeviceSession& session);
    // "Vu 2 h · 203.0.113.7"; "Dernière activité inconnue" without a date, no " · " without an address.
    static QString sessionCaption(const DeviceSession& session, const QDateTime& now);
    // The journal's name for the server's event code ("login_failed": "Échec de connexion"); "Autre
    // événement" for a code this client does not know.
    static QString eventLabel(const QString& event);
    // The event's relative date, "—" when the server gave none.
    static QString eventDate(const AuthEvent& event, const QDateTime& now);
    static QString revocationTitle(const Passkey& passkey);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addPasskeysSection();
    void addRecoverySection();
    void addDevicesSection();
    void addJournalSection();
    void rebuildPasskeys();
    void rebuildCodes();
    void rebuildSessions();
    void rebuildJournal();
    // Rebuilds from the event loop: a row's own button may be what changed the state.
    void schedule(void (SecuritySettings::*rebuild)());
    void watchWindow();

    AppEnvironment& m_env;
    SecurityModel* m_model;
    QVBoxLayout* m_passkeyRows = nullptr;
    QVBoxLayout* m_sessionRows = nullptr;
    QVBoxLayout* m_journalRows = nullptr;
    QWidget* m_codesBox = nullptr;
    QWidget* m_codesRow = nullptr;
    SettingsSection* m_recovery = nullptr;
    TokenLabel* m_remaining = nullptr;
    QLineEdit* m_newLabel = nullptr;
    QString m_renameText;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace parlane
