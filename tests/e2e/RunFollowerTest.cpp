// The run follower against the devserver's comparison runs, in virtual time: a run followed to its
// end, drops survived by re-attaching after the last frame received, the waits between attempts and
// when they start over, runs the server no longer has, refusals, and the stream's awkward shapes
// (chunks cut inside a character or a line end, "end" mid-chunk, frames without indexes).
#include "DevServerFixture.h"

#include "api/ArenaEndpoints.h"
#include "areas/CompareArea.h"
#include "streaming/RunFollower.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QUrlQuery>

using namespace std::chrono_literals;
using devserver::CompareArea;
using devserver::CompareOptions;
using devserver::Fault;

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

// The owner's flag, with every write the follower made.
class Owner final : public FollowOwner {
public:
    bool isReconnecting() const override { return reconnecting; }
    void setReconnecting(bool value) override {
        reconnecting = value;
        writes.append(value);
    }
    bool reconnecting = false;
    QList<bool> writes;
};

class RunFollowerTest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        options.pace = 2ms;
        options.thinking = 0ms;
        server.compare().setOptions(options);
    }
    void TearDown() override {
        follower.reset();
        DevServerFixture::TearDown();
    }

    void follow(int attempts = 4) {
        follower = std::make_unique<RunFollower>(*client, clock);
        APIClient& api = *client;
        follower->follow(
            attempts, owner,
            [&api](QObject* context) {
                return ArenaEndpoints::startComparison(api, u"Québec ?"_s,
                                                       {u"claude-sonnet-4"_s, u"gpt-4.1"_s}, std::nullopt,
                                                       std::nullopt, context);
            },
            [this](const QString& name, const JSONValue& data) {
                frames.append({name, data});
            },
            [this](Result<FollowOutcome, APIError> result) { outcome = std::move(result); });
    }
    bool waitOutcome() {
        return QTest::qWaitFor([this] { return outcome.has_value(); }, patience(20'000));
    }
    // Waits until the follower waits to re-attach, then checks that nothing goes out before `delay`
    // has passed and that the re-attach request goes out once it has.
    void passWait(std::chrono::milliseconds delay) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return clock.pendingCount() == 1 || outcome.has_value(); },
                                    patience(20'000)));
        ASSERT_FALSE(outcome.has_value()) << "ended instead of waiting " << delay.count() << " ms";
        EXPECT_TRUE(owner.reconnecting);
        const size_t before = reattaches().size();
        clock.advance(delay - 1ms);
        EXPECT_EQ(reattaches().size(), before) << "sent before " << delay.count() << " ms";
        clock.advance(1ms);
        ASSERT_EQ(reattaches().size(), before + 1) << "not sent after " << delay.count() << " ms";
    }
    // The re-attachments the client made (it makes them inside the timer's call): never a request
    // Qt sent again after the server cut a stream.
    std::vector<HTTPRequest> reattaches() { return recording.sentTo("/api/chat/stream"); }
    QUrlQuery reattachQuery(size_t index) { return QUrlQuery(reattaches().at(index).url); }
    QStringList names() const {
        QStringList list;
        for (const auto& [name, data] : frames) {
            list.append(name);
        }
        return list;
    }
    // The text of one model as the frames handed on spell it.
    QString textOf(const QString& model) const {
        QString text;
        for (const auto& [name, data] : frames) {
            const JSONValue* who = data.find(u"model"_s);
            if (name == u"text" && who != nullptr && who->stringValue() == model) {
                text += data.find(u"delta"_s)->stringValue().value_or(QString());
            }
        }
        return text;
    }

    CompareOptions options;
    ManualClock clock;
    Owner owner;
    std::unique_ptr<RunFollower> follower;
    QList<std::pair<QString, JSONValue>> frames;
    std::optional<Result<FollowOutcome, APIError>> outcome;
};

TEST_F(RunFollowerTest, FollowsARunToItsEnd) {
    follow();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::finished);
    const std::vector<std::string> served = server.compare().frameNames(*server.compare().lastRunId());
    EXPECT_EQ(follower->runId(), QString::fromStdString(*server.compare().lastRunId()));
    EXPECT_EQ(follower->last(), qint64(served.size()) - 1);
    EXPECT_EQ(frames.size(), qsizetype(served.size()) - 2); // "run" and "end" stay with the follower
    EXPECT_EQ(names().first(), u"start"_s);
    EXPECT_EQ(names().last(), u"done"_s);
    EXPECT_EQ(textOf(u"gpt-4.1"_s), QString::fromStdString(devserver::CompareScript::answerText("gpt-4.1")));
    EXPECT_TRUE(owner.writes.isEmpty());
    EXPECT_TRUE(reattaches().empty());
}

TEST_F(RunFollowerTest, DropBeforeTheRunFrameIsDroppedWithoutWaiting) {
    server.compare().dropAfter(0);
    follow();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::dropped);
    EXPECT_EQ(follower->runId(), std::nullopt);
    EXPECT_TRUE(owner.writes.isEmpty());
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_TRUE(reattaches().empty());
}

TEST_F(RunFollowerTest, ReattachesAfterTheLastFrameReceived) {
    server.compare().dropAfter(8);
    follow();
    passWait(1s);
    EXPECT_EQ(reattachQuery(0).queryItemValue(u"after"_s), u"7"_s);
    EXPECT_EQ(reattachQuery(0).queryItemValue(u"run"_s), *follower->runId());
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::finished);
    EXPECT_EQ(owner.writes, (QList<bool>{true, false}));
    // Every frame once: the server replays only what came after.
    EXPECT_EQ(frames.size(),
              qsizetype(server.compare().frameNames(*server.compare().lastRunId()).size()) - 2);
    EXPECT_EQ(textOf(u"claude-sonnet-4"_s),
              QString::fromStdString(devserver::CompareScript::answerText("claude-sonnet-4")));
}

TEST_F(RunFollowerTest, FramesWithoutIndexesReattachFromTheStart) {
    options.indexes = false;
    server.compare().setOptions(options);
    server.compare().dropAfter(5);
    follow();
    passWait(1s);
    EXPECT_EQ(reattachQuery(0).queryItemValue(u"after"_s), u"-1"_s);
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::finished);
    EXPECT_EQ(follower->last(), -1);
    EXPECT_EQ(names().count(u"start"_s), 2); // the follower trusts the server's replay
}

TEST_F(RunFollowerTest, RunTheServerNoLongerHasIsGone) {
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"404", Fault::serverError(404, "r1")},
        {"410", Fault::serverError(410, "r2")},
        {"JSON instead of a stream", Fault::json(R"({"status":"done"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outcome.reset();
        server.compare().dropAfter(4);
        server.state().script("/api/chat/stream", c.fault);
        follow();
        passWait(1s);
        ASSERT_TRUE(waitOutcome());
        EXPECT_EQ(outcome->value(), FollowOutcome::gone);
        EXPECT_TRUE(owner.reconnecting); // the caller resets it
        owner.reconnecting = false;
    }
}

TEST_F(RunFollowerTest, GivesUpAfterFourFailedAttemptsWaitingLongerEachTime) {
    server.compare().dropAfter(4);
    server.state().script("/api/chat/stream", Fault::serverError(500, "r"), 4);
    follow();
    for (auto delay : {1s, 2s, 4s, 8s}) {
        passWait(delay);
    }
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::dropped);
    EXPECT_EQ(reattaches().size(), 4u);
    EXPECT_EQ(clock.pendingCount(), 0);
    EXPECT_EQ(RunFollower::reattachDelay(5), 15s);
    EXPECT_EQ(RunFollower::reattachDelay(40), 15s);
}

TEST_F(RunFollowerTest, ProgressStartsTheWaitsOver) {
    server.compare().dropAfter(4);
    server.state().script("/api/chat/stream", Fault::serverError(503, "r"), 1);
    server.compare().dropAfter(3); // the second re-attach brings three frames, then drops
    follow();
    passWait(1s);
    passWait(2s);
    passWait(1s); // not 4 s: the stream that dropped had brought new frames
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::finished);
}

TEST_F(RunFollowerTest, FirstRequestAndLockedSessionEndWithTheirError) {
    server.state().script("/api/compare", CompareArea::budgetRefusal(402, false));
    follow();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->error().httpStatus, 402);

    outcome.reset();
    server.state().script("/api/compare", Fault::json(R"({"ok":true})"));
    follow();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->error(), APIError::decoding(u"Réponse inattendue du serveur."_s));
    EXPECT_TRUE(reattaches().empty()); // the first request is never retried

    outcome.reset();
    server.compare().dropAfter(4);
    server.state().script("/api/chat/stream", Fault::locked());
    follow();
    passWait(1s);
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->error().kind, APIError::Kind::Locked);
}

TEST_F(RunFollowerTest, ReadsAwkwardStreamsFrameByFrame) {
    options.splitWrites = true; // CRLF frames cut inside "é" and inside "\r\n"
    options.endMidChunk = true;
    options.badData = true;
    options.unknownName = true;
    options.heartbeats = true;
    options.intruder = true;
    server.compare().setOptions(options);
    follow();
    ASSERT_TRUE(waitOutcome());
    EXPECT_EQ(outcome->value(), FollowOutcome::finished);
    EXPECT_EQ(textOf(u"gpt-4.1"_s), QString::fromStdString(devserver::CompareScript::answerText("gpt-4.1")));
    EXPECT_EQ(textOf(u"demo/intrus"_s), u"Je n'étais pas invité."_s);
    EXPECT_EQ(textOf(u"demo/apres"_s), QString()); // after "end" in the same chunk
    EXPECT_TRUE(names().contains(u"mystery"_s));
    const auto bad = std::find_if(frames.cbegin(), frames.cend(), [](const auto& frame) {
        return frame.first == u"text" && frame.second.isNull();
    });
    EXPECT_NE(bad, frames.cend()); // passed on as null
}

TEST_F(RunFollowerTest, CancelDuringAWaitEndsAtOnce) {
    server.compare().dropAfter(4);
    follow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return clock.pendingCount() == 1; }, patience(20'000)));
    follower->cancel();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->value(), FollowOutcome::cancelled);
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(20s);
    EXPECT_TRUE(reattaches().empty());
    follower->cancel(); // ended: nothing more
    EXPECT_EQ(outcome->value(), FollowOutcome::cancelled);
}

} // namespace
} // namespace parlane::test
