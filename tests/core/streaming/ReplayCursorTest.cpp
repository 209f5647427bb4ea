// The timeline replay's position, play flag, speed and waits.
#include "streaming/ReplayCursor.h"

#include <gtest/gtest.h>

#include <limits>

namespace parlane {
namespace {

using Speed = ReplayCursor::Speed;

// Builds a timeline from offsets in seconds to one fixed instant. A negative offset stands for an
// entry without a time, so {0, -1} is a timed entry followed by an untimed one.
QList<std::optional<QDateTime>> timesApart(std::initializer_list<int> seconds) {
    QList<std::optional<QDateTime>> times;
    for (int second : seconds) {
        times.append(second < 0
                         ? std::nullopt
                         : std::optional(QDateTime::fromSecsSinceEpoch(1'700'000'000 + second, Qt::UTC)));
    }
    return times;
}

TEST(ReplayCursorTest, EmptyTimelineDoesNothing) {
    ReplayCursor cursor;
    // The flag is a plain field and can be set with no entries at all, so stepForward has to clear
    // it itself.
    cursor.isPlaying = true;
    EXPECT_FALSE(cursor.stepForward());
    EXPECT_FALSE(cursor.isPlaying);
    cursor.play();
    cursor.toggle();
    cursor.seek(3);
    cursor.seekProgress(0.5);
    // Comparing with a fresh cursor covers the whole compared state at once: none of the four
    // calls above may leave a trace.
    EXPECT_EQ(cursor, ReplayCursor());
    EXPECT_EQ(cursor.progress(), 0);
    EXPECT_EQ(cursor.delayToNext(), std::nullopt);
}

TEST(ReplayCursorTest, SeekingAndStepping) {
    struct Row {
        const char* name;
        std::function<void(ReplayCursor&)> act;
        // Empty when the cursor stands on no entry, as after a stop or a reload with an empty
        // timeline.
        std::optional<qsizetype> index;
        bool playing;
    };
    // Each row starts on entry 1 of four, playing. Progress is scaled to the last index and
    // rounded: 0.5 × 3 = 1.5 goes to 2, 0.4 × 3 = 1.2 goes to 1. Reaching the last entry, 3, ends
    // playing.
    const Row rows[] = {
        {"progress 0.5 rounds up", [](ReplayCursor& c) { c.seekProgress(0.5); }, 2, true},
        {"progress 0.4", [](ReplayCursor& c) { c.seekProgress(0.4); }, 1, true},
        {"progress 2 clamps and stops", [](ReplayCursor& c) { c.seekProgress(2); }, 3, false},
        {"progress NaN changes nothing",
         [](ReplayCursor& c) { c.seekProgress(std::numeric_limits<double>::quiet_NaN()); }, 1, true},
        {"seek -5", [](ReplayCursor& c) { c.seek(-5); }, 0, true},
        {"seek 99 stops", [](ReplayCursor& c) { c.seek(99); }, 3, false},
        {"step back",
         [](ReplayCursor& c) {
             c.seek(2);
             EXPECT_TRUE(c.stepBack());
         },
         1, true},
        {"step back at 0",
         [](ReplayCursor& c) {
             c.seek(0);
             EXPECT_FALSE(c.stepBack());
         },
         0, true},
        {"toggle while playing pauses", [](ReplayCursor& c) { c.toggle(); }, 1, false},
        {"toggle on last rewinds and plays",
         [](ReplayCursor& c) {
             // On the last entry there is nothing left to play, so toggle goes back to 0 before it
             // starts.
             c.seek(3);
             c.toggle();
         },
         0, true},
        {"reload shorter stops",
         [](ReplayCursor& c) {
             // Index 3 doesn't exist in the shorter timeline of two, so the cursor falls back to
             // its last entry, 1.
             c.seek(3);
             c.reload(timesApart({0, 1}));
         },
         1, false},
        {"reload empty", [](ReplayCursor& c) { c.reload({}); }, std::nullopt, false},
        {"stop", [](ReplayCursor& c) { c.stop(); }, std::nullopt, false},
    };
    for (const Row& row : rows) {
        ReplayCursor cursor(timesApart({0, 10, 20, 30}));
        cursor.seek(1);
        // Set after the seek, so the row starts in play whatever the seek did to the flag.
        cursor.isPlaying = true;
        row.act(cursor);
        EXPECT_EQ(cursor.index, row.index) << row.name;
        EXPECT_EQ(cursor.isPlaying, row.playing) << row.name;
    }
}

TEST(ReplayCursorTest, PlayingToTheEnd) {
    // With one entry the first is also the last: play selects it but can't keep running, and
    // progress is 1 although the last index is 0.
    ReplayCursor single(timesApart({0}));
    single.play();
    EXPECT_EQ(single.index, 0);
    EXPECT_FALSE(single.isPlaying);
    EXPECT_EQ(single.progress(), 1);

    ReplayCursor cursor(timesApart({0, 1, 2}));
    // The first step of an untouched cursor lands on entry 0 instead of skipping to 1.
    EXPECT_TRUE(cursor.stepForward());
    EXPECT_EQ(cursor.index, 0);
    cursor.play();
    EXPECT_TRUE(cursor.stepForward());
    // Goes from 1 to the last entry, 2. The step succeeds and clears the play flag at once; only
    // the step after it returns false.
    EXPECT_TRUE(cursor.stepForward());
    EXPECT_FALSE(cursor.isPlaying);
    EXPECT_TRUE(cursor.isAtEnd());
    EXPECT_FALSE(cursor.stepForward());
}

TEST(ReplayCursorTest, DelaysFollowTheGapScaledAndBounded) {
    struct Row {
        std::initializer_list<int> times;
        Speed speed;
        // Absent when either neighbouring time is missing. Times that run backwards, as in {10,
        // 0}, give a gap of 0, not a negative one.
        std::optional<double> gap;
        double delay;
    };
    // The delays fit a quarter of the gap, held between 0.4 and 2.5 seconds, then divided by the
    // speed. A gap of 100 at X4 gives 25, cut to 2.5, then 0.625. Bounding comes before the speed,
    // so 0.25 and 0.1 are valid results; a missing gap counts as the lower bound.
    const Row rows[] = {
        {{0, 10}, Speed::X1, 10, 2.5},
        {{0, 10}, Speed::X2, 10, 1.25},
        {{0, 1}, Speed::X1, 1, 0.4},
        {{0, 4}, Speed::X1, 4, 1.0},
        {{0, 4}, Speed::X4, 4, 0.25},
        {{0, 100}, Speed::X4, 100, 0.625},
        {{10, 0}, Speed::X1, 0, 0.4},
        {{0, -1}, Speed::X1, std::nullopt, 0.4},
        {{-1, 5}, Speed::X4, std::nullopt, 0.1},
    };
    for (const Row& row : rows) {
        ReplayCursor cursor(timesApart(row.times));
        cursor.speed = row.speed;
        cursor.seek(0);
        EXPECT_EQ(cursor.gapToNext(), row.gap);
        // No row expects -1, so a missing delay fails the comparison instead of passing unnoticed.
        EXPECT_DOUBLE_EQ(cursor.delayToNext().value_or(-1), row.delay);
    }
}

TEST(ReplayCursorTest, Speeds) {
    ReplayCursor cursor;
    QStringList labels;
    // Reads each label before moving on, so three turns name all three speeds and the last one
    // must wrap round to X1.
    for (int i = 0; i < 3; ++i) {
        labels << ReplayCursor::label(cursor.speed);
        cursor.cycleSpeed();
    }
    EXPECT_EQ(cursor.speed, Speed::X1);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("1×"), QStringLiteral("2×"), QStringLiteral("4×")}));
    // Only the raw values of real speeds convert: 3 lies between two of them and is not rounded.
    EXPECT_EQ(ReplayCursor::speedFromRaw(3), std::nullopt);
    EXPECT_EQ(ReplayCursor::speedFromRaw(0), std::nullopt);
    EXPECT_EQ(ReplayCursor::speedFromRaw(4), Speed::X4);
}

} // namespace
} // namespace parlane
