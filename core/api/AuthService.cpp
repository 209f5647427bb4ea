/*
 * Runs each passkey ceremony as a chain of asynchronous steps: ask the server for options, check
 * them, let the authenticator answer, then post that answer to the verify address. One Pending
 * stands for the whole chain: it is the context of its steps, it is given each new step as that
 * step starts, and a failing step delivers its error and ends the chain. Sign-in adds a check that
 * a session really exists. Re-authentication can also be asked for by the API client, and then all
 * callers that arrive during one ceremony share its outcome.
 */
#include "api/AuthService.h"

#include "api/RelyingParty.h"

namespace parlane {

namespace {

using VoidResult = Result<void, AuthError>;

const QString kLoginOptions = QStringLiteral("/api/auth/login/options");
const QString kLoginVerify = QStringLiteral("/api/auth/login/verify");
const QString kReauthOptions = QStringLiteral("/api/auth/reauth/options");
const QString kReauthVerify = QStringLiteral("/api/auth/reauth/verify");

// The options under "options", when the answer is an object that has them.
const JSONValue* optionsOf(const JSONValue& answer) {
    return answer.find(QStringLiteral("options"));
}

// Shared by the sign-in and enrolment chains. It is a configuration error rather than a refusal,
// because the mismatch is found here, before the authenticator is asked.
PasskeyError foreignRelyingParty() {
    return PasskeyError::config(
        QStringLiteral("Le serveur demande une clé d'accès pour un domaine qui n'est pas le sien."));
}

} // namespace

AuthService::AuthService(APIClient& api, PasskeyAuthenticator& authenticator)
    : m_api(api)
    , m_authenticator(authenticator) {
    // The hook holds only a guarded pointer: called after the service is gone, it succeeds at once
    // and the client resends the request as it would after a re-authentication.
    m_api.setReauthenticator([self = QPointer<AuthService>(this)](QObject* context, Done<void> done) {
        if (self.isNull()) {
            auto* pending = new Pending<void, APIError>(context, std::move(done));
            pending->deliver({});
            return Call(pending);
        }
        return self->reauthenticatorHook(context, std::move(done));
    });
}

AuthService::~AuthService() = default;

// Sorts a failure by kind first, then by the server's error code, then by status and path; the
// first match wins. A rate-limited answer therefore stays RateLimited whatever code it carries.
AuthError AuthService::mapCeremonyError(const APIError& error, const QString& path) {
    using Kind = APIError::Kind;
    switch (error.kind) {
    case Kind::Network:
        return PasskeyError{PasskeyError::Code::Network,
                            QStringLiteral("Réseau indisponible. Vérifie ta connexion et réessaie.")};
    case Kind::RateLimited:
        return PasskeyError{PasskeyError::Code::RateLimited,
                            QStringLiteral("Trop de tentatives. Réessaie dans quelques minutes.")};
    // The one failure that stays an APIError, so a caller can still recognise the demand for
    // re-authentication in the variant.
    case Kind::ReauthRequired:
        return error;
    default:
        break;
    }
    if (error.code == QStringLiteral("bad_origin")) {
        return PasskeyError::config(QStringLiteral(
            "Cette application n'est pas une origine autorisée par le serveur (AUTH_ORIGINS)."));
    }
    const bool unauthorized =
        error.kind == Kind::Locked || (error.kind == Kind::Server && error.httpStatus == 401);
    // The same refusal means different things by path: a 401 from "/api/auth/register/options"
    // becomes NoSetupWindow, while a 401 from "/api/auth/register/verify" falls through to a plain
    // refusal. Both keep the server's message.
    if (unauthorized && path.endsWith(QStringLiteral("register/options"))) {
        return PasskeyError{PasskeyError::Code::NoSetupWindow, error.message};
    }
    return PasskeyError::refused(error.message);
}

// Every ceremony request except the logout and the state call goes through here, so its failure
// reaches the chain already mapped to an AuthError.
Call AuthService::postJSON(const QString& path, const JSONValue::Object& body, QObject* context,
                           JSONDone done) {
    APIRequest request{HTTPMethod::Post, path, {}, JSONValue(body)};
    request.allowRetry = false; // the ceremonies are what a re-authentication runs
    // The path is copied into the callback, since the caller's reference may be gone when the
    // answer arrives and the error mapping still needs it.
    return m_api.requestJSON(request, context,
                             [path, done = std::move(done)](Result<JSONValue, APIError> answer) {
                                 if (!answer) {
                                     done(mapCeremonyError(answer.error(), path));
                                     return;
                                 }
                                 done(std::move(answer).value());
                             });
}

// Sign-in and re-authentication differ only in their two addresses; this is the chain they share.
// Each way out delivers to the pending once and then returns.
Call AuthService::runAssertion(const QString& optionsPath, const QString& verifyPath, QObject* context,
                               AuthDone<void> done) {
    auto* pending = new Pending<void, AuthError>(context, std::move(done));
    // The last half of the chain, defined first because the options callback below hands it to the
    // authenticator. It takes copies of what it needs, as this function has returned by the time
    // it runs.
    auto verify = [this, pending, verifyPath](Result<PasskeyAssertion, PasskeyError> assertion) {
        if (!assertion) {
            pending->deliver(VoidResult(assertion.error()));
            return;
        }
        // Kept in a named value because objectRef() points into it and postJSON reads it by
        // reference. The pointer is not checked, so verifyBody() must yield a JSON object.
        const JSONValue body = assertion->verifyBody();
        pending->setStep(
            postJSON(verifyPath, *body.objectRef(), pending, [pending](Result<JSONValue, AuthError> answer) {
                // The content of the verify answer is not read: the absence of an error is the
                // success.
                pending->deliver(answer ? VoidResult() : VoidResult(answer.error()));
            }));
    };
    pending->setStep(
        postJSON(optionsPath, {}, pending, [this, pending, verify](Result<JSONValue, AuthError> answer) {
            if (!answer) {
                pending->deliver(VoidResult(answer.error()));
                return;
            }
            const JSONValue* options = optionsOf(*answer);
            // A missing "options" member and options that cannot be decoded both end as an empty
            // request, and so share one error.
            std::optional<AssertionRequest> request =
                options != nullptr ? AssertionRequest::fromOptions(*options) : std::nullopt;
            if (!request) {
                pending->deliver(
                    VoidResult(PasskeyError::refused(QStringLiteral("Options de connexion illisibles."))));
                return;
            }
            // Must come before the authenticator is called: otherwise the owner would be prompted
            // for a passkey belonging to a domain the server's host does not match.
            if (!RelyingParty::isAcceptable(request->rpId, m_api.server().host())) {
                pending->deliver(VoidResult(foreignRelyingParty()));
                return;
            }
            pending->setStep(m_authenticator.assertion(*request, pending, verify));
        }));
    return Call(pending);
}

Call AuthService::state(QObject* context, Done<AuthState> done) {
    APIRequest request{HTTPMethod::Get, QStringLiteral("/api/auth/state")};
    // The state is read unprompted (at launch, when a window becomes active): a "reauth_required"
    // answer is reported, never turned into a passkey ceremony the owner did not ask for.
    request.allowRetry = false;
    return m_api.request<AuthState>(request, std::nullopt, context, std::move(done));
}

// Wraps runAssertion in a second pending, so that the session can be checked between the end of
// the ceremony and the caller's callback.
Call AuthService::signIn(QObject* context, AuthDone<void> done) {
    // A cookie left from an earlier session must not pass for the one this sign-in should open.
    m_api.cookies().clear();
    auto* pending = new Pending<void, AuthError>(context, std::move(done));
    pending->setStep(runAssertion(kLoginOptions, kLoginVerify, pending, [this, pending](VoidResult outcome) {
        // An accepted assertion is not enough, as later calls rely on the session cookie. The jar
        // was emptied at the start, so a session found here was not left over from before.
        if (outcome && !m_api.hasSession()) {
            outcome = VoidResult(
                AuthError(PasskeyError::refused(QStringLiteral("Le serveur n'a pas ouvert de session."))));
        }
        pending->deliver(std::move(outcome));
    }));
    return Call(pending);
}

// Unlike signIn, this leaves the cookies alone: it confirms the owner within the session already
// open.
Call AuthService::reauthenticate(QObject* context, AuthDone<void> done) {
    return runAssertion(kReauthOptions, kReauthVerify, context, std::move(done));
}

// A single request with no authenticator step. Its path is not "register/options", so a 401 for a
// wrong code comes back as a refusal with the server's message, not as NoSetupWindow.
Call AuthService::setup(const QString& code, QObject* context, AuthDone<void> done) {
    auto* pending = new Pending<void, AuthError>(context, std::move(done));
    pending->setStep(postJSON(QStringLiteral("/api/auth/setup"),
                              JSONValue::Object{{QStringLiteral("code"), code}}, pending,
                              [pending](Result<JSONValue, AuthError> answer) {
                                  pending->deliver(answer ? VoidResult() : VoidResult(answer.error()));
                              }));
    return Call(pending);
}

// The same chain as runAssertion, with a registration in place of an assertion. The label plays no
// part in the options request; it is copied into the callback and sent only with the verify body.
Call AuthService::registerPasskey(const std::optional<QString>& label, QObject* context,
                                  AuthDone<void> done) {
    auto* pending = new Pending<void, AuthError>(context, std::move(done));
    auto verify = [this, pending, label](Result<PasskeyRegistration, PasskeyError> registration) {
        if (!registration) {
            pending->deliver(VoidResult(registration.error()));
            return;
        }
        // Must stay alive through the postJSON call and must be a JSON object, as in runAssertion.
        const JSONValue body = registration->verifyBody(label);
        pending->setStep(postJSON(QStringLiteral("/api/auth/register/verify"), *body.objectRef(), pending,
                                  [pending](Result<JSONValue, AuthError> answer) {
                                      pending->deliver(answer ? VoidResult() : VoidResult(answer.error()));
                                  }));
    };
    pending->setStep(postJSON(QStringLiteral("/api/auth/register/options"), {}, pending,
                              [this, pending, verify](Result<JSONValue, AuthError> answer) {
                                  if (!answer) {
                                      pending->deliver(VoidResult(answer.error()));
                                      return;
                                  }
                                  const JSONValue* options = optionsOf(*answer);
                                  std::optional<RegistrationRequest> request =
                                      options != nullptr ? RegistrationRequest::fromOptions(*options)
                                                         : std::nullopt;
                                  if (!request) {
                                      pending->deliver(VoidResult(PasskeyError::refused(
                                          QStringLiteral("Options d'enrôlement illisibles."))));
                                      return;
                                  }
                                  // The same domain check as for an assertion, here so that no
                                  // passkey is created for a foreign domain.
                                  if (!RelyingParty::isAcceptable(request->rpId, m_api.server().host())) {
                                      pending->deliver(VoidResult(foreignRelyingParty()));
                                      return;
                                  }
                                  pending->setStep(m_authenticator.registration(*request, pending, verify));
                              }));
    return Call(pending);
}

Call AuthService::signOut(QObject* context, Done<void> done) {
    auto* pending = new Pending<void, APIError>(context, std::move(done));
    // Aborting the sign-out still forgets the cookie.
    pending->setAbortHandler([this] { m_api.cookies().clear(); });
    APIRequest request{HTTPMethod::Post, QStringLiteral("/api/auth/logout")};
    // Signing out must not start a passkey ceremony; a demand for one is reported as a failure.
    request.allowRetry = false;
    // The request below can outlive this pending, so its callback may reach it only through a
    // guarded pointer.
    QPointer<Pending<void, APIError>> guarded(pending);
    // The context is the service, not the pending, so the answer is still handled when the caller
    // has given up.
    m_api.send(request, this, [this, guarded](Result<HTTPExchange, APIError> answer) {
        // Done before the delivery and before looking at the result, so the caller's callback
        // finds the cookie gone on failure too.
        m_api.cookies().clear();
        if (!guarded) {
            return;
        }
        guarded->deliver(answer.ok() ? Result<void, APIError>() : Result<void, APIError>(answer.error()));
    });
    return Call(pending);
}

// Each caller gets its own pending, and only the first starts a ceremony. If three requests are
// refused together, the owner is prompted once and all three waiters receive that one outcome.
Call AuthService::reauthenticatorHook(QObject* context, Done<void> done) {
    auto* waiter = new Pending<void, APIError>(context, std::move(done));
    m_reauthWaiters.append(waiter);
    if (!m_reauthRunning) {
        // Set before the ceremony starts: a caller arriving meanwhile then joins the list, and an
        // outcome delivered at once would not have its reset overwritten.
        m_reauthRunning = true;
        // Bound to the service, not to the first caller: a caller that gives up does not cancel the
        // ceremony the others wait for.
        reauthenticate(this, [this](VoidResult outcome) { finishReauthentication(outcome); });
    }
    return Call(waiter);
}

void AuthService::finishReauthentication(const Result<void, AuthError>& outcome) {
    // The flag is cleared and the list emptied before any delivery, because a waiter's callback
    // may ask for re-authentication again. That request must start a new ceremony, not join a list
    // already being walked.
    m_reauthRunning = false;
    const QList<QPointer<Pending<void, APIError>>> waiters = std::exchange(m_reauthWaiters, {});
    Result<void, APIError> result;
    // Waiters expect an APIError: one held in the variant passes as it is, and a PasskeyError is
    // converted. Without an error, the default result stands for success.
    if (!outcome) {
        const AuthError& error = outcome.error();
        result = std::holds_alternative<APIError>(error) ? std::get<APIError>(error)
                                                         : std::get<PasskeyError>(error).toAPIError();
    }
    for (const QPointer<Pending<void, APIError>>& waiter : waiters) {
        // A waiter whose caller went away has become null and is skipped; the others still get the
        // result.
        if (waiter) {
            waiter->deliver(result);
        }
    }
}

} // namespace parlane
