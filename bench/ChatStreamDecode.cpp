// Chat stream costs:
// - SSE parsing plus chat event decoding of a recorded 5 MB stream (the scripted model's turns,
//   repeated) in 16 KB network chunks, next to a plain memchr scan of the same bytes for line feeds
//   (the physical bound of any line protocol);
// - accumulating a 200 KB answer delivered as 20,000 text deltas, and the cost of one delta on an
//   empty answer versus on an answer of 200 KB (appending must cost the delta, not the answer).
#include "areas/ChatScript.h"

#include "streaming/ChatEvent.h"
#include "streaming/MessageAccumulator.h"
#include "streaming/SSEParser.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace parlane;

namespace {

constexpr qsizetype chunkSize = 16 * 1024;

const QByteArray& recordedStream() {
    static const QByteArray stream = [] {
        QByteArray bytes;
        devserver::ChatTurn turn;
        turn.runId = "run-1";
        turn.conversationId = "conv_1";
        turn.created = true;
        turn.userMessageId = "msg-u";
        turn.messageId = "msg-1";
        for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i) {
            for (const std::string& event :
                 devserver::ChatScript::events(i % 3 == 0 ? "tools" : "answer", turn)) {
                bytes.append(event.data(), qsizetype(event.size()));
            }
            bytes.append(": keep-alive\n\n");
        }
        return bytes;
    }();
    return stream;
}

void parseAndDecode(benchmark::State& state) {
    const QByteArray& stream = recordedStream();
    qint64 events = 0;
    for (auto _ : state) {
        SSEParser parser;
        for (qsizetype offset = 0; offset < stream.size(); offset += chunkSize) {
            for (const SSEEvent& event : parser.feed(
                     QByteArrayView(stream).sliced(offset, std::min(chunkSize, stream.size() - offset)))) {
                ChatEvent decoded = ChatEvent::decode(event);
                benchmark::DoNotOptimize(decoded);
                ++events;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetItemsProcessed(events);
}
BENCHMARK(parseAndDecode)->Unit(benchmark::kMillisecond);

void parseOnly(benchmark::State& state) {
    const QByteArray& stream = recordedStream();
    qint64 events = 0;
    for (auto _ : state) {
        SSEParser parser;
        for (qsizetype offset = 0; offset < stream.size(); offset += chunkSize) {
            events +=
                parser
                    .feed(QByteArrayView(stream).sliced(offset, std::min(chunkSize, stream.size() - offset)))
                    .size();
        }
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.SetItemsProcessed(events);
}
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);

void memchrScan(benchmark::State& state) {
    const QByteArray& stream = recordedStream();
    for (auto _ : state) {
        qint64 lines = 0;
        const char* position = stream.constData();
        const char* end = position + stream.size();
        while (const void* found = std::memchr(position, '\n', size_t(end - position))) {
            ++lines;
            position = static_cast<const char*>(found) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(memchrScan)->Unit(benchmark::kMillisecond);

const QDateTime now = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
const ChatEvent delta = ChatEvent::Text{QStringLiteral("0123456789")}; // 10 characters

MessageAccumulator startedAccumulator() {
    MessageAccumulator accumulator(QStringLiteral("conv"));
    accumulator.apply(ChatEvent::Start{QStringLiteral("m")}, now);
    return accumulator;
}

void accumulateAnswer(benchmark::State& state) {
    for (auto _ : state) {
        MessageAccumulator accumulator = startedAccumulator();
        for (int i = 0; i < 20'000; ++i) {
            accumulator.apply(delta, now);
        }
        accumulator.apply(ChatEvent::Done{}, now);
        benchmark::DoNotOptimize(accumulator);
    }
    state.SetItemsProcessed(state.iterations() * 20'000);
}
BENCHMARK(accumulateAnswer)->Unit(benchmark::kMillisecond);

// One delta applied after `state.range(0)` earlier ones.
void oneDeltaAfter(benchmark::State& state) {
    MessageAccumulator accumulator = startedAccumulator();
    for (int64_t i = 0; i < state.range(0); ++i) {
        accumulator.apply(delta, now);
    }
    qint64 applied = 0;
    for (auto _ : state) {
        accumulator.apply(delta, now);
        // Keep the answer near its starting size, so the first case stays an empty answer.
        if (++applied == 1000) {
            state.PauseTiming();
            accumulator = startedAccumulator();
            for (int64_t i = 0; i < state.range(0); ++i) {
                accumulator.apply(delta, now);
            }
            applied = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(oneDeltaAfter)->Arg(0)->Arg(19'999)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
