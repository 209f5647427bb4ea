// The timeline tab's model against the devserver, its replay in virtual time: the newest load wins,
// aborted and cancelled loads change nothing, a change of conversation resets the cursor and the
// speed, failures keep the timeline, reloads hold the position, and every control restarts the wait.
#include "PanelsFixture.h"

#include "Fault.h"
#include "support/ManualClock.h"
#include "panels/TimelineModel.h"

#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;
using namespace std::chrono_literals;

namespace {

using Speed = ReplayCursor::Speed;

std::string timelinePath(const std::string& id) {
    return "/api/conversations/" + id + "/timeline";
}

// A timeline of questions at these seconds after 2026-01-01 00:00 UTC (a negative second: no time).
std::string timelineBody(const std::vector<int>& seconds) {
    const QDateTime origin(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    std::string events;
    for (const int second : seconds) {
        events += events.empty() ? "" : ",";
        events += R"({"type":"prompt")";
        if (second >= 0) {
            events += R"(,"at":")" + origin.addSecs(second).toString(Qt::ISODate).toStdString() + "\"";
        }
        events += "}";
    }
    return R"({"conversation":{"id":"conv_fixed"},"events":[)" + events + "]}";
}

class TimelineModelTest : public PanelsFixture {
protected:
    APIClient& api() { return environment->api(); }
    bool settled() {
        return waitFor([&] { return !model.isLoading(); });
    }
    size_t requestsFor(const std::string& id) { return server.state().requestsTo(timelinePath(id)).size(); }
    // Loads `id` with `body` as the server's answer and waits for it.
    void loadFixed(const std::string& id, const std::vector<int>& seconds) {
        server.state().script(timelinePath(id), devserver::Fault::json(timelineBody(seconds)));
        model.load(QString::fromStdString(id), api());
        ASSERT_TRUE(settled());
        ASSERT_TRUE(model.timeline());
    }
    std::optional<qsizetype> index() const { return model.cursor().index; }
    // The play loop's wait before the current event moves, in whole milliseconds.
    std::chrono::milliseconds measuredWait() {
        const std::optional<qsizetype> start = index();
        std::chrono::milliseconds waited{0};
        while (index() == start && waited < 5000ms) {
            clock.advance(1ms);
            waited += 1ms;
        }
        return waited;
    }

    ManualClock clock;
    TimelineModel model{clock};
};

TEST_F(TimelineModelTest, WithoutAConversationNothingIsSentAndEverythingIsCleared) {
    model.load(std::nullopt, api());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.generation(), 0);

    loadFixed("conv_fixed", {0, 4, 8});
    model.cycleSpeed();
    model.togglePlay();
    ASSERT_TRUE(model.isWaiting());
    model.load(std::nullopt, api());
    EXPECT_FALSE(model.timeline());
    EXPECT_FALSE(model.error());
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.isWaiting());
    EXPECT_EQ(model.cursor(), ReplayCursor());
    EXPECT_EQ(requestsFor("conv_fixed"), 1u);
}

TEST_F(TimelineModelTest, TheWorkedDelaysAtEachSpeed) {
    // Gaps: 4 s, 1 s, 60 s, then a missing time on either side, then a second event earlier.
    loadFixed("conv_fixed", {0, 4, 5, 65, -1, 70, 60});
    const struct {
        Speed speed;
        std::vector<std::chrono::milliseconds> waits;
    } rows[] = {
        {Speed::X1, {1000ms, 400ms, 2500ms, 400ms, 400ms, 400ms}},
        {Speed::X2, {500ms, 200ms, 1250ms, 200ms, 200ms, 200ms}},
        {Speed::X4, {250ms, 100ms, 625ms, 100ms, 100ms, 100ms}},
    };
    for (const auto& row : rows) {
        while (model.cursor().speed != row.speed) {
            model.cycleSpeed();
        }
        model.togglePlay(); // from the start or the last event: back to event 0
        ASSERT_EQ(index(), 0);
        for (size_t step = 0; step < row.waits.size(); ++step) {
            EXPECT_EQ(measuredWait(), row.waits[step]) << "speed " << int(row.speed) << ", step " << step;
            EXPECT_EQ(index(), qsizetype(step + 1));
        }
        EXPECT_FALSE(model.cursor().isPlaying) << "the last event stops the replay";
        EXPECT_EQ(clock.pendingCount(), 0);
    }
}

TEST_F(TimelineModelTest, EveryControlRestartsTheWait) {
    loadFixed("conv_fixed", {0, 60, 120, 180, 240});
    model.togglePlay();
    clock.advance(2000ms);
    model.cycleSpeed(); // 2×: a full 1.25 s from now, not what was left of the 2.5 s
    clock.advance(1249ms);
    EXPECT_EQ(index(), 0);
    clock.advance(1ms);
    EXPECT_EQ(index(), 1);

    clock.advance(1000ms);
    model.stepBack(); // keeps playing, from the earlier event
    EXPECT_EQ(index(), 0);
    EXPECT_TRUE(model.cursor().isPlaying);
    clock.advance(1249ms);
    EXPECT_EQ(index(), 0);
    clock.advance(1ms);
    EXPECT_EQ(index(), 1);

    model.seek(0.5); // 2 of 0…4, still playing
    EXPECT_EQ(index(), 2);
    EXPECT_TRUE(model.isWaiting());
    model.jump(4); // the last event stops the replay and drops the wait
    EXPECT_FALSE(model.cursor().isPlaying);
    EXPECT_FALSE(model.isWaiting());
    model.togglePlay(); // at the last event: rewinds and plays
    EXPECT_EQ(index(), 0);
    EXPECT_TRUE(model.cursor().isPlaying);
    model.pause();
    EXPECT_FALSE(model.isWaiting());
    clock.advance(5000ms);
    EXPECT_EQ(index(), 0);
    model.stop();
    EXPECT_FALSE(index());

    // Each control is announced once, even when nothing moved.
    QSignalSpy cursorChanges(&model, &TimelineModel::cursorChanged);
    model.stepBack();
    EXPECT_EQ(cursorChanges.size(), 1);
}

TEST_F(TimelineModelTest, OneEventNeverPlays) {
    loadFixed("conv_fixed", {0});
    model.togglePlay();
    EXPECT_EQ(index(), 0);
    EXPECT_FALSE(model.cursor().isPlaying);
    EXPECT_FALSE(model.isWaiting());
    model.stop();
    model.stepForward();
    model.stepForward();
    EXPECT_EQ(index(), 0);
}

TEST_F(TimelineModelTest, AReloadHoldsThePositionAndStopsWhenTheListShrinksUnderIt) {
    loadFixed("conv_fixed", {0, 4, 8, 12, 16});
    model.cycleSpeed();
    model.jump(3);
    model.togglePlay();
    ASSERT_TRUE(model.cursor().isPlaying);
    // The same conversation again: the timeline stays while the request runs, then shrinks to 3.
    server.state().script(timelinePath("conv_fixed"), devserver::Fault::json(timelineBody({0, 4, 8})));
    model.load(QStringLiteral("conv_fixed"), api());
    EXPECT_TRUE(model.timeline());
    EXPECT_EQ(model.timeline()->events.size(), 5);
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.timeline()->events.size(), 3);
    EXPECT_EQ(index(), 2);
    EXPECT_FALSE(model.cursor().isPlaying);
    EXPECT_FALSE(model.isWaiting());
    EXPECT_EQ(model.cursor().speed, Speed::X2) << "the same conversation keeps its speed";

    server.state().script(timelinePath("conv_fixed"), devserver::Fault::json(timelineBody({})));
    model.load(QStringLiteral("conv_fixed"), api());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(index());
}

TEST_F(TimelineModelTest, AnotherConversationResetsCursorAndSpeedBeforeItsAnswer) {
    loadFixed("conv_fixed", {0, 4, 8});
    model.cycleSpeed();
    model.jump(1);
    model.load(QStringLiteral("conv_alpha"), api());
    EXPECT_FALSE(model.timeline());
    EXPECT_TRUE(model.isLoading());
    EXPECT_EQ(model.cursor(), ReplayCursor());
    ASSERT_TRUE(settled());
    // conv_alpha's stored messages: two questions and two answers.
    ASSERT_TRUE(model.timeline());
    EXPECT_EQ(model.timeline()->events.size(), 4);
    EXPECT_EQ(model.cursor().count(), 4);
    EXPECT_EQ(model.conversationId(), "conv_alpha");
}

TEST_F(TimelineModelTest, StaleAnswersAreDroppedWhateverTheOrder) {
    // Another conversation: the first one's late answer never shows.
    server.state().script(timelinePath("conv_alpha"), devserver::Fault::delay(400));
    model.load(QStringLiteral("conv_alpha"), api());
    model.load(QStringLiteral("conv_beta"), api());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(answered(timelinePath("conv_alpha")));
    ASSERT_TRUE(model.timeline());
    EXPECT_EQ(model.timeline()->conversation.id, "conv_beta");

    // The same conversation twice: the first answer arrives last and is dropped.
    server.state().script(timelinePath("conv_beta"), devserver::Fault::json(timelineBody({0})).after(400));
    model.load(QStringLiteral("conv_beta"), api());
    ASSERT_TRUE(waitFor([&] { return requestsFor("conv_beta") == 2; }));
    model.load(QStringLiteral("conv_beta"), api());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(answered(timelinePath("conv_beta")));
    EXPECT_EQ(model.timeline()->events.size(), 2);
}

TEST_F(TimelineModelTest, AbortedLoadsChangeNothingAndFailuresKeepTheTimeline) {
    loadFixed("conv_fixed", {0, 4});
    server.state().script(timelinePath("conv_fixed"), devserver::Fault::delay(300));
    Call aborted = model.load(QStringLiteral("conv_fixed"), api());
    aborted.abort();
    ASSERT_TRUE(answered(timelinePath("conv_fixed")));
    EXPECT_TRUE(model.isLoading()) << "an aborted load leaves the flag to the next one";
    EXPECT_FALSE(model.error());

    server.state().script(timelinePath("conv_fixed"), devserver::Fault::serverError(500, "req_1"));
    model.load(QStringLiteral("conv_fixed"), api());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(model.error());
    EXPECT_FALSE(model.error()->isEmpty());
    ASSERT_TRUE(model.timeline());
    EXPECT_EQ(model.timeline()->events.size(), 2);

    // A first load that fails has no timeline; the next answer clears the error.
    model.load(QStringLiteral("conv_bad"), api());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(model.timeline());
    EXPECT_TRUE(model.error());
    model.load(QStringLiteral("conv_tl_kinds"), api());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(model.error());
    EXPECT_EQ(model.timeline()->events.size(), 13) << "the element that is not an object is dropped";
}

TEST_F(TimelineModelTest, DestroyedMidReplayLeavesNoWait) {
    auto owned = std::make_unique<TimelineModel>(clock);
    server.state().script(timelinePath("conv_fixed"), devserver::Fault::json(timelineBody({0, 4, 8})));
    owned->load(QStringLiteral("conv_fixed"), api());
    ASSERT_TRUE(waitFor([&] { return owned->timeline().has_value(); }));
    owned->togglePlay();
    ASSERT_EQ(clock.pendingCount(), 1);
    owned.reset();
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(5000ms);
}

} // namespace
