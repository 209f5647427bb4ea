/*
 * Turns the raw bytes of WebAuthn ceremonies into checked values and verifies their signatures.
 * attestedAuthData unwraps the CBOR attestation object of a registration; the bytes it returns
 * have the layout parseAuthData reads, which yields the credential id and the key's x and y in the
 * form verifyES256 takes. The functions share no state and report failure through an empty
 * optional, false or, in randomBytes, an empty string.
 */
#include "WebAuthnCheck.h"

#include <cbor.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace devserver::webauthn {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Position of `c` in the alphabet, or -1. The bound of 64 leaves out the array's terminating NUL,
// so a NUL character is refused just like "+" or "/".
int sextet(char c) {
    for (int i = 0; i < 64; ++i) {
        if (kAlphabet[i] == c) {
            return i;
        }
    }
    return -1;
}

// cbor_decref takes the address of the pointer. Releasing the root also releases the items it
// holds, so pointers into a tree last only as long as its CborItem.
struct CborDeleter {
    void operator()(cbor_item_t* item) const { cbor_decref(&item); }
};
using CborItem = std::unique_ptr<cbor_item_t, CborDeleter>;

std::optional<std::string> bytesOf(cbor_item_t* item) {
    // An indefinite-length string is a list of chunks with no single block to read, so it is
    // refused. The copy returned below outlives the CBOR tree.
    if (!cbor_isa_bytestring(item) || !cbor_bytestring_is_definite(item)) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(cbor_bytestring_handle(item)),
                       cbor_bytestring_length(item));
}

// A CBOR integer key as a signed number (COSE labels are small).
std::optional<long> intKey(cbor_item_t* item) {
    if (cbor_isa_uint(item)) {
        return long(cbor_get_int(item));
    }
    // CBOR stores a negative integer n as -1 - n: alg -7 arrives as 6, and -1 - 6 gives -7 back.
    if (cbor_isa_negint(item)) {
        return -1 - long(cbor_get_int(item));
    }
    return std::nullopt;
}

// A COSE_Key map: kty 2 (EC2), alg -7 (ES256), crv 1 (P-256), x and y of 32 bytes.
bool readCoseKey(const std::string& bytes, std::size_t& used, AuthData& out) {
    cbor_load_result result{};
    CborItem key(cbor_load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &result));
    if (!key || result.error.code != CBOR_ERR_NONE || !cbor_isa_map(key.get())) {
        return false;
    }
    used = result.read;
    // Fields that are absent or of the wrong type stay 0 or empty, so the final test refuses them.
    long kty = 0, alg = 0, crv = 0;
    const cbor_pair* pairs = cbor_map_handle(key.get());
    for (std::size_t i = 0; i < cbor_map_size(key.get()); ++i) {
        const std::optional<long> label = intKey(pairs[i].key);
        if (!label) {
            continue;
        }
        if (*label == 1 || *label == 3 || *label == -1) {
            const std::optional<long> v = intKey(pairs[i].value);
            (*label == 1 ? kty : *label == 3 ? alg : crv) = v.value_or(0);
        } else if (*label == -2 || *label == -3) {
            (*label == -2 ? out.publicKeyX : out.publicKeyY) = bytesOf(pairs[i].value).value_or("");
        }
    }
    return kty == 2 && alg == -7 && crv == 1 && out.publicKeyX.size() == 32 && out.publicKeyY.size() == 32;
}

} // namespace

std::string base64url(const std::string& bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        // Emits six bits at a time. The byte 0x4D gives 19, "T", and leaves two bits, which are
        // padded on the right to 16, "Q": the result is "TQ", with no "=" added.
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3F];
        }
    }
    if (bits > 0) {
        out += kAlphabet[(buffer << (6 - bits)) & 0x3F];
    }
    return out;
}

std::optional<std::string> fromBase64url(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '=') {
        trimmed.pop_back();
    }
    // One character beyond a multiple of four carries six bits, too few for a byte, so no encoding
    // has that length.
    if (trimmed.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : trimmed) {
        const int v = sextet(c);
        if (v < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::string sha256(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Returns an empty string when OpenSSL cannot supply the bytes, so callers have to check the
// length.
std::string randomBytes(int count) {
    std::string out(std::size_t(count), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1) {
        return {};
    }
    return out;
}

std::optional<AuthData> parseAuthData(const std::string& bytes, bool attested) {
    if (bytes.size() < 37) {
        return std::nullopt;
    }
    AuthData data;
    data.rpIdHash = bytes.substr(0, 32);
    data.flags = std::uint8_t(bytes[32]);
    for (int i = 0; i < 4; ++i) {
        // Big-endian: 00 00 01 02 gives 258. The cast keeps a byte of 0x80 or more from being
        // sign-extended over the higher bits.
        data.signCount = (data.signCount << 8) | std::uint8_t(bytes[std::size_t(33 + i)]);
    }
    if (!attested) {
        return data;
    }
    // After the 37 fixed bytes come 16 that are skipped, then the two-byte id length at 53, so the
    // id starts at 55.
    if (!(data.flags & kAttestedData) || bytes.size() < 55) {
        return std::nullopt;
    }
    const std::size_t idLength = (std::size_t(std::uint8_t(bytes[53])) << 8) | std::uint8_t(bytes[54]);
    if (idLength < 16 || idLength > 1023 || bytes.size() < 55 + idLength) {
        return std::nullopt;
    }
    data.credentialId = bytes.substr(55, idLength);
    std::size_t used = 0;
    // `used` is set before the second operand reads it, as || runs left to right. The key must end
    // the data exactly: a 32-byte id and a 77-byte key need 55 + 32 + 77 = 164 bytes.
    if (!readCoseKey(bytes.substr(55 + idLength), used, data) || 55 + idLength + used != bytes.size()) {
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> attestedAuthData(const std::string& attestationObject) {
    cbor_load_result result{};
    CborItem root(cbor_load(reinterpret_cast<const unsigned char*>(attestationObject.data()),
                            attestationObject.size(), &result));
    if (!root || result.error.code != CBOR_ERR_NONE || result.read != attestationObject.size() ||
        !cbor_isa_map(root.get())) {
        return std::nullopt;
    }
    std::optional<std::string> fmt, authData;
    const cbor_pair* pairs = cbor_map_handle(root.get());
    for (std::size_t i = 0; i < cbor_map_size(root.get()); ++i) {
        if (!cbor_isa_string(pairs[i].key) || !cbor_string_is_definite(pairs[i].key)) {
            continue;
        }
        const std::string name(reinterpret_cast<const char*>(cbor_string_handle(pairs[i].key)),
                               cbor_string_length(pairs[i].key));
        if (name == "fmt" && cbor_isa_string(pairs[i].value) && cbor_string_is_definite(pairs[i].value)) {
            fmt = std::string(reinterpret_cast<const char*>(cbor_string_handle(pairs[i].value)),
                              cbor_string_length(pairs[i].value));
        } else if (name == "authData") {
            authData = bytesOf(pairs[i].value);
        }
    }
    if (!fmt || (*fmt != "none" && *fmt != "packed")) {
        return std::nullopt;
    }
    return authData;
}

bool verifyES256(const std::string& x, const std::string& y, const std::string& message,
                 const std::string& signature) {
    // Uncompressed point form: the prefix 0x04, then x and y, 65 bytes for 32-byte coordinates.
    // `point` has to stay alive until OSSL_PARAM_BLD_to_param has copied it.
    std::string point = "\x04" + x + y;
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
    OSSL_PARAM_BLD_push_octet_string(builder, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size());
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(builder);
    EVP_PKEY_CTX* keyContext = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    bool ok = keyContext != nullptr && params != nullptr && EVP_PKEY_fromdata_init(keyContext) == 1 &&
              EVP_PKEY_fromdata(keyContext, &key, EVP_PKEY_PUBLIC_KEY, params) == 1;
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    // Only 1 means a match; 0 and negative results both give false. The frees below accept null,
    // so failed steps need no cleanup of their own.
    ok = ok && EVP_DigestVerifyInit(digest, nullptr, EVP_sha256(), nullptr, key) == 1 &&
         EVP_DigestVerify(digest, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(digest);
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(keyContext);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(builder);
    return ok;
}

} // namespace devserver::webauthn
