// The account-security calls of AuthService: passkeys, device sessions, recovery codes, events.
// Each lets the API client run one re-authentication when the server asks for it.
#include "api/AuthService.h"

#include "api/EndpointCall.h"

namespace parlane {

namespace {

// These serve both as collection addresses and as the start of item addresses; kSessions is also
// the target for revoking all sessions at once.
const QString kPasskeys = QStringLiteral("/api/auth/passkeys");
const QString kSessions = QStringLiteral("/api/auth/sessions");

// "<collection>/<id>", with the id always encoded as one path segment.
Result<QString, APIError> itemPath(const QString& collection, const QString& id) {
    // With kSessions and the id "abc" this gives "/api/auth/sessions/abc". It can fail, so callers
    // must test the result before using the path.
    return EndpointCall::path(collection + QLatin1Char('/'), id);
}

} // namespace

Call AuthService::passkeys(QObject* context, Done<PasskeyOverview> done) {
    return m_api.request<PasskeyOverview>({HTTPMethod::Get, kPasskeys}, std::nullopt, context,
                                          std::move(done));
}

// The label is sent as given, with no trimming or length check here. On success the answer's
// content is ignored, so a caller that shows the list must update it itself.
Call AuthService::renamePasskey(const QString& id, const QString& label, QObject* context, Done<void> done) {
    const Result<QString, APIError> path = itemPath(kPasskeys, id);
    if (!path) {
        // An unusable id is reported through the callback like a server failure, and no request is
        // sent.
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    const APIRequest request{
        HTTPMethod::Patch, *path, {}, JSONValue(JSONValue::Object{{QStringLiteral("label"), label}})};
    return EndpointCall::sendIgnoringAnswer(m_api, request, context, std::move(done));
}

// The DELETE shared by deletePasskey and revokeSession, either of which may close the session in
// use. The path must already be encoded.
Call AuthService::signedOutCall(const QString& path, QObject* context, Done<bool> done) {
    return m_api.requestJSON({HTTPMethod::Delete, path}, context,
                             [this, done = std::move(done)](Result<JSONValue, APIError> answer) {
                                 if (!answer) {
                                     done(answer.error());
                                     return;
                                 }
                                 const JSONValue* member = answer->find(QStringLiteral("signedOut"));
                                 // Only a JSON true counts. A missing member, a null or a string
                                 // such as "true" reads as false, and the local session is kept.
                                 const bool signedOut =
                                     member != nullptr && member->boolRef() != nullptr && *member->boolRef();
                                 if (signedOut) {
                                     // The server closed this session: forget it here too, and say so.
                                     m_api.endSession();
                                 }
                                 // Comes after the local session has ended, so the callback
                                 // already sees the signed-out state when it receives true.
                                 done(signedOut);
                             });
}

// True does not mean merely that the passkey was deleted: a deletion that leaves this session open
// succeeds with false.
Call AuthService::deletePasskey(const QString& id, QObject* context, Done<bool> done) {
    const Result<QString, APIError> path = itemPath(kPasskeys, id);
    if (!path) {
        return EndpointCall::failed<bool>(context, std::move(done), path.error());
    }
    return signedOutCall(*path, context, std::move(done));
}

Call AuthService::sessions(QObject* context, Done<QList<DeviceSession>> done) {
    return m_api.request<QList<DeviceSession>>({HTTPMethod::Get, kSessions}, QStringLiteral("sessions"),
                                               context, std::move(done));
}

// Revoking another device's session normally yields false, which is still a success; failures
// arrive as errors.
Call AuthService::revokeSession(const QString& id, QObject* context, Done<bool> done) {
    const Result<QString, APIError> path = itemPath(kSessions, id);
    if (!path) {
        return EndpointCall::failed<bool>(context, std::move(done), path.error());
    }
    return signedOutCall(*path, context, std::move(done));
}

// Uses the same address as the listing, with DELETE and a body that says whether this device's
// session goes too.
Call AuthService::revokeAllSessions(bool includeCurrent, QObject* context, Done<void> done) {
    const APIRequest request{
        HTTPMethod::Delete,
        kSessions,
        {},
        JSONValue(JSONValue::Object{{QStringLiteral("includeCurrent"), includeCurrent}})};
    return m_api.send(request, context,
                      [this, includeCurrent, done = std::move(done)](Result<HTTPExchange, APIError> sent) {
                          // On failure the local session is kept, even with includeCurrent. This
                          // differs from signOut, which forgets the cookie whatever the answer.
                          if (!sent) {
                              done(sent.error());
                              return;
                          }
                          // Without includeCurrent this device stays signed in, so its cookie must
                          // not be touched.
                          if (includeCurrent) {
                              m_api.endSession();
                          }
                          done({});
                      });
}

// The codes are picked out of the answer by hand and handed over in the server's order; nothing is
// stored here.
Call AuthService::generateRecoveryCodes(QObject* context, Done<QStringList> done) {
    return m_api.requestJSON({HTTPMethod::Post, QStringLiteral("/api/auth/recovery-codes")}, context,
                             [done = std::move(done)](Result<JSONValue, APIError> answer) {
                                 if (!answer) {
                                     done(answer.error());
                                     return;
                                 }
                                 QStringList codes;
                                 const JSONValue* list = answer->find(QStringLiteral("codes"));
                                 // An answer with no "codes" array gives an empty list, not an
                                 // error, so a caller should be ready for one.
                                 if (list != nullptr && list->arrayRef() != nullptr) {
                                     for (const JSONValue& element : *list->arrayRef()) {
                                         // An element that is not a string is skipped alone; the
                                         // codes around it are kept.
                                         if (const QString* code = element.stringRef()) {
                                             codes.append(*code);
                                         }
                                     }
                                 }
                                 done(codes);
                             });
}

Call AuthService::events(QObject* context, Done<QList<AuthEvent>> done) {
    return m_api.request<QList<AuthEvent>>({HTTPMethod::Get, QStringLiteral("/api/auth/events")},
                                           QStringLiteral("events"), context, std::move(done));
}

} // namespace parlane
