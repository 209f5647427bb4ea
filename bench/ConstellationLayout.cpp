// The constellation's layout: the layout step (force layout included) on generated graphs of 36,
// 144 and 300 conversations — the 300 must stay under 150 ms in Release — and a whole load of 300
// through the view model against the devserver, reporting the longest gap between two turns of the
// main thread's event loop while the graph is fetched, laid out off the main thread and applied.
#include "DevServer.h"
#include "areas/ConstellationArea.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "constellation/ConstellationViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

// Times the layout step alone, then a whole load through a live devserver. The generator's JSON
// goes through the same parse and decode as a server reply, and a failure at either stage gives an
// empty graph, which layoutStep catches by comparing the node count. The load benchmark signs in
// once, then gives each iteration a new view model and an event loop that runs until loading ends.
Constellation generatedGraph(int count) {
    const std::string json = devserver::ConstellationArea::generated(count, std::nullopt, count);
    const std::optional<JSONValue> value = JSONValue::parse(QByteArray::fromStdString(json));
    return value ? Constellation::decode(*value).toOptional().value_or(Constellation{}) : Constellation{};
}

void layoutStep(benchmark::State& state) {
    const Constellation graph = generatedGraph(int(state.range(0)));
    if (graph.nodes.size() != state.range(0)) {
        state.SkipWithError("the generated graph did not decode");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConstellationViewModel::computeLayout(graph.nodes, graph.links));
    }
    state.counters["links"] = double(graph.links.size());
}

void loadWithoutStall(benchmark::State& state) {
    devserver::DevServer server;
    server.constellation().serve({"generated", 300, {}});
    if (!server.start()) {
        state.SkipWithError("devserver did not start");
        return;
    }
    URLSessionTransport transport(60);
    InMemorySecretStore store;
    APIClient client(*ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), transport,
                     store, APIClient::defaultUserAgent());
    {
        QEventLoop signIn;
        client.send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &signIn,
                    [&](Result<HTTPExchange, APIError>) { signIn.quit(); });
        signIn.exec();
    }

    // Kept outside the loop, so it holds the worst gap over all the iterations.
    qint64 longestGapNs = 0;
    for (auto _ : state) {
        ConstellationViewModel model;
        model.setLimit(300);
        QEventLoop loop;
        QElapsedTimer sinceLastTurn;
        QTimer tick;
        // A free event loop ticks about every 1 ms, so that is the floor of the measure. If the
        // main thread is busy for 30 ms, the next tick comes late and reads about 30.
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longestGapNs = std::max(longestGapNs, sinceLastTurn.nsecsElapsed());
            sinceLastTurn.restart();
        });
        QObject::connect(&model, &ConstellationViewModel::loadingChanged, &loop, [&] {
            // Only the end of loading may quit the loop; a change to loading leaves it running.
            if (!model.loading()) {
                loop.quit();
            }
        });
        // The clock starts before the load, so work done inside load() itself counts in the first
        // gap.
        sinceLastTurn.start();
        tick.start();
        model.load(client);
        loop.exec();
        if (!model.graph() || model.graph()->nodes.size() != 300) {
            state.SkipWithError("the graph did not load");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    state.counters["longest_main_thread_gap_ms"] = double(longestGapNs) / 1e6;
    server.stop();
}

} // namespace

BENCHMARK(layoutStep)->Arg(36)->Arg(144)->Arg(300)->Unit(benchmark::kMillisecond);
// Real time, because the main thread mostly waits while the work happens elsewhere.
BENCHMARK(loadWithoutStall)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char** argv) {
    // The event loops and timers above need the application object first.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
