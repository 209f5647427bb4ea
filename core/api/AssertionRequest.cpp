/*
 * Converts the server's ceremony options from JSON into an AssertionRequest holding raw bytes. The
 * relying party and the challenge are required, and the first unusable one ends the reading; the
 * credential list goes through credentialIdsOf, which skips bad entries instead of failing.
 */
#include "api/AssertionRequest.h"

#include "api/Base64URL.h"

namespace parlane {

QList<QByteArray> credentialIdsOf(const JSONValue* descriptors) {
    QList<QByteArray> ids;
    // The null test must come first, because the second test calls through the pointer.
    if (descriptors == nullptr || descriptors->arrayRef() == nullptr) {
        return ids;
    }
    for (const JSONValue& element : *descriptors->arrayRef()) {
        const JSONValue* id = element.find(QStringLiteral("id"));
        if (id == nullptr || id->stringRef() == nullptr) {
            continue;
        }
        if (std::optional<QByteArray> bytes = base64URLDecode(*id->stringRef())) {
            ids.append(std::move(*bytes));
        }
    }
    return ids;
}

std::optional<AssertionRequest> AssertionRequest::fromOptions(const JSONValue& options) {
    const JSONValue::Object* object = options.objectRef();
    if (object == nullptr || object->isEmpty()) {
        return std::nullopt;
    }
    const JSONValue* rpId = options.find(QStringLiteral("rpId"));
    if (rpId == nullptr || rpId->stringRef() == nullptr) {
        return std::nullopt;
    }
    const JSONValue* challengeText = options.find(QStringLiteral("challenge"));
    if (challengeText == nullptr || challengeText->stringRef() == nullptr) {
        return std::nullopt;
    }
    // A challenge that does not decode refuses the whole request, whereas an undecodable
    // credential id costs just its own entry.
    std::optional<QByteArray> challenge = base64URLDecode(*challengeText->stringRef());
    if (!challenge) {
        return std::nullopt;
    }
    return AssertionRequest{*rpId->stringRef(), std::move(*challenge),
                            credentialIdsOf(options.find(QStringLiteral("allowCredentials")))};
}

} // namespace parlane
