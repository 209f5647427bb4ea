// Compressed answers against the real transport. Qt 6.4 decodes only what it asks for itself, and
// not whole: its guard against compression bombs fails a large, very compressible answer with an
// empty body (reported as an error beside a 200 status), and its brotli decoder may stop at 4 MiB
// without any error. The client asks for unencoded answers, and an answer encoded all the same is a
// failure: never a success with an empty or cut body that an export would save as « Enregistré ».
#include "DevServerFixture.h"

#include "api/DownloadedFile.h"
#include "api/EventStream.h"

#include <QFile>
#include <QTemporaryDir>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

constexpr long long encodedMiB = 1024 * 1024;

class TransportEncoding : public DevServerFixture {
protected:
    Result<DownloadedFile, APIError> download(const QString& path) {
        std::optional<Result<DownloadedFile, APIError>> outcome;
        client->download(HTTPMethod::Get, path, {}, std::nullopt, &context,
                         [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }
    Result<DownloadedFile, APIError> downloadToFile(const QString& path, const QString& file) {
        std::optional<Result<DownloadedFile, APIError>> outcome;
        client->downloadToFile(HTTPMethod::Get, path, {}, std::nullopt, file, &context,
                               [&](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }
};

struct FloodCase {
    const char* encoding;
    long long bytes;
};

} // namespace

// Every kind of request says it takes the body only as it is, so a server that follows the request
// never compresses.
TEST_F(TransportEncoding, RequestsAskForUnencodedAnswers) {
    ASSERT_TRUE(send({HTTPMethod::Get, QStringLiteral("/api/health")}).ok());
    ASSERT_TRUE(download(QStringLiteral("/api/dev/download")).ok());
    bool ended = false;
    EventStream* stream =
        client->openStream(HTTPMethod::Get, QStringLiteral("/api/dev/events"),
                           {{QStringLiteral("count"), QStringLiteral("1")}}, std::nullopt, 30, &context);
    QObject::connect(stream, &EventStream::finished, &context, [&](auto) { ended = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, patience(20'000)));
    for (const char* path : {"/api/health", "/api/dev/download", "/api/dev/events"}) {
        const auto requests = server.state().requestsTo(path);
        ASSERT_FALSE(requests.empty()) << path;
        EXPECT_EQ(requests.back().header("accept-encoding"), "identity") << path;
    }
}

// A server that compresses whatever it is asked: 20 MB of JSON squeezed by gzip, deflate or brotli,
// and 5 MB by brotli (which Qt's own decoder cut at 4 MiB), and a small one. Downloads (held or
// written to a file) and JSON calls all fail as unreadable; the file is never written.
TEST_F(TransportEncoding, AnAnswerEncodedAgainstTheRequestFailsInsteadOfArrivingCut) {
    const FloodCase cases[] = {
        {"gzip", 20'000'000}, {"deflate", 20'000'000}, {"br", 20'000'000}, {"br", 5'000'000}, {"gzip", 1000},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("export.json"));
    for (const FloodCase& c : cases) {
        const std::string label = std::string(c.encoding) + " " + std::to_string(c.bytes);
        server.state().script("/api/dev/flood", Fault::compressedFlood(c.bytes, c.encoding));
        const auto held = download(QStringLiteral("/api/dev/flood"));
        ASSERT_FALSE(held.ok()) << label << ": " << held->data.size() << " bytes taken as a success";
        EXPECT_EQ(held.error(), APIError::unreadable()) << label;

        server.state().script("/api/dev/flood", Fault::compressedFlood(c.bytes, c.encoding));
        const auto written = downloadToFile(QStringLiteral("/api/dev/flood"), target);
        ASSERT_FALSE(written.ok()) << label;
        EXPECT_EQ(written.error(), APIError::unreadable()) << label;
        EXPECT_FALSE(QFile::exists(target)) << label;

        server.state().script("/api/dev/flood", Fault::compressedFlood(c.bytes, c.encoding));
        const auto json = requestJSON({HTTPMethod::Get, QStringLiteral("/api/dev/flood")});
        ASSERT_FALSE(json.ok()) << label;
        EXPECT_EQ(json.error(), APIError::unreadable()) << label;
    }
}

// An event stream encoded against the request is refused at its head: no opening and no chunk of
// compressed bytes reach the reader.
TEST_F(TransportEncoding, AnEncodedEventStreamIsRefusedBeforeItOpens) {
    std::string events;
    for (int index = 0; index < 200; ++index) {
        events += "id: " + std::to_string(index) + "\ndata: {\"n\":" + std::to_string(index) + "}\n\n";
    }
    server.state().script("/api/dev/events", Fault::encoded(events, "text/event-stream", "gzip"));
    bool opened = false;
    int chunks = 0;
    std::optional<std::optional<APIError>> end;
    EventStream* stream = client->openStream(HTTPMethod::Get, QStringLiteral("/api/dev/events"), {},
                                             std::nullopt, 30, &context);
    QObject::connect(stream, &EventStream::opened, &context, [&](auto) { opened = true; });
    QObject::connect(stream, &EventStream::chunk, &context, [&](auto) { ++chunks; });
    QObject::connect(stream, &EventStream::finished, &context, [&](const auto& error) { end = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, patience(20'000)));
    EXPECT_FALSE(opened);
    EXPECT_EQ(chunks, 0);
    EXPECT_EQ(*end, std::optional<APIError>(APIError::unreadable()));
}
