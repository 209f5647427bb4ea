// The contract every asynchronous call keeps: results come later from the event loop, once, and
// never after an abort or to a dead context; aborting reaches the work underneath.
#include "api/APIError.h"
#include "api/Pending.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;

TEST(Operation, DeliversLaterExactlyOnce) {
    QObject context;
    int calls = 0;
    auto* pending = new Pending<int>(&context, [&](Result<int, APIError> result) { calls += *result; });
    pending->deliver(1);
    pending->deliver(10);
    EXPECT_EQ(calls, 0); // never inside the call that produced the result
    Call call(pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !call.operation(); }, parlane::test::patience()));
    EXPECT_EQ(calls, 1);
    call.abort(); // harmless once the operation is gone
}

TEST(Operation, AbortReachesTheStepAndSilencesTheResult) {
    QObject context;
    bool called = false;
    bool stopped = false;
    auto* inner = new Pending<int>(&context, [&](auto) { called = true; });
    inner->setAbortHandler([&] { stopped = true; });
    auto* outer = new Pending<int>(&context, [&](auto) { called = true; });
    outer->setStep(Call(inner));
    inner->deliver(1);
    outer->deliver(2);
    Call(outer).abort();
    EXPECT_TRUE(stopped);
    parlane::test::runQueued(); // the delivery queued before the abort has run, and called nothing
    EXPECT_FALSE(called);
}

TEST(Operation, DeadContextAbortsTheWork) {
    bool called = false;
    bool stopped = false;
    auto* context = new QObject;
    auto* pending = new Pending<int>(context, [&](auto) { called = true; });
    pending->setAbortHandler([&] { stopped = true; });
    Call call(pending);
    pending->deliver(1);
    delete context;
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(call.isActive());
    parlane::test::runQueued();
    EXPECT_FALSE(called);
}
