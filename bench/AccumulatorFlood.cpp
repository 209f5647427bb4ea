// What one server event may cost the main thread: an "artifacts" event announcing 10,000 artifacts
// (each looked up among those already held), 10,000 "sources" events of one source each (each
// checked against every source so far), 10,000 "part" events of one citation each (each checked
// against every part so far), and 10,000 "tool_call" events each followed by its "tool_result" (each
// looked up among the calls so far), between text deltas as a stream sends them. Goal: each scenario
// under 20 ms in a Release build.
#include "streaming/ChatEvent.h"
#include "streaming/LensAccumulator.h"
#include "streaming/LensEvent.h"
#include "streaming/MessageAccumulator.h"

#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

constexpr int kCount = 10'000;

void BM_TenThousandArtifactsInOneEvent(benchmark::State& state) {
    ChatEvent::Artifacts announced;
    for (int index = 0; index < kCount; ++index) {
        Artifact artifact;
        artifact.id = QStringLiteral("art_%1").arg(index);
        artifact.title = QStringLiteral("Artefact %1").arg(index);
        announced.artifacts.append(artifact);
    }
    const ChatEvent event(announced);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        state.PauseTiming();
        MessageAccumulator accumulator(QStringLiteral("conv_bench"));
        accumulator.apply(ChatEvent(ChatEvent::Start{QStringLiteral("msg_bench")}), now);
        state.ResumeTiming();
        accumulator.apply(event, now);
        benchmark::DoNotOptimize(accumulator.artifacts().size());
    }
}
BENCHMARK(BM_TenThousandArtifactsInOneEvent)->Unit(benchmark::kMillisecond);

void BM_TenThousandOneSourceEvents(benchmark::State& state) {
    QList<LensEvent> events;
    for (int index = 0; index < kCount; ++index) {
        LensSource source{QStringLiteral("https://example.com/page/%1").arg(index), std::nullopt,
                          QStringLiteral("Affirmation %1").arg(index)};
        events.append(LensEvent(LensEvent::Sources{{source}}));
    }
    for (auto _ : state) {
        LensAccumulator lens(QStringLiteral("verify"), std::nullopt);
        for (const LensEvent& event : std::as_const(events)) {
            lens.apply(event);
        }
        benchmark::DoNotOptimize(lens.sources().size());
    }
}
BENCHMARK(BM_TenThousandOneSourceEvents)->Unit(benchmark::kMillisecond);

// Folds the whole of `events` into a new message, once per iteration.
void foldStream(benchmark::State& state, const QList<ChatEvent>& events) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        MessageAccumulator accumulator(QStringLiteral("conv_bench"));
        accumulator.apply(ChatEvent(ChatEvent::Start{QStringLiteral("msg_bench")}), now);
        for (const ChatEvent& event : events) {
            accumulator.apply(event, now);
        }
        benchmark::DoNotOptimize(accumulator.message()->parts.size());
    }
}

// A part event and a text delta, 10,000 times: the citations of a long researched answer.
void BM_TenThousandPartEvents(benchmark::State& state) {
    QList<ChatEvent> events;
    for (int index = 0; index < kCount; ++index) {
        events.append(ChatEvent(ChatEvent::Part{MessagePart(Citation{
            QStringLiteral("https://example.com/page/%1").arg(index), QStringLiteral("Source %1").arg(index),
            QStringLiteral("Un extrait de la page %1.").arg(index)})}));
        events.append(ChatEvent(ChatEvent::Text{QStringLiteral(" mot")}));
    }
    foldStream(state, events);
}
BENCHMARK(BM_TenThousandPartEvents)->Unit(benchmark::kMillisecond);

// A tool call, a text delta and the call's result, 10,000 times: an agent's long run of tools.
void BM_TenThousandToolCalls(benchmark::State& state) {
    QList<ChatEvent> events;
    for (int index = 0; index < kCount; ++index) {
        ToolCall call;
        call.id = QStringLiteral("call_%1").arg(index);
        call.name = QStringLiteral("web_search");
        call.status = ToolCallStatus::Running;
        events.append(ChatEvent(ChatEvent::ToolCallEvent{call}));
        events.append(ChatEvent(ChatEvent::Text{QStringLiteral(" mot")}));
        events.append(ChatEvent(ChatEvent::ToolResult{
            call.id, ToolCallStatus::Ok, JSONValue(QStringLiteral("résultat %1").arg(index)), {}, 12}));
    }
    foldStream(state, events);
}
BENCHMARK(BM_TenThousandToolCalls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
