/*
 * Formats a refusal as one line: status 3 with no message gives "Keychain error 3: unknown".
 */
#include "api/KeychainError.h"

namespace parlane {

QString KeychainError::description() const {
    return QStringLiteral("Keychain error ") + QString::number(status) + QStringLiteral(": ") +
           (message.isEmpty() ? QStringLiteral("unknown") : message);
}

} // namespace parlane
