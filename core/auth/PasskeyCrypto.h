#pragma once
// PasskeyCrypto: the key material of the application-held passkeys. An ES256 (P-256) key pair per
// relying party; its private key is kept only sealed: AES-256-GCM under a key derived with scrypt
// from the passkey code the owner chose. Every buffer that held a code, a derived key or a private
// key is wiped before it is released.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace parlane::PasskeyCrypto {

// A private key sealed under a passkey code.
struct SealedKey {
    QByteArray salt;       // 16 random bytes
    QByteArray nonce;      // 12 random bytes
    QByteArray ciphertext; // the private key (PKCS#8 DER), encrypted
    QByteArray tag;        // 16-byte GCM tag
    int costLog2 = 15;     // scrypt N = 2^costLog2, r = 8, p = 1

    bool operator==(const SealedKey&) const = default;
};

// An ES256 key pair; movable, freed (and its memory cleansed by OpenSSL) on destruction.
class KeyPair {
public:
    static std::optional<KeyPair> generate();
    static std::optional<KeyPair> fromPrivateDER(const QByteArray& der);
    KeyPair(KeyPair&&) noexcept;
    KeyPair& operator=(KeyPair&&) noexcept;
    ~KeyPair();

    // PKCS#8 DER; the caller wipes it (wipe()) once sealed.
    QByteArray privateDER() const;
    // The 32-byte affine coordinates of the public point.
    QByteArray publicX() const;
    QByteArray publicY() const;
    // ECDSA with SHA-256 over `message`, DER-encoded; empty on failure.
    QByteArray sign(const QByteArray& message) const;

private:
    struct Impl;
    explicit KeyPair(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// `count` bytes from the system's random source (RAND_bytes).
QByteArray randomBytes(int count);
// Overwrites the buffer's bytes (OPENSSL_cleanse) and empties it.
void wipe(QByteArray& bytes);

std::optional<SealedKey> seal(const QByteArray& privateKey, const QByteArray& code, int costLog2 = 15);
// The private key, or absent when the code is wrong (the GCM tag does not verify) or the data is bad.
std::optional<QByteArray> open(const SealedKey& sealed, const QByteArray& code);

} // namespace parlane::PasskeyCrypto
