#pragma once
// AuthError: the failure of an authentication operation: a PasskeyError (a ceremony step, the
// authenticator, or a server refusal mapped to a passkey code) or the API client's APIError (a
// re-authentication demand, a state call).
#include "api/APIError.h"
#include "api/PasskeyError.h"

#include <variant>

namespace parlane {

using AuthError = std::variant<PasskeyError, APIError>;

// The French text to show.
QString authErrorMessage(const AuthError& error);

} // namespace parlane
