/*
 * Converts ceremony errors to API errors and back through a text code, so that kind and message
 * survive a path that carries only APIError. Both directions read the same name table, which keeps
 * them in step.
 */
#include "api/PasskeyError.h"

#include "api/APIError.h"

#include <array>

namespace parlane {

namespace {

// Indexed by the numeric value of Code, so the order must follow the enum: Code::Refused is 2 and
// gives "refused".
constexpr std::array codeNames = {"cancelled", "unsupported", "refused",      "rateLimited",
                                  "network",   "config",      "noSetupWindow"};

} // namespace

PasskeyError PasskeyError::cancelled(QString message) {
    return {Code::Cancelled, std::move(message)};
}

PasskeyError PasskeyError::refused(QString message) {
    return {Code::Refused, std::move(message)};
}

PasskeyError PasskeyError::config(QString message) {
    return {Code::Config, std::move(message)};
}

QString PasskeyError::codeName(Code code) {
    return QString::fromLatin1(codeNames.at(std::size_t(code)));
}

APIError PasskeyError::toAPIError() const {
    const QString wireCode = QStringLiteral("passkey_") + codeName(code);
    // A cancellation keeps the kind set by APIError::cancelled() instead of becoming a 403; only
    // its message and code are replaced.
    if (code == Code::Cancelled) {
        APIError error = APIError::cancelled();
        error.message = message;
        error.code = wireCode;
        return error;
    }
    return APIError::server(403, message, wireCode);
}

std::optional<PasskeyError> PasskeyError::fromAPIError(const APIError& error) {
    if (!error.code || !error.code->startsWith(QStringLiteral("passkey_"))) {
        return std::nullopt;
    }
    // Skips the 8 characters of "passkey_": "passkey_network" leaves "network", found at index 4,
    // which is Code::Network. An unknown name ends in nullopt.
    const QString name = error.code->mid(8);
    for (std::size_t i = 0; i < codeNames.size(); ++i) {
        if (name == QLatin1String(codeNames.at(i))) {
            return PasskeyError{Code(i), error.message};
        }
    }
    return std::nullopt;
}

} // namespace parlane
