// The deep-research calls against the devserver: what goes on the wire (ids as one escaped path
// segment, query values fully encoded), how the answers read, and the run stream with its replays.
#include "EndpointFixture.h"

#include "api/EventStream.h"
#include "api/ResearchEndpoints.h"
#include "areas/ResearchArea.h"
#include "areas/ResearchScript.h"
#include "streaming/SSEParser.h"
#include "support/TestSupport.h"

using devserver::Fault;
using devserver::ResearchArea;

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

class ResearchEndpointsTest : public EndpointFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first because the options below are set on its devserver.
        EndpointFixture::SetUp();
        devserver::ResearchOptions fast;
        // With no pace, runs stay quick to read: the one streamed below has at least 220 frames.
        fast.pace = std::chrono::milliseconds(0);
        server.research().setOptions(fast);
    }

    // Every frame of `stream` until it ends.
    QList<SSEEvent> frames(EventStream* stream) {
        QList<SSEEvent> received;
        // One parser serves the whole stream because chunk borders need not match frame borders: a
        // chunk may hold several frames or only part of one, and the rest comes with a later
        // chunk.
        SSEParser parser;
        bool finished = false;
        // Both connections are made before the wait, which runs the event loop, so nothing the
        // network delivers during the wait is missed.
        QObject::connect(stream, &EventStream::chunk, &context,
                         [&](const QByteArray& bytes) { received += parser.feed(bytes); });
        QObject::connect(stream, &EventStream::finished, &context, [&] { finished = true; });
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. On a timeout the test is marked failed and the frames received so far are still
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
        return received;
    }
};

} // namespace

TEST_F(ResearchEndpointsTest, RequestsOnTheWire) {
    // What goes out matters here, not how the devserver answers.
    const auto sent = [this](auto call) {
        // Emptying the log first means that lastRequest() cannot pick up a request left by the
        // previous call.
        server.state().clearRequests();
        call();
        return lastRequest();
    };
    // The results are thrown away because several ids here are made up and only the recorded
    // request counts.
    EXPECT_EQ(sent([&] { (void)run<QList<ResearchRun>>(ResearchEndpoints::runs); }),
              (WireRequest{"GET", "/api/research", "", ""}));
    EXPECT_EQ(sent([&] { (void)run<ResearchRun>(ResearchEndpoints::run, u"rs_seed_complete"_s); }),
              (WireRequest{"GET", "/api/research/rs_seed_complete", "", ""}));
    // The slash must become %2F, or the id would span two path segments. The plus and the space
    // become %2B and %20. The DELETE carries an empty JSON object as its body.
    EXPECT_EQ(sent([&] { (void)run<void>(ResearchEndpoints::deleteRun, u"a/b+c d"_s); }),
              (WireRequest{"DELETE", "/api/research/a%2Fb%2Bc%20d", "", "{}"}));
    // An export uses the same path as opening a run; only the format query sets it apart.
    EXPECT_EQ(sent([&] { (void)run<DownloadedFile>(ResearchEndpoints::exportRun, u"x/y"_s, u"md+x y"_s); }),
              (WireRequest{"GET", "/api/research/x%2Fy", "format=md%2Bx%20y", ""}));
    EXPECT_EQ(sent([&] { frames(ResearchEndpoints::resume(*client, u"rs 1"_s, &context)); }),
              (WireRequest{"POST", "/api/research/rs%201/resume", "", ""}));
    // Attaching goes through the chat stream route, not the research one. The plus is sent as %2B
    // because a bare plus in a query is often read as a space.
    EXPECT_EQ(sent([&] { frames(ResearchEndpoints::attach(*client, u"run+1 /x"_s, -1, &context)); }),
              (WireRequest{"GET", "/api/chat/stream", "after=-1&run=run%2B1%20%2Fx", ""}));
    // No request is sent here: the body is compared as text, so the order of its keys matters too.
    EXPECT_EQ(ResearchEndpoints::startBody(u"Pourquoi ?"_s, u"or:a/b"_s, ResearchDepth::quick),
              R"({"depth":"quick","modelId":"or:a/b","question":"Pourquoi ?"})");
}

TEST_F(ResearchEndpointsTest, IdsThatCannotBeASegmentAreRefusedBeforeSending) {
    // An empty id would leave the bare collection path. Dots are not changed by percent-encoding,
    // and URL normalisation resolves them: "/api/research/.." would become "/api/".
    for (const QString& id : {QString(), u"."_s, u".."_s}) {
        EXPECT_FALSE(ResearchEndpoints::runRequest(id).ok());
        EXPECT_FALSE(run<ResearchRun>(ResearchEndpoints::run, id).ok());
        EXPECT_FALSE(run<void>(ResearchEndpoints::deleteRun, id).ok());
        // A refused stream must still emit finished, and only after it has been returned, because
        // frames() connects to it afterwards and waits for that signal.
        EXPECT_FALSE(frames(ResearchEndpoints::resume(*client, id, &context)).size());
    }
    // A single check after the loop covers the three ids and every call made with them.
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(ResearchEndpointsTest, AnOpenedRunCarriesItsLiveIdAndAnUnreadableOneFails) {
    const Result<ResearchRun, APIError> complete =
        run<ResearchRun>(ResearchEndpoints::run, u"rs_seed_complete"_s);
    ASSERT_TRUE(complete.ok());
    EXPECT_EQ(complete->status, u"complete");
    EXPECT_EQ(complete->steps, (QStringList{"plan", "discovery", "extraction", "synthesis"}));
    EXPECT_EQ(complete->sources.size(), 5);
    // 0.1875 is 3/16, which a double holds exactly, so plain equality is enough.
    EXPECT_EQ(complete->costUsd, 0.1875);
    EXPECT_EQ(complete->live, std::nullopt);

    // Both places carry a live id: the one beside "run" must win over the one inside it.
    server.state().script("/api/research/rs_x",
                          Fault::json(R"({"run":{"id":"rs_x","live":"own"},"live":"answer"})"));
    EXPECT_EQ(run<ResearchRun>(ResearchEndpoints::run, u"rs_x"_s)->live, u"answer");
    // Without "run" there is nothing to open, so the call fails even though "live" is readable.
    server.state().script("/api/research/rs_x", Fault::json(R"({"live":"answer"})"));
    const Result<ResearchRun, APIError> none = run<ResearchRun>(ResearchEndpoints::run, u"rs_x"_s);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, u"Réponse inattendue du serveur.");

    const Result<QList<ResearchRun>, APIError> runs = run<QList<ResearchRun>>(ResearchEndpoints::runs);
    ASSERT_TRUE(runs.ok());
    EXPECT_EQ(runs->size(), 5);
    // The list is read entry by entry: a numeric id and a bare string are dropped, which leaves
    // rs_ok.
    server.state().script("/api/research", Fault::json(R"({"runs":[{"id":1},{"id":"rs_ok"},"x"]})"));
    EXPECT_EQ(run<QList<ResearchRun>>(ResearchEndpoints::runs)->size(), 1);
    // An object where the list should be gives an empty list, not an error, unlike the single run
    // above.
    server.state().script("/api/research", Fault::json(R"({"runs":{}})"));
    EXPECT_TRUE(run<QList<ResearchRun>>(ResearchEndpoints::runs)->isEmpty());
}

TEST_F(ResearchEndpointsTest, ARunStreamsFromIdOneAndReplaysAfterAnId) {
    const QList<SSEEvent> all = frames(
        ResearchEndpoints::start(*client, u"Question ?"_s, u"gpt-4.1"_s, ResearchDepth::standard, &context));
    ASSERT_GE(all.size(), 220);
    EXPECT_EQ(all.first().event, u"run");
    EXPECT_EQ(all.first().index, 1);
    EXPECT_EQ(all[1].event, u"start");
    EXPECT_EQ(all.last().event, u"end");
    // Ids start at 1, so the last id equals the number of frames when none is missing or repeated.
    EXPECT_EQ(all.last().index, all.size());
    qsizetype texts = 0;
    for (const SSEEvent& frame : all) {
        texts += frame.event == u"text" ? 1 : 0;
    }
    EXPECT_EQ(texts, 200);

    const QString runId = QString::fromStdString(server.research().lastRunId().value_or(""));
    // Ids up to the given one are skipped. With 220 frames, after=218 leaves 219 and 220, "done"
    // and "end".
    const QList<SSEEvent> later = frames(ResearchEndpoints::attach(*client, runId, all.size() - 2, &context));
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(later[0].event, u"done");
    EXPECT_EQ(later[0].index, all.size() - 1);

    // Resuming makes a new run of the same research.
    const QString researchId = QString::fromStdString(server.research().lastResearchId().value_or(""));
    const QList<SSEEvent> resumed = frames(ResearchEndpoints::resume(*client, researchId, &context));
    ASSERT_GE(resumed.size(), 2);
    // The first frame is the "run" frame, so different data here shows that resuming did not
    // replay the earlier run.
    EXPECT_NE(resumed[0].data, all[0].data);
    EXPECT_TRUE(resumed[1].data.contains(u"\"resumed\":true"_s));
}

TEST_F(ResearchEndpointsTest, ExportsAndDeletions) {
    const Result<DownloadedFile, APIError> markdown =
        run<DownloadedFile>(ResearchEndpoints::exportRun, u"rs_seed_complete"_s, u"md"_s);
    ASSERT_TRUE(markdown.ok());
    EXPECT_EQ(markdown->filename, u"recherche-rs_seed_complete.md");
    EXPECT_EQ(contents(*markdown), QByteArray::fromStdString(devserver::ResearchScript::report()));
    // When the server names no file, the client reports no name instead of making one up.
    server.research().setExportName(ResearchArea::ExportName::unnamed);
    EXPECT_EQ(run<DownloadedFile>(ResearchEndpoints::exportRun, u"rs_seed_complete"_s, u"json"_s)->filename,
              std::nullopt);

    EXPECT_TRUE(run<void>(ResearchEndpoints::deleteRun, u"rs_seed_error"_s).ok());
    // The second deletion shows that the first took effect, and that a missing run reaches the
    // caller as a 404 rather than as success.
    const Result<void, APIError> again = run<void>(ResearchEndpoints::deleteRun, u"rs_seed_error"_s);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().httpStatus, 404);
}

} // namespace parlane::test
