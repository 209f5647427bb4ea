#pragma once
// AssertionRequest: the server's options for a sign-in or re-authentication ceremony, read from the
// JSON object the server sends under "options". Only the relying party, the challenge and the allowed
// credential ids are read; everything else of the options is ignored.
#include "models/JSONValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct AssertionRequest {
    QString rpId;
    QByteArray challenge;
    // Credential ids the server accepts, in its order; empty sets no restriction.
    QList<QByteArray> allowCredentials;

    // Absent when the options are unusable: not a non-empty object, "rpId" not a string, or
    // "challenge" not base64url. Unusable entries of "allowCredentials" are skipped.
    static std::optional<AssertionRequest> fromOptions(const JSONValue& options);

    bool operator==(const AssertionRequest&) const = default;
};

// The base64url "id" of every usable descriptor of a credential list (absent or not an array: none).
QList<QByteArray> credentialIdsOf(const JSONValue* descriptors);

} // namespace parlane
