/*
 * Converts between bytes and base64url text by way of Qt's base64 codec.
 */
#include "streaming/Base64URL.h"

namespace parlane {

QString base64URLEncode(QByteArrayView bytes) {
    return QString::fromLatin1(
        bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> base64URLDecode(QStringView text) {
    QByteArray standard;
    // Room for the padding: at most three "=" are added below.
    standard.reserve(text.size() + 3);
    for (QChar character : text) {
        // Checked before the narrowing to `char`, which would drop the high byte and read U+0141
        // as "A" (0x41).
        if (character.unicode() > 0x7F) {
            return std::nullopt;
        }
        const char byte = char(character.unicode());
        standard.append(byte == '-' ? '+' : byte == '_' ? '/' : byte);
    }
    while (standard.size() % 4 != 0) {
        standard.append('=');
    }
    auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        return std::nullopt;
    }
    return decoded.decoded;
}

} // namespace parlane
