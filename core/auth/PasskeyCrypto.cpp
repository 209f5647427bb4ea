/*
 * Provides the P-256 key pair behind a passkey and the sealing of its private key under a user's
 * code, all on OpenSSL. A pair is generated or loaded from DER, gives its coordinates for
 * registration and signs messages. To store it, seal() stretches the code with scrypt and a fresh
 * salt, then encrypts with AES-256-GCM; open() repeats the derivation from the stored salt and
 * cost and reverses the encryption. Failures surface as an empty array or nullopt, so callers test
 * the result, and derived keys are wiped after use.
 */
#include "auth/PasskeyCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

namespace parlane::PasskeyCrypto {

namespace {

const unsigned char* passkeyCryptoBytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// The non-const overload goes through data(), which detaches a shared array, so OpenSSL writes
// never reach another copy.
unsigned char* passkeyCryptoBytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

// scrypt(code, salt) → 32 passkeyCryptoBytes; empty on failure.
QByteArray deriveKey(const QByteArray& code, const QByteArray& salt, int costLog2) {
    // Checked first because the cost also comes from stored data in open(), and it is used as a
    // shift count below: 14 means 1 << 14 = 16384.
    if (costLog2 < 10 || costLog2 > 20) {
        return {};
    }
    QByteArray key(32, '\0');
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "SCRYPT", nullptr);
    EVP_KDF_CTX* context = kdf != nullptr ? EVP_KDF_CTX_new(kdf) : nullptr;
    uint64_t n = uint64_t(1) << costLog2;
    uint32_t r = 8;
    uint32_t p = 1;
    uint64_t maxmem = 64ULL * 1024 * 1024;
    // The parameters hold pointers to the locals above and to the caller's arrays, not copies, so
    // those must live until the derivation has run.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char*>(code.constData()),
                                          std::size_t(code.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.constData()),
                                          std::size_t(salt.size())),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxmem),
        OSSL_PARAM_construct_end(),
    };
    const bool ok = context != nullptr &&
                    EVP_KDF_derive(context, passkeyCryptoBytes(key), std::size_t(key.size()), params) == 1;
    // Both free functions accept null, which covers a failed fetch or context.
    EVP_KDF_CTX_free(context);
    EVP_KDF_free(kdf);
    if (!ok) {
        // wipe() also empties the array, and callers recognise the failure by a size other than
        // 32.
        wipe(key);
    }
    return key;
}

} // namespace

struct KeyPair::Impl {
    EVP_PKEY* key = nullptr;
    // Sole owner of the OpenSSL key: an early return in the factories releases it through this
    // destructor, a null key included.
    ~Impl() { EVP_PKEY_free(key); }
};

KeyPair::KeyPair(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl)) {}
// Defaulted here rather than inline, because destroying the unique_ptr needs the complete Impl.
KeyPair::KeyPair(KeyPair&&) noexcept = default;
KeyPair& KeyPair::operator=(KeyPair&&) noexcept = default;
KeyPair::~KeyPair() = default;

std::optional<KeyPair> KeyPair::generate() {
    auto impl = std::make_unique<Impl>();
    impl->key = EVP_EC_gen("P-256");
    if (impl->key == nullptr) {
        return std::nullopt;
    }
    return KeyPair(std::move(impl));
}

std::optional<KeyPair> KeyPair::fromPrivateDER(const QByteArray& der) {
    const unsigned char* cursor = passkeyCryptoBytes(der);
    auto impl = std::make_unique<Impl>();
    // The decoder detects the key type from the DER and advances the pointer it is given, hence a
    // separate cursor.
    impl->key = d2i_AutoPrivateKey(nullptr, &cursor, long(der.size()));
    // A valid key of another type, such as RSA, is refused as well, since the coordinates read
    // later exist only for EC keys.
    if (impl->key == nullptr || EVP_PKEY_get_base_id(impl->key) != EVP_PKEY_EC) {
        return std::nullopt;
    }
    return KeyPair(std::move(impl));
}

QByteArray KeyPair::privateDER() const {
    // Exports PKCS#8, a form that fromPrivateDER() can read back.
    PKCS8_PRIV_KEY_INFO* info = EVP_PKEY2PKCS8(m_impl->key);
    if (info == nullptr) {
        return {};
    }
    // The first call only measures; the second writes and must report the same length, otherwise
    // the result is cleared.
    const int length = i2d_PKCS8_PRIV_KEY_INFO(info, nullptr);
    QByteArray der(length > 0 ? length : 0, '\0');
    unsigned char* cursor = passkeyCryptoBytes(der);
    if (length <= 0 || i2d_PKCS8_PRIV_KEY_INFO(info, &cursor) != length) {
        der.clear();
    }
    PKCS8_PRIV_KEY_INFO_free(info);
    return der;
}

static QByteArray coordinate(EVP_PKEY* key, const char* name) {
    BIGNUM* value = nullptr;
    QByteArray out(32, '\0');
    if (EVP_PKEY_get_bn_param(key, name, &value) != 1 ||
        BN_bn2binpad(value, passkeyCryptoBytes(out), 32) != 32) {
        out.clear();
    }
    BN_free(value);
    return out;
}

QByteArray KeyPair::publicX() const {
    return coordinate(m_impl->key, OSSL_PKEY_PARAM_EC_PUB_X);
}

QByteArray KeyPair::publicY() const {
    return coordinate(m_impl->key, OSSL_PKEY_PARAM_EC_PUB_Y);
}

QByteArray KeyPair::sign(const QByteArray& message) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    QByteArray signature;
    // The message is hashed with SHA-256 as part of signing, so callers pass the message itself,
    // not a digest. This first call, without a buffer, only asks for the largest possible size.
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_impl->key) == 1 &&
        EVP_DigestSign(context, nullptr, &length, passkeyCryptoBytes(message), std::size_t(message.size())) ==
            1) {
        signature.resize(qsizetype(length));
        if (EVP_DigestSign(context, passkeyCryptoBytes(signature), &length, passkeyCryptoBytes(message),
                           std::size_t(message.size())) == 1) {
            // An ECDSA signature in DER varies in length, so the array is cut to what was written:
            // for P-256 up to 72 bytes are reserved and often 70 or 71 used.
            signature.resize(qsizetype(length));
        } else {
            signature.clear();
        }
    }
    EVP_MD_CTX_free(context);
    return signature;
}

QByteArray randomBytes(int count) {
    QByteArray out(count, '\0');
    if (RAND_bytes(passkeyCryptoBytes(out), count) != 1) {
        // Empty on failure, never partly random; seal() relies on this by checking the sizes of
        // salt and nonce.
        return {};
    }
    return out;
}

void wipe(QByteArray& data) {
    if (!data.isEmpty()) {
        // OPENSSL_cleanse is not optimised away as a plain memset before release could be. data()
        // detaches a shared array, so the caller must hold the only copy for the secret itself to
        // be overwritten.
        OPENSSL_cleanse(data.data(), std::size_t(data.size()));
    }
    data.clear();
}

std::optional<SealedKey> seal(const QByteArray& privateKey, const QByteArray& code, int costLog2) {
    // Salt and nonce are new on each call, so sealing the same key with the same code gives
    // different output. The cost is kept beside them because open() needs the same one.
    SealedKey sealed{randomBytes(16), randomBytes(12), {}, QByteArray(16, '\0'), costLog2};
    QByteArray key = deriveKey(code, sealed.salt, costLog2);
    if (key.size() != 32 || sealed.salt.size() != 16 || sealed.nonce.size() != 12) {
        wipe(key);
        return std::nullopt;
    }
    // GCM is a stream mode without padding: the ciphertext is exactly as long as the private key,
    // and the tag is kept separately.
    sealed.ciphertext.resize(privateKey.size());
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    const bool ok =
        EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, passkeyCryptoBytes(key),
                           passkeyCryptoBytes(sealed.nonce)) == 1 &&
        EVP_EncryptUpdate(context, passkeyCryptoBytes(sealed.ciphertext), &written,
                          passkeyCryptoBytes(privateKey), int(privateKey.size())) == 1 &&
        EVP_EncryptFinal_ex(context, passkeyCryptoBytes(sealed.ciphertext) + written, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, 16, passkeyCryptoBytes(sealed.tag)) == 1;
    EVP_CIPHER_CTX_free(context);
    wipe(key);
    if (!ok) {
        return std::nullopt;
    }
    return sealed;
}

std::optional<QByteArray> open(const SealedKey& sealed, const QByteArray& code) {
    QByteArray key = deriveKey(code, sealed.salt, sealed.costLog2);
    if (key.size() != 32 || sealed.nonce.size() != 12 || sealed.tag.size() != 16) {
        wipe(key);
        return std::nullopt;
    }
    QByteArray plain(sealed.ciphertext.size(), '\0');
    // A copy, because the control call takes a non-const pointer while `sealed` is const.
    QByteArray tag = sealed.tag;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0;
    int last = 0;
    const bool ok =
        EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, passkeyCryptoBytes(key),
                           passkeyCryptoBytes(sealed.nonce)) == 1 &&
        EVP_DecryptUpdate(context, passkeyCryptoBytes(plain), &written, passkeyCryptoBytes(sealed.ciphertext),
                          int(sealed.ciphertext.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, passkeyCryptoBytes(tag)) == 1 &&
        EVP_DecryptFinal_ex(context, passkeyCryptoBytes(plain) + written, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    wipe(key);
    if (!ok) {
        // Decryption has already written its output before the tag is checked, so unverified bytes
        // are erased, not returned.
        wipe(plain);
        return std::nullopt;
    }
    return plain;
}

} // namespace parlane::PasskeyCrypto
