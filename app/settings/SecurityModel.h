#pragma once
// SecurityModel: the state and operations of the "Sécurité" tab: the passkeys with the recovery
// state, the device sessions and the security journal as the server lists them, the recovery codes
// generated here, and the operations that change them. Main thread only.
//
// Loading reads the three lists one after the other. Each keeps what it showed when its request
// fails, and a load with failures raises one error toast (the first failure's text); before the
// passkeys were ever read the recovery count is unknown ("—"), never a made-up 0. Loads are
// numbered: only the newest applies its answers, an older one stops at its next step.
//
// Operations run one at a time through perform(): `busy` from the start to the end, which after a
// success comes only once the toast is raised and the lists are reloaded. A cancelled passkey sheet
// shows nothing; another failure is an error toast; a failure reloads nothing.
//
// The recovery codes stay here only until dropCodes() (the settings window closing) or the next
// generation; copying them goes through SecretClipboard.
#include "api/AuthError.h"
#include "models/AuthEvent.h"
#include "models/DeviceSession.h"
#include "models/PasskeyOverview.h"
#include "models/Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlane {

class AuthService;
class Clock;
class SessionStore;
class ToastCenter;

class SecurityModel final : public QObject {
    Q_OBJECT

public:
    // Each must outlive the model.
    struct Services {
        AuthService& auth;
        SessionStore& session;
        ToastCenter& toasts;
        Clock& clock;
    };
    using Finished = std::function<void()>;
    using Outcome = std::function<void(Result<void, AuthError>)>;
    // An operation: starts its work with the model as context and reports its outcome once.
    using Operation = std::function<void(QObject* context, Outcome outcome)>;

    static constexpr int journalLength = 12;

    explicit SecurityModel(Services services, QObject* parent = nullptr);
    ~SecurityModel() override;

    // ---- state ----
    const std::optional<PasskeyOverview>& overview() const { return m_overview; }
    const QList<DeviceSession>& sessions() const { return m_sessions; }
    const QList<AuthEvent>& events() const { return m_events; }
    // The first journalLength events, in the server's order.
    QList<AuthEvent> journal() const { return m_events.mid(0, journalLength); }
    const QStringList& codes() const { return m_codes; }
    bool busy() const { return m_busy; }
    // "Codes restants": the count, or "—" while the passkeys were never read.
    QString remainingText() const;
    // Whether the passkey may be revoked: at least two are listed.
    bool canRevokePasskeys() const { return m_overview && m_overview->passkeys.size() >= 2; }

    // ---- loading ----
    void load(Finished finished = {});

    // ---- operations (through perform) ----
    // Re-authenticates, then registers a passkey on this computer under `label` (a blank one is
    // dropped by the service).
    void addPasskey(const QString& label);
    void generateCodes();
    void renamePasskey(const QString& id, const QString& label);
    void revokePasskey(const QString& id);
    void revokeSession(const QString& id);
    void revokeOtherSessions();
    // The shared frame of the operations; public for tests.
    void perform(const std::optional<QString>& successMessage, Operation operation, Finished finished = {});

    // Signs out of this computer: the server is told, the session ends here whatever it answers.
    // Not an operation: no toast, `busy` untouched.
    void signOut();

    // Copies the codes, one per line, as a secret, and says so.
    void copyCodes();
    void dropCodes();

    // A new passkey's default name: the host name, else "Ordinateur".
    static QString defaultPasskeyLabel(const QString& hostName);

signals:
    void overviewChanged();
    void sessionsChanged();
    void eventsChanged();
    void codesChanged();
    void busyChanged();

private:
    void setBusy(bool busy);
    void setCodes(const QStringList& codes);
    template <typename T> static Result<void, AuthError> outcomeOf(const Result<T, APIError>& answer);

    Services m_services;
    std::optional<PasskeyOverview> m_overview;
    QList<DeviceSession> m_sessions;
    QList<AuthEvent> m_events;
    QStringList m_codes;
    bool m_busy = false;
    quint64 m_loadGeneration = 0;
};

} // namespace parlane
