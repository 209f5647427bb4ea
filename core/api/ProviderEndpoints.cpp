/*
 * Lists the providers, sets or removes their keys and tests them. An error from setting a key goes
 * through refusedKey() before done sees it. Removal and test receive the answer as JSON and decode
 * it with the read() of their result type. Setting and testing each carry their own timeout, which
 * must be on the request before it is handed over.
 */
#include "api/ProviderEndpoints.h"

#include "api/EndpointCall.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::ProviderEndpoints {

namespace {

// Takes its own copy of the error, to edit and return. Errors other than a server 422, such as a
// network failure, pass through unchanged.
APIError refusedKey(APIError error) {
    if (error.kind != APIError::Kind::Server || error.httpStatus != 422) {
        return error;
    }
    // The bare status text stands for a refusal without an explanation; any other message is the
    // server's and is kept.
    if (error.message == u"HTTP 422") {
        error.message = u"Le fournisseur a refusé cette clé."_s;
    }
    // Tested apart from the message: "HTTP 422" with the code "x" gets the French text but keeps
    // "x".
    if (!error.code) {
        error.code = u"key_refused"_s;
    }
    return error;
}

} // namespace

Call providers(APIClient& client, QObject* context, APIClient::Done<ProvidersOverview> done) {
    return client.request<ProvidersOverview>({HTTPMethod::Get, u"/api/providers"_s}, std::nullopt, context,
                                             std::move(done));
}

Call setProviderKey(APIClient& client, const QString& id, const QString& key, QObject* context,
                    APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/providers/"_s, id, u"/key"_s);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Put, *path};
    request.body = KeyedEncoder().set(u"key"_s, key).value();
    request.timeoutSeconds = 125;
    // The wrapper takes over done and calls it once on either branch; just the error is rewritten,
    // a success is forwarded as it came.
    return EndpointCall::sendIgnoringAnswer(client, request, context,
                                               [done = std::move(done)](Result<void, APIError> sent) {
                                                   if (!sent) {
                                                       done(refusedKey(sent.error()));
                                                       return;
                                                   }
                                                   done(sent);
                                               });
}

Call removeProviderKey(APIClient& client, const QString& id, QObject* context,
                       APIClient::Done<ProviderKeyRemoval> done) {
    // The path is handed over still as a Result, so a refused id is left to requestJSONWithId()
    // instead of being checked here.
    return EndpointCall::requestJSONWithId(
        client, {HTTPMethod::Delete}, EndpointCall::path(u"/api/providers/"_s, id, u"/key"_s), context,
        [done = std::move(done)](Result<JSONValue, APIError> answer) {
            if (!answer) {
                done(answer.error());
                return;
            }
            done(ProviderKeyRemoval::read(*answer));
        });
}

Call testProvider(APIClient& client, const QString& id, QObject* context,
                  APIClient::Done<ProviderTestResult> done) {
    // The request starts without a path, which is passed separately below together with any error
    // from encoding the id.
    APIRequest request{HTTPMethod::Post};
    request.timeoutSeconds = 60;
    return EndpointCall::requestJSONWithId(
        client, request, EndpointCall::path(u"/api/providers/"_s, id, u"/test"_s), context,
        [done = std::move(done)](Result<JSONValue, APIError> answer) {
            if (!answer) {
                done(answer.error());
                return;
            }
            // Reached only when an answer arrived, so dereferencing it is valid; the early return
            // above keeps done from being called twice.
            done(ProviderTestResult::read(*answer));
        });
}

} // namespace parlane::ProviderEndpoints
