// The transport against a devserver that misbehaves on purpose: answers too large to take whole,
// and the devserver's own connection handling (every end-to-end test depends on it being quick).
#include "DevServerFixture.h"

#include "api/DownloadedFile.h"
#include "api/TransportStream.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QUrl>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <thread>
#include <vector>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

class TransportLimits : public DevServerFixture {
protected:
    Result<HTTPExchange, TransportError> sendRaw(const QString& path, qint64 maxBodyBytes) {
        HTTPRequest request;
        request.url = QUrl(QString::fromStdString(server.baseUrl()) + path);
        request.maxBodyBytes = maxBodyBytes;
        std::optional<Result<HTTPExchange, TransportError>> outcome;
        transport->send(request, &context, [&](auto result) { outcome = std::move(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience(20'000)));
        return outcome.value_or(Result<HTTPExchange, TransportError>(TransportError{}));
    }
};

constexpr qint64 kMiB = 1024 * 1024;

// An answer past the request's limit fails as too large and its connection is dropped at once: the
// server, which gives up on a client that stops reading only after 5 s, sees the connection close
// well before that, having written only what the buffers on the way hold. The limit holds whether
// the answer announces its length or comes in chunks.
TEST_F(TransportLimits, AnAnswerPastTheLimitFailsAndDropsTheConnection) {
    for (const bool announced : {true, false}) {
        const Fault flood = Fault::flood(1024 * kMiB, announced);
        server.state().script("/api/dev/flood", flood);
        const auto answer = sendRaw(QStringLiteral("/api/dev/flood"), kMiB);
        ASSERT_FALSE(answer.ok()) << announced;
        EXPECT_EQ(answer.error().code, TransportError::Code::TooLarge) << announced;
        EXPECT_TRUE(QTest::qWaitFor([&] { return flood.meter->over.load(); }, patience(3'000))) << announced;
        EXPECT_LT(flood.meter->written.load(), 64 * kMiB) << announced;
    }
}

// The same for an exchange its caller aborts: the connection goes with it.
TEST_F(TransportLimits, AnAbortedExchangeDropsItsConnection) {
    const Fault flood = Fault::flood(1024 * kMiB, false);
    server.state().script("/api/dev/flood", flood);
    HTTPRequest request;
    request.url = QUrl(QString::fromStdString(server.baseUrl()) + QStringLiteral("/api/dev/flood"));
    request.maxBodyBytes = 1024 * kMiB;
    bool called = false;
    Call call = transport->send(request, &context, [&](auto) { called = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return flood.meter->written.load() > 4 * kMiB; }, patience(10'000)));
    call.abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.meter->over.load(); }, patience(3'000)));
    EXPECT_LT(flood.meter->written.load(), 64 * kMiB);
    EXPECT_FALSE(called);
}

// A stream that outruns the window (busy while the server writes) is handed over a slice at a time,
// every byte in order, then its end: Qt gathers what its network thread read meanwhile (up to its
// read-ahead of 1 MiB; the rest waits on the connection) into one delivery, which handed over whole
// would be parsed in one stretch of the window's thread.
TEST_F(TransportLimits, AStreamThatOutrunsTheWindowIsHandedOverInSlices) {
    Fault flood = Fault::flood(24 * kMiB, true);
    flood.contentType = "text/event-stream";
    server.state().script("/api/dev/flood", flood);
    HTTPRequest request;
    request.url = QUrl(QString::fromStdString(server.baseUrl()) + QStringLiteral("/api/dev/flood"));
    TransportStream* stream = transport->stream(request, &context);
    bool opened = false;
    qint64 received = 0;
    qint64 largest = 0;
    std::optional<std::optional<TransportError>> end;
    QObject::connect(stream, &TransportStream::head, &context, [&](auto) { opened = true; });
    QObject::connect(stream, &TransportStream::chunk, &context, [&](const QByteArray& bytes) {
        EXPECT_FALSE(end.has_value()) << "a chunk after the end";
        received += bytes.size();
        largest = std::max(largest, qint64(bytes.size()));
    });
    QObject::connect(stream, &TransportStream::finished, &context, [&](const auto& error) { end = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, patience(10'000)));
    // The window's thread is busy (it turns no event) while the server writes more than Qt reads ahead.
    const QDeadlineTimer busy(3'000);
    while (flood.meter->written.load() < 2 * kMiB && !busy.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, patience(20'000)));
    EXPECT_FALSE(end->has_value());
    EXPECT_EQ(received, 24 * kMiB);
    EXPECT_LE(largest, kMiB / 4) << "a slice of the stream";
}

// A stream whose reader is busy waits on the connection: the server can write only what Qt reads
// ahead (1 MiB) and the connection's buffers hold, not the whole flood into memory. So an abort, a
// download past its limit among others, closes the connection at once.
TEST_F(TransportLimits, AStreamReadsOnlyALittleAheadOfABusyReader) {
    Fault flood = Fault::flood(64 * kMiB, false);
    server.state().script("/api/dev/flood", flood);
    HTTPRequest request;
    request.url = QUrl(QString::fromStdString(server.baseUrl()) + QStringLiteral("/api/dev/flood"));
    TransportStream* stream = transport->stream(request, &context);
    bool opened = false;
    QObject::connect(stream, &TransportStream::head, &context, [&](auto) { opened = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, patience(10'000)));
    // The window's thread turns no event until the server has written 16 MiB or stopped writing.
    long long written = flood.meter->written.load();
    QDeadlineTimer still(300);
    const QDeadlineTimer busy(patience(5'000));
    while (written < 16 * kMiB && !still.hasExpired() && !busy.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (flood.meter->written.load() != written) {
            written = flood.meter->written.load();
            still.setRemainingTime(300);
        }
    }
    EXPECT_LT(written, 16 * kMiB);
    stream->abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return flood.meter->over.load(); }, patience(3'000)));
}

// Exactly the limit is taken; one block more is not.
TEST_F(TransportLimits, AnAnswerUpToTheLimitIsTakenWhole) {
    for (const bool announced : {true, false}) {
        server.state().script("/api/dev/flood", Fault::flood(kMiB, announced));
        const auto answer = sendRaw(QStringLiteral("/api/dev/flood"), kMiB);
        ASSERT_TRUE(answer.ok()) << announced;
        EXPECT_EQ(answer->body.size(), kMiB) << announced;
        server.state().script("/api/dev/flood", Fault::flood(kMiB + 1, announced));
        EXPECT_FALSE(sendRaw(QStringLiteral("/api/dev/flood"), kMiB).ok()) << announced;
    }
}

// The client's calls carry the 64 MiB default and report the refusal in French, not as a network
// failure that would be retried; downloads have a larger limit of their own.
TEST_F(TransportLimits, TheClientsCallsRefuseAnswersPastTheirLimit) {
    server.state().script("/api/conversations", Fault::flood(HTTPRequest::defaultMaxBodyBytes + 1, true));
    const auto json = send({HTTPMethod::Get, QStringLiteral("/api/conversations")});
    ASSERT_FALSE(json.ok());
    EXPECT_EQ(json.error().kind, APIError::Kind::Decoding);
    EXPECT_EQ(json.error().code, QStringLiteral("response_too_large"));
    EXPECT_EQ(json.error().message, QStringLiteral("Réponse du serveur trop volumineuse."));

    server.state().script("/api/dev/download", Fault::flood(512 * kMiB + 1, true));
    std::optional<Result<DownloadedFile, APIError>> file;
    client->download(HTTPMethod::Get, QStringLiteral("/api/dev/download"), {}, std::nullopt, &context,
                     [&](auto result) { file = std::move(result); });
    const auto downloaded = wait(file);
    ASSERT_FALSE(downloaded.ok());
    EXPECT_EQ(downloaded.error().code, QStringLiteral("response_too_large"));
}

// The devserver's end of a connection sends without waiting for acknowledgements: an answer is
// written as a head and a body, and with Nagle's algorithm the body would wait for the client's
// delayed acknowledgement (about 40 ms on most requests).
TEST_F(TransportLimits, TheDevserverSendsWithoutNaglesDelay) {
    const int port = QUrl(QString::fromStdString(server.baseUrl())).port();
    // TCP_NODELAY of each of the server's ends of its open connections (it closes an idle one after
    // a second: a request just answered keeps one open).
    const auto serverEnds = [port] {
        std::vector<int> noDelays;
        DIR* descriptors = opendir("/proc/self/fd");
        while (const dirent* entry = descriptors != nullptr ? readdir(descriptors) : nullptr) {
            const int fd = atoi(entry->d_name);
            sockaddr_in local{};
            sockaddr_in peer{};
            socklen_t localSize = sizeof(local);
            socklen_t peerSize = sizeof(peer);
            int noDelay = 0;
            socklen_t size = sizeof(noDelay);
            if (fd > 2 && getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
                local.sin_family == AF_INET && ntohs(local.sin_port) == port &&
                getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
                getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size) == 0) {
                noDelays.push_back(noDelay);
            }
        }
        if (descriptors != nullptr) {
            closedir(descriptors);
        }
        return noDelays;
    };
    std::vector<int> noDelays;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            EXPECT_TRUE(send({HTTPMethod::Get, QStringLiteral("/api/health")}).ok());
            noDelays = serverEnds();
            return !noDelays.empty();
        },
        patience(20'000)))
        << "no open connection on the devserver's side";
    for (const int noDelay : noDelays) {
        EXPECT_NE(noDelay, 0);
    }
}

// Requests made one after the other share one kept-alive connection, however many there are.
TEST_F(TransportLimits, OneKeptAliveConnectionCarriesManyRequests) {
    server.state().clearRequests();
    for (int index = 0; index < 20; ++index) {
        ASSERT_TRUE(send({HTTPMethod::Get, QStringLiteral("/api/health")}).ok()) << index;
    }
    const auto requests = server.state().requestsTo("/api/health");
    ASSERT_EQ(requests.size(), 20u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.remotePort, requests.front().remotePort);
    }
}

} // namespace
