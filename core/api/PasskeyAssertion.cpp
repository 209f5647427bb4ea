/*
 * Turns the raw bytes of an assertion into the JSON sent for verification: verifyBody() wraps what
 * credentialJSON() builds, and neither changes the struct.
 */
#include "api/PasskeyAssertion.h"

#include "api/Base64URL.h"

namespace parlane {

JSONValue PasskeyAssertion::credentialJSON() const {
    JSONValue::Object response{
        {QStringLiteral("clientDataJSON"), base64URLEncode(clientDataJSON)},
        {QStringLiteral("authenticatorData"), base64URLEncode(authenticatorData)},
        {QStringLiteral("signature"), base64URLEncode(signature)},
    };
    // An absent handle and an empty one are treated alike, so the server is never sent an empty
    // "userHandle".
    if (userHandle && !userHandle->isEmpty()) {
        response.insert(QStringLiteral("userHandle"), base64URLEncode(*userHandle));
    }
    // Both id members carry the same base64url text, since JSON has no form for raw bytes.
    const QString id = base64URLEncode(credentialId);
    return JSONValue::Object{
        {QStringLiteral("id"), id},
        {QStringLiteral("rawId"), id},
        {QStringLiteral("type"), QStringLiteral("public-key")},
        {QStringLiteral("authenticatorAttachment"), attachment},
        {QStringLiteral("clientExtensionResults"), JSONValue::Object{}},
        {QStringLiteral("response"), std::move(response)},
    };
}

JSONValue PasskeyAssertion::verifyBody() const {
    return JSONValue::Object{{QStringLiteral("response"), credentialJSON()}};
}

} // namespace parlane
