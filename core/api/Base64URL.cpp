/*
 * Converts between bytes and unpadded URL-safe base64, decoding by way of the standard alphabet.
 */
#include "api/Base64URL.h"

namespace parlane {

QString base64URLEncode(QByteArrayView bytes) {
    return QString::fromLatin1(
        bytes.toByteArray().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> base64URLDecode(QStringView text) {
    QByteArray standard;
    standard.reserve(text.size() + 3);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'-') {
            standard.append('+');
        } else if (u == u'_') {
            standard.append('/');
        } else if (u < 0x80) {
            // The range test must precede this cast, which would cut U+0141 down to 0x41, a valid
            // "A".
            standard.append(char(u));
        } else {
            return std::nullopt;
        }
    }
    // For example, 22 characters gain two "=" to reach 24, which decode to 16 bytes.
    while (standard.size() % 4 != 0) {
        standard.append('=');
    }
    const auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        return std::nullopt;
    }
    return decoded.decoded;
}

} // namespace parlane
