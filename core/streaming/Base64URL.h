#pragma once
// base64url without padding (RFC 4648 §5): the client request id of every turn and the WebAuthn
// values (challenges, credential ids, user handles) travel in it.
#include <QByteArray>
#include <QString>

#include <optional>

namespace parlane {

// Standard base64 with "+" → "-", "/" → "_" and every "=" removed.
QString base64URLEncode(QByteArrayView bytes);
// "-" → "+", "_" → "/", "=" added up to a multiple of 4, then strict standard base64 (nothing
// skipped). None when the text does not decode; the empty text gives empty bytes.
std::optional<QByteArray> base64URLDecode(QStringView text);

} // namespace parlane
