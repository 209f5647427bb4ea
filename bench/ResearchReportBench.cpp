// A research run's report arriving in 2,000 "text" deltas, 10 KB or 200 KB in all, followed by the
// view model as the screen sees it: the deltas of one 33 ms window folded in, then the window's
// publication into the live run (the clock's timer) and an observer reading the report. Reported: the
// main-thread time per publication over the first and the last tenth of the run (goal: within 1.5×
// of each other between 10 KB and 200 KB, and under 8 ms), with an observer that only reads the text
// and with one that keeps a copy of it (as a text view does), which makes the next delta copy the
// report once. And one "source" event folded into a run that holds 300 sources (goal: under 2 ms).
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "design/ToastCenter.h"
#include "library/ResearchViewModel.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace parlane;
using SteadyClock = std::chrono::steady_clock;

constexpr int deltaCount = 2000;
constexpr int deltasPerWindow = 10; // about 300 deltas a second

JSONValue object(std::initializer_list<std::pair<const char*, JSONValue>> members) {
    JSONValue::Object fields;
    for (const auto& [key, value] : members) {
        fields.insert(QString::fromUtf8(key), value);
    }
    return JSONValue(fields);
}

// Everything a research view model works with; its stream opens toward a closed port and the event
// loop never runs, so the run stays followed and nothing reaches it but the events given here.
struct Graph {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    test::ManualClock clock;
    ToastCenter toasts{clock};
    ResearchViewModel model{ResearchViewModel::Services{api, toasts, clock}};

    Graph() {
        model.setModelId(QStringLiteral("claude-sonnet-4"));
        model.setQuestion(QStringLiteral("Comment se porte la saison des sucres ?"));
        model.start();
    }
};

double microseconds(SteadyClock::duration elapsed) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1000.0;
}

void BM_ReportPublication(benchmark::State& state) {
    const qsizetype reportBytes = state.range(0);
    const bool keepsCopy = state.range(1) != 0;
    const QString piece(reportBytes / deltaCount, u'é');
    const JSONValue delta = object({{"delta", piece}});
    const int windows = deltaCount / deltasPerWindow;
    const int tenth = windows / 10;
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto graph = std::make_unique<Graph>();
        QString kept;
        qsizetype seen = 0;
        QObject::connect(&graph->model, &ResearchViewModel::liveChanged, &graph->model,
                         [&](ResearchViewModel::LiveChange) {
                             const QString& report = graph->model.live()->report;
                             seen += report.size();
                             if (keepsCopy) {
                                 kept = report;
                             }
                         });
        state.ResumeTiming();
        for (int window = 0; window < windows; ++window) {
            const auto start = SteadyClock::now();
            for (int index = 0; index < deltasPerWindow; ++index) {
                graph->model.handleEvent(QStringLiteral("text"), delta);
            }
            graph->clock.advance(ResearchViewModel::publishInterval);
            const double spent = microseconds(SteadyClock::now() - start);
            if (window < tenth) {
                first += spent;
            } else if (window >= windows - tenth) {
                last += spent;
            }
        }
        benchmark::DoNotOptimize(seen);
        state.PauseTiming();
        graph.reset();
        state.ResumeTiming();
    }
    state.counters["first_tenth_us_per_publication"] = first / double(tenth) / double(state.iterations());
    state.counters["last_tenth_us_per_publication"] = last / double(tenth) / double(state.iterations());
}
BENCHMARK(BM_ReportPublication)
    ->Args({10'000, 0})
    ->Args({200'000, 0})
    ->Args({10'000, 1})
    ->Args({200'000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_SourceEventAmong300(benchmark::State& state) {
    Graph graph;
    for (int n = 1; n <= 300; ++n) {
        graph.model.handleEvent(
            QStringLiteral("source"),
            object({{"n", JSONValue(qint64(n))},
                    {"url", JSONValue(QStringLiteral("https://example.org/page-%1").arg(n))},
                    {"title", JSONValue(QStringLiteral("Page %1").arg(n))}}));
    }
    const JSONValue update = object({{"n", JSONValue(qint64(150))},
                                     {"url", JSONValue(QStringLiteral("https://example.org/page-150"))},
                                     {"fetched", JSONValue(true)}});
    for (auto _ : state) {
        graph.model.handleEvent(QStringLiteral("source"), update);
    }
    state.counters["sources"] = double(graph.model.live()->sources.size());
}
BENCHMARK(BM_SourceEventAmong300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
