#pragma once
// Base64url as WebAuthn writes it (and every turn's client request id): the URL-safe alphabet without
// padding. Decoding restores the padding and then decodes strictly: any character outside the alphabet
// (whitespace included), or a length no padding can mend, gives absent.
#include <QByteArray>
#include <QString>

#include <optional>

namespace parlane {

QString base64URLEncode(QByteArrayView bytes);
std::optional<QByteArray> base64URLDecode(QStringView text);

} // namespace parlane
