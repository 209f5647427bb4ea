// A lens run read from the devserver as its panel reads it: parser, decoder, accumulator.
#include "DevServerFixture.h"

#include "api/EventStream.h"
#include "areas/ChatScript.h"
#include "streaming/LensAccumulator.h"
#include "streaming/SSEParser.h"
#include "support/TestSupport.h"

namespace parlane::test {
namespace {

using LensStreamTest = DevServerFixture;

// Posts one lens run to the devserver and folds the streamed bytes through the parser, the event
// decoder and the accumulator. Both callbacks run while qWaitFor turns the event loop, and the
// finished one sets the flag that ends the wait. The folded state is then compared with the
// fixture the server streamed from.
TEST_F(LensStreamTest, FoldsAWholeRun) {
    signIn();
    LensAccumulator lens(QStringLiteral("verify"), std::nullopt);
    SSEParser parser;
    bool finished = false;
    bool changed = false;
    EventStream* stream =
        client->openStream(HTTPMethod::Post, QStringLiteral("/api/lens"), {},
                           QByteArray(R"({"lens":"verify","messageId":"msg-1"})"), 120, &context);
    QObject::connect(stream, &EventStream::chunk, &context, [&](const QByteArray& bytes) {
        // One parser lives for the whole stream, since a chunk can end in the middle of an event.
        for (const SSEEvent& event : parser.feed(bytes)) {
            // apply() stands left of || so that it runs for every event; the other way round,
            // short-circuiting would stop the folding after the first change.
            changed = lens.apply(LensEvent::decode(event)) || changed;
        }
    });
    QObject::connect(stream, &EventStream::finished, &context, [&](const std::optional<APIError>& error) {
        if (error) {
            lens.interrupt(error->message);
        }
        finished = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(lens.isFinished);
    EXPECT_FALSE(lens.failed());
    EXPECT_TRUE(lens.runId.has_value());
    EXPECT_EQ(lens.steps.size(), 3);
    EXPECT_TRUE(std::all_of(lens.steps.cbegin(), lens.steps.cend(), [](const auto& step) {
        return step.state == LensAccumulator::Step::State::Done;
    }));
    EXPECT_EQ(lens.sources().size(), 1);
    const QString expected = QString::fromStdString(devserver::ChatScript::fixture("chat/lens.md"));
    EXPECT_EQ(lens.text, expected);
    EXPECT_EQ(lens.displayText(), expected);
}

} // namespace
} // namespace parlane::test
