#include "api/URLSessionTransport.h"

#include "api/Pending.h"
#include "api/Redactor.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace parlane {

namespace {

// Qt's own jar stays empty whatever a request asks: cookies belong to CookieJar alone.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

TransportError::Code codeFor(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        // Our own aborts never report (their signals are cut first): what remains is Qt's idle
        // time-out or the transfer cap.
        return TransportError::Code::TimedOut;
    case QNetworkReply::TimeoutError:
        return TransportError::Code::TimedOut;
    case QNetworkReply::RemoteHostClosedError:
        return TransportError::Code::ConnectionLost;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return TransportError::Code::NotConnected;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportError::Code::Tls;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return TransportError::Code::RedirectRefused;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::UnknownNetworkError:
        return TransportError::Code::CannotConnect;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure:
        return TransportError::Code::BadServerResponse;
    default:
        return int(error) >= 101 && int(error) <= 199 ? TransportError::Code::CannotConnect
                                                      : TransportError::Code::Other;
    }
}

// Errors below 200 are failures to reach the server; protocol failures mean the answer was broken.
// Qt derives a content or server error from an error status (404, 422, 500…): that one only repeats
// the status, which the status attribute already gives. Any error beside a status that is not an
// error (Qt's "Decompression failed" on a 200, say) means the body did not arrive whole.
bool isTransportFailure(QNetworkReply::NetworkError error, int status) {
    if (error == QNetworkReply::NoError) {
        return false;
    }
    return int(error) < 200 || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure || status < 400;
}

// Requests ask for the body as it is ("identity"): Qt then decodes nothing, so an answer the server
// encoded all the same would reach the caller as compressed bytes.
std::optional<QByteArray> unaskedEncoding(QNetworkReply* reply) {
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    if (encoding.isEmpty() || encoding.compare("identity", Qt::CaseInsensitive) == 0) {
        return std::nullopt;
    }
    return encoding;
}

TransportError encodedAnswer(const QByteArray& encoding) {
    return TransportError{TransportError::Code::UnreadableBody,
                          QStringLiteral("answer encoded as %1, which was not asked for")
                              .arg(QString::fromLatin1(encoding.left(40)))};
}

std::optional<TransportError> failureOf(QNetworkReply* reply) {
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isTransportFailure(error, status.toInt())) {
        if (std::optional<QByteArray> encoding = unaskedEncoding(reply)) {
            return encodedAnswer(*encoding);
        }
        return std::nullopt;
    }
    if (error == QNetworkReply::NoError) {
        return TransportError{TransportError::Code::BadServerResponse, QStringLiteral("not an HTTP answer")};
    }
    if (status.isValid() && int(error) >= 200 && int(error) <= 299) {
        return TransportError{TransportError::Code::UnreadableBody, Redactor::redact(reply->errorString())};
    }
    // Qt's text may quote the URL; nothing that could hold a credential leaves unmasked.
    return TransportError{codeFor(error), Redactor::redact(reply->errorString())};
}

HTTPResponse responseOf(QNetworkReply* reply) {
    QList<QPair<QString, QString>> headers;
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        headers.append({QString::fromLatin1(name), QString::fromUtf8(value)});
    }
    return HTTPResponse(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toLongLong(), headers,
                        reply->url());
}

// Qt may report a connection closed before the announced Content-Length as a normal end; a body
// shorter than announced is a lost connection, never a complete answer. (Bodies are never encoded:
// the announced length is the body's own.)
bool isTruncated(QNetworkReply* reply, qint64 received) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 204 || status == 304) {
        return false;
    }
    bool ok = false;
    const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && received < announced;
}

TransportError truncation() {
    return TransportError{TransportError::Code::ConnectionLost,
                          QStringLiteral("answer shorter than announced")};
}

TransportError tooLarge(qint64 limit) {
    return TransportError{TransportError::Code::TooLarge,
                          QStringLiteral("answer larger than %1 bytes").arg(limit)};
}

Result<HTTPExchange, TransportError> exchangeOf(QNetworkReply* reply, QByteArray body) {
    if (std::optional<TransportError> failure = failureOf(reply)) {
        return *failure;
    }
    if (isTruncated(reply, body.size())) {
        return truncation();
    }
    return HTTPExchange{std::move(body), responseOf(reply)};
}

// Cuts the reply off from `receiver` (the operation whose handlers it would call), then aborts and
// frees it. While the reply runs, only our receiver is cut: Qt's own connections carry the abort to
// its HTTP thread, which closes the connection (cutting those too would leave the server writing to
// a connection nobody reads). Once the reply has finished there is nothing to abort, and Qt's late
// abort at its deletion could only make its HTTP thread send the request again.
void discard(QPointer<QNetworkReply> reply, QObject* receiver) {
    if (!reply) {
        return;
    }
    if (reply->isFinished()) {
        reply->disconnect();
    } else {
        QObject::disconnect(reply, nullptr, receiver, nullptr);
        reply->abort();
    }
    reply->deleteLater();
}

// The head is ready once a final status is known; a redirect being followed is not final.
bool headReady(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return false;
    }
    const int code = status.toInt();
    return !(code >= 300 && code <= 399 && reply->hasRawHeader("Location") && reply->isRunning());
}

// Qt's HTTP thread reads ahead of the reply only this far. Without a bound it would read a flood to
// its end before it looks at an abort; with one, an abort closes the connection at once.
constexpr qint64 readAheadBytes = 1024 * 1024;

// Collects the body of an exchange taken whole, within `limit`: an announced length beyond it, or
// more bytes than it allows, ends the exchange at once with TooLarge and drops the connection.
// Otherwise the whole body is delivered when the reply finishes. A body of a length announced as
// is (not compressed) and within the limit is read in one go: its room is taken at once and Qt's
// HTTP thread may read all of it ahead, as it can never be longer (a 4 MB answer in 1 MB reads came
// through the window's thread ten times more often, and slower).
void collectBody(QNetworkReply* reply, qint64 limit, Pending<HTTPExchange, TransportError>* pending) {
    reply->setReadBufferSize(readAheadBytes);
    auto body = std::make_shared<QByteArray>();
    auto refuse = [reply = QPointer<QNetworkReply>(reply), pending, limit] {
        pending->deliver(tooLarge(limit));
        discard(reply, pending);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, pending, [reply, limit, refuse, body] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (!known || !headReady(reply)) {
            return;
        }
        if (announced > limit) {
            refuse();
        } else if (announced > readAheadBytes && !unaskedEncoding(reply)) {
            body->reserve(announced);
            reply->setReadBufferSize(announced);
        }
    });
    const auto take = [reply, body] {
        const qint64 available = reply->bytesAvailable();
        if (available <= 0) {
            return;
        }
        const qsizetype at = body->size();
        body->resize(at + available);
        const qint64 read = reply->read(body->data() + at, available);
        body->resize(at + std::max<qint64>(read, 0));
    };
    QObject::connect(reply, &QNetworkReply::readyRead, pending, [limit, refuse, body, take] {
        take();
        if (body->size() > limit) {
            refuse();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, pending, [reply, limit, refuse, body, pending, take] {
        take();
        if (body->size() > limit) {
            refuse();
            return;
        }
        pending->deliver(exchangeOf(reply, std::move(*body)));
        reply->deleteLater();
    });
}

// What a stream hands its reader per turn of the event loop: a few milliseconds of parsing.
constexpr qint64 streamSliceBytes = 256 * 1024;

// How far a stream's reply has been handed over.
struct StreamProgress {
    qint64 received = 0;
    bool scheduled = false; // a hand-over is waiting for the event loop
    bool ended = false;     // the reply has finished; the end follows the last bytes
};

// Ends `stream` once every byte of `reply` has been handed over: the head if it never came, what is
// left, then the end or the failure.
void endStream(TransportStream* stream, QNetworkReply* reply, StreamProgress& progress) {
    std::optional<TransportError> failure = failureOf(reply);
    const QByteArray rest = reply->readAll();
    if (!failure && isTruncated(reply, progress.received + rest.size())) {
        failure = truncation();
    }
    // A head that came before a failure mid-body is still handed over, then its bytes, then
    // the failure. A refused redirect's head is not an answer.
    const bool headArrived = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
                             !(failure && failure->code == TransportError::Code::RedirectRefused) &&
                             !unaskedEncoding(reply);
    if (!stream->hasHead() && (!failure || headArrived)) {
        stream->deliverHead(responseOf(reply));
    }
    // Every byte that arrived before the end (or the failure) is handed over first.
    stream->deliverChunk(rest);
    stream->finish(failure);
    reply->deleteLater();
}

void scheduleHandOver(TransportStream* stream, QPointer<QNetworkReply> reply,
                      std::shared_ptr<StreamProgress> progress);

// Hands over at most streamSliceBytes of what has arrived. Qt gathers what its network thread read
// while the window was busy into one delivery (a flood arrives whole), so a stream is handed over a
// slice per turn of the event loop: its events are parsed between other work, never in one stretch.
void handOver(TransportStream* stream, QPointer<QNetworkReply> reply,
              const std::shared_ptr<StreamProgress>& progress) {
    if (!reply || !stream->isActive()) {
        return;
    }
    const QByteArray bytes = reply->read(streamSliceBytes);
    progress->received += bytes.size();
    if (!bytes.isEmpty()) {
        stream->deliverChunk(bytes);
    }
    // Handing over may have aborted the stream (its reply discarded).
    if (!reply || !stream->isActive()) {
        return;
    }
    if (reply->bytesAvailable() > streamSliceBytes || (reply->bytesAvailable() > 0 && !progress->ended)) {
        scheduleHandOver(stream, reply, progress);
    } else if (progress->ended) {
        endStream(stream, reply, *progress);
    }
}

void scheduleHandOver(TransportStream* stream, QPointer<QNetworkReply> reply,
                      std::shared_ptr<StreamProgress> progress) {
    if (progress->scheduled) {
        return;
    }
    progress->scheduled = true;
    QMetaObject::invokeMethod(
        stream,
        [stream, reply, progress] {
            progress->scheduled = false;
            handOver(stream, reply, progress);
        },
        Qt::QueuedConnection);
}

} // namespace

URLSessionTransport::URLSessionTransport(int timeoutSeconds)
    : URLSessionTransport(Limits{timeoutSeconds * 1000}) {}

URLSessionTransport::URLSessionTransport(Limits limits)
    : m_limits(limits)
    , m_manager(std::make_unique<QNetworkAccessManager>()) {
    m_manager->setCookieJar(new RefusingCookieJar);
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_manager->setAutoDeleteReplies(false);
}

URLSessionTransport::~URLSessionTransport() {
    // The replies' public signals reach only our operations; Qt's internal ones must stay so that
    // the abort reaches the connection.
    for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>()) {
        QObject::disconnect(reply, &QNetworkReply::metaDataChanged, nullptr, nullptr);
        QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);
        QObject::disconnect(reply, &QNetworkReply::uploadProgress, nullptr, nullptr);
        QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
        reply->abort();
    }
}

QNetworkReply* URLSessionTransport::start(const HTTPRequest& request) {
    QNetworkRequest qRequest(request.url);
    for (const auto& [name, value] : request.headers) {
        qRequest.setRawHeader(name, value);
    }
    if (!qRequest.hasRawHeader("Accept-Language")) {
        qRequest.setRawHeader("Accept-Language", acceptLanguage);
    }
    // Qt 6.4 decodes only the encodings it asks for itself, and not all of them whole: its brotli
    // decoder may stop at 4 MiB without an error, and its guard against compression bombs fails a
    // large, very compressible answer with an empty body. Answers therefore come as they are.
    if (!qRequest.hasRawHeader("Accept-Encoding")) {
        qRequest.setRawHeader("Accept-Encoding", "identity");
    }
    qRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    qRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    qRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    qRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    qRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::SameOriginRedirectPolicy);
    qRequest.setMaximumRedirectsAllowed(5);
    qRequest.setTransferTimeout(request.timeoutMs > 0 ? request.timeoutMs : m_limits.idleTimeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    qRequest.setSslConfiguration(tls);

    QNetworkReply* reply = request.method == "GET" && request.body.isEmpty()
                               ? m_manager->get(qRequest)
                               : m_manager->sendCustomRequest(qRequest, request.method, request.body);
    auto* cap = new QTimer(reply);
    cap->setSingleShot(true);
    QObject::connect(cap, &QTimer::timeout, reply, &QNetworkReply::abort);
    cap->start(m_limits.transferCapMs);
    return reply;
}

Call URLSessionTransport::send(const HTTPRequest& request, QObject* context, Done done) {
    auto* pending = new Pending<HTTPExchange, TransportError>(context, std::move(done));
    QNetworkReply* reply = start(request);
    collectBody(reply, request.maxBodyBytes, pending);
    pending->setAbortHandler([reply = QPointer<QNetworkReply>(reply), pending] { discard(reply, pending); });
    return Call(pending);
}

Call URLSessionTransport::upload(const HTTPRequest& request, Progress progress, QObject* context, Done done) {
    auto* pending = new Pending<HTTPExchange, TransportError>(context, std::move(done));
    QNetworkReply* reply = start(request);
    QObject::connect(reply, &QNetworkReply::uploadProgress, pending, [progress](qint64 sent, qint64 total) {
        // Completion is reported by the caller once the answer is in, never here.
        if (total > 0 && progress) {
            progress(std::min(double(sent) / double(total), 0.99));
        }
    });
    collectBody(reply, request.maxBodyBytes, pending);
    pending->setAbortHandler([reply = QPointer<QNetworkReply>(reply), pending] { discard(reply, pending); });
    return Call(pending);
}

TransportStream* URLSessionTransport::stream(const HTTPRequest& request, QObject* context) {
    auto* stream = new TransportStream(context);
    QNetworkReply* reply = start(request);
    // A stream that outruns its reader waits on the connection, not in memory, and its abort (a
    // download past its limit, a cancelled turn) closes the connection at once.
    reply->setReadBufferSize(readAheadBytes);
    // An answer encoded against the request is refused at its head: its bytes are never handed over.
    auto deliverHead = [stream, reply] {
        if (stream->hasHead() || !headReady(reply)) {
            return;
        }
        if (std::optional<QByteArray> encoding = unaskedEncoding(reply)) {
            stream->finish(encodedAnswer(*encoding));
            discard(reply, stream);
            return;
        }
        stream->deliverHead(responseOf(reply));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, stream, deliverHead);
    auto progress = std::make_shared<StreamProgress>();
    QObject::connect(reply, &QNetworkReply::readyRead, stream, [stream, reply, deliverHead, progress] {
        deliverHead();
        if (stream->hasHead()) {
            handOver(stream, reply, progress);
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, stream, [stream, reply, progress] {
        progress->ended = true;
        if (stream->hasHead() && (progress->scheduled || reply->bytesAvailable() > streamSliceBytes)) {
            // The end comes after the bytes still waiting, handed over a slice at a time.
            scheduleHandOver(stream, reply, progress);
            return;
        }
        endStream(stream, reply, *progress);
    });
    stream->setAbortHandler([reply = QPointer<QNetworkReply>(reply), stream] { discard(reply, stream); });
    return stream;
}

} // namespace parlane
