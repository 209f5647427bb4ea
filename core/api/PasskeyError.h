#pragma once
// PasskeyError: the error of every passkey ceremony: what kind of failure, and a French message shown
// to the user unchanged.
#include <QString>

#include <optional>

namespace parlane {

struct APIError;

struct PasskeyError {
    enum class Code {
        Cancelled,     // cancelled, or refused because another ceremony is running
        Unsupported,   // reserved
        Refused,       // the server or the authenticator refused; the message says why
        RateLimited,   // too many attempts
        Network,       // the server was unreachable
        Config,        // the server does not accept this client, or its relying party is not ours
        NoSetupWindow, // the server has no enrolment window open
    };

    Code code = Code::Refused;
    QString message;

    static PasskeyError cancelled(QString message = QStringLiteral("Vérification annulée."));
    static PasskeyError refused(QString message);
    static PasskeyError config(QString message);

    // The API client's re-authentication hook reports APIError only: a ceremony failure travels as a
    // server error (403) with code "passkey_<code>" and the same message, so callers can show
    // it unchanged and fromAPIError() can restore it.
    APIError toAPIError() const;
    static std::optional<PasskeyError> fromAPIError(const APIError& error);
    static QString codeName(Code code);

    bool operator==(const PasskeyError&) const = default;
};

} // namespace parlane
