#pragma once
// What the devserver needs to verify WebAuthn ceremonies for real: base64url, SHA-256, the
// authenticator data layout, the "none" attestation object (CBOR, read with libcbor), COSE ES256 keys
// and ECDSA P-256 signatures (OpenSSL).
#include <cstdint>
#include <optional>
#include <string>

namespace devserver::webauthn {

std::string base64url(const std::string& bytes);
// Strict: the URL-safe alphabet, with or without padding.
std::optional<std::string> fromBase64url(const std::string& text);
std::string sha256(const std::string& bytes);
std::string randomBytes(int count);

constexpr std::uint8_t kUserPresent = 0x01;
constexpr std::uint8_t kUserVerified = 0x04;
constexpr std::uint8_t kAttestedData = 0x40;

struct AuthData {
    std::string rpIdHash;
    std::uint8_t flags = 0;
    std::uint32_t signCount = 0;
    // With attested credential data (registration) only.
    std::string credentialId;
    std::string publicKeyX;
    std::string publicKeyY;
};

// Reads authenticator data; with `attested`, also the credential id and its COSE ES256 key.
std::optional<AuthData> parseAuthData(const std::string& bytes, bool attested);
// The "authData" of an attestation object whose format is "none" (empty statement) or "packed".
std::optional<std::string> attestedAuthData(const std::string& attestationObject);
// ECDSA P-256 / SHA-256 over `message` with the DER `signature`, for the key (x, y).
bool verifyES256(const std::string& x, const std::string& y, const std::string& message,
                 const std::string& signature);

} // namespace devserver::webauthn
