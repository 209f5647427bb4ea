// The sync client end to end against the devserver's change log, in virtual time: catching up with
// the feed, following the event stream (hello below the cursor, changes, resync), drops and silences
// survived with a jittered back-off, failing openings backing off, offline waits and locked endings.
#include "DevServerFixture.h"

#include "cache/SyncClient.h"
#include "cache/SyncStream.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QUrlQuery>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Each test fills the devserver's change feed or scripts faults for its event path, then follows
// the stream with a client whose clock, jitter and online state the fixture holds. Everything the
// stream reports lands in one list, in order, and the waits and merged() read that list. Two kinds
// of time run side by side: network traffic is awaited in real time by spinning the Qt event loop,
// while the client's timers move only when a test advances the manual clock. So a test first waits
// for the network event, then advances the clock to fire the timer that event armed.
SyncChange change(qint64 seq, const char* entity, const char* id = nullptr,
                  SyncChange::Operation op = SyncChange::Operation::upsert) {
    SyncChange made;
    made.seq = seq;
    made.entity = QString::fromLatin1(entity);
    if (id != nullptr) {
        made.entityId = QString::fromLatin1(id);
    }
    made.op = op;
    return made;
}

class SyncClientE2ETest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        // The online state and the jitter are passed as callbacks that read the fixture's fields
        // when called, so a test can change either one while a stream is running.
        sync = std::make_unique<SyncClient>(
            *client, SyncTiming{}, [this] { return online; }, clock, [this] { return jitter; });
    }
    void TearDown() override {
        // The owner goes first: it is the context of the connections made in follow(), so no late
        // update can reach the fixture's list afterwards. The sync client was built on the base
        // fixture's client, so it goes before the base teardown.
        owner.reset();
        sync.reset();
        DevServerFixture::TearDown();
    }

    devserver::ChangeFeed& feed() { return server.state().changes(); }

    // Starts a stream whose cursor is `after` and logs its updates and its end. The handlers are
    // connected once events() has returned, so the log holds only what the stream emits from then
    // on.
    SyncStream* follow(qint64 after) {
        SyncStream* stream = sync->events(after, owner.get());
        QObject::connect(stream, &SyncStream::update, owner.get(),
                         [this](const SyncUpdate& update) { updates.append(update); });
        QObject::connect(stream, &SyncStream::finished, owner.get(), [this] { finished = true; });
        return stream;
    }

    bool waitUntil(const std::function<bool()>& condition) {
        // The limit is real time, since the answers come over real sockets. The manual clock
        // stands still during the wait, so no back-off or silence limit can expire here.
        return QTest::qWaitFor(condition, patience(20'000));
    }
    qsizetype count(const SyncUpdate& update) const { return updates.count(update); }
    // Updates compare by value, so connected(0) and connected(1) are counted apart. The test is
    // "at least" because several updates may arrive between two checks.
    bool waitCount(const SyncUpdate& update, qsizetype atLeast) {
        return waitUntil([&] { return count(update) >= atLeast; });
    }
    // Every invalidation received so far, merged.
    SyncInvalidation merged() const {
        SyncInvalidation all;
        for (const SyncUpdate& update : updates) {
            if (const auto* invalidate = update.as<SyncUpdate::Invalidate>()) {
                all.merge(invalidate->invalidation);
            }
        }
        return all;
    }
    // Only invalidations count: a Connected that already names this head does not end the wait.
    // The changes up to it must have been reported, or everything marked stale.
    bool waitHead(qint64 head) {
        return waitUntil([&] { return merged().head >= head; });
    }
    // The "after" of every opening the client made. The client opens inside the timer's call, so
    // this is exact as soon as the clock has moved; and it counts openings the client meant, never a
    // request Qt sent again after the server cut a connection.
    QStringList openings() {
        QStringList afters;
        for (const HTTPRequest& request : recording.sentTo("/api/events")) {
            afters << QUrlQuery(request.url).queryItemValue(QStringLiteral("after"));
        }
        return afters;
    }
    // Waits for the next reconnection wait (a Disconnected not yet looked at; the wait is then the
    // stream's only timer), then checks it lasts exactly `wait`: nothing is opened a millisecond
    // before, the next opening follows at once.
    void expectWait(std::chrono::milliseconds wait) {
        // The clock must not have moved since the loss, or less than `wait` would be left on the
        // timer. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(waitUntil([&] {
            return count(SyncUpdate::disconnected()) > seenDisconnects && clock.pendingCount() == 1;
        })) << wait.count();
        // Takes in all the losses seen so far, so the next call needs a new one.
        seenDisconnects = count(SyncUpdate::disconnected());
        const qsizetype opened = openings().size();
        // For a wait of 1137 ms the clock moves 1136 ms and nothing may open, then 1 ms more and
        // exactly one opening must be recorded.
        clock.advance(wait - 1ms);
        ASSERT_EQ(openings().size(), opened) << wait.count();
        clock.advance(1ms);
        ASSERT_EQ(openings().size(), opened + 1) << wait.count();
    }

    ManualClock clock;
    bool online = true;
    // Milliseconds added to a reconnection wait: 137 turns the first wait of 1 s into 1137 ms. At
    // 0 the waits are exact.
    int jitter = 0;
    std::unique_ptr<SyncClient> sync;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    QList<SyncUpdate> updates;
    bool finished = false;
    // Clearing `updates` does not reset this count. A test that clears the list and then calls
    // expectWait() must set it back to 0 too, or the helper waits for more losses than it should.
    qsizetype seenDisconnects = 0;
};

TEST_F(SyncClientE2ETest, PullsTheFeedAfterThePositionAndReportsTruncation) {
    feed().record("conversation", "c1");
    feed().record("prompt", "p1");
    // The last argument records a removal. The same conversation now has two entries, and the pull
    // must return both, the removal as events[2].
    feed().record("conversation", "c1", true);
    std::optional<Result<SyncFeed, APIError>> pulled;
    // A negative position is sent as 0, which asks for the whole feed.
    sync->pull(-1, &context, [&](auto result) { pulled = std::move(result); });
    Result<SyncFeed, APIError> answer = wait(pulled);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(QUrlQuery(QString::fromStdString(server.state().requestsTo("/api/sync").back().query))
                  .queryItemValue(QStringLiteral("after")),
              u"0");
    EXPECT_EQ(answer->head, 3);
    EXPECT_FALSE(answer->truncated);
    ASSERT_EQ(answer->events.size(), 3);
    EXPECT_EQ(answer->events[2].op, SyncChange::Operation::remove);
    EXPECT_TRUE(answer->serverTime.has_value());

    // Change 2 is gone, so a client at position 1 can no longer be given all it missed: the answer
    // is truncated, and reducing it marks everything stale.
    feed().forgetThrough(2);
    // Emptied before the next pull, because an optional still holding the earlier answer would
    // look as if the new one had come.
    pulled.reset();
    sync->pull(1, &context, [&](auto result) { pulled = std::move(result); });
    answer = wait(pulled);
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer->truncated);
    EXPECT_TRUE(SyncInvalidation::reduce(*answer, 1).everything);

    server.state().script("/api/sync", devserver::Fault::notJSON());
    pulled.reset();
    sync->pull(0, &context, [&](auto result) { pulled = std::move(result); });
    answer = wait(pulled);
    ASSERT_FALSE(answer.ok());
    // The whole error is compared, so the message must name the path that was asked.
    EXPECT_EQ(answer.error(),
              APIError::decoding(QStringLiteral("Réponse inattendue du serveur (/api/sync).")));
}

TEST_F(SyncClientE2ETest, FollowsChangesFromTheCursorThenLiveChangesTheServerMakes) {
    feed().record("conversation", "c1");
    feed().record("message", "m1");
    feed().record("prompt");
    // With the cursor at 1 and the head at 3, changes 2 and 3 are due and change 1 is not.
    follow(1);
    ASSERT_TRUE(waitHead(3));
    EXPECT_EQ(updates.first(), SyncUpdate::connected(3));
    const QList<SyncChange> sent = {change(2, "message", "m1"), change(3, "prompt")};
    // Comparing the merged result lets the test pass whether the two changes arrive in one update
    // or in two.
    EXPECT_EQ(merged(), SyncInvalidation::reduce(sent, 1));

    // Any state change the devserver makes reaches the open stream.
    ASSERT_TRUE(send({HTTPMethod::Delete, QStringLiteral("/api/conversations/conv_alpha")}).ok());
    ASSERT_TRUE(waitHead(4));
    EXPECT_TRUE(merged().deletedConversations.contains(u"conv_alpha"_s));
    ASSERT_TRUE(send({HTTPMethod::Put,
                      QStringLiteral("/api/drafts"),
                      {},
                      JSONValue(JSONValue::Object{{QStringLiteral("scope"), QStringLiteral("conv-1")},
                                                  {QStringLiteral("text"), QStringLiteral("Brouillon")}})})
                    .ok());
    ASSERT_TRUE(waitHead(5));
    EXPECT_TRUE(merged().drafts.contains(u"conv-1"_s));
    // One Connected and one opening over the whole test show that the live changes 4 and 5 came
    // through the first stream, not through a reconnection.
    EXPECT_EQ(count(SyncUpdate::connected(3)), 1);
    EXPECT_EQ(openings(), QStringList{u"1"_s});
}

TEST_F(SyncClientE2ETest, HelloBelowTheCursorMarksEverythingAndMovesTheCursorBack) {
    feed().record("prompt");
    feed().record("prompt");
    // The client claims position 12 while the feed stands at 2, so its position cannot belong to
    // this feed's numbering.
    SyncStream* stream = follow(12);
    ASSERT_TRUE(waitHead(2));
    EXPECT_EQ(updates.first(), SyncUpdate::connected(2));
    SyncInvalidation expected;
    expected.markEverything(2);
    // The order matters: the connection is reported first, then the invalidation that marks
    // everything stale.
    EXPECT_EQ(updates[1], SyncUpdate::invalidate(expected));
    EXPECT_EQ(stream->cursor(), 2);
    // The next opening asks from the server's position, not the client's old one.
    feed().dropStreams();
    expectWait(1s);
    EXPECT_EQ(openings(), (QStringList{u"12"_s, u"2"_s}));
}

TEST_F(SyncClientE2ETest, AfterAHelloBelowTheCursorTheNextChangesStillArrive) {
    feed().record("prompt");
    feed().record("prompt");
    SyncStream* stream = follow(12);
    ASSERT_TRUE(waitHead(2));
    // Without this, merged() would still contain the "everything" of the hello, and the checks
    // below could not tell whether the new changes were reported by themselves.
    updates.clear();
    // Changes 3 and 4 lie below the client's old position but above the head the server greeted with.
    feed().record("model");
    feed().record("preset");
    ASSERT_TRUE(waitHead(4));
    EXPECT_FALSE(merged().everything);
    EXPECT_TRUE(merged().models);
    EXPECT_TRUE(merged().presets);
    EXPECT_EQ(stream->cursor(), 4);
    EXPECT_EQ(openings(), QStringList{u"12"_s});
}

// One chunk of a stream the server wrote by hand, read from a given cursor: what it reports and where
// the cursor ends.
TEST_F(SyncClientE2ETest, OneChunkFromACursor) {
    const auto hello = [](int head) {
        return "event: hello\ndata: {\"head\":" + std::to_string(head) + ",\"runs\":[]}\n\n";
    };
    const auto changed = [](int seq, const char* id) {
        return "event: change\ndata: {\"seq\":" + std::to_string(seq) +
               ",\"entity\":\"conversation\",\"id\":\"" + id + "\"}\n\n";
    };
    SyncInvalidation everything10;
    everything10.markEverything(10);
    // The resync row sends a head of -3, which is brought up to 0 both in the report and in the
    // cursor.
    SyncInvalidation everything0;
    everything0.markEverything(0);
    struct Row {
        const char* name;
        qint64 after;
        std::string body;
        QList<SyncUpdate> expected;
        qint64 cursor;
    };
    // A hello above the cursor leaves the cursor alone: hello(20) at 12 stays at 12, because
    // changes 13 to 20 have yet to arrive. A change counts only above the cursor, so after 13 "a"
    // both 13 "b" and 12 "c" are dropped. Event names are case-sensitive, and a change without its
    // fields is ignored.
    const Row rows[] = {
        {"hello below the cursor",
         12,
         hello(10),
         {SyncUpdate::connected(10), SyncUpdate::invalidate(everything10)},
         10},
        {"hello at the cursor", 12, hello(12), {SyncUpdate::connected(12)}, 12},
        {"hello above the cursor", 12, hello(20), {SyncUpdate::connected(20)}, 12},
        {"repeated and older changes",
         12,
         hello(13) + changed(13, "a") + changed(13, "b") + changed(12, "c"),
         {SyncUpdate::connected(13),
          SyncUpdate::invalidate(SyncInvalidation::reduce({change(13, "conversation", "a")}, 12))},
         13},
        {"only an old change", 12, changed(12, "a"), {}, 12},
        {"resync below zero",
         0,
         "event: resync\ndata: {\"head\":-3}\n\n",
         {SyncUpdate::invalidate(everything0)},
         0},
        {"unknown names and comments",
         4,
         "event: Hello\ndata: {\"head\":1}\n\n: rien\n\nevent: change\ndata: {}\n\n",
         {},
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        updates.clear();
        // The server cuts the stream after the body: the loss, reported once everything before it
        // was read, ends what the body can bring.
        server.state().script("/api/events", devserver::Fault::drop("text/event-stream", row.body));
        SyncStream* stream = follow(row.after);
        ASSERT_TRUE(waitUntil([&] { return updates.contains(SyncUpdate::disconnected()); }));
        // The full list is compared in order, so an extra update fails the row as surely as a
        // lacking one.
        EXPECT_EQ(updates, row.expected + QList<SyncUpdate>{SyncUpdate::disconnected()});
        EXPECT_EQ(stream->cursor(), row.cursor);
        // Ends the pending reconnection as well, so this stream adds nothing to the list the next
        // row shares.
        stream->stop();
    }
}

TEST_F(SyncClientE2ETest, ForgottenPositionGetsResyncThenGoesOnFromTheHead) {
    for (int i = 0; i < 5; ++i) {
        feed().record("conversation", "c");
    }
    // A client at 1 would need changes 2 to 5, but 2 and 3 are forgotten. The server therefore
    // sends a resync, and the stream marks everything and jumps to head 5.
    feed().forgetThrough(3);
    SyncStream* stream = follow(1);
    ASSERT_TRUE(waitUntil([&] { return merged().everything; }));
    EXPECT_EQ(merged().head, 5);
    EXPECT_EQ(stream->cursor(), 5);
    feed().record("model");
    ASSERT_TRUE(waitHead(6));
    EXPECT_TRUE(merged().models);
}

TEST_F(SyncClientE2ETest, DroppedStreamReconnectsAfterAJitteredSecondFromItsCursor) {
    jitter = 137;
    SyncStream* stream = follow(0);
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 1));
    feed().record("settings");
    ASSERT_TRUE(waitHead(1));
    feed().dropStreams();
    expectWait(1137ms);
    ASSERT_TRUE(waitCount(SyncUpdate::connected(1), 1));
    EXPECT_EQ(openings(), (QStringList{u"0"_s, u"1"_s}));
    EXPECT_EQ(stream->cursor(), 1);
    // A second drop waits a second again: the stream had opened.
    feed().dropStreams();
    // Had the growth been kept, this wait would be 2137 ms.
    expectWait(1137ms);
}

TEST_F(SyncClientE2ETest, FailingOpeningsBackOffUpToTheCapAndAnOpenedStreamResetsTheGrowth) {
    using devserver::Fault;
    Fault jsonAnswer;
    jsonAnswer.body = "{}";
    // A 423 is no locked session here: like a JSON answer or a 503, it is retried.
    server.state().script("/api/events", Fault::serverError(423, "r1"));
    server.state().script("/api/events", jsonAnswer);
    // Scripted answers are used up in order: one 423, one JSON answer and five 503s make seven
    // failures. The waits double from 1 s to 16 s, and the next step, 32 s, is held at 30 s. The
    // opening after the seventh wait succeeds.
    server.state().script("/api/events", Fault::serverError(503, "r2"), 5);
    follow(0);
    for (const auto wait : {1s, 2s, 4s, 8s, 16s, 30s, 30s}) {
        expectWait(wait);
    }
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 1));
    EXPECT_EQ(count(SyncUpdate::disconnected()), 7);
    server.state().script("/api/events", Fault::serverError(503, "r3"), 2);
    feed().dropStreams();
    // The drop itself costs the 1 s wait, and the two 503s cost 2 s and 4 s. Starting at 1 s
    // instead of 30 s shows that the opened stream reset the growth.
    for (const auto wait : {1s, 2s, 4s}) {
        expectWait(wait);
    }
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 2));
}

TEST_F(SyncClientE2ETest, StreamSilentForSeventySecondsIsReopened) {
    follow(0);
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 1));
    feed().silenceStreams();
    feed().record("memory"); // never delivered by the silent stream
    clock.advance(70s - 1ms);
    EXPECT_EQ(count(SyncUpdate::disconnected()), 0);
    clock.advance(1ms);
    // Checked without waiting on the network, since the silence limit expires inside the clock's
    // own call.
    EXPECT_EQ(count(SyncUpdate::disconnected()), 1);
    expectWait(1s);
    // The cursor never moved past 0, so the reopened stream asks from 0 and receives the change
    // the silent one withheld.
    ASSERT_TRUE(waitHead(1));
    EXPECT_TRUE(merged().memory);
    EXPECT_EQ(openings(), (QStringList{u"0"_s, u"0"_s}));
}

TEST_F(SyncClientE2ETest, KeepAliveCommentsReportNothingButKeepTheStreamAlive) {
    // This interval runs in the server's real time, not on the manual clock.
    feed().setKeepAlive(5ms);
    follow(0);
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 1));
    // Each comment re-arms the silence limit: 60 s, comments, 60 s more is no silence of 70 s.
    for (int i = 0; i < 3; ++i) {
        clock.advance(60s);
        // After 60 s the limit is due in 10 s. It can be due in 70 s again only once a comment has
        // arrived and re-armed it, so this waits for that comment.
        ASSERT_TRUE(waitUntil([&] { return clock.nextDue() == clock.now() + 70s; })) << "no comment came";
    }
    EXPECT_EQ(updates, QList<SyncUpdate>{SyncUpdate::connected(0)});
    EXPECT_EQ(openings().size(), 1);
}

TEST_F(SyncClientE2ETest, WhileOfflineNoOpeningUntilTheNetworkIsBack) {
    follow(0);
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 1));
    // Counted from here: what matters is that nothing opens while offline.
    const qsizetype opened = openings().size();
    online = false;
    feed().dropStreams();
    ASSERT_TRUE(waitCount(SyncUpdate::disconnected(), 1));
    // The back-off ends here, but offline it leads to a new 2 s timer instead of an opening. Each
    // poll below must find that single timer armed again.
    clock.advance(1s);
    for (int poll = 0; poll < 5; ++poll) {
        ASSERT_EQ(clock.pendingCount(), 1);
        clock.advance(2s);
    }
    EXPECT_EQ(openings().size(), opened);
    online = true;
    // The return of the network is noticed at the next 2 s poll, not at once.
    clock.advance(2s - 1ms);
    EXPECT_EQ(openings().size(), opened);
    clock.advance(1ms);
    ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 2));
    // The offline polls report nothing: the one loss stays a single Disconnected.
    EXPECT_EQ(count(SyncUpdate::disconnected()), 1);
}

TEST_F(SyncClientE2ETest, LockedSessionEndsTheStreamWithoutReconnecting) {
    // The lock is met in two places: on the very first opening, and on the reconnection after a
    // stream that had opened.
    for (const bool afterOpening : {false, true}) {
        SCOPED_TRACE(afterOpening);
        // The first pass ends the session, so the second needs a new one.
        signIn();
        updates.clear();
        finished = false;
        recording.clear();
        if (!afterOpening) {
            server.state().script("/api/events", devserver::Fault::locked());
        }
        SyncStream* stream = follow(0);
        if (afterOpening) {
            ASSERT_TRUE(waitCount(SyncUpdate::connected(0), 1));
            server.state().script("/api/events", devserver::Fault::locked());
            feed().dropStreams();
            ASSERT_TRUE(waitCount(SyncUpdate::disconnected(), 1));
            clock.advance(1s);
        }
        ASSERT_TRUE(waitUntil([&] { return finished; }));
        EXPECT_EQ(updates.last(), SyncUpdate::sessionEnded());
        EXPECT_FALSE(stream->isRunning());
        EXPECT_FALSE(client->hasSession());
        EXPECT_EQ(clock.pendingCount(), 0);
        // Longer than both the 30 s back-off cap and the 70 s silence limit, so a timer left
        // behind would show up as another opening.
        clock.advance(120s);
        EXPECT_EQ(openings().size(), afterOpening ? 2 : 1);
    }
}

TEST_F(SyncClientE2ETest, ConsumerMayDestroyTheStreamWhenTheSessionEnds) {
    server.state().script("/api/events", devserver::Fault::locked());
    SyncStream* stream = sync->events(0, owner.get());
    bool ended = false;
    // The stream is deleted inside its own signal, so `ended` is set first and the handler uses
    // the pointer no more after the delete. This test connects by hand, because follow() has no
    // such handler.
    QObject::connect(stream, &SyncStream::update, owner.get(), [&ended, stream](const SyncUpdate& update) {
        if (update == SyncUpdate::sessionEnded()) {
            ended = true;
            delete stream; // the owner lets go of a stream whose session is over
        }
    });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(SyncClientE2ETest, StoppingTheClientSilencesItsStreams) {
    // The failed opening leaves the stream in its back-off with a timer pending, which is what
    // stop() has to cancel.
    server.state().script("/api/events", devserver::Fault::serverError(503, "r"));
    SyncStream* stream = follow(0);
    ASSERT_TRUE(waitCount(SyncUpdate::disconnected(), 1));
    sync->stop();
    EXPECT_FALSE(stream->isRunning());
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(60s);
    EXPECT_EQ(openings().size(), 1);
    EXPECT_EQ(updates.size(), 1);
    // A stop asked for by the caller is not announced, unlike the end of a locked session, which
    // emits finished.
    EXPECT_FALSE(finished);
}

} // namespace
} // namespace parlane::test
