#pragma once
// LibFido2Device: the first security key libfido2 finds (USB HID), opened per assertion.
#include "auth/Fido2Device.h"

#include <mutex>

struct fido_dev;

namespace parlane {

class LibFido2Device final : public Fido2Device {
public:
    LibFido2Device();
    Result<Assertion, Failure> getAssertion(const QString& rpId, const QByteArray& clientDataHash,
                                            const QList<QByteArray>& allowCredentials,
                                            const std::optional<QByteArray>& pin) override;
    void cancel() override;

private:
    std::mutex m_lock;
    fido_dev* m_open = nullptr; // the device of the running assertion, for cancel()
};

} // namespace parlane
