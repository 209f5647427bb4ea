/*
 * Turns failed calls into APIError values by two routes: fromTransport when no usable answer came
 * back, fromResponse when the server answered with a failing status. Both end in a value whose
 * kind decides which payload has a meaning: offline, httpStatus or retryAfter. The code here keeps
 * no state and calls no client, so acting on an error, by retrying or ending a session, stays with
 * the caller.
 */
#include "api/APIError.h"

#include "models/JSONValue.h"

namespace parlane {

namespace {

const QString networkMessage = QStringLiteral("Réseau indisponible : la requête n'a pas abouti.");

} // namespace

// httpStatus is read for the Server kind alone. The other HTTP kinds leave that field at 0, so a
// RateLimited error has httpStatus 0 while status() gives 429.
std::optional<qint64> APIError::status() const {
    switch (kind) {
    case Kind::Server:
        return httpStatus;
    case Kind::RateLimited:
        return 429;
    case Kind::Locked:
        return 401;
    case Kind::ReauthRequired:
        return 403;
    default:
        return std::nullopt;
    }
}

APIError APIError::network(bool isOffline, QString text, QString errorCode) {
    // The braces fill members in declaration order: kind, message, code, requestId. Swapping the
    // last two in the struct would still compile and mix them up here.
    APIError error{Kind::Network, std::move(text), std::move(errorCode)};
    error.offline = isOffline;
    return error;
}

APIError APIError::server(qint64 status, QString text, std::optional<QString> errorCode,
                          std::optional<QString> id) {
    APIError error{Kind::Server, std::move(text), std::move(errorCode), std::move(id)};
    error.httpStatus = status;
    return error;
}

APIError APIError::decoding(QString text) {
    return APIError{Kind::Decoding, std::move(text)};
}

APIError APIError::cancelled() {
    return APIError{Kind::Cancelled, QStringLiteral("Annulé")};
}

APIError APIError::locked(std::optional<QString> id) {
    return APIError{Kind::Locked, QStringLiteral("Session terminée"), QStringLiteral("locked"),
                    std::move(id)};
}

APIError APIError::unreadable() {
    return decoding(QStringLiteral("Réponse illisible du serveur."));
}

APIError APIError::invalidRequest(QString text) {
    // Treated like the server's own refusal of a malformed request: not retried, shown as is.
    return server(400, std::move(text), QStringLiteral("invalid_request"));
}

APIError APIError::fromTransport(const TransportError& error) {
    using Code = TransportError::Code;
    switch (error.code) {
    case Code::Cancelled:
        return cancelled();
    case Code::Tls:
        return network(
            false, QStringLiteral("Connexion sécurisée refusée : le certificat du serveur n'est pas valide."),
            QStringLiteral("tls"));
    case Code::NotConnected:
    case Code::ConnectionLost:
        return network(true, QStringLiteral("Hors ligne : la requête n'a pas été envoyée."));
    case Code::TooLarge: {
        // Not a network failure: asking again would fetch the same answer.
        APIError tooLarge = decoding(QStringLiteral("Réponse du serveur trop volumineuse."));
        // The kind stays Decoding, as for an unreadable answer; this code is what tells the two
        // apart.
        tooLarge.code = QStringLiteral("response_too_large");
        return tooLarge;
    }
    case Code::UnreadableBody:
        // Not a network failure either: the same answer would come again.
        return unreadable();
    default:
        return network(false, networkMessage);
    }
}

std::optional<qint64> APIError::parseRetryAfter(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype start = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    if (start == text.size()) {
        return std::nullopt;
    }
    // toLongLong alone would tolerate surrounding spaces; this loop refuses them, so " 30" is
    // absent while "+30" gives 30. "-5" gets through here and is refused by the sign test below.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    // ok turns false when the digits do not fit 64 bits, for instance twenty nines in a row.
    const qint64 seconds = text.toLongLong(&ok);
    // A negative delay would make a caller retry at once in a loop: treat it as no advice.
    if (!ok || seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

APIError APIError::fromResponse(const HTTPResponse& response, const QByteArray& body) {
    const std::optional<JSONValue> json = JSONValue::parse(body);
    auto textMember = [&](const char* key) -> std::optional<QString> {
        const JSONValue* member = json ? json->find(QString::fromLatin1(key)) : nullptr;
        const QString* text = member ? member->stringRef() : nullptr;
        return text ? std::optional<QString>(*text) : std::nullopt;
    };
    const qint64 status = response.status();
    // "error" wins over "message", and the bare status comes last: a 502 with an HTML body is not
    // JSON, finds no member and reads "HTTP 502".
    QString message = textMember("error").value_or(
        textMember("message").value_or(QStringLiteral("HTTP ") + QString::number(status)));
    std::optional<QString> code = textMember("code");
    std::optional<QString> requestId = response.header(QStringLiteral("x-request-id"));

    if (status == 429) {
        APIError error{Kind::RateLimited, message, code, requestId};
        // Equality with the fallback text means that the body gave no wording of its own, so a
        // readable sentence replaces it.
        if (error.message == QStringLiteral("HTTP 429")) {
            error.message = QStringLiteral("Trop de tentatives. Réessaie plus tard.");
        }
        if (!error.code) {
            error.code = QStringLiteral("rate_limited");
        }
        // A missing header becomes an empty string, which parseRetryAfter reports as absent.
        error.retryAfter =
            parseRetryAfter(response.header(QStringLiteral("retry-after")).value_or(QString()));
        return error;
    }
    if (status == 403 && code == QStringLiteral("reauth_required")) {
        return APIError{Kind::ReauthRequired, message, code, requestId};
    }
    // The header counts by its presence, whatever its value. A 401 with neither sign goes on to
    // the Server kind below. locked() keeps the request id and replaces the server's message and
    // code with its own.
    if (status == 401 &&
        (response.header(QStringLiteral("x-pln-locked")) || code == QStringLiteral("locked"))) {
        return locked(requestId);
    }
    return server(status, message, code, requestId);
}

} // namespace parlane
