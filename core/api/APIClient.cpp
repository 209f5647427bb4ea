/*
 * Turns an APIRequest into an HTTP exchange and its answer into a Result, and holds the cookies
 * and hooks the calls share. send() wraps the callback in a Pending and hands it to attemptSend(),
 * which builds the request, sends it and passes the answer through received(), where cookies are
 * stored before the status is judged. A call that needs re-authentication goes through
 * attemptSend() once more, from the start. Each attempt carries the cookie jar's epoch from
 * building to ingesting. Hooks are copied under m_hookLock and run after it is released.
 */
#include "api/APIClient.h"

#include "api/PathSegment.h"
#include "api/Pending.h"
#include "api/SecretStore.h"

#include <QMutexLocker>
#include <QSysInfo>

#ifndef PARLANE_VERSION
#define PARLANE_VERSION "0.0.0"
#endif

namespace parlane {

namespace {

constexpr int defaultTimeoutSeconds = 60;

// Percent-escapes what a URL path does not allow, keeping the escapes the endpoint already made.
QByteArray escapedPath(const QString& path) {
    // '%' is in the list so that existing escapes pass through, which means a literal percent sign
    // must arrive as %25. '?' and '#' are not, so a path cannot start a query or a fragment.
    static const QByteArray allowed = QByteArrayLiteral("-._~!$&'()*+,;=:@/%");
    QByteArray out;
    for (char byte : path.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            allowed.contains(byte)) {
            out += byte;
        } else {
            // Works byte by byte on the UTF-8 text: é becomes %C3%A9. The padding keeps two digits
            // for small values, so a line feed gives %0A and not %A.
            out += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        }
    }
    return out;
}

QByteArray encodedQuery(const QueryItems& query) {
    QByteArrayList items;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        // An item without a value is left out altogether, while one with an empty value is kept as
        // "key=".
        if (it.value()) {
            items.append(PathSegment::encodeComponent(it.key()) + '=' +
                         PathSegment::encodeComponent(*it.value()));
        }
    }
    return items.join('&');
}

} // namespace

APIClient::APIClient(ServerConfiguration server, HTTPTransport& transport, SecretStore& store,
                     QString userAgent)
    : m_server(std::move(server))
    , m_transport(transport)
    , m_userAgent(std::move(userAgent))
    , m_cookies(store, m_server.storageKey()) {}

QString APIClient::defaultUserAgent() {
    return QStringLiteral("Parlane/") + QStringLiteral(PARLANE_VERSION) + QStringLiteral(" (X11; Linux ") +
           QSysInfo::currentCpuArchitecture() + QStringLiteral(") native");
}

void APIClient::setReauthenticator(Reauthenticator reauthenticator) {
    QMutexLocker locker(&m_hookLock);
    m_reauthenticator = std::move(reauthenticator);
}

void APIClient::setOnSessionEnded(std::function<void()> onSessionEnded) {
    QMutexLocker locker(&m_hookLock);
    m_onSessionEnded = std::move(onSessionEnded);
}

void APIClient::endSession() {
    m_cookies.clear();
    // The hook runs on a copy with the lock released: QMutex is not recursive, so a hook that
    // called setOnSessionEnded() under the lock would deadlock.
    if (const std::function<void()> hook = onSessionEnded()) {
        hook();
    }
}

APIClient::Reauthenticator APIClient::reauthenticator() const {
    QMutexLocker locker(&m_hookLock);
    return m_reauthenticator;
}

std::function<void()> APIClient::onSessionEnded() const {
    QMutexLocker locker(&m_hookLock);
    return m_onSessionEnded;
}

Result<APIClient::BuiltRequest, APIError> APIClient::makeRequest(HTTPMethod method, const QString& path,
                                                                 const QueryItems& query,
                                                                 const QByteArray& accept,
                                                                 std::optional<int> timeoutSeconds) const {
    QByteArray encoded = m_server.origin().toUtf8() + escapedPath(path);
    const QByteArray queryText = encodedQuery(query);
    if (!queryText.isEmpty()) {
        encoded += '?' + queryText;
    }
    BuiltRequest built;
    // Strict mode makes a malformed address invalid, so it is refused below instead of being
    // repaired into a different one.
    built.http.url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!built.http.url.isValid()) {
        return APIError::invalidRequest(QStringLiteral("Adresse de requête invalide."));
    }
    built.http.method = methodName(method);
    built.http.timeoutMs = timeoutSeconds.value_or(defaultTimeoutSeconds) * 1000;
    built.http.setHeader(QByteArrayLiteral("Accept"), accept);
    built.http.setHeader(QByteArrayLiteral("User-Agent"), m_userAgent.toUtf8());
    if (method != HTTPMethod::Get) {
        built.http.setHeader(QByteArrayLiteral("Origin"), m_server.origin().toUtf8());
    }
    // The header and the epoch come from one snapshot, so the epoch belongs to the very cookie
    // that is sent. Read separately, a clear in between could pair an old cookie with a new epoch.
    const CookieJar::Snapshot cookies = m_cookies.snapshot();
    if (cookies.header) {
        built.http.setHeader(QByteArrayLiteral("Cookie"), cookies.header->toUtf8());
    }
    built.cookieEpoch = cookies.epoch;
    return built;
}

void APIClient::ingestCookies(const HTTPResponse& response, quint64 cookieEpoch) {
    if (const std::optional<QString> setCookie = response.header(QStringLiteral("set-cookie"))) {
        m_cookies.ingest(*setCookie, cookieEpoch);
    }
}

APIError APIClient::errorForStatus(const HTTPResponse& response, const QByteArray& body) {
    APIError error = APIError::fromResponse(response, body);
    // The session ends before the error is returned, so the session-ended hook has already run
    // when the caller's callback learns of the failure.
    if (error.kind == APIError::Kind::Locked) {
        endSession();
    }
    return error;
}

Result<HTTPExchange, APIError> APIClient::received(Result<HTTPExchange, TransportError> answer,
                                                   quint64 cookieEpoch) {
    if (!answer) {
        return APIError::fromTransport(answer.error());
    }
    // Done before the status check, so cookies set by an error answer are stored too.
    ingestCookies(answer->response, cookieEpoch);
    if (!answer->response.isSuccess()) {
        return errorForStatus(answer->response, answer->body);
    }
    return std::move(answer).value();
}

std::optional<APIError> APIClient::attachJSON(HTTPRequest& http, const JSONValue& body) {
    Result<QByteArray> text = body.encodedData();
    if (!text) {
        // A body that cannot be written as JSON (a non-finite number) is never sent as a guess.
        return APIError::invalidRequest(
            QStringLiteral("Requête invalide\u00A0: valeur non représentable en JSON."));
    }
    http.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    http.body = *text;
    return std::nullopt;
}

Call APIClient::send(const APIRequest& request, QObject* context, Done<HTTPExchange> done) {
    auto* pending = new Pending<HTTPExchange>(context, std::move(done));
    // A request that cannot be built is delivered inside this call, before the Call is made below,
    // so deliver() must leave the Pending usable.
    attemptSend(pending, request, request.allowRetry);
    return Call(pending);
}

// Runs one attempt. With retryAllowed true, a ReauthRequired answer leads to re-authentication and
// a second attempt with false; if that one is answered the same way, the error goes to the caller,
// so the loop cannot repeat.
void APIClient::attemptSend(Pending<HTTPExchange>* pending, const APIRequest& request, bool retryAllowed) {
    Result<BuiltRequest, APIError> built =
        makeRequest(request.method, request.path, request.query, QByteArrayLiteral("application/json"),
                    request.timeoutSeconds);
    if (!built) {
        pending->deliver(built.error());
        return;
    }
    HTTPRequest http = built->http;
    if (request.body) {
        if (std::optional<APIError> refused = attachJSON(http, *request.body)) {
            pending->deliver(std::move(*refused));
            return;
        }
    } else if (request.method != HTTPMethod::Get) {
        // A call other than GET always carries JSON: without a body of its own it sends an empty
        // object.
        http.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
        http.body = QByteArrayLiteral("{}");
    }
    const quint64 epoch = built->cookieEpoch;
    pending->setStep(m_transport.send(
        http, pending,
        [this, pending, request, retryAllowed, epoch](Result<HTTPExchange, TransportError> answer) {
            // The request was captured by value, since the caller's reference may be gone by the
            // time the answer arrives and a retry needs it whole.
            Result<HTTPExchange, APIError> exchange = received(std::move(answer), epoch);
            if (exchange) {
                pending->deliver(std::move(exchange));
                return;
            }
            // Empty unless a retry is still allowed, the error asks for re-authentication and a
            // hook is installed; in every other case the original error is delivered.
            const Reauthenticator reauthenticate =
                retryAllowed && exchange.error().kind == APIError::Kind::ReauthRequired ? reauthenticator()
                                                                                        : nullptr;
            if (!reauthenticate) {
                pending->deliver(std::move(exchange));
                return;
            }
            pending->setStep(
                reauthenticate(pending, [this, pending, request](Result<void, APIError> outcome) {
                    if (!outcome) {
                        // The caller receives the re-authentication's own error here, not the
                        // answer that asked for it.
                        pending->deliver(outcome.error());
                        return;
                    }
                    // Built anew, so the second attempt carries the cookie the re-authentication stored.
                    attemptSend(pending, request, false);
                }));
        }));
}

Call APIClient::requestJSON(const APIRequest& request, QObject* context, Done<JSONValue> done) {
    return send(request, context, [done = std::move(done)](Result<HTTPExchange, APIError> sent) {
        if (!sent) {
            done(sent.error());
            return;
        }
        // Only a 2xx body gets this far; one that does not parse becomes an error, even though the
        // exchange succeeded.
        std::optional<JSONValue> json = JSONValue::parse(sent->body);
        if (!json) {
            done(APIError::unreadable());
            return;
        }
        done(std::move(*json));
    });
}

} // namespace parlane
