#pragma once
// The client's own log of its exchanges, in front of the real transport: every request the client
// started, in order, and whether its exchange has ended at the transport (answered, failed or
// aborted). It is what the client meant: Qt may send a request again below the transport after the
// server cut its connection, which the devserver's record would count twice. A request is started
// inside the call that makes it, so a test that moved the clock can say at once that nothing was sent.
//
// An answer ended at the transport still travels up through the event loop (the API client, the
// endpoint, the model each hand it on with a queued call). The waits below end once the exchanges
// are over and a pass of the event loop over everything queued found nothing but its own marker, so
// a test can say that a late answer, dealt with, changed nothing.
#include "api/HTTPTransport.h"
#include "api/Operation.h"
#include "api/TransportStream.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <string>
#include <vector>

namespace parlane::test {

class RecordingTransport final : public QObject, public HTTPTransport {
public:
    struct Exchange {
        HTTPRequest request;
        bool ended = false;
    };

    explicit RecordingTransport(HTTPTransport& inner)
        : m_inner(inner) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    Call send(const HTTPRequest& request, QObject* context, Done done) override {
        const size_t index = begin(request);
        return watched(m_inner.send(request, context, std::move(done)), index);
    }
    TransportStream* stream(const HTTPRequest& request, QObject* context) override {
        const size_t index = begin(request);
        TransportStream* stream = m_inner.stream(request, context);
        watch(stream, index);
        return stream;
    }
    Call upload(const HTTPRequest& request, Progress progress, QObject* context, Done done) override {
        const size_t index = begin(request);
        return watched(m_inner.upload(request, std::move(progress), context, std::move(done)), index);
    }

    // ---- what was sent ----
    // Every exchange so far, in the order the client started them.
    const std::vector<Exchange>& exchanges() const { return m_exchanges; }
    // The requests started to `path` (the URL's path, nothing decoded), in order.
    std::vector<HTTPRequest> sentTo(const std::string& path) const {
        std::vector<HTTPRequest> found;
        for (const Exchange& exchange : m_exchanges) {
            if (pathOf(exchange.request) == path) {
                found.push_back(exchange.request);
            }
        }
        return found;
    }
    // Exchanges with `path` still going on at the transport.
    size_t runningTo(const std::string& path) const {
        return size_t(std::count_if(m_exchanges.begin(), m_exchanges.end(), [&path](const Exchange& exchange) {
            return !exchange.ended && pathOf(exchange.request) == path;
        }));
    }
    // No exchange going on but, perhaps, with `path` (an event stream followed all along; empty: none).
    bool idleBut(const std::string& path = {}) const {
        return std::none_of(m_exchanges.begin(), m_exchanges.end(), [&path](const Exchange& exchange) {
            return !exchange.ended && (path.empty() || pathOf(exchange.request) != path);
        });
    }
    bool idle() const { return idleBut(); }
    void clear() {
        m_exchanges.clear();
        ++m_generation;
    }

    // ---- waiting until it is over ----
    // Waits until every exchange with `path` has ended and what they delivered has been handled.
    bool waitOver(const std::string& path, int timeoutMs = patience()) {
        return waitQuiet([&] { return runningTo(path) == 0; }, timeoutMs);
    }
    // The same for every exchange but, perhaps, those with `path`.
    bool waitIdle(const std::string& but = {}, int timeoutMs = patience()) {
        return waitQuiet([&] { return idleBut(but); }, timeoutMs);
    }
    // Waits until `over` holds and stays true over a pass of the event loop that handled nothing but
    // its own marker.
    template <typename Over> bool waitQuiet(Over over, int timeoutMs = patience()) {
        return QTest::qWaitFor([&] { return over() && passIsQuiet() && over(); }, timeoutMs);
    }
    // The queued calls the main thread has handled so far, the passes' own markers included.
    quint64 queuedCalls() const { return m_queuedCalls; }
    // Runs one pass of the event loop over what is queued now: true when it handled nothing else.
    bool passIsQuiet() {
        // What the client handed to the thread pool (an answer decoded off the window's thread) comes
        // back to the main thread once done: a pass is quiet only once the pool is idle, its results
        // queued ahead of the marker below.
        if (QThreadPool::globalInstance()->activeThreadCount() > 0) {
            return false;
        }
        const quint64 before = m_queuedCalls;
        bool reached = false;
        QMetaObject::invokeMethod(this, [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&reached] { return reached; }, patience())) {
            return false;
        }
        return m_queuedCalls == before + 1;
    }

    static std::string pathOf(const HTTPRequest& request) {
        return request.url.path(QUrl::FullyEncoded).toStdString();
    }

protected:
    // Counts the queued calls the main thread handles.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall) {
            ++m_queuedCalls;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    size_t begin(const HTTPRequest& request) {
        m_exchanges.push_back({request, false});
        return m_exchanges.size() - 1;
    }
    Call watched(Call call, size_t index) {
        watch(call.operation(), index);
        return call;
    }
    // An operation deletes itself once it has ended.
    void watch(Operation* operation, size_t index) {
        if (operation == nullptr) {
            end(index);
            return;
        }
        const quint64 generation = m_generation;
        connect(operation, &QObject::destroyed, this, [this, index, generation] {
            if (generation == m_generation) {
                end(index);
            }
        });
    }
    void end(size_t index) {
        if (index < m_exchanges.size()) {
            m_exchanges[index].ended = true;
        }
    }

    HTTPTransport& m_inner;
    std::vector<Exchange> m_exchanges;
    quint64 m_generation = 0;
    quint64 m_queuedCalls = 0;
};

} // namespace parlane::test
