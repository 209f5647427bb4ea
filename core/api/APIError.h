#pragma once
// APIError: the one error of every call to the server. It says what failed (so the caller can retry,
// go offline, ask for a new sign-in or give up) and carries a French message ready to be shown, the
// server's error code and the request id its logs know.
#include "api/HTTPResponse.h"
#include "api/TransportError.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

namespace parlane {

struct APIError {
    enum class Kind {
        Network,        // not reached or answer lost; `offline` when the machine has no usable network
        RateLimited,    // 429; `retryAfter` seconds when the server said so
        Server,         // any other non-2xx answer; `httpStatus`
        Locked,         // the session ended or is locked; the cookies are already dropped
        ReauthRequired, // the server wants a fresh passkey confirmation first
        Decoding,       // a 2xx answer was unreadable
        Insecure,       // a refused insecure connection (no producer yet)
        Cancelled,      // the call was cancelled
    };

    Kind kind = Kind::Network;
    QString message;
    std::optional<QString> code;
    std::optional<QString> requestId;
    // Payloads: meaningful only for their kind, left at their defaults otherwise.
    bool offline = false;
    std::optional<qint64> retryAfter;
    qint64 httpStatus = 0;

    // The HTTP status the error stands for: Server its status, RateLimited 429, Locked 401,
    // ReauthRequired 403; absent for the others.
    std::optional<qint64> status() const;
    bool isNetwork() const { return kind == Kind::Network; }

    static APIError network(bool offline, QString message, QString code = QStringLiteral("network"));
    static APIError server(qint64 status, QString message, std::optional<QString> code = std::nullopt,
                           std::optional<QString> requestId = std::nullopt);
    static APIError decoding(QString message);
    static APIError cancelled();
    static APIError locked(std::optional<QString> requestId);
    // "Réponse illisible du serveur.": free-form JSON answers, streams that answered JSON, uploads.
    static APIError unreadable();
    // A request the client refuses to build (an identifier that cannot be a path segment).
    static APIError invalidRequest(QString message);

    // The failure to get an answer, in French.
    static APIError fromTransport(const TransportError& error);
    // The error of a non-2xx answer, without side effects (APIClient::errorForStatus adds the end
    // of a locked session).
    static APIError fromResponse(const HTTPResponse& response, const QByteArray& body);
    // The "retry-after" header as whole seconds: digits with an optional sign; a negative delay,
    // a date or any other text gives absent.
    static std::optional<qint64> parseRetryAfter(const QString& text);

    bool operator==(const APIError&) const = default;
};

} // namespace parlane

Q_DECLARE_METATYPE(parlane::APIError)
