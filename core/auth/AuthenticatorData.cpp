/*
 * Assembles the byte strings a software authenticator hands to a relying party. The assertion
 * layout is the base: registration extends it with the credential id and public key, and the
 * attestation object then wraps the finished registration bytes. Counters and lengths are written
 * by hand in big-endian order, while the key and the attestation go through libcbor, whose items
 * are reference counted and released here after serialising.
 */
#include "auth/AuthenticatorData.h"

#include "api/Base64URL.h"
#include "models/JSONValue.h"

#include <QCryptographicHash>
#include <cstdlib>

#include <cbor.h>

namespace parlane::AuthenticatorData {

namespace {

// Writes the lowest `bytes` bytes, highest first: 258 (0x0102) in 2 bytes gives 01 02, in 4 bytes
// 00 00 01 02. Higher bits that do not fit are dropped.
void appendBigEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.append(char((value >> (8 * i)) & 0xFF));
    }
}

// The COSE_Key of an ES256 public key: {1: 2, 3: -7, -1: 1, -2: x, -3: y}.
QByteArray coseKey(const QByteArray& x, const QByteArray& y) {
    cbor_item_t* map = cbor_new_definite_map(5);
    auto add = [map](cbor_item_t* key, cbor_item_t* value) {
        // cbor_map_add takes its own reference, so cbor_move gives up the builder's one; the map
        // then is the sole owner and its release frees the entries.
        cbor_map_add(map, cbor_pair{cbor_move(key), cbor_move(value)});
    };
    add(cbor_build_uint8(1), cbor_build_uint8(2));
    // CBOR stores a negative number as -1 minus the argument, so 6 encodes -7. The keys below
    // follow the same rule: 0 is -1, 1 is -2 and 2 is -3. Entries are serialised in the order they
    // are added.
    add(cbor_build_uint8(3), cbor_build_negint8(6));
    add(cbor_build_negint8(0), cbor_build_uint8(1));
    add(cbor_build_negint8(1),
        cbor_build_bytestring(reinterpret_cast<const unsigned char*>(x.constData()), std::size_t(x.size())));
    add(cbor_build_negint8(2),
        cbor_build_bytestring(reinterpret_cast<const unsigned char*>(y.constData()), std::size_t(y.size())));
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0;
    const std::size_t length = cbor_serialize_alloc(map, &buffer, &capacity);
    // The bytes are copied, because the buffer was allocated by libcbor and is released on the
    // next line.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(length));
    free(buffer);
    cbor_decref(&map);
    return out;
}

} // namespace

QByteArray clientDataJSON(const QString& type, const QByteArray& challenge, const QString& origin) {
    const JSONValue value = JSONValue::Object{
        {QStringLiteral("type"), type},
        {QStringLiteral("challenge"), base64URLEncode(challenge)},
        {QStringLiteral("origin"), origin},
        {QStringLiteral("crossOrigin"), false},
    };
    // A failed encoding comes back as an empty array, not as an error.
    return value.encodedData().valueOr({});
}

QByteArray sha256(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray assertionData(const QString& rpId, quint8 flags, quint32 signCount) {
    QByteArray out = sha256(rpId.toUtf8());
    out.append(char(flags));
    appendBigEndian(out, signCount, 4);
    return out;
}

QByteArray registrationData(const QString& rpId, quint8 flags, quint32 signCount,
                            const QByteArray& credentialId, const QByteArray& x, const QByteArray& y) {
    // The attested-credential bit is added here, so callers pass only the user flags; it tells the
    // reader that more data follows the first 37 bytes (32 hash, 1 flags, 4 counter).
    QByteArray out = assertionData(rpId, flags | kAttestedCredential, signCount);
    out.append(QByteArray(16, '\0')); // AAGUID: no model to attest
    // The id has no terminator, so this length is what locates the key after it: with a 16-byte id
    // the key starts at 37 + 16 + 2 + 16 = 71.
    appendBigEndian(out, quint32(credentialId.size()), 2);
    out.append(credentialId);
    out.append(coseKey(x, y));
    return out;
}

QByteArray noneAttestation(const QByteArray& authData) {
    cbor_item_t* map = cbor_new_definite_map(3);
    cbor_map_add(map, cbor_pair{cbor_move(cbor_build_string("fmt")), cbor_move(cbor_build_string("none"))});
    cbor_map_add(map,
                 cbor_pair{cbor_move(cbor_build_string("attStmt")), cbor_move(cbor_new_definite_map(0))});
    cbor_map_add(map, cbor_pair{cbor_move(cbor_build_string("authData")),
                                cbor_move(cbor_build_bytestring(
                                    reinterpret_cast<const unsigned char*>(authData.constData()),
                                    std::size_t(authData.size())))});
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0;
    const std::size_t length = cbor_serialize_alloc(map, &buffer, &capacity);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(length));
    free(buffer);
    cbor_decref(&map);
    return out;
}

} // namespace parlane::AuthenticatorData
