// APIClient: event streams, downloads and multipart uploads. They share request building, cookies
// and error mapping with the JSON calls, but are never repeated after a re-authentication.
#include "api/APIClient.h"

#include "api/DownloadedFile.h"
#include "api/EventStream.h"
#include "api/MultipartForm.h"

#include <QSaveFile>

#include <memory>

namespace parlane {

namespace {

// A non-stream answer to a stream request is read up to this size, then the exchange is cut.
constexpr qsizetype maxCollectedBytes = 2'000'000;
// In seconds; makeRequest() turns them into milliseconds, so 120 becomes 120000.
constexpr int downloadTimeoutSeconds = 120;
constexpr int uploadTimeoutSeconds = 180;

const QByteArray jsonType = QByteArrayLiteral("application/json");

// A download written to a file: its head, then the body going into the file (a success) or the
// start of an error body kept for the message (any other status).
struct FileDownload {
    // Only names the destination. The file is opened once a successful head has arrived, so an
    // error answer never touches the disk.
    explicit FileDownload(const QString& path)
        : file(path) {}
    // Filled by the head handler. The chunk handler and the error-free end read it without a
    // check, so the transport must emit the head before either.
    std::optional<HTTPResponse> head;
    QSaveFile file; // discarded, the destination left as it was, unless committed
    // Bytes received for the file so far, held against maxDownloadBytes.
    qint64 written = 0;
    QByteArray errorBody;
};

APIError unwritableDownload() {
    return APIError::invalidRequest(QStringLiteral("Impossible d'écrire le fichier téléchargé."));
}

APIError tooLargeDownload() {
    // Expressed as a transport error, so the limits checked here are reported through the same
    // mapping as a transport failure.
    return APIError::fromTransport(TransportError{TransportError::Code::TooLarge, QString()});
}

// What an event stream has seen so far.
struct StreamProgress {
    // Decided once, when the head arrives: true passes chunks straight on, false gathers them in
    // `collected` until the answer can be judged as a whole.
    bool events = false;
    HTTPResponse head;
    QByteArray collected;
};

} // namespace

EventStream* APIClient::openStream(HTTPMethod method, const QString& path, const QueryItems& query,
                                   const std::optional<QByteArray>& body, int timeoutSeconds,
                                   QObject* context) {
    auto* stream = new EventStream(context);
    Result<BuiltRequest, APIError> built =
        makeRequest(method, path, query, QByteArrayLiteral("text/event-stream"), timeoutSeconds);
    if (!built) {
        // The caller can connect to the stream's signals only after this function returns, so the
        // failure has to be announced later; finishing at once would be missed.
        stream->finishLater(built.error());
        return stream;
    }
    HTTPRequest http = built->http;
    // Unlike attemptSend(), a stream without a body sends neither a Content-Type nor an empty
    // object.
    if (body) {
        http.setHeader(QByteArrayLiteral("Content-Type"), jsonType);
        http.body = *body;
    }
    TransportStream* exchange = m_transport.stream(http, stream);
    stream->setStep(Call(exchange));
    followStream(stream, exchange, built->cookieEpoch);
    return stream;
}

void APIClient::followStream(EventStream* stream, TransportStream* exchange, quint64 epoch) {
    // Shared by the handlers below, which outlive this function. Each connection has `stream` as
    // its receiver, so Qt drops them all when the stream is destroyed and the captured pointer is
    // not used afterwards.
    auto progress = std::make_shared<StreamProgress>();

    // The answer was not an event stream: it is an error to map or a JSON value to hand over.
    auto conclude = [this, stream, progress] {
        // The status is judged first, so an error body is mapped by errorForStatus(), which may
        // also end the session, and is never handed over as a JSON answer.
        if (!progress->head.isSuccess()) {
            stream->finish(errorForStatus(progress->head, progress->collected));
            return;
        }
        std::optional<JSONValue> json = JSONValue::parse(progress->collected);
        if (!json) {
            stream->finish(APIError::unreadable());
            return;
        }
        // The JSON value travels in the opening, with no chunk after it; the end must follow it,
        // as the caller would otherwise wait for events.
        stream->deliverOpened(StreamOpening{progress->head, std::move(json)});
        stream->finish(std::nullopt);
    };
    QObject::connect(exchange, &TransportStream::head, stream,
                     [this, stream, progress, epoch](const HTTPResponse& response) {
                         ingestCookies(response, epoch);
                         progress->head = response;
                         // A substring test, so a parameter after the type, such as a charset,
                         // does not matter. An error status counts as no event stream whatever its
                         // type, so that its body is collected and mapped.
                         progress->events =
                             response.isSuccess() &&
                             response.contentType().value_or(QString()).contains(u"text/event-stream");
                         if (progress->events) {
                             stream->deliverOpened(StreamOpening{response, std::nullopt});
                         }
                     });
    QObject::connect(exchange, &TransportStream::chunk, stream,
                     [stream, progress, exchange, conclude](const QByteArray& bytes) {
                         if (progress->events) {
                             stream->deliverChunk(bytes);
                             return;
                         }
                         progress->collected += bytes;
                         // Tested after appending, so the last chunk is kept whole: 1,990,000
                         // bytes plus a chunk of 16,000 gives 2,006,000 and cuts the exchange. The
                         // outcome is then drawn from what was read: an error status is still
                         // mapped, while JSON cut short fails to parse and ends as unreadable.
                         if (progress->collected.size() > maxCollectedBytes) {
                             exchange->abort();
                             conclude();
                         }
                     });
    QObject::connect(exchange, &TransportStream::finished, stream,
                     [stream, progress, conclude](const std::optional<TransportError>& error) {
                         // A transport error comes first, even when events were already delivered;
                         // collected bytes are then dropped, since an interrupted body proves
                         // nothing about the answer.
                         if (error) {
                             stream->finish(APIError::fromTransport(*error));
                         } else if (progress->events) {
                             stream->finish(std::nullopt);
                         } else {
                             conclude();
                         }
                     });
}

Call APIClient::download(HTTPMethod method, const QString& path, const QueryItems& query,
                         const std::optional<JSONValue>& body, QObject* context, Done<DownloadedFile> done,
                         qint64 maxBytes) {
    auto* pending = new Pending<DownloadedFile>(context, std::move(done));
    Result<BuiltRequest, APIError> built =
        makeRequest(method, path, query, QByteArrayLiteral("*/*"), downloadTimeoutSeconds);
    if (!built) {
        pending->deliver(built.error());
        return Call(pending);
    }
    HTTPRequest http = built->http;
    // The body is gathered by the transport, so the limit has to travel with the request; nothing
    // here counts bytes.
    http.maxBodyBytes = maxBytes;
    if (body) {
        if (std::optional<APIError> refused = attachJSON(http, *body)) {
            pending->deliver(std::move(*refused));
            return Call(pending);
        }
    }
    const quint64 epoch = built->cookieEpoch;
    pending->setStep(
        m_transport.send(http, pending, [this, pending, epoch](Result<HTTPExchange, TransportError> answer) {
            const Result<HTTPExchange, APIError> exchange = received(std::move(answer), epoch);
            if (!exchange) {
                // A ReauthRequired error is delivered like any other; there is no second attempt
                // as in attemptSend().
                pending->deliver(exchange.error());
                return;
            }
            pending->deliver(DownloadedFile::fromAnswer(exchange->body, exchange->response));
        }));
    return Call(pending);
}

Call APIClient::upload(const QString& path, const MultipartForm& form, QObject* context,
                       Done<JSONValue> done) {
    // The null callback becomes an empty std::function, which uploadWithProgress() checks before
    // each report.
    return uploadWithProgress(path, form, nullptr, context, std::move(done));
}

Call APIClient::uploadWithProgress(const QString& path, const MultipartForm& form,
                                   std::function<void(double)> progress, QObject* context,
                                   Done<JSONValue> done) {
    auto* pending = new Pending<JSONValue>(context, std::move(done));
    Result<BuiltRequest, APIError> built =
        makeRequest(HTTPMethod::Post, path, {}, jsonType, uploadTimeoutSeconds);
    if (!built) {
        pending->deliver(built.error());
        return Call(pending);
    }
    HTTPRequest http = built->http;
    // Both lines must use the same form: the multipart content type names the boundary that
    // separates the parts in the body.
    http.setHeader(QByteArrayLiteral("Content-Type"), form.contentType().toUtf8());
    http.body = form.finalizedBody();
    const quint64 epoch = built->cookieEpoch;
    // Calling an empty std::function throws, so the check sits in this wrapper, which serves both
    // the transport's reports and the final one.
    auto report = [progress](double fraction) {
        if (progress) {
            progress(fraction);
        }
    };
    pending->setStep(m_transport.upload(
        http, report, pending, [this, pending, epoch, report](Result<HTTPExchange, TransportError> answer) {
            const Result<HTTPExchange, APIError> exchange = received(std::move(answer), epoch);
            if (!exchange) {
                pending->deliver(exchange.error());
                return;
            }
            // Reached only once received() has accepted the status, so a refused or broken upload
            // does not report completion here. It comes before the result is delivered.
            report(1.0);
            std::optional<JSONValue> json = JSONValue::parse(exchange->body);
            pending->deliver(json ? Result<JSONValue, APIError>(std::move(*json))
                                  : Result<JSONValue, APIError>(APIError::unreadable()));
        }));
    return Call(pending);
}

Call APIClient::downloadToFile(HTTPMethod method, const QString& path, const QueryItems& query,
                               const std::optional<JSONValue>& body, const QString& filePath,
                               QObject* context, Done<DownloadedFile> done) {
    auto* pending = new Pending<DownloadedFile>(context, std::move(done));
    Result<BuiltRequest, APIError> built =
        makeRequest(method, path, query, QByteArrayLiteral("*/*"), downloadTimeoutSeconds);
    if (!built) {
        pending->deliver(built.error());
        return Call(pending);
    }
    HTTPRequest http = built->http;
    if (body) {
        if (std::optional<APIError> refused = attachJSON(http, *body)) {
            pending->deliver(std::move(*refused));
            return Call(pending);
        }
    }
    // Streamed rather than sent, so the body arrives in chunks and is not gathered in memory. No
    // maxBodyBytes is set, because followFileDownload() enforces the limit itself.
    TransportStream* exchange = m_transport.stream(http, pending);
    pending->setStep(Call(exchange));
    followFileDownload(pending, exchange, filePath, built->cookieEpoch);
    return Call(pending);
}

// Drives the download from three signals: the head opens the file or marks an error answer, chunks
// fill the file or the error body, and the end commits the file or maps the error. All are tied to
// `pending`, so they stop when it is destroyed.
void APIClient::followFileDownload(Pending<DownloadedFile>* pending, TransportStream* exchange,
                                   const QString& filePath, quint64 epoch) {
    auto state = std::make_shared<FileDownload>(filePath);
    // Ends the download at once: the exchange is cut and the partial file discarded.
    auto fail = [pending, exchange, state](APIError error) {
        // The exchange is cut first, so no more data is requested for a file about to be dropped;
        // after cancelWriting(), QSaveFile refuses to commit, which leaves the destination as it
        // was.
        exchange->abort();
        state->file.cancelWriting();
        pending->deliver(std::move(error));
    };
    QObject::connect(
        exchange, &TransportStream::head, pending, [this, state, epoch, fail](const HTTPResponse& response) {
            ingestCookies(response, epoch);
            state->head = response;
            if (!response.isSuccess()) {
                return;
            }
            // Without a readable Content-Length, `known` stays false and the count in the chunk
            // handler decides. With one, a file announced at 600 MiB is refused against the 512
            // MiB limit before anything is opened or written.
            bool known = false;
            const qint64 announced =
                response.header(QStringLiteral("content-length")).value_or(QString()).toLongLong(&known);
            if (known && announced > maxDownloadBytes) {
                fail(tooLargeDownload());
            } else if (!state->file.open(QIODevice::WriteOnly)) {
                fail(unwritableDownload());
            } else {
                // Applied to QSaveFile's temporary file before the first chunk is written, so the
                // contents are not readable by others while they arrive.
                state->file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        });
    QObject::connect(exchange, &TransportStream::chunk, pending, [state, fail](const QByteArray& bytes) {
        if (!state->head->isSuccess()) {
            // Tested before appending, so the kept text can pass the limit by one chunk. Unlike
            // the event stream, the exchange is not cut: later bytes are ignored and the error is
            // mapped at the end.
            if (state->errorBody.size() <= maxCollectedBytes) {
                state->errorBody += bytes;
            }
            return;
        }
        // Counted before writing, so a body longer than announced, or not announced at all, is
        // stopped without the excess chunk reaching the file.
        state->written += bytes.size();
        if (state->written > maxDownloadBytes) {
            // A short write and the -1 of a failed one both differ from the chunk's size, so a
            // full disk ends the download at the next check.
            fail(tooLargeDownload());
        } else if (state->file.write(bytes) != bytes.size()) {
            fail(unwritableDownload());
        }
    });
    QObject::connect(exchange, &TransportStream::finished, pending,
                     [this, pending, state, filePath](const std::optional<TransportError>& error) {
                         if (error) {
                             // Covers a connection lost midway: the part already written is
                             // discarded instead of replacing an earlier file.
                             state->file.cancelWriting();
                             pending->deliver(APIError::fromTransport(*error));
                             return;
                         }
                         if (!state->head->isSuccess()) {
                             // The file was never opened in this case, so there is nothing to
                             // discard.
                             pending->deliver(errorForStatus(*state->head, state->errorBody));
                             return;
                         }
                         // The destination changes only here, when QSaveFile renames its temporary
                         // file over it. Success must not be delivered earlier, as the final flush
                         // or the rename can still fail.
                         if (!state->file.commit()) {
                             pending->deliver(unwritableDownload());
                             return;
                         }
                         // Built from an empty body, so only the head contributes; the contents
                         // are already on disk.
                         DownloadedFile file = DownloadedFile::fromAnswer({}, *state->head);
                         file.path = filePath;
                         pending->deliver(std::move(file));
                     });
}

} // namespace parlane
