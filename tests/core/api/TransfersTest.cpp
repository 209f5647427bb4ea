// Event streams, downloads and uploads over a fake transport.
#include "FakeTransport.h"

#include "api/APIClient.h"
#include "api/DownloadedFile.h"
#include "api/EventStream.h"
#include "api/InMemorySecretStore.h"
#include "api/MultipartForm.h"
#include "support/APIPrinters.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// Drives the streams, downloads and uploads of an APIClient against a FakeTransport that answers
// from a script and records the requests. The script has to be set before a call starts, and its
// answers are used up one per request. The fixture's helpers start a call, run the Qt event loop
// until the end is reported or patience() runs out, and return what came back. Recorded requests
// pile up over a test, so requests[0] is the first one the test sent.
struct StreamLog {
    std::optional<StreamOpening> opening;
    QList<QByteArray> chunks;
    // Two levels: the outer optional says that finished has fired, the inner one holds the error.
    // An engaged outer with an empty inner is a normal end.
    std::optional<std::optional<APIError>> end;
};

class TransfersTest : public ::testing::Test {
protected:
    // Transport and store stay above the client: members are built in declaration order, and the
    // client's initialiser takes both.
    FakeTransport transport;
    InMemorySecretStore store;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("https://chat.example.com")), transport,
                     store, QStringLiteral("Parlane/test")};
    // Receiver of the stream connections and context of the other calls. As the last member it is
    // destroyed first, which drops its connections before the client goes.
    QObject context;

    StreamLog openAndWait(HTTPMethod method, std::optional<QByteArray> body = std::nullopt) {
        StreamLog log;
        // The slots are connected after openStream returns, so they see only signals emitted from
        // then on. The 300 is in seconds and reaches the transport as 300'000 ms.
        EventStream* stream =
            client.openStream(method, QStringLiteral("/api/chat/stream"), {}, body, 300, &context);
        QObject::connect(stream, &EventStream::opened, &context,
                         [&](const StreamOpening& o) { log.opening = o; });
        QObject::connect(stream, &EventStream::chunk, &context,
                         [&](const QByteArray& b) { log.chunks.append(b); });
        QObject::connect(stream, &EventStream::finished, &context,
                         [&](const std::optional<APIError>& e) { log.end = e; });
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.end.has_value(); }, patience()));
        return log;
    }

    Result<DownloadedFile, APIError> downloadAndWait(HTTPMethod method,
                                                     std::optional<JSONValue> body = std::nullopt) {
        std::optional<Result<DownloadedFile, APIError>> outcome;
        client.download(method, QStringLiteral("/api/x/export"), {}, body, &context,
                        [&](auto r) { outcome = std::move(r); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience()));
        // After a timeout the caller still gets a Result, holding the cancelled error, instead of
        // a read from an empty optional.
        return outcome.value_or(Result<DownloadedFile, APIError>(APIError::cancelled()));
    }
};

} // namespace

TEST_F(TransfersTest, EventStreamHandsOverChunksAsTheyCome) {
    ScriptedAnswer events = answer(200, {}, {{"Content-Type", "text/event-stream; charset=utf-8"}});
    events.chunks = {"data: 1\n\n", "data: 2\n\n", "data: 3\n\n"};
    transport.script = {events};
    const StreamLog log = openAndWait(HTTPMethod::Get);
    ASSERT_TRUE(log.opening.has_value());
    EXPECT_TRUE(log.opening->isEvents());
    // Comparing the lists checks the boundaries between chunks as well as the bytes: three
    // scripted chunks must arrive as three signals in the same order.
    EXPECT_EQ(log.chunks, events.chunks);
    EXPECT_FALSE(log.end->has_value());
    const HTTPRequest& sent = transport.requests[0];
    EXPECT_EQ(sent.header("accept"), "text/event-stream");
    EXPECT_EQ(sent.timeoutMs, 300'000);
    // A request without a body announces no content type.
    EXPECT_FALSE(sent.header("content-type").has_value());
    EXPECT_TRUE(sent.body.isEmpty());
}

TEST_F(TransfersTest, StreamBodyIsSentAsGiven) {
    transport.script = {answer(200, R"({"runId":"r1"})", {{"content-type", "application/json"}})};
    // The keys are deliberately out of order: encoding the body again would sort them as a, b, so
    // a match shows that the bytes went out untouched.
    const StreamLog log = openAndWait(HTTPMethod::Post, QByteArray(R"({"b":1,"a":2})"));
    EXPECT_EQ(transport.requests[0].body, R"({"b":1,"a":2})");
    EXPECT_EQ(transport.requests[0].header("content-type"), "application/json");
    ASSERT_TRUE(log.opening.has_value());
    // A JSON answer is delivered whole in the opening, so no chunk follows it.
    EXPECT_EQ(log.opening->json, JSONValue(JSONValue::Object{{"runId", "r1"}}));
    EXPECT_TRUE(log.chunks.isEmpty());
    EXPECT_FALSE(log.end->has_value());
}

TEST_F(TransfersTest, StreamFailuresEndTheStream) {
    // Gives the client a session, so that the hasSession check at the end has something to lose.
    client.cookies().ingest(QStringLiteral("__Host-pln_session=s"));
    int ended = 0;
    client.setOnSessionEnded([&] { ++ended; });
    int reauthentications = 0;
    // Only counts. A stream must report ReauthRequired to its caller and leave this callback
    // alone, so the count has to stay at 0.
    client.setReauthenticator([&](QObject*, APIClient::Done<void>) {
        ++reauthentications;
        return Call();
    });
    struct Case {
        const char* name;
        ScriptedAnswer scripted;
        APIError::Kind kind;
    };
    ScriptedAnswer notJSON = answer(200, {}, {{"content-type", "text/html"}});
    notJSON.chunks = {"<html>"};
    ScriptedAnswer locked = answer(401, {}, {{"x-pln-locked", "1"}});
    ScriptedAnswer reauth = answer(403, {});
    // The error code comes in a chunk and not with the status, so the client has to collect the
    // body of a refused stream before it can name the error.
    reauth.chunks = {R"({"code":"reauth_required"})"};
    const Case cases[] = {
        {"not json", notJSON, APIError::Kind::Decoding},
        {"locked", locked, APIError::Kind::Locked},
        {"reauth", reauth, APIError::Kind::ReauthRequired},
        {"offline", failure(TransportError::Code::NotConnected), APIError::Kind::Network},
    };
    for (const Case& c : cases) {
        // Replaces the script for each case, but the recorded requests are kept, hence the total
        // of 4 below.
        transport.script = {c.scripted};
        const StreamLog log = openAndWait(HTTPMethod::Get);
        ASSERT_TRUE(log.end->has_value()) << c.name;
        EXPECT_EQ((*log.end)->kind, c.kind) << c.name;
        // A failed stream ends without ever having announced an opening.
        EXPECT_FALSE(log.opening.has_value()) << c.name;
    }
    // Four failures in a row, but the callback runs once.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(client.hasSession());
    EXPECT_EQ(reauthentications, 0);
    // One request per case: no failure is retried, not even the one that asks for
    // reauthentication.
    EXPECT_EQ(transport.requests.size(), 4);
}

TEST_F(TransfersTest, DownloadsCarryTheAnnouncedNameAndType) {
    struct Case {
        const char* disposition; // nullptr: no header
        const char* contentType; // nullptr: no header
        // Empty when the header is missing or when no name can be read from it, as with the
        // unquoted form.
        std::optional<QString> filename;
        // Has a value in every row: a missing Content-Type and an empty one both become
        // application/octet-stream, and parameters such as charset are cut off.
        const char* mime;
    };
    // filename* wins over filename in either order, unless its bytes are not valid UTF-8:
    // "bad%E9.txt" gives way to "fallback.txt". Names are reduced to something that cannot leave a
    // folder: "..%2F..%2Fetc%2Fpasswd" decodes to "../../etc/passwd" and ends as "etcpasswd". A
    // name with nothing left, such as ".", becomes "fichier".
    const Case cases[] = {
        {"attachment; filename*=UTF-8''r%C3%A9sum%C3%A9%20final.md", "text/markdown; charset=utf-8",
         QStringLiteral("résumé final.md"), "text/markdown"},
        {"attachment; filename=\"plain.json\"", "application/json", QStringLiteral("plain.json"),
         "application/json"},
        {"attachment; filename=\"a.txt\"; filename*=UTF-8''b.txt", "", QStringLiteral("b.txt"),
         "application/octet-stream"},
        {"attachment; filename*=UTF-8''bad%E9.txt; filename=\"fallback.txt\"", nullptr,
         QStringLiteral("fallback.txt"), "application/octet-stream"},
        {"attachment; filename=unquoted.txt", "text/plain", std::nullopt, "text/plain"},
        {"attachment; filename*=UTF-8''..%2F..%2Fetc%2Fpasswd", "text/plain", QStringLiteral("etcpasswd"),
         "text/plain"},
        {"attachment; filename=\".\"", "text/plain", QStringLiteral("fichier"), "text/plain"},
        {nullptr, "audio/mpeg", std::nullopt, "audio/mpeg"},
    };
    for (const Case& c : cases) {
        QList<QPair<QString, QString>> headers;
        if (c.disposition)
            headers.append(
                qMakePair(QStringLiteral("Content-Disposition"), QString::fromUtf8(c.disposition)));
        if (c.contentType)
            headers.append(qMakePair(QStringLiteral("Content-Type"), QString::fromUtf8(c.contentType)));
        transport.script = {answer(200, "bytes", headers)};
        const auto file = downloadAndWait(HTTPMethod::Get);
        ASSERT_TRUE(file.ok()) << c.disposition;
        EXPECT_EQ(file->filename, c.filename) << (c.disposition ? c.disposition : "none");
        EXPECT_EQ(file->mime, QString::fromUtf8(c.mime));
        EXPECT_EQ(file->data, "bytes");
    }
    // The first row's request stands for the others, since the rows differ only in their answers.
    const HTTPRequest& get = transport.requests[0];
    EXPECT_EQ(get.header("accept"), "*/*");
    EXPECT_EQ(get.timeoutMs, 120'000);
    EXPECT_FALSE(get.header("content-type").has_value());
}

TEST_F(TransfersTest, PostDownloadSendsItsJSONBodyAndFailsWithoutRetry) {
    transport.script = {answer(200, "mp3", {{"content-type", "audio/mpeg"}})};
    ASSERT_TRUE(downloadAndWait(HTTPMethod::Post, JSONValue(JSONValue::Object{{"text", "Bonjour"}})).ok());
    EXPECT_EQ(transport.requests[0].body, R"({"text":"Bonjour"})");
    EXPECT_EQ(transport.requests[0].header("content-type"), "application/json");

    int reauthentications = 0;
    client.setReauthenticator([&](QObject*, APIClient::Done<void>) {
        ++reauthentications;
        return Call();
    });
    // Holds a single answer: the 403 goes straight back to the caller, with no reauthentication
    // and no second attempt.
    transport.script = {answer(403, R"({"code":"reauth_required"})")};
    EXPECT_EQ(downloadAndWait(HTTPMethod::Get).error().kind, APIError::Kind::ReauthRequired);
    EXPECT_EQ(reauthentications, 0);
}

TEST_F(TransfersTest, UploadReportsProgressThenCompletion) {
    // A fixed boundary makes the content type header below predictable.
    MultipartForm form(QStringLiteral("BOUNDARY"));
    ASSERT_TRUE(
        form.appendFile(QStringLiteral("file"), QStringLiteral("a.txt"), QStringLiteral("text/plain"), "abc")
            .ok());
    ScriptedAnswer ok = answer(200, R"({"id":"att_1"})");
    // Stops short of 1.0 on purpose, so that a final 1.0 can only come from the client.
    ok.progress = {0.25, 0.99};
    ScriptedAnswer tooLarge = answer(413, "");
    tooLarge.progress = {0.5};
    ScriptedAnswer garbled = answer(200, "<html>");
    transport.script = {ok, tooLarge, garbled};

    // Filled by the progress callback of every upload, so it is cleared before each further one.
    QList<double> reported;
    auto upload = [&] {
        std::optional<Result<JSONValue, APIError>> outcome;
        client.uploadWithProgress(
            QStringLiteral("/api/attachments"), form, [&](double f) { reported.append(f); }, &context,
            [&](auto r) { outcome = std::move(r); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience()));
        return *outcome;
    };
    const auto first = upload();
    EXPECT_EQ(first.value(), JSONValue(JSONValue::Object{{"id", "att_1"}}));
    // The closing 1.0 is added once the answer has arrived with a success status.
    EXPECT_EQ(reported, QList<double>({0.25, 0.99, 1.0}));
    const HTTPRequest& sent = transport.requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("content-type"), "multipart/form-data; boundary=BOUNDARY");
    EXPECT_EQ(sent.body, form.finalizedBody());
    EXPECT_EQ(sent.timeoutMs, 180'000);
    EXPECT_EQ(sent.header("accept"), "application/json");

    reported.clear();
    // With an empty body there is no message to show, so the text is built from the status.
    EXPECT_EQ(upload().error(), APIError::server(413, QStringLiteral("HTTP 413")));
    // A refused upload never reaches 1.0; the last scripted fraction stays the last one reported.
    EXPECT_EQ(reported, QList<double>({0.5}));

    reported.clear();
    EXPECT_EQ(upload().error(), APIError::unreadable());
    // The 1.0 depends on the status and not on the body: this 200 is reported as complete although
    // its HTML cannot be read as JSON.
    EXPECT_EQ(reported, QList<double>({1.0}));
}
