/*
 * Obtains a passkey assertion from a USB security key through libfido2. One call finds the first
 * device, opens it, fills a request, blocks until the key answers, then copies the result out
 * before the library objects are freed. The handle of the open device is shared with cancel()
 * under a mutex, which is how another thread can interrupt the blocking call. Library status codes
 * are translated into the interface's failures, and an incomplete answer is reported as Other.
 */
#include "auth/LibFido2Device.h"

#include <cbor.h>
#include <fido.h>

#include <memory>

namespace parlane {

namespace {

Fido2Device::Failure libFido2DeviceFailureOf(int status) {
    switch (status) {
    case FIDO_ERR_PIN_REQUIRED:
    // A request without a PIN asks the key to verify the user itself; a key that cannot do so
    // rejects the option, and the way forward is the same as for a missing PIN.
    case FIDO_ERR_UNSUPPORTED_OPTION:
        return Fido2Device::Failure::PinRequired;
    case FIDO_ERR_PIN_INVALID:
        return Fido2Device::Failure::PinInvalid;
    case FIDO_ERR_PIN_BLOCKED:
        return Fido2Device::Failure::PinBlocked;
    case FIDO_ERR_ACTION_TIMEOUT:
    case FIDO_ERR_USER_ACTION_TIMEOUT:
        return Fido2Device::Failure::Timeout;
    case FIDO_ERR_KEEPALIVE_CANCEL:
        return Fido2Device::Failure::Cancelled;
    case FIDO_ERR_NO_CREDENTIALS:
        return Fido2Device::Failure::NoCredential;
    // Device and protocol errors with no case of their own end here, so a new Failure value needs
    // its status added above.
    default:
        return Fido2Device::Failure::Other;
    }
}

// libfido2 1.12 hands the authenticator data CBOR-wrapped (a byte string); the verifier needs the raw bytes.
QByteArray unwrapAuthData(const unsigned char* data, std::size_t length) {
    // Anything but a well-formed, definite-length byte string leaves `out` empty, which
    // getAssertion() then refuses as an incomplete assertion.
    cbor_load_result result{};
    cbor_item_t* item = cbor_load(data, length, &result);
    QByteArray out;
    if (item != nullptr && result.error.code == CBOR_ERR_NONE && cbor_isa_bytestring(item) &&
        cbor_bytestring_is_definite(item)) {
        // Copied because the handle points into `item`, which is released below.
        out = QByteArray(reinterpret_cast<const char*>(cbor_bytestring_handle(item)),
                         qsizetype(cbor_bytestring_length(item)));
    }
    if (item != nullptr) {
        cbor_decref(&item);
    }
    return out;
}

QByteArray bytes(const unsigned char* data, std::size_t length) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
}

// The path of the first security key, or empty.
QByteArray firstDevicePath() {
    // Room for 8 devices, although only entry 0 is used. The path is copied into a QByteArray
    // before the list that owns it is freed.
    fido_dev_info_t* list = fido_dev_info_new(8);
    std::size_t found = 0;
    QByteArray path;
    if (list != nullptr && fido_dev_info_manifest(list, 8, &found) == FIDO_OK && found > 0) {
        path = fido_dev_info_path(fido_dev_info_ptr(list, 0));
    }
    fido_dev_info_free(&list, 8);
    return path;
}

} // namespace

LibFido2Device::LibFido2Device() {
    // Initialises libfido2 before its other calls; 0 sets no flags, so debug output stays off.
    fido_init(0);
}

Result<Fido2Device::Assertion, Fido2Device::Failure>
LibFido2Device::getAssertion(const QString& rpId, const QByteArray& clientDataHash,
                             const QList<QByteArray>& allowCredentials,
                             const std::optional<QByteArray>& pin) {
    const QByteArray path = firstDevicePath();
    if (path.isEmpty()) {
        return Failure::NoDevice;
    }
    fido_dev_t* device = fido_dev_new();
    if (device == nullptr || fido_dev_open(device, path.constData()) != FIDO_OK) {
        // fido_dev_free accepts a null handle, so both failures, allocation and opening, share
        // this exit.
        fido_dev_free(&device);
        return Failure::NoDevice;
    }
    {
        // From here cancel() can reach the device. The lock covers only the pointer: holding it
        // through the blocking call would make cancel() wait for the very call it should stop.
        std::lock_guard locker(m_lock);
        m_open = device;
    }
    fido_assert_t* request = fido_assert_new();
    const QByteArray rp = rpId.toUtf8();
    fido_assert_set_rp(request, rp.constData());
    fido_assert_set_clientdata_hash(request,
                                    reinterpret_cast<const unsigned char*>(clientDataHash.constData()),
                                    std::size_t(clientDataHash.size()));
    // With an empty list no credential is named, and the key looks for a passkey it stores for
    // this relying party.
    for (const QByteArray& id : allowCredentials) {
        fido_assert_allow_cred(request, reinterpret_cast<const unsigned char*>(id.constData()),
                               std::size_t(id.size()));
    }
    fido_assert_set_up(request, FIDO_OPT_TRUE);
    // With a PIN, the PIN itself provides the user verification, so the key's built-in method is
    // requested only without one.
    if (!pin) {
        fido_assert_set_uv(request, FIDO_OPT_TRUE);
    }
    QByteArray pinText = pin.value_or(QByteArray());
    const int status = fido_dev_get_assert(device, request, pin ? pinText.constData() : nullptr);
    std::fill(pinText.begin(), pinText.end(), '\0');
    {
        // Cleared before the device is closed and freed. Since cancel() works under the same lock,
        // it either finishes first or finds null, never a freed handle.
        std::lock_guard locker(m_lock);
        m_open = nullptr;
    }
    // Stays Other when the call succeeds but returns no assertion, or one lacking its data or
    // signature.
    Result<Assertion, Failure> result = Failure::Other;
    if (status != FIDO_OK) {
        result = libFido2DeviceFailureOf(status);
    } else if (fido_assert_count(request) >= 1) {
        Assertion assertion{
            bytes(fido_assert_id_ptr(request, 0), fido_assert_id_len(request, 0)),
            unwrapAuthData(fido_assert_authdata_ptr(request, 0), fido_assert_authdata_len(request, 0)),
            bytes(fido_assert_sig_ptr(request, 0), fido_assert_sig_len(request, 0)), std::nullopt};
        if (fido_assert_user_id_len(request, 0) > 0) {
            assertion.userHandle =
                bytes(fido_assert_user_id_ptr(request, 0), fido_assert_user_id_len(request, 0));
        }
        // A result without authenticator data or signature is not an assertion.
        if (!assertion.authenticatorData.isEmpty() && !assertion.signature.isEmpty()) {
            result = std::move(assertion);
        }
    }
    fido_assert_free(&request);
    fido_dev_close(device);
    fido_dev_free(&device);
    return result;
}

void LibFido2Device::cancel() {
    std::lock_guard locker(m_lock);
    if (m_open != nullptr) {
        // Called with the lock held so that getAssertion() cannot free the device meanwhile. The
        // blocked call then returns by itself, and its thread does the cleanup.
        fido_dev_cancel(m_open);
    }
}

} // namespace parlane
