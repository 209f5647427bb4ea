// A six-model comparison of 120,000 text deltas (20,000 per model, 200,000 characters per answer):
// - the fold: the accumulator's cost per delta over the first and the last tenth of the run, which must
//   be the same (a delta is appended in place, O(delta), whatever the answer's length);
// - the flush: the view model's 33 ms publication of the marked columns, with one or all six columns
//   changed, each 200,000 characters long. Goal: under 0.5 ms. The first delta appended after a flush
//   copies its column's text once (the published copy shares it); that cost is reported beside it.
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "arena/ArenaAccumulator.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/ToastCenter.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace parlane;
using SteadyClock = std::chrono::steady_clock;

constexpr int models = 6;
constexpr int deltasPerModel = 20'000;
constexpr int deltaLength = 10;

QStringList modelIds() {
    QStringList ids;
    for (int index = 0; index < models; ++index) {
        ids.append(QStringLiteral("model-%1").arg(index));
    }
    return ids;
}

// The run's deltas, interleaved model by model as a comparison streams them.
QList<ArenaEvent> runDeltas() {
    const QStringList ids = modelIds();
    const QString delta = QStringLiteral("àbcdéfghij").left(deltaLength);
    QList<ArenaEvent> events;
    events.reserve(models * deltasPerModel);
    for (int step = 0; step < deltasPerModel; ++step) {
        for (const QString& id : ids) {
            events.append(ArenaEvent::Text{id, delta});
        }
    }
    return events;
}

double nanosecondsPerDelta(SteadyClock::duration elapsed, qsizetype deltas) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / double(deltas);
}

void BM_FoldWholeRun(benchmark::State& state) {
    const QList<ArenaEvent> events = runDeltas();
    const qsizetype tenth = events.size() / 10;
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        ArenaAccumulator run(modelIds(), nullptr);
        const auto start = SteadyClock::now();
        for (qsizetype index = 0; index < tenth; ++index) {
            run.apply(events[index]);
        }
        const auto firstTenth = SteadyClock::now();
        for (qsizetype index = tenth; index < events.size() - tenth; ++index) {
            run.apply(events[index]);
        }
        const auto lastTenth = SteadyClock::now();
        for (qsizetype index = events.size() - tenth; index < events.size(); ++index) {
            run.apply(events[index]);
        }
        const auto end = SteadyClock::now();
        first += nanosecondsPerDelta(firstTenth - start, tenth);
        last += nanosecondsPerDelta(end - lastTenth, tenth);
        benchmark::DoNotOptimize(run.columns.first().text.size());
    }
    state.counters["first_tenth_ns_per_delta"] = first / double(state.iterations());
    state.counters["last_tenth_ns_per_delta"] = last / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * events.size());
}
BENCHMARK(BM_FoldWholeRun)->Unit(benchmark::kMillisecond);

// Everything an Arena view model works with, nothing of it reaching a server.
struct Graph {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    CatalogStore catalog{api, nullptr};
    ConversationStore conversations{api, nullptr, preferences};
    ToastCenter toasts;
    ArenaViewModel model{ArenaServices{api, catalog, conversations, toasts, Clock::system()}};
};

void BM_FlushChangedColumns(benchmark::State& state) {
    const int changed = int(state.range(0));
    Graph graph;
    ArenaEvent::Start start;
    for (const QString& id : modelIds()) {
        start.models.append(ArenaModelInfo{id, {}, {}, {}, {}, {}, {}});
    }
    graph.model.apply(start);
    for (const ArenaEvent& event : runDeltas()) {
        graph.model.apply(event);
    }
    graph.model.flush();
    const QStringList ids = modelIds();
    const QString delta(deltaLength, u'x');
    double appendAfterFlush = 0;
    for (auto _ : state) {
        const auto appendStart = SteadyClock::now();
        for (int index = 0; index < changed; ++index) {
            graph.model.apply(ArenaEvent::Text{ids[index], delta});
        }
        const auto flushStart = SteadyClock::now();
        graph.model.flush();
        const auto flushEnd = SteadyClock::now();
        appendAfterFlush +=
            double(std::chrono::duration_cast<std::chrono::nanoseconds>(flushStart - appendStart).count());
        state.SetIterationTime(std::chrono::duration<double>(flushEnd - flushStart).count());
    }
    state.counters["appends_after_flush_us"] = appendAfterFlush / 1000.0 / double(state.iterations());
    state.counters["column_characters"] = double(graph.model.columns().first().text.size());
}
BENCHMARK(BM_FlushChangedColumns)
    ->Arg(1)
    ->Arg(6)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
