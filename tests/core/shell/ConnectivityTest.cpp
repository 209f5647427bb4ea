// The network state as the interface and the background work see it.
#include "shell/Connectivity.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

using namespace parlane;

TEST(Connectivity, StartsOnlineBeforeAnyReport) {
    Connectivity connectivity(false);
    EXPECT_TRUE(connectivity.isOnline());
    EXPECT_TRUE(connectivity.flag()->online());
    EXPECT_TRUE(connectivity.onlineTest()());
}

TEST(Connectivity, OnlyADisconnectedPathCountsAsOffline) {
    using R = QNetworkInformation::Reachability;
    EXPECT_FALSE(Connectivity::countsAsOnline(R::Disconnected));
    // No backend knowledge must never leave work waiting.
    EXPECT_TRUE(Connectivity::countsAsOnline(R::Unknown));
    EXPECT_TRUE(Connectivity::countsAsOnline(R::Local));
    EXPECT_TRUE(Connectivity::countsAsOnline(R::Site));
    EXPECT_TRUE(Connectivity::countsAsOnline(R::Online));
}

TEST(Connectivity, TheFlagLeadsAndTheInterfaceFollowsOnChangesOnly) {
    Connectivity connectivity(false);
    QSignalSpy changes(&connectivity, &Connectivity::isOnlineChanged);
    const std::function<bool()> test = connectivity.onlineTest();

    // Reported from another thread: the flag is false at once, before the main thread runs.
    std::thread reporter([&] { connectivity.report(false); });
    reporter.join();
    bool seenFromThread = true;
    std::thread reader([&] { seenFromThread = test(); });
    reader.join();
    EXPECT_FALSE(seenFromThread);
    EXPECT_TRUE(connectivity.isOnline());

    QCoreApplication::processEvents();
    EXPECT_FALSE(connectivity.isOnline());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_FALSE(changes.at(0).at(0).toBool());

    // The same state again: the flag is rewritten, nobody is told.
    connectivity.report(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);

    connectivity.report(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(connectivity.isOnline());
    EXPECT_EQ(changes.count(), 2);
}

TEST(Connectivity, TheOnlineTestOutlivesTheConnectivity) {
    std::function<bool()> test;
    {
        Connectivity connectivity(false);
        test = connectivity.onlineTest();
        connectivity.report(false);
    }
    // A report still queued is dropped with its object; the test reads the last written value.
    QCoreApplication::processEvents();
    EXPECT_FALSE(test());
}

TEST(Connectivity, WatchingTheSystemNeverStartsOffline) {
    // With or without a backend on this machine, nothing is reported offline before the system does.
    Connectivity connectivity(true);
    EXPECT_TRUE(connectivity.isOnline());
}
