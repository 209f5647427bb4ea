// A streamed answer applied to a chat view model on the main thread: text deltas of 10 characters
// through handleEvent, arriving ten per virtual millisecond, with the 33 ms publication of `live` on a
// manual clock. Goals: the time per event at 200 KB within 2× of the time at 2 KB, and never more
// than one publication per 33 ms. Measured: the whole answer per iteration (counters: time per event,
// publications, shortest gap between two), and one publication of a 200 KB answer (a delta, then the
// flush: the copy the publication makes the next delta take, and the comparison of the answer).
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "cache/CacheStore.h"
#include "cache/DraftOutbox.h"
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ConversationStore.h"
#include "chat/HiddenChats.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "streaming/GenerationEngine.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <limits>

namespace {

using namespace parlane;
using namespace std::chrono_literals;

// Everything a chat works with, nothing of it reaching a server.
struct Graph {
    test::ManualClock clock;
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    CatalogStore catalog{api, nullptr};
    ConversationStore conversations{api, nullptr, preferences};
    DraftOutbox outbox{nullptr};
    GenerationEngine engine{api, GenerationTiming{}, [] { return true; }, clock};
    HiddenChats hiddenChats;

    ChatServices services() {
        return ChatServices{api,         nullptr, catalog,     conversations,
                            engine,      outbox,  preferences, clock,
                            hiddenChats, {},      {},          {}};
    }
};

ChatEvent startEvent() {
    ChatEvent::Start start;
    start.messageId = QStringLiteral("msg-bench");
    start.model = QStringLiteral("demo/scripted");
    return start;
}

const ChatEvent& delta() {
    static const ChatEvent text = ChatEvent::Text{QStringLiteral("Réponse 1 ")}; // 10 characters
    return text;
}

void BM_StreamAnswer(benchmark::State& state) {
    const auto deltas = static_cast<int>(state.range(0));
    Graph graph;
    double publications = 0;
    std::chrono::milliseconds shortestGap = std::chrono::milliseconds::max();
    for (auto _ : state) {
        state.PauseTiming();
        auto chat = std::make_unique<ChatViewModel>(std::nullopt, graph.services());
        chat->setPhase(GenerationPhase::Streaming);
        std::optional<std::chrono::milliseconds> last;
        QObject::connect(chat.get(), &ChatViewModel::liveChanged, chat.get(), [&] {
            const std::chrono::milliseconds now = graph.clock.now();
            if (last) {
                shortestGap = std::min(shortestGap, now - *last);
            }
            last = now;
            ++publications;
        });
        state.ResumeTiming();

        chat->handleEvent(startEvent());
        for (int i = 0; i < deltas; ++i) {
            chat->handleEvent(delta());
            if (i % 10 == 9) {
                graph.clock.advance(1ms);
            }
        }
        graph.clock.advance(ChatViewModel::flushInterval); // the last publication
        benchmark::DoNotOptimize(chat->live());

        state.PauseTiming();
        chat->setPhase(GenerationPhase::Idle);
        chat.reset();
        state.ResumeTiming();
    }
    state.counters["event"] = benchmark::Counter(
        double(deltas), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["publications"] = benchmark::Counter(publications, benchmark::Counter::kAvgIterations);
    state.counters["shortest_gap_ms"] =
        shortestGap == std::chrono::milliseconds::max() ? 0 : double(shortestGap.count());
    QCoreApplication::processEvents();
}
BENCHMARK(BM_StreamAnswer)->Arg(200)->Arg(20'000)->Unit(benchmark::kMillisecond);

void BM_PublishLargeAnswer(benchmark::State& state) {
    Graph graph;
    ChatViewModel chat(std::nullopt, graph.services());
    chat.setPhase(GenerationPhase::Streaming);
    chat.handleEvent(startEvent());
    for (int i = 0; i < 20'000; ++i) {
        chat.handleEvent(delta());
    }
    graph.clock.advance(ChatViewModel::flushInterval);
    for (auto _ : state) {
        chat.handleEvent(delta());
        graph.clock.advance(ChatViewModel::flushInterval);
    }
    benchmark::DoNotOptimize(chat.live());
    chat.setPhase(GenerationPhase::Idle);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_PublishLargeAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
