/*
 * Chains asynchronous requests to the server and keeps their answers for the tab. A load asks for
 * the passkeys, then the sessions, then the events, while a shared LoadRun carries its number and
 * first failure from step to step. An operation is a closure handed to perform(), which raises the
 * busy flag, runs it, turns its outcome into a toast and, after a success, goes through load()
 * before lowering the flag. Lists, codes and flag emit their change signal only when the value
 * differs, so a listener may rebuild on every signal.
 */
#include "settings/SecurityModel.h"

#include "api/AuthService.h"
#include "design/ToastCenter.h"
#include "settings/SecretClipboard.h"
#include "shell/SessionStore.h"

#include <memory>

namespace parlane {

namespace {

// One load's progress: its number, the first failure met and its caller's completion.
struct LoadRun {
    // Compared with m_loadGeneration at each answer; a difference means a newer load has started.
    quint64 generation = 0;
    std::optional<QString> failure;
    // May be empty, as load() takes it with an empty default.
    std::function<void()> finished;

    // Keeps the first text: if the passkeys fail with "A" and the events with "B", the toast says
    // "A". A cancelled request is not recorded, so alone it raises no toast.
    void note(const APIError& error) {
        if (!failure && error.kind != APIError::Kind::Cancelled) {
            failure = error.message;
        }
    }
};

} // namespace

SecurityModel::SecurityModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {}

SecurityModel::~SecurityModel() = default;

// A failed load leaves m_overview as it was, so a count once read stays on display.
QString SecurityModel::remainingText() const {
    return m_overview ? QString::number(m_overview->recovery.remaining) : QStringLiteral("—");
}

// " pc-7 " gives "pc-7"; a name of spaces only gives "Ordinateur".
QString SecurityModel::defaultPasskeyLabel(const QString& hostName) {
    const QString trimmed = hostName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Ordinateur") : trimmed;
}

void SecurityModel::load(Finished finished) {
    // Taking the new number here makes earlier loads stale at once. With load 1 waiting for its
    // sessions, load 2 sets m_loadGeneration to 2; load 1's answer then finds 1 != 2, is
    // discarded, and its events are never requested.
    auto run = std::make_shared<LoadRun>(LoadRun{++m_loadGeneration, std::nullopt, std::move(finished)});
    const auto stale = [this, run] { return run->generation != m_loadGeneration; };
    const auto end = [this, run, stale] {
        if (!stale() && run->failure) {
            m_services.toasts.show(*run->failure, true);
        }
        // Runs for a stale load too: perform() lowers the busy flag from this callback, so
        // skipping it would leave the form disabled whenever a newer load overtook the reload.
        if (run->finished) {
            run->finished();
        }
    };
    // The steps are defined last to first because each lambda captures the next one by value.
    const auto readEvents = [this, run, stale, end] {
        m_services.auth.events(this, [this, run, stale, end](Result<QList<AuthEvent>, APIError> answer) {
            if (!stale()) {
                if (!answer.ok()) {
                    run->note(answer.error());
                } else if (m_events != answer.value()) {
                    m_events = answer.value();
                    emit eventsChanged();
                }
            }
            end();
        });
    };
    const auto readSessions = [this, run, stale, end, readEvents] {
        m_services.auth.sessions(
            this, [this, run, stale, end, readEvents](Result<QList<DeviceSession>, APIError> answer) {
                if (stale()) {
                    end();
                    return;
                }
                if (!answer.ok()) {
                    run->note(answer.error());
                } else if (m_sessions != answer.value()) {
                    m_sessions = answer.value();
                    emit sessionsChanged();
                }
                // Reached after a failure as well, so one failing list does not keep the next from
                // refreshing.
                readEvents();
            });
    };
    m_services.auth.passkeys(this,
                             [this, run, stale, end, readSessions](Result<PasskeyOverview, APIError> answer) {
                                 if (stale()) {
                                     end();
                                     return;
                                 }
                                 if (!answer.ok()) {
                                     run->note(answer.error());
                                 } else if (m_overview != answer.value()) {
                                     // An empty optional differs from any value, so the first
                                     // successful answer always emits; later ones emit only on a
                                     // change.
                                     m_overview = answer.value();
                                     emit overviewChanged();
                                 }
                                 readSessions();
                             });
}

// Keeps only success or failure and drops the value, which lets requests answering a bool, a list
// or nothing share the Outcome type.
template <typename T> Result<void, AuthError> SecurityModel::outcomeOf(const Result<T, APIError>& answer) {
    if (answer.ok()) {
        return {};
    }
    return AuthError(answer.error());
}

void SecurityModel::perform(const std::optional<QString>& successMessage, Operation operation,
                            Finished finished) {
    // Raised before the operation starts, so an outcome reported synchronously still finds the
    // flag set and can lower it.
    setBusy(true);
    operation(this, [this, successMessage, finished](Result<void, AuthError> outcome) {
        if (!outcome.ok()) {
            AuthError error = outcome.error();
            // A ceremony the client ran for the server (a re-authentication it asked for) comes back
            // as an APIError carrying the passkey failure.
            if (const auto* api = std::get_if<APIError>(&error)) {
                // Unwrapping here lets the cancellation test below cover both forms of a passkey
                // failure. The assignment overwrites the variant `api` points into, so `api` must
                // not be read after it.
                if (std::optional<PasskeyError> passkey = PasskeyError::fromAPIError(*api)) {
                    error = *passkey;
                }
            }
            const auto* passkey = std::get_if<PasskeyError>(&error);
            if (passkey == nullptr || passkey->code != PasskeyError::Code::Cancelled) {
                m_services.toasts.show(authErrorMessage(error), true);
            }
            setBusy(false);
            if (finished) {
                finished();
            }
            return;
        }
        if (successMessage) {
            m_services.toasts.show(*successMessage);
        }
        // The flag falls when the reload ends, even if that reload fails: the operation itself
        // succeeded, and load() raises its own error toast.
        load([this, finished] {
            setBusy(false);
            if (finished) {
                finished();
            }
        });
    });
}

void SecurityModel::addPasskey(const QString& label) {
    AuthService& auth = m_services.auth;
    perform(QStringLiteral("Clé d'accès ajoutée"), [&auth, label](QObject* context, Outcome outcome) {
        // Registration starts only once the identity is confirmed. Each path hands `outcome` on
        // exactly once: here on a refusal, otherwise through registerPasskey.
        auth.reauthenticate(context,
                            [&auth, label, context, outcome](Result<void, AuthError> reauthenticated) {
                                if (!reauthenticated.ok()) {
                                    outcome(reauthenticated);
                                    return;
                                }
                                auth.registerPasskey(label, context, outcome);
                            });
    });
}

void SecurityModel::generateCodes() {
    AuthService& auth = m_services.auth;
    perform(std::nullopt, [this, &auth](QObject* context, Outcome outcome) {
        auth.generateRecoveryCodes(context, [this, outcome](Result<QStringList, APIError> answer) {
            if (answer.ok()) {
                // Stored before the outcome is reported, so the codes are there even if the reload
                // that follows fails. No success toast is asked for.
                setCodes(answer.value());
            }
            outcome(outcomeOf(answer));
        });
    });
}

void SecurityModel::renamePasskey(const QString& id, const QString& label) {
    AuthService& auth = m_services.auth;
    perform(QStringLiteral("Clé renommée"), [&auth, id, label](QObject* context, Outcome outcome) {
        auth.renamePasskey(id, label, context,
                           [outcome](Result<void, APIError> answer) { outcome(outcomeOf(answer)); });
    });
}

void SecurityModel::revokePasskey(const QString& id) {
    AuthService& auth = m_services.auth;
    perform(QStringLiteral("Clé révoquée"), [&auth, id](QObject* context, Outcome outcome) {
        auth.deletePasskey(id, context,
                           [outcome](Result<bool, APIError> answer) { outcome(outcomeOf(answer)); });
    });
}

void SecurityModel::revokeSession(const QString& id) {
    AuthService& auth = m_services.auth;
    perform(QStringLiteral("Appareil déconnecté"), [&auth, id](QObject* context, Outcome outcome) {
        auth.revokeSession(id, context,
                           [outcome](Result<bool, APIError> answer) { outcome(outcomeOf(answer)); });
    });
}

void SecurityModel::revokeOtherSessions() {
    AuthService& auth = m_services.auth;
    perform(QStringLiteral("Autres appareils déconnectés"), [&auth](QObject* context, Outcome outcome) {
        auth.revokeAllSessions(false, context,
                               [outcome](Result<void, APIError> answer) { outcome(outcomeOf(answer)); });
    });
}

void SecurityModel::signOut() {
    m_services.session.signOut();
}

void SecurityModel::copyCodes() {
    // The clipboard's timed clearing does not depend on this model: dropping the codes here
    // neither cancels nor hastens it.
    SecretClipboard::copy(m_codes.join(u'\n'), m_services.clock);
    m_services.toasts.show(QStringLiteral("Codes copiés — colle-les dans un endroit sûr"));
}

void SecurityModel::dropCodes() {
    setCodes({});
}

void SecurityModel::setBusy(bool busy) {
    if (m_busy != busy) {
        m_busy = busy;
        emit busyChanged();
    }
}

// Dropping codes twice emits once, as the second call finds the list already empty.
void SecurityModel::setCodes(const QStringList& codes) {
    if (m_codes != codes) {
        m_codes = codes;
        emit codesChanged();
    }
}

} // namespace parlane
