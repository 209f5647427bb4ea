#pragma once
// AuthenticatorData: the byte layouts an authenticator produces: the client data it signs over, the
// authenticator data (rpId hash, flags, sign counter, attested credential) and the "none" attestation
// object (CBOR).
#include <QByteArray>
#include <QString>

namespace parlane::AuthenticatorData {

constexpr quint8 kUserPresent = 0x01;
constexpr quint8 kUserVerified = 0x04;
constexpr quint8 kAttestedCredential = 0x40;

// {"challenge": base64url, "crossOrigin": false, "origin": origin, "type": type} as UTF-8 JSON.
QByteArray clientDataJSON(const QString& type, const QByteArray& challenge, const QString& origin);
QByteArray sha256(const QByteArray& data);
// rpIdHash ‖ flags ‖ counter (big-endian), without attested data.
QByteArray assertionData(const QString& rpId, quint8 flags, quint32 signCount);
// The same with attested credential data: AAGUID zero, credential id, COSE ES256 key from (x, y).
QByteArray registrationData(const QString& rpId, quint8 flags, quint32 signCount,
                            const QByteArray& credentialId, const QByteArray& x, const QByteArray& y);
// {"fmt": "none", "attStmt": {}, "authData": authData} in CBOR.
QByteArray noneAttestation(const QByteArray& authData);

} // namespace parlane::AuthenticatorData
