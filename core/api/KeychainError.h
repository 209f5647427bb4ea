#pragma once
// KeychainError: a refused keychain write, with the backend's status and message.
#include "models/Result.h"

#include <QString>

namespace parlane {

struct KeychainError {
    // The QtKeychain error code (never 0 here).
    int status = 0;
    // The backend's own explanation; may be empty.
    QString message;

    // "Keychain error <status>: <message>", "unknown" standing in for an empty message.
    QString description() const;
    Error toError() const { return Error{description()}; }

    bool operator==(const KeychainError&) const = default;
};

} // namespace parlane
