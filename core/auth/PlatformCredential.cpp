/*
 * Turns a passkey record into JSON text for the SecretStore and back. save() and fromStoredText()
 * must agree on the member names and on base64url for the binary fields; load() reads the text
 * under storeKey() and hands it to fromStoredText(). A record that lacks a needed member reads as
 * absent as a whole, so callers do not meet a half-filled credential.
 */
#include "auth/PlatformCredential.h"

#include "api/Base64URL.h"
#include "api/SecretStore.h"
#include "models/JSONValue.h"

namespace parlane {

namespace {

// Absent when the member is missing, is not a string or does not decode, so the single check in
// fromStoredText() covers all three cases.
std::optional<QByteArray> bytesAt(const JSONValue& value, const QString& key) {
    const JSONValue* member = value.find(key);
    return member != nullptr && member->stringRef() != nullptr ? base64URLDecode(*member->stringRef())
                                                               : std::nullopt;
}

} // namespace

// The key depends on the relying party alone: a second passkey for the same rpId is written to the
// same key as the first.
QString PlatformCredential::storeKey(const QString& rpId) {
    return QStringLiteral("passkey@") + rpId;
}

// `rpId` is captured by value because the read ends after this call has returned, and the stored
// text does not contain it.
Call PlatformCredential::load(SecretStore& store, const QString& rpId, QObject* context,
                              std::function<void(std::optional<PlatformCredential>)> done) {
    return store.readAsync(storeKey(rpId), context,
                           [rpId, done = std::move(done)](std::optional<QString> text) {
                               done(text ? fromStoredText(*text, rpId) : std::nullopt);
                           });
}

std::optional<PlatformCredential> PlatformCredential::fromStoredText(const QString& text,
                                                                     const QString& rpId) {
    const std::optional<JSONValue> json = JSONValue::parse(text.toUtf8());
    if (!json) {
        return std::nullopt;
    }
    const auto id = bytesAt(*json, QStringLiteral("credentialId"));
    const auto user = bytesAt(*json, QStringLiteral("userHandle"));
    const auto salt = bytesAt(*json, QStringLiteral("salt"));
    const auto nonce = bytesAt(*json, QStringLiteral("nonce"));
    const auto ciphertext = bytesAt(*json, QStringLiteral("ciphertext"));
    const auto tag = bytesAt(*json, QStringLiteral("tag"));
    const auto* count = json->find(QStringLiteral("signCount"));
    const auto* cost = json->find(QStringLiteral("cost"));
    if (!id || !user || !salt || !nonce || !ciphertext || !tag || count == nullptr || cost == nullptr ||
        !count->intValue() || !cost->intValue()) {
        return std::nullopt;
    }
    return PlatformCredential{
        rpId, *id, *user, quint32(*count->intValue()),
        PasskeyCrypto::SealedKey{*salt, *nonce, *ciphertext, *tag, int(*cost->intValue())}};
}

// The counter is widened to qint64 because a quint32 can reach 4294967295, beyond a 32-bit int.
Call PlatformCredential::save(SecretStore& store, QObject* context, std::function<void(Status)> done) const {
    const JSONValue json = JSONValue::Object{
        {QStringLiteral("credentialId"), base64URLEncode(credentialId)},
        {QStringLiteral("userHandle"), base64URLEncode(userHandle)},
        {QStringLiteral("signCount"), qint64(signCount)},
        {QStringLiteral("salt"), base64URLEncode(sealed.salt)},
        {QStringLiteral("nonce"), base64URLEncode(sealed.nonce)},
        {QStringLiteral("ciphertext"), base64URLEncode(sealed.ciphertext)},
        {QStringLiteral("tag"), base64URLEncode(sealed.tag)},
        {QStringLiteral("cost"), sealed.costLog2},
    };
    return store.writeAsync(QString::fromUtf8(json.encodedData().valueOr({})), storeKey(rpId), context,
                            std::move(done));
}

} // namespace parlane
