// Event streams, downloads and uploads over the real transport, against the devserver.
#include "DevServerFixture.h"

#include "api/DownloadedFile.h"
#include "api/EventStream.h"
#include "api/MultipartForm.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

// The tests run streams, downloads and an upload through the client, then compare what the caller
// was told with what the devserver sent or recorded. A stream's signals fill a StreamLog: its
// opening, its bytes in order of arrival, and its end. The end nests two optionals: the outer one
// is empty until the stream has finished, and the inner one is empty when it finished without an
// error. Waits spin the Qt event loop in real time until the outer one is set. A scripted fault
// replaces the answer to the request that follows it.
struct StreamLog {
    std::optional<StreamOpening> opening;
    QList<QByteArray> chunks;
    std::optional<std::optional<APIError>> end;
    QByteArray joined() const { return chunks.join(); }
};

class Transfers : public DevServerFixture {
protected:
    // The handlers keep a reference to `log`, so it must outlive whatever the stream can still
    // emit. "count=4&interval=100" becomes two query items, and an empty query becomes none
    // because empty parts are skipped.
    EventStream* open(const QString& query, StreamLog& log, int timeoutSeconds = 30) {
        QueryItems items;
        for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
            items.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        }
        EventStream* stream = client->openStream(HTTPMethod::Get, QStringLiteral("/api/dev/events"), items,
                                                 std::nullopt, timeoutSeconds, &context);
        QObject::connect(stream, &EventStream::opened, &context,
                         [&log](const StreamOpening& o) { log.opening = o; });
        QObject::connect(stream, &EventStream::chunk, &context,
                         [&log](const QByteArray& b) { log.chunks.append(b); });
        QObject::connect(stream, &EventStream::finished, &context,
                         [&log](const std::optional<APIError>& e) { log.end = e; });
        return stream;
    }

    StreamLog openAndWait(const QString& query, int timeoutSeconds = 30) {
        StreamLog log;
        open(query, log, timeoutSeconds);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.end.has_value(); }, patience(20'000)));
        return log;
    }

    Result<DownloadedFile, APIError> download(const QueryItems& query) {
        std::optional<Result<DownloadedFile, APIError>> outcome;
        client->download(HTTPMethod::Get, QStringLiteral("/api/dev/download"), query, std::nullopt, &context,
                         [&](auto r) { outcome = std::move(r); });
        return wait(outcome);
    }
};

// Spells out the bytes the devserver sends for one event, the same number serving as id and seq.
// The tests compare byte for byte, so this must follow any change in the server's format.
QByteArray event(int seq) {
    return "id: " + QByteArray::number(seq) + "\ndata: {\"seq\":" + QByteArray::number(seq) +
           ",\"pad\":\"\"}\n\n";
}

} // namespace

TEST_F(Transfers, StreamDeliversPacedEventsAsTheyArrive) {
    const StreamLog log = openAndWait(QStringLiteral("count=4&interval=100"));
    ASSERT_TRUE(log.opening.has_value());
    EXPECT_TRUE(log.opening->isEvents());
    EXPECT_EQ(log.opening->response.status(), 200);
    EXPECT_FALSE(log.end->has_value());
    // Joined before comparing, since the transport may split or merge events into chunks as it
    // likes.
    EXPECT_EQ(log.joined(), event(0) + event(1) + event(2) + event(3));
    // Paced events reach the caller one by one, not as one body at the end.
    EXPECT_GE(log.chunks.size(), 2);
    EXPECT_EQ(log.chunks.first(), event(0));
}

TEST_F(Transfers, PostStreamWithoutBodyIsAccepted) {
    StreamLog log;
    // Connected by hand because open() always sends a GET. The nullopt is the lack of a body, so
    // no content type may be announced below.
    EventStream* stream = client->openStream(HTTPMethod::Post, QStringLiteral("/api/dev/events"),
                                             {{"count", "1"}}, std::nullopt, 30, &context);
    QObject::connect(stream, &EventStream::chunk, &context,
                     [&log](const QByteArray& b) { log.chunks.append(b); });
    QObject::connect(stream, &EventStream::finished, &context,
                     [&log](const std::optional<APIError>& e) { log.end = e; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.end.has_value(); }, patience(20'000)));
    EXPECT_FALSE(log.end->has_value());
    EXPECT_EQ(log.joined(), event(0));
    const auto recorded = server.state().requestsTo("/api/dev/events").back();
    EXPECT_EQ(recorded.method, "POST");
    EXPECT_EQ(recorded.header("content-type"), std::nullopt);
    EXPECT_EQ(recorded.header("origin"), server.baseUrl());
    EXPECT_EQ(recorded.header("accept"), "text/event-stream");
}

TEST_F(Transfers, DroppedStreamEndsWithANetworkError) {
    const QByteArray first = event(0);
    server.state().script("/api/dev/events", Fault::drop("text/event-stream", first.toStdString()));
    const StreamLog dropped = openAndWait(QString());
    ASSERT_TRUE(dropped.opening.has_value());
    // Bytes that arrived before the cut are still delivered; the error comes only with the end.
    EXPECT_EQ(dropped.joined(), first);
    ASSERT_TRUE(dropped.end->has_value());
    EXPECT_TRUE((*dropped.end)->isNetwork());
}

TEST_F(Transfers, StalledStreamTimesOutAfterItsFirstBytes) {
    const QByteArray first = event(0);
    server.state().script("/api/dev/events", Fault::stall("text/event-stream", first.toStdString()));
    // The limit is one real second. The first event does arrive, so what runs out is the silence
    // after it, not the wait for an opening.
    const StreamLog stalled = openAndWait(QString(), 1);
    EXPECT_EQ(stalled.joined(), first);
    ASSERT_TRUE(stalled.end->has_value());
    EXPECT_EQ(
        **stalled.end,
        APIError::network(false, QStringLiteral("Réseau indisponible : la requête n'a pas abouti.")));
}

TEST_F(Transfers, StreamAnsweredWithJSONOrAnError) {
    Fault json;
    json.body = R"({"runId":"r1","status":"done"})";
    server.state().script("/api/dev/events", json);
    const StreamLog answered = openAndWait(QString());
    ASSERT_TRUE(answered.opening.has_value());
    // An answer that is JSON instead of events still counts as an opening: it carries the parsed
    // value, and the stream then ends without an error.
    EXPECT_EQ(answered.opening->json, JSONValue::parse(json.body.c_str()));
    EXPECT_FALSE(answered.end->has_value());

    // A session is needed first, or the check that the lock has ended it would prove nothing.
    signIn();
    server.state().script("/api/dev/events", Fault::locked());
    const StreamLog locked = openAndWait(QString());
    EXPECT_FALSE(locked.opening.has_value());
    EXPECT_EQ((*locked.end)->kind, APIError::Kind::Locked);
    EXPECT_FALSE(client->hasSession());

    server.state().script("/api/dev/events", Fault::notJSON());
    EXPECT_EQ(*openAndWait(QString()).end, APIError::unreadable());
}

TEST_F(Transfers, AbortedStreamSaysNothingMore) {
    StreamLog log;
    EventStream* stream = open(QStringLiteral("count=50&interval=20"), log);
    Call call(stream);
    // A QPointer turns null when its object is destroyed, so the deletion can be observed without
    // owning the stream.
    const QPointer<EventStream> watched(stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.chunks.isEmpty(); }, patience(10'000)));
    call.abort();
    // Counted right after the abort: a chunk already queued but delivered later would raise the
    // number and fail the test.
    const qsizetype seen = log.chunks.size();
    // Gone once the event loop has passed everything queued before the abort.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, patience(20'000)));
    EXPECT_EQ(log.chunks.size(), seen);
    // An abort does not emit finished either, so a caller must not wait for an end after aborting.
    EXPECT_FALSE(log.end.has_value());
}

TEST_F(Transfers, DownloadsCarryTheirNames) {
    struct Case {
        const char* form;
        const char* name;
        std::optional<QString> expected;
    };
    // The second name loses its folders and its leading dot, so "../../.bashrc" arrives as
    // "bashrc". With the form "none" the result is no name at all, not an invented one.
    const Case cases[] = {
        {"extended", "Rapport d'été 🎉.md", QStringLiteral("Rapport d'été 🎉.md")},
        {"extended", "../../.bashrc", QStringLiteral("bashrc")},
        {"plain", "plain.txt", QStringLiteral("plain.txt")},
        {"none", "ignored.txt", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto file =
            download({{"form", QString::fromUtf8(c.form)}, {"name", QString::fromUtf8(c.name)}});
        ASSERT_TRUE(file.ok()) << c.name;
        EXPECT_EQ(file->filename, c.expected) << c.name;
        EXPECT_EQ(file->mime, u"text/markdown");
        EXPECT_EQ(file->data, "# Rapport\n");
    }
}

TEST_F(Transfers, UploadReportsProgressAndTheServerGetsEveryPart) {
    QByteArray payload(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < payload.size(); ++i) {
        // The pattern repeats every 251 bytes, which is no multiple of a power-of-two block, so a
        // lost or swapped block changes the content. For example, byte 36 is 252 % 251 = 1.
        payload[i] = char(i * 7 % 251);
    }
    MultipartForm form(MultipartForm::makeBoundary());
    // The double quotes in the name would end the quoted filename in the part's header. The server
    // is expected to see single quotes in their place.
    ASSERT_TRUE(form.appendFile(QStringLiteral("file"), QStringLiteral("données \"brutes\".bin"),
                                QStringLiteral("application/octet-stream"), payload)
                    .ok());
    ASSERT_TRUE(form.appendField(QStringLiteral("projectId"), QStringLiteral("proj_1")).ok());

    QList<double> fractions;
    std::optional<Result<JSONValue, APIError>> outcome;
    client->uploadWithProgress(
        QStringLiteral("/api/dev/upload"), form, [&](double f) { fractions.append(f); }, &context,
        [&](auto r) { outcome = std::move(r); });
    const auto answer = wait(outcome);
    ASSERT_TRUE(answer.ok()) << answer.error().message.toStdString();

    ASSERT_FALSE(fractions.isEmpty());
    // 1.0 is reported once, as the last value. Anything before it stays at or below 0.99 and never
    // falls, so 0.4, 0.99, 0.99, 1.0 would pass.
    EXPECT_EQ(fractions.last(), 1.0);
    EXPECT_EQ(fractions.count(1.0), 1);
    for (qsizetype i = 0; i + 1 < fractions.size(); ++i) {
        EXPECT_LE(fractions[i], 0.99);
        EXPECT_LE(fractions[i], fractions[i + 1]);
    }

    const auto recorded = server.state().requestsTo("/api/dev/upload");
    ASSERT_EQ(recorded.size(), 1u);
    // The header must carry the form's own boundary, without which the server could not split the
    // parts.
    EXPECT_EQ(recorded[0].header("content-type"), form.contentType().toStdString());
    ASSERT_EQ(recorded[0].parts.size(), 2u);
    for (const devserver::RecordedPart& part : recorded[0].parts) {
        if (part.name == "file") {
            EXPECT_EQ(part.filename, "données 'brutes'.bin");
            EXPECT_EQ(part.contentType, "application/octet-stream");
            // A plain comparison, so that a mismatch does not print 3 MiB of binary data.
            EXPECT_TRUE(part.content == payload.toStdString());
        } else {
            EXPECT_EQ(part.name, "projectId");
            EXPECT_EQ(part.content, "proj_1");
        }
    }
    EXPECT_EQ((*answer)[u"parts"_qs]->arrayValue()->size(), 2);
}
