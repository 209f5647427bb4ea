// The keyed load in virtual time: the first load at once, later keys after the pause, a burst of
// keys costing one request, polling while asked, and a new key or a stop aborting what runs.
#include "library/KeyedLoad.h"
#include "api/Pending.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace parlane;
using namespace std::chrono_literals;

namespace {

class KeyedLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyedLoad::Hooks hooks;
        hooks.start = [this](std::function<void()> ended) {
            ++started;
            auto* pending = new Pending<int, Error>(&context, [this, ended](Result<int, Error>) {
                ++applied;
                loaded = true;
                ended();
            });
            last = pending;
            return Call(pending);
        };
        hooks.hasLoaded = [this] { return loaded; };
        hooks.shouldPoll = [this] { return pendingOnServer; };
        load = std::make_unique<KeyedLoad>(clock, std::move(hooks));
    }

    // Answers the request in flight and lets the answer arrive.
    void answer() {
        ASSERT_TRUE(last);
        last->deliver(1);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    test::ManualClock clock;
    QObject context;
    std::unique_ptr<KeyedLoad> load;
    QPointer<Pending<int, Error>> last;
    int started = 0;
    int applied = 0;
    bool loaded = false;
    bool pendingOnServer = false;
};

} // namespace

TEST_F(KeyedLoadTest, LoadsAtOnceFirstThenAfterAPauseThatABurstShares) {
    load->setKey(QStringLiteral("|p1|0"));
    EXPECT_EQ(started, 1);
    answer();
    EXPECT_EQ(applied, 1);

    // Two refreshes within the pause: one request, 0.22 s after the last.
    load->setKey(QStringLiteral("|p1|1"));
    clock.advance(100ms);
    load->setKey(QStringLiteral("|p1|2"));
    clock.advance(219ms);
    EXPECT_EQ(started, 1);
    clock.advance(1ms);
    EXPECT_EQ(started, 2);
    // The same key again asks nothing.
    load->setKey(QStringLiteral("|p1|2"));
    clock.advance(1s);
    EXPECT_EQ(started, 2);
}

TEST_F(KeyedLoadTest, KeysChangedDuringTheFirstLoadAbortItAndLoadAtOnce) {
    load->setKey(QStringLiteral("a||0"));
    QPointer<Pending<int, Error>> first = last;
    load->setKey(QStringLiteral("ab||0"));
    EXPECT_EQ(started, 2);
    // Aborted: it ends without delivering and goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    answer();
    EXPECT_EQ(applied, 1);
}

TEST_F(KeyedLoadTest, PollsWhileAskedAndStopsOnANewKeyOrAStop) {
    pendingOnServer = true;
    load->setKey(QStringLiteral("k1"));
    answer();
    clock.advance(2499ms);
    EXPECT_EQ(started, 1);
    clock.advance(1ms);
    EXPECT_EQ(started, 2);
    answer();
    // Nothing pending any more: the loop ends by itself.
    pendingOnServer = false;
    clock.advance(2500ms);
    EXPECT_EQ(started, 3);
    answer();
    clock.advance(10s);
    EXPECT_EQ(started, 3);

    // A new key ends the loop of the old one: only the new key's load follows.
    pendingOnServer = true;
    load->setKey(QStringLiteral("k2"));
    clock.advance(220ms);
    EXPECT_EQ(started, 4);
    answer();
    load->setKey(QStringLiteral("k3"));
    clock.advance(220ms);
    EXPECT_EQ(started, 5);
    clock.advance(2300ms);
    EXPECT_EQ(started, 5); // k2's poll was cancelled, k3 still waits for its answer

    // Stopping aborts the request and every wait.
    load->stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(last.isNull());
    clock.advance(30s);
    EXPECT_EQ(started, 5);
    EXPECT_EQ(clock.pendingCount(), 0);
}
