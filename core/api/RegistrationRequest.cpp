/*
 * Turns the server's passkey options into a typed request. The required members are checked first,
 * in the order relying-party id, challenge, user id, and the first one that fails ends the parse,
 * so a request is built only once nothing can be refused any more. The two names then fall back to
 * a substitute instead of failing.
 */
#include "api/RegistrationRequest.h"

#include "api/AssertionRequest.h"
#include "api/Base64URL.h"

namespace parlane {

namespace {

// Accepts a null object so lookups can be chained: when "rp" or "user" is missing, the null from
// find() passes through here and comes out as a missing text.
const QString* stringMember(const JSONValue* object, const QString& key) {
    if (object == nullptr) {
        return nullptr;
    }
    const JSONValue* member = object->find(key);
    return member == nullptr ? nullptr : member->stringRef();
}

// Missing text and text that does not decode both come back absent, so callers cannot tell them
// apart.
std::optional<QByteArray> bytesMember(const JSONValue* object, const QString& key) {
    const QString* text = stringMember(object, key);
    return text == nullptr ? std::nullopt : base64URLDecode(*text);
}

} // namespace

std::optional<RegistrationRequest> RegistrationRequest::fromOptions(const JSONValue& options) {
    const JSONValue::Object* object = options.objectRef();
    if (object == nullptr || object->isEmpty()) {
        return std::nullopt;
    }
    const JSONValue* rp = options.find(QStringLiteral("rp"));
    const QString* rpId = stringMember(rp, QStringLiteral("id"));
    if (rpId == nullptr) {
        return std::nullopt;
    }
    std::optional<QByteArray> challenge = bytesMember(&options, QStringLiteral("challenge"));
    if (!challenge) {
        return std::nullopt;
    }
    const JSONValue* user = options.find(QStringLiteral("user"));
    std::optional<QByteArray> userId = bytesMember(user, QStringLiteral("id"));
    if (!userId) {
        return std::nullopt;
    }
    RegistrationRequest request;
    request.rpId = *rpId;
    request.challenge = std::move(*challenge);
    request.userId = std::move(*userId);
    request.excludeCredentials = credentialIdsOf(options.find(QStringLiteral("excludeCredentials")));
    const QString* rpName = stringMember(rp, QStringLiteral("name"));
    // The fallback tests for null, not for emptiness: an empty "name" text is kept as it is.
    request.rpName = rpName != nullptr ? *rpName : request.rpId;
    const QString* userName = stringMember(user, QStringLiteral("name"));
    request.userName = userName != nullptr ? *userName : QStringLiteral("proprietaire");
    return request;
}

} // namespace parlane
