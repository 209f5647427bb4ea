// The turn engine end to end against the devserver's scripted model, in virtual time: complete
// turns, drops and silences survived by reattaching, POST retries, refusals, gone runs, locked
// sessions, deduplication and cancellation.
#include "DevServerFixture.h"

#include "areas/ChatArea.h"
#include "areas/ChatScript.h"
#include "streaming/GenerationEngine.h"
#include "streaming/GenerationTurn.h"
#include "streaming/MessageAccumulator.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QTimeZone>
#include <QUrlQuery>
#include <limits>

using namespace std::chrono_literals;

namespace parlane::test {
namespace {

using Update = GenerationUpdate;

// Two kinds of time meet here: exchanges with the devserver run in real time through qWaitFor,
// while the engine's timers sit on `clock` and fire only when a test advances it. Turns report by
// signal, and track() collects the reports in `updates` in the order they come; the helpers below
// read that one list.
class GenerationEngineE2ETest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        server.chat().setPace(0ms);
        engine = makeEngine(*client);
    }
    // `turns` is the context object of both connections made by track(), so destroying it first
    // ensures that nothing is appended to `updates` while the base fixture tears down.
    void TearDown() override {
        turns.reset();
        DevServerFixture::TearDown();
    }

    // Connectivity is read from `online` whenever the engine asks, so a test can switch it under a
    // running turn. The constant 0 of the last lambda takes the jitter out, which lets tests check
    // back-offs to the millisecond.
    std::unique_ptr<GenerationEngine> makeEngine(APIClient& api) {
        return std::make_unique<GenerationEngine>(
            api, GenerationTiming{}, [this] { return online; }, clock, [] { return 0; });
    }

    // Connects once the engine has already returned the turn, so an update emitted inside start()
    // or follow() would be missed. Tests that expect Sending or Reconnecting as the first update
    // rely on the turn reporting later.
    GenerationTurn* track(GenerationTurn* turn) {
        QObject::connect(turn, &GenerationTurn::update, turns.get(),
                         [this](const Update& update) { updates.append(update); });
        QObject::connect(turn, &GenerationTurn::stopped, turns.get(), [this] { stopped = true; });
        return turn;
    }
    // The default argument is evaluated on each call, so two plain sends carry different ids;
    // passing one id twice is how a repeated message is simulated.
    GenerationTurn* send(const QString& requestId = GenerationEngine::requestId()) {
        JSONValue::Object body;
        body.insert(QStringLiteral("message"), QStringLiteral("Bonjour"));
        return track(engine->start(TurnEndpoint::Send, body, requestId, turns.get()));
    }

    // Looks at the last update only. An Ended left by an earlier turn would satisfy it at once,
    // hence the updates.clear() before a further turn in the same test.
    bool isEnded() const { return !updates.isEmpty() && updates.last().is<Update::Ended>(); }
    // Runs the event loop without moving `clock`: a turn sitting in a back-off stays there until
    // the real-time limit passes.
    bool waitEnded() {
        return QTest::qWaitFor([this] { return isEnded(); }, patience(20'000));
    }
    // Gives a default GenerationEnd when no end has come, so it means something only after
    // waitEnded() succeeded.
    GenerationEnd end() const {
        return isEnded() ? updates.last().as<Update::Ended>()->end : GenerationEnd();
    }
    qsizetype count(const Update& kind) const { return updates.count(kind); }
    qsizetype eventCount() const {
        return std::count_if(updates.cbegin(), updates.cend(),
                             [](const Update& u) { return u.is<Update::Event>(); });
    }
    // An early end also satisfies the wait, so a turn that dies too soon shows up in the test's
    // next checks instead of using up the whole time limit.
    bool waitEvents(qsizetype atLeast) {
        return QTest::qWaitFor([&] { return eventCount() >= atLeast || isEnded(); }, patience(20'000));
    }
    // Waits until the turn is in a back-off (no request in flight, no stream open: its one timer is
    // the wait), then moves time on by `step`.
    bool runNextWait(std::chrono::milliseconds step) {
        // The timer count alone would not do, since an open stream has its watchdog on the same
        // clock; the last phase tells the two apart. `updates` must not be empty once a timer is
        // pending, because last() needs an element.
        const auto waiting = [this] {
            return clock.pendingCount() == 1 &&
                   updates.last() == Update::phase(GenerationPhase::Reconnecting);
        };
        // A turn that ended has no wait left to run: the result is false and the clock is not
        // touched.
        if (!QTest::qWaitFor([&] { return waiting() || isEnded(); }, patience(20'000)) || isEnded()) {
            return false;
        }
        clock.advance(step);
        return true;
    }

    // The events folded as the chat screen folds them.
    MessageAccumulator accumulate() const {
        // The constant id and the epoch timestamp make the fold depend on the events alone, so
        // accumulators of two separate turns can be compared with ==.
        MessageAccumulator accumulator(QStringLiteral("c"));
        for (const Update& update : updates) {
            if (const auto* event = update.as<Update::Event>()) {
                accumulator.apply(event->event, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
            }
        }
        return accumulator;
    }
    QString fixtureText(const char* script) const {
        return QString::fromStdString(devserver::ChatScript::answerText(script));
    }
    // The re-attachments the client made, never a request Qt sent again after a cut stream.
    std::vector<QUrlQuery> reattachQueries() const {
        std::vector<QUrlQuery> queries;
        for (const HTTPRequest& request : recording.sentTo("/api/chat/stream")) {
            queries.emplace_back(request.url);
        }
        return queries;
    }

    // Members are destroyed in reverse order, so the engine goes before the clock and the `online`
    // flag that it uses.
    ManualClock clock;
    bool online = true;
    std::unique_ptr<GenerationEngine> engine;
    std::unique_ptr<QObject> turns = std::make_unique<QObject>();
    QList<Update> updates;
    bool stopped = false;
};

TEST_F(GenerationEngineE2ETest, CompletesEveryScriptedTurn) {
    struct Row {
        const char* script;
        MessageStatus::Kind status;
    };
    for (const Row& row :
         {Row{"answer", MessageStatus::Kind::Complete}, Row{"tools", MessageStatus::Kind::Complete},
          Row{"trouble", MessageStatus::Kind::Incomplete}}) {
        updates.clear();
        server.chat().setScript(row.script);
        const QString requestId = GenerationEngine::requestId();
        send(requestId);
        ASSERT_TRUE(waitEnded()) << row.script;
        // The first two updates are fixed, Sending then Streaming, so events start at index 2; a
        // later test reads the run event from there.
        EXPECT_EQ(updates.first(), Update::phase(GenerationPhase::Sending));
        EXPECT_EQ(updates[1], Update::phase(GenerationPhase::Streaming));
        EXPECT_EQ(end(), GenerationEnd(GenerationEnd::Completed{})) << row.script;
        EXPECT_EQ(count(Update::phase(GenerationPhase::Reconnecting)), 0);
        const std::optional<Message> message = accumulate().message();
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->status, row.status) << row.script;
        // Complete answers are checked by their ending, which allows text ahead of it; the
        // incomplete one must match whole, on its visible text.
        if (row.status == MessageStatus::Kind::Complete) {
            EXPECT_TRUE(message->text.endsWith(fixtureText(row.script))) << row.script;
        } else {
            EXPECT_EQ(message->visibleText(), fixtureText(row.script));
        }
        // The server's record still holds the posts of the earlier rows, so only the last one
        // belongs to this row.
        const auto posts = server.state().requestsTo("/api/chat");
        EXPECT_NE(posts.back().body.find("\"clientRequestId\":\"" + requestId.toStdString() + "\""),
                  std::string::npos);
    }
}

TEST_F(GenerationEngineE2ETest, DropMidAnswerReattachesFromTheLastIndexWithoutLossOrDuplicate) {
    // Events are numbered from 0: twenty received means 19 was the last, and the client must ask
    // for what comes after 19.
    server.chat().dropAfter(20);
    send();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::Completed{}));
    const auto queries = reattachQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].queryItemValue(QStringLiteral("run")), u"run-1");
    EXPECT_EQ(queries[0].queryItemValue(QStringLiteral("after")), u"19");
    const qsizetype lost = updates.indexOf(Update::phase(GenerationPhase::Reconnecting));
    ASSERT_GT(lost, 0);
    // The clock is never advanced in this test, so the first reattachment has to go out without
    // any back-off.
    EXPECT_EQ(updates[lost + 1], Update::phase(GenerationPhase::Streaming));
    const std::optional<Message> message = accumulate().message();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, fixtureText("answer"));
    // The count catches what the text might hide: a replayed event would raise it, a skipped one
    // would lower it.
    EXPECT_EQ(eventCount(), qsizetype(server.chat().runEvents("run-1").size()) - 1); // all but `end`
}

TEST_F(GenerationEngineE2ETest, SilentStreamIsAbandonedByTheWatchdogAndReattached) {
    server.chat().holdAfter(10); // silent after ten events, until released
    send();
    // The ten events must be in before the clock moves, so that the silence is measured from the
    // last of them.
    ASSERT_TRUE(waitEvents(10));
    // 45 s of silence is not yet too long; the next look, 5 s later, gives up.
    clock.advance(45s);
    EXPECT_TRUE(reattachQueries().empty());
    clock.advance(5s);
    // Released only after the watchdog gave up; any earlier, the first stream would simply have
    // gone on and nothing would need reattaching.
    server.chat().release();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::Completed{}));
    const auto queries = reattachQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].queryItemValue(QStringLiteral("after")), u"9");
    EXPECT_EQ(accumulate().message()->text, fixtureText("answer"));
}

TEST_F(GenerationEngineE2ETest, OfflinePostIsNotSentAfterTheFourthAttempt) {
    // Starting a server and stopping it yields a well-formed local address on which nothing
    // listens any more, so connections fail quickly.
    devserver::DevServer closed;
    ASSERT_TRUE(closed.start());
    const std::string closedURL = closed.baseUrl();
    closed.stop();
    APIClient unreachable(*ServerConfiguration::fromText(QString::fromStdString(closedURL)), *transport,
                          store, APIClient::defaultUserAgent());
    engine = makeEngine(unreachable);
    online = false;
    send();
    // Each wait doubles the one before: 800, 1600, 3200, then 6400 ms.
    for (const auto backoff : {800ms, 1600ms, 3200ms, 6400ms}) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return clock.pendingCount() == 1; }, patience(20'000)));
        // Stops 1 ms short to show that the timer is still pending, then lets the last millisecond
        // fire it. A wait that was too short would already have left the clock empty.
        clock.advance(backoff - 1ms);
        ASSERT_EQ(clock.pendingCount(), 1) << backoff.count();
        clock.advance(1ms);
    }
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(count(Update::phase(GenerationPhase::Reconnecting)), 4);
    // One Sending, four Reconnecting and one Ended make six: retries do not announce Sending
    // again.
    EXPECT_EQ(updates.size(), 6);
    // end() returns a copy, so it is kept in a local for as long as the pointer from as<>() is
    // used.
    const GenerationEnd ended = end();
    const auto* notSent = ended.as<GenerationEnd::NotSent>();
    ASSERT_NE(notSent, nullptr);
    EXPECT_EQ(
        notSent->error,
        APIError::network(true, QStringLiteral("Hors ligne : le message n'a pas été envoyé.")));
    turns.reset(); // before `unreachable` goes
}

TEST_F(GenerationEngineE2ETest, RepeatedRequestIdIsDeduplicated) {
    const QString requestId = GenerationEngine::requestId();
    send(requestId);
    ASSERT_TRUE(waitEnded());
    updates.clear();
    send(requestId);
    ASSERT_TRUE(waitEnded());
    // The whole list is compared, which also proves that no Streaming phase and no event came from
    // the second send.
    EXPECT_EQ(updates, (QList<Update>{Update::phase(GenerationPhase::Sending),
                                      Update::ended(GenerationEnd::Deduplicated{QStringLiteral("conv_1")})}));
}

TEST_F(GenerationEngineE2ETest, EndStatesOfRefusalsGoneRunsAndLockedSessions) {
    using devserver::Fault;
    // The stream delivers an event but never names a run, so when it closes there is nothing to
    // reattach to and the turn ends RunGone.
    devserver::Fault eventsWithoutRun;
    eventsWithoutRun.contentType = "text/event-stream";
    eventsWithoutRun.body = "id: 0\nevent: text\ndata: {\"delta\":\"x\"}\n\n";
    Fault notDeduplicated;
    // "true" is a string here, not a boolean: the answer must not pass for a deduplication and is
    // refused as unexpected.
    notDeduplicated.body = R"({"deduplicated":"true","conversationId":"c"})";
    Fault jsonAnswer;
    jsonAnswer.body = "{}";
    APIError unexpected = APIError::decoding(QStringLiteral("Réponse inattendue du serveur."));
    unexpected.code.reset();
    // `follow` chooses between reattaching to a run and posting a message; `streams` tells whether
    // the scripted answer gets as far as the Streaming phase.
    struct Row {
        const char* name;
        std::string path;
        Fault fault;
        bool follow;
        bool streams;
        std::function<bool(const GenerationEnd&)> expected;
    };
    const auto is = [](GenerationEnd wanted) {
        return [wanted](const GenerationEnd& got) { return got == wanted; };
    };
    // Compares the status only, leaving message and request id free, whereas `is` demands equality
    // of the whole end.
    const auto refusedWith = [](qint64 status) {
        return [status](const GenerationEnd& got) {
            const auto* refused = got.as<GenerationEnd::Refused>();
            return refused && refused->error.status() == status;
        };
    };
    const Row rows[] = {
        {"POST refused", "/api/chat", Fault::serverError(500, "req-1"), false, false, refusedWith(500)},
        {"POST rate limited", "/api/chat", Fault::rateLimited("3"), false, false, refusedWith(429)},
        {"POST locked", "/api/chat", Fault::locked(), false, false, is(GenerationEnd::SessionEnded{})},
        {"POST JSON not dedup", "/api/chat", notDeduplicated, false, false,
         is(GenerationEnd::Refused{unexpected})},
        {"POST stream without run", "/api/chat", eventsWithoutRun, false, true, is(GenerationEnd::RunGone{})},
        {"reattach JSON", "/api/chat/stream", jsonAnswer, true, false, is(GenerationEnd::RunGone{})},
        {"reattach 404", "/api/chat/stream", Fault::serverError(404, "r"), true, false,
         is(GenerationEnd::RunGone{})},
        {"reattach 410", "/api/chat/stream", Fault::serverError(410, "r"), true, false,
         is(GenerationEnd::RunGone{})},
        {"reattach locked", "/api/chat/stream", Fault::locked(), true, false,
         is(GenerationEnd::SessionEnded{})},
        {"reattach reauth", "/api/chat/stream", Fault::reauthRequired(), true, false, refusedWith(403)},
    };
    // The clock never moves in this loop, so each of these answers must end the turn at once; one
    // that led to a back-off would time out in waitEnded().
    for (const Row& row : rows) {
        // Signs in again for each row, so that a session locked by one row cannot decide the
        // outcome of the next.
        signIn();
        updates.clear();
        server.state().script(row.path, row.fault);
        if (row.follow) {
            track(engine->follow(QStringLiteral("run-x"), 4, turns.get()));
        } else {
            send();
        }
        ASSERT_TRUE(waitEnded()) << row.name;
        EXPECT_TRUE(row.expected(end())) << row.name;
        EXPECT_EQ(clock.pendingCount(), 0) << row.name;
        EXPECT_EQ(count(Update::phase(GenerationPhase::Streaming)), row.streams ? 1 : 0) << row.name;
    }
}

TEST_F(GenerationEngineE2ETest, FollowingGoneOrExpiredRunsEndsRunGone) {
    track(engine->follow(QStringLiteral("no-such-run"), -1, turns.get()));
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(updates.first(), Update::phase(GenerationPhase::Reconnecting));
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::RunGone{}));

    updates.clear();
    send();
    ASSERT_TRUE(waitEnded());
    const MessageAccumulator whole = accumulate();
    // Index 2 follows Sending and Streaming: the run event is the first one the stream delivers.
    const auto* run = updates[2].as<Update::Event>()->event.as<ChatEvent::Run>();
    ASSERT_NE(run, nullptr);
    const QString runId = run->runId;
    // Following a finished run from −1 replays it whole; once it expired, it is gone.
    updates.clear();
    track(engine->follow(runId, -1, turns.get()));
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::Completed{}));
    EXPECT_EQ(accumulate(), whole);
    server.chat().expireRuns();
    updates.clear();
    // The same run replayed fully a moment ago, so only the expiry can explain the different end.
    track(engine->follow(runId, 3, turns.get()));
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::RunGone{}));
}

TEST_F(GenerationEngineE2ETest, PersistentReattachRefusalEndsRefusedAfterThreeTries) {
    server.chat().dropAfter(5);
    // Exactly three refusals are scripted, one for each try the turn is allowed; a fourth try
    // would reach the real run.
    server.state().script("/api/chat/stream", devserver::Fault::serverError(500, "req"), 3);
    send();
    // The first reattachment goes out at once, the second after 2 s and the third after 4 s, whose
    // refusal ends the turn.
    EXPECT_TRUE(runNextWait(2s));
    EXPECT_TRUE(runNextWait(4s));
    ASSERT_TRUE(waitEnded());
    const GenerationEnd ended = end();
    const auto* refused = ended.as<GenerationEnd::Refused>();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->error.status(), 500);
    EXPECT_EQ(reattachQueries().size(), 3u);
}

TEST_F(GenerationEngineE2ETest, ReattachBacksOffWaitsWhileOfflineAndWarnsOnce) {
    devserver::DevServer closed;
    ASSERT_TRUE(closed.start());
    const std::string closedURL = closed.baseUrl();
    closed.stop();
    APIClient unreachable(*ServerConfiguration::fromText(QString::fromStdString(closedURL)), *transport,
                          store, APIClient::defaultUserAgent());
    engine = makeEngine(unreachable);
    track(engine->follow(QStringLiteral("run-1"), -1, turns.get()));
    const Update reconnecting = Update::phase(GenerationPhase::Reconnecting);
    // The first wait is 2 s to the millisecond (no jitter here).
    ASSERT_TRUE(QTest::qWaitFor([this] { return clock.pendingCount() == 1; }, patience(20'000)));
    clock.advance(1999ms);
    // Each failed try leaves two Reconnecting updates, one when it starts and one when its
    // back-off begins. Here that makes 2; the next try brings the third.
    EXPECT_EQ(count(reconnecting), 2);
    clock.advance(1ms);
    EXPECT_EQ(count(reconnecting), 3);
    // Offline: no request, a look every second.
    ASSERT_TRUE(QTest::qWaitFor([this] { return clock.pendingCount() == 1; }, patience(20'000)));
    online = false;
    // The first step finishes the 4 s back-off while offline, the second covers ten of the
    // one-second looks. The count stays at 4 because no try starts.
    clock.advance(4s);
    clock.advance(10s);
    EXPECT_EQ(count(reconnecting), 4);
    online = true;
    clock.advance(1s);
    EXPECT_EQ(count(reconnecting), 5);
    // Eleven more failed requests make thirteen: the warning comes once, before the next back-off.
    for (int i = 0; i < 14; ++i) {
        // The fourteen waits follow failures 3 to 16, so the turn goes three failures past the
        // thirteenth and a repeated warning would be counted.
        ASSERT_TRUE(runNextWait(16s)) << i;
    }
    const Update warning = Update::Warning{QStringLiteral(
        "Connexion perdue. La réponse continue sur le serveur ; elle s'affichera au retour du réseau.")};
    ASSERT_EQ(count(warning), 1);
    // Indexes 0 to 24 hold thirteen tries and the twelve back-offs between them, which puts the
    // warning at 25, just ahead of the thirteenth back-off.
    EXPECT_EQ(updates.indexOf(warning), 1 + 2 * 12);
    turns.reset();
}

// A server that never ends its block would grow the parser without bound: past the cap the stream
// is dropped like a lost connection, and the announced run is reattached (here: it is gone).
TEST_F(GenerationEngineE2ETest, EndlessBlockIsDroppedAndTheRunReattached) {
    // This block is complete, so the client knows the run and index 0 before the oversized data
    // begins; without it there would be nothing to reattach.
    const std::string runBlock = "id: 0\nevent: run\ndata: {\"runId\":\"run-endless\"}\n\n";
    server.state().script(
        "/api/chat",
        devserver::Fault::stall("text/event-stream", runBlock + "data: " + std::string(9 << 20, 'x')));
    send();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::RunGone{}));
    const auto queries = reattachQueries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].queryItemValue(QStringLiteral("run")), u"run-endless");
    // The block that was cut off has no effect on the index: the client still asks for what
    // follows 0.
    EXPECT_EQ(queries[0].queryItemValue(QStringLiteral("after")), u"0");
}

// A complete block past the cap is dropped too. Met again on a reattach, where the server replays
// the same block after the same index, it ends the turn instead of reattaching for ever.
TEST_F(GenerationEngineE2ETest, ABlockPastTheCapOnAReattachEndsTheTurn) {
    const std::string runBlock = "id: 0\nevent: run\ndata: {\"runId\":\"run-oversized\"}\n\n";
    // The closing blank line makes this a finished block with id 1, yet it is dropped, so the
    // index stays at 0 and the replay meets it again.
    const std::string oversized = "id: 1\ndata: " + std::string(9 << 20, 'x') + "\n\n";
    devserver::Fault first;
    first.contentType = "text/event-stream";
    first.body = runBlock + oversized;
    server.state().script("/api/chat", first);
    // Copies the content type along with the rest; only the body changes, to the oversized block
    // without the run event.
    devserver::Fault replay = first;
    replay.body = oversized;
    server.state().script("/api/chat/stream", replay);
    send();
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(end(), GenerationEnd(GenerationEnd::RunGone{}));
    // A single reattachment shows that the second encounter ended the turn.
    ASSERT_EQ(reattachQueries().size(), 1u);
    EXPECT_EQ(reattachQueries()[0].queryItemValue(QStringLiteral("after")), u"0");
}

TEST_F(GenerationEngineE2ETest, CancellingEmitsNothingAfterIt) {
    server.chat().holdAfter(5);
    GenerationTurn* turn = send();
    ASSERT_TRUE(waitEvents(5));
    turn->cancel();
    // Taken after cancel() returned, so the comparison below covers only what might arrive later.
    const qsizetype seen = updates.size();
    // Far beyond the 50 s at which the watchdog gives up, so a timer that survived the
    // cancellation would fire here.
    clock.advance(120s);
    server.chat().release();
    // Once the client is done with every exchange, nothing of the turn can come any more.
    ASSERT_TRUE(recording.waitIdle());
    EXPECT_EQ(updates.size(), seen);
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(turn->isRunning());
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(GenerationEngineE2ETest, PayloadThatCannotBeWrittenIsRefusedWithoutSendingAnything) {
    JSONValue::Object body;
    body.insert(QStringLiteral("message"), QStringLiteral("Bonjour"));
    // JSON has no notation for NaN, so the body cannot be serialized and the turn must end before
    // any request is made.
    body.insert(QStringLiteral("temperature"), std::numeric_limits<double>::quiet_NaN());
    track(engine->start(TurnEndpoint::Send, body, GenerationEngine::requestId(), turns.get()));
    ASSERT_TRUE(waitEnded());
    const GenerationEnd::Refused* refused = end().as<GenerationEnd::Refused>();
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(server.state().requestsTo("/api/chat").empty());
}

} // namespace
} // namespace parlane::test
