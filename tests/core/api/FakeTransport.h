/*
 * Replaces the network in tests: send(), stream() and upload() each log the request, then take the
 * next ScriptedAnswer from the front of the script. A test fills script before the calls and reads
 * requests afterwards to check what was sent, in order. send() and upload() pass the result
 * through a Pending whose Call goes back to the caller, while stream() replays it on a
 * TransportStream. An answer is taken when the call is made, not when it is delivered, so
 * overlapping calls keep their order.
 */
#pragma once
// A transport that records the requests it is given and answers from a script, one answer per
// request in order, always from the event loop.
#include "api/HTTPTransport.h"
#include "api/Pending.h"

#include <QList>
#include <QTimer>

#include <deque>

namespace parlane::test {

struct ScriptedAnswer {
    Result<HTTPExchange, TransportError> result;
    // For stream(): the chunks delivered after the head.
    QList<QByteArray> chunks;
    // For upload(): the progress reports made before the answer.
    QList<double> progress;
};

inline ScriptedAnswer answer(qint64 status, QByteArray body = {},
                             QList<QPair<QString, QString>> headers = {}) {
    return ScriptedAnswer{HTTPExchange{std::move(body), HTTPResponse(status, headers)}, {}, {}};
}

inline ScriptedAnswer failure(TransportError::Code code) {
    return ScriptedAnswer{TransportError{code, {}}, {}, {}};
}

class FakeTransport final : public HTTPTransport {
public:
    QList<HTTPRequest> requests;
    std::deque<ScriptedAnswer> script;

    Call send(const HTTPRequest& request, QObject* context, Done done) override {
        requests.append(request);
        auto* pending = new Pending<HTTPExchange, TransportError>(context, std::move(done));
        // deliver() queues the result, so done cannot run before the caller holds the Call.
        pending->deliver(next().result);
        return Call(pending);
    }

    TransportStream* stream(const HTTPRequest& request, QObject* context) override {
        requests.append(request);
        auto* stream = new TransportStream(context);
        ScriptedAnswer scripted = next();
        // The stream is the timer's context, so destroying it first cancels the replay. A failure
        // finishes it with no head or chunk; an empty body without explicit chunks still sends one
        // empty chunk.
        QTimer::singleShot(0, stream, [stream, scripted] {
            if (!scripted.result) {
                stream->finish(scripted.result.error());
                return;
            }
            stream->deliverHead(scripted.result->response);
            // Without explicit chunks, the scripted body comes as one.
            const QList<QByteArray> chunks =
                scripted.chunks.isEmpty() ? QList<QByteArray>{scripted.result->body} : scripted.chunks;
            for (const QByteArray& chunk : chunks) {
                stream->deliverChunk(chunk);
            }
            stream->finish(std::nullopt);
        });
        return stream;
    }

    Call upload(const HTTPRequest& request, Progress progress, QObject* context, Done done) override {
        requests.append(request);
        auto* pending = new Pending<HTTPExchange, TransportError>(context, std::move(done));
        ScriptedAnswer scripted = next();
        QTimer::singleShot(0, pending, [pending, progress, scripted] {
            for (double fraction : scripted.progress) {
                progress(fraction);
            }
            pending->deliver(scripted.result);
        });
        return Call(pending);
    }

private:
    ScriptedAnswer next() {
        if (script.empty()) {
            // A request beyond the script gets an error, since front() on an empty deque is
            // undefined.
            return failure(TransportError::Code::Other);
        }
        ScriptedAnswer front = script.front();
        script.pop_front();
        return front;
    }
};

} // namespace parlane::test
