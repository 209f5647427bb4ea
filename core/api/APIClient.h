#pragma once
// APIClient: the single door to the chat server. Endpoints name a method, a path, query items, a
// body and the key their answer sits under; the client builds the request (base URL, headers, session
// cookie, time-out, body), sends it through the HTTPTransport, stores the cookies the server sets,
// maps every non-2xx answer to an APIError, repeats a call once after a passkey re-authentication
// when the server asks for it, and decodes the answer.
//
// Every call returns at once with a Call handle; its result reaches `done` later, from the event loop,
// only while `context` lives; Call::abort() cancels the exchange and guarantees no later callback.
// The client lives as long as the application's root object and must outlive every call it started.
#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/Call.h"
#include "api/CookieJar.h"
#include "api/HTTPExchange.h"
#include "api/HTTPRequest.h"
#include "api/HTTPTransport.h"
#include "api/Pending.h"
#include "api/ServerConfiguration.h"
#include "models/KeyedDecoder.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThreadPool>

#include <functional>

class QObject;

namespace parlane {

struct DownloadedFile;
class EventStream;
class MultipartForm;
class SecretStore;

class APIClient {
public:
    template <typename T> using Done = std::function<void(Result<T, APIError>)>;
    // Runs the owner's passkey re-authentication; installed by the authentication service.
    using Reauthenticator = std::function<Call(QObject* context, Done<void> done)>;

    // Builds the cookie jar from `store` and the server's host (restoring a stored session cookie).
    APIClient(ServerConfiguration server, HTTPTransport& transport, SecretStore& store, QString userAgent);
    APIClient(const APIClient&) = delete;
    APIClient& operator=(const APIClient&) = delete;

    // "Parlane/<version> (X11; Linux <arch>) native".
    static QString defaultUserAgent();

    const ServerConfiguration& server() const { return m_server; }
    CookieJar& cookies() { return m_cookies; }
    bool hasSession() const { return m_cookies.hasSessionCookie(); }

    // Hooks, replaceable at any time; a call in flight reads them when it needs them.
    void setReauthenticator(Reauthenticator reauthenticator);
    void setOnSessionEnded(std::function<void()> onSessionEnded);
    // Ends the session locally: empties the cookie jar (and its stored copy), then runs the
    // session-ended hook outside the lock, so the application never looks signed in without a cookie.
    void endSession();

    // ---- JSON calls ----
    // The answer's bytes and head, for a 2xx answer only. "Accept: application/json".
    Call send(const APIRequest& request, QObject* context, Done<HTTPExchange> done);
    // send(), then the answer decoded as T, from the member `answerKey` when given.
    template <typename T>
    Call request(const APIRequest& request, const std::optional<QString>& answerKey, QObject* context,
                 Done<T> done);
    // As request(), the answer parsed and decoded on a worker thread (answers of megabytes: a long
    // conversation's detail), the result delivered on the event loop like any other.
    template <typename T>
    Call requestInBackground(const APIRequest& request, const std::optional<QString>& answerKey,
                             QObject* context, Done<T> done);
    // send(), then the answer as free-form JSON.
    Call requestJSON(const APIRequest& request, QObject* context, Done<JSONValue> done);

    // ---- streams, downloads, uploads (never repeated after a re-authentication) ----
    // A server-sent event stream, or the JSON the server answered instead. The caller connects to
    // the returned object's signals at once. `body` is already-encoded JSON.
    EventStream* openStream(HTTPMethod method, const QString& path, const QueryItems& query,
                            const std::optional<QByteArray>& body, int timeoutSeconds, QObject* context);
    // Files and exports may be far larger than a JSON answer; one held in memory is bounded all the
    // same (a longer answer fails as too large, its connection dropped).
    static constexpr qint64 maxDownloadBytes = 512LL * 1024 * 1024;

    // A file with the name and media type the server announces, held in memory, at most `maxBytes`;
    // 120 s time-out.
    Call download(HTTPMethod method, const QString& path, const QueryItems& query,
                  const std::optional<JSONValue>& body, QObject* context, Done<DownloadedFile> done,
                  qint64 maxBytes = maxDownloadBytes);
    // As download(), but the body is written into `filePath` as it arrives instead of being held in
    // memory: created readable by the owner alone, it replaces an earlier file only once the whole
    // body is in, and is left untouched by any failure. The result's `path` is `filePath`, its
    // `data` empty. The folder must exist.
    Call downloadToFile(HTTPMethod method, const QString& path, const QueryItems& query,
                        const std::optional<JSONValue>& body, const QString& filePath, QObject* context,
                        Done<DownloadedFile> done);
    // A multipart POST with a 180 s time-out; the answer as free-form JSON.
    Call upload(const QString& path, const MultipartForm& form, QObject* context, Done<JSONValue> done);
    // As upload(), reporting fractions up to 0.99 while sending, then exactly one 1.0 on success.
    Call uploadWithProgress(const QString& path, const MultipartForm& form,
                            std::function<void(double)> progress, QObject* context, Done<JSONValue> done);

    // ---- building blocks, public for the endpoint families and tests ----
    struct BuiltRequest {
        HTTPRequest http;
        // The cookie jar's epoch when the Cookie header was taken; answers are ingested under it.
        quint64 cookieEpoch = 0;
    };
    Result<BuiltRequest, APIError> makeRequest(HTTPMethod method, const QString& path,
                                               const QueryItems& query, const QByteArray& accept,
                                               std::optional<int> timeoutSeconds) const;
    // Maps a non-2xx answer; a locked session also empties the jar and calls the session-ended hook.
    APIError errorForStatus(const HTTPResponse& response, const QByteArray& body);
    // Stores the answer's "set-cookie", unless the jar was cleared after the request was built.
    void ingestCookies(const HTTPResponse& response, quint64 cookieEpoch);

    // Decodes a typed answer; failures name the path: "Réponse inattendue du serveur (<path>).".
    template <typename T>
    static Result<T, APIError> decodeAnswer(const QByteArray& body, const std::optional<QString>& answerKey,
                                            const QString& path);
    // The same, from the answer already parsed (none: it was not JSON).
    template <typename T>
    static Result<T, APIError> decodeParsed(const std::optional<JSONValue>& json,
                                            const std::optional<QString>& answerKey, const QString& path);

private:
    // The transport's answer with its cookies stored and a non-2xx status mapped by errorForStatus().
    Result<HTTPExchange, APIError> received(Result<HTTPExchange, TransportError> answer, quint64 cookieEpoch);
    // Writes `body` as the request's JSON body; a value JSON cannot represent is refused, never guessed.
    static std::optional<APIError> attachJSON(HTTPRequest& http, const JSONValue& body);
    void attemptSend(Pending<HTTPExchange>* pending, const APIRequest& request, bool retryAllowed);
    // Turns the transport's stream into the EventStream's signals.
    void followStream(EventStream* stream, TransportStream* exchange, quint64 epoch);
    // Writes a download's body into `filePath` as the transport's stream delivers it.
    void followFileDownload(Pending<DownloadedFile>* pending, TransportStream* exchange,
                            const QString& filePath, quint64 epoch);
    Reauthenticator reauthenticator() const;
    std::function<void()> onSessionEnded() const;

    const ServerConfiguration m_server;
    HTTPTransport& m_transport;
    const QString m_userAgent;
    CookieJar m_cookies;
    mutable QMutex m_hookLock;
    Reauthenticator m_reauthenticator;
    std::function<void()> m_onSessionEnded;
};

template <typename T>
Result<T, APIError> APIClient::decodeAnswer(const QByteArray& body, const std::optional<QString>& answerKey,
                                            const QString& path) {
    return decodeParsed<T>(JSONValue::parse(body), answerKey, path);
}

template <typename T>
Result<T, APIError> APIClient::decodeParsed(const std::optional<JSONValue>& json,
                                            const std::optional<QString>& answerKey, const QString& path) {
    const APIError unexpected =
        APIError::decoding(QStringLiteral("Réponse inattendue du serveur (") + path + QStringLiteral(")."));
    if (!json) {
        return unexpected;
    }
    Result<T> decoded = answerKey ? KeyedDecoder(*json).require<T>(*answerKey) : Decode<T>::from(*json);
    if (!decoded) {
        return unexpected;
    }
    return std::move(decoded).value();
}

template <typename T>
Call APIClient::request(const APIRequest& request, const std::optional<QString>& answerKey, QObject* context,
                        Done<T> done) {
    return send(
        request, context,
        [answerKey, path = request.path, done = std::move(done)](Result<HTTPExchange, APIError> sent) {
            if (!sent) {
                done(sent.error());
                return;
            }
            done(decodeAnswer<T>(sent->body, answerKey, path));
        });
}

template <typename T>
Call APIClient::requestInBackground(const APIRequest& request, const std::optional<QString>& answerKey,
                                    QObject* context, Done<T> done) {
    auto* pending = new Pending<T>(context, std::move(done));
    const QPointer<Pending<T>> handle(pending);
    pending->setStep(
        send(request, pending, [handle, answerKey, path = request.path](Result<HTTPExchange, APIError> sent) {
            if (!handle) {
                return;
            }
            if (!sent) {
                handle->deliver(sent.error());
                return;
            }
            // The handle is read only back on the main thread, where the operation lives; aborted
            // meanwhile, the decoded answer is dropped there.
            QThreadPool::globalInstance()->start([handle, answerKey, path, body = sent->body] {
                // The parsed text is let go only once the answer is on its way: freeing a large one
                // takes a while.
                const std::optional<JSONValue> json = JSONValue::parse(body);
                Result<T, APIError> decoded = decodeParsed<T>(json, answerKey, path);
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [handle, decoded = std::move(decoded)]() mutable {
                        if (handle) {
                            handle->deliver(std::move(decoded));
                        }
                    },
                    Qt::QueuedConnection);
            });
        }));
    return Call(pending);
}

} // namespace parlane
