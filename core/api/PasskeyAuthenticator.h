#pragma once
// PasskeyAuthenticator: how the authentication service asks the application for a passkey ceremony.
// The core declares it; the application implements it. A failure the user should read comes back as
// a PasskeyError with its French message. Results are delivered from the event loop while `context`
// lives (see Pending); serialising ceremonies is the implementation's business.
#include "api/AssertionRequest.h"
#include "api/Call.h"
#include "api/Operation.h"
#include "api/PasskeyAssertion.h"
#include "api/PasskeyError.h"
#include "api/PasskeyRegistration.h"
#include "api/RegistrationRequest.h"
#include "models/Result.h"

#include <functional>

class QObject;

namespace parlane {

class PasskeyAuthenticator {
public:
    template <typename T> using Done = std::function<void(Result<T, PasskeyError>)>;

    virtual ~PasskeyAuthenticator();

    // One assertion for rpId and challenge, limited to allowCredentials when it is not empty.
    virtual Call assertion(const AssertionRequest& request, QObject* context,
                           Done<PasskeyAssertion> done) = 0;
    // One registration (rpId, userId, userName, challenge), never creating an excluded credential.
    virtual Call registration(const RegistrationRequest& request, QObject* context,
                              Done<PasskeyRegistration> done) = 0;
};

} // namespace parlane
