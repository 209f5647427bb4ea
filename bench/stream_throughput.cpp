// Throughput of APIClient::openStream on loopback: 10 MB of server-sent events from the devserver
// (1,000 events of 10 KB) handed to a consumer on the main thread. Reports bytes per second and the
// main thread's CPU time per chunk (signal delivery plus the consumer; Qt reads HTTP on its own thread).
//
// Arguments: the pause between events in milliseconds (0: as fast as the server writes).
#include "DevServer.h"

#include "api/APIClient.h"
#include "api/EventStream.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace parlane;

namespace {

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void openStreamThroughput(benchmark::State& state) {
    devserver::DevServer server;
    if (!server.start()) {
        state.SkipWithError("devserver did not start");
        return;
    }
    URLSessionTransport transport(60);
    InMemorySecretStore store;
    APIClient client(*ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), transport,
                     store, APIClient::defaultUserAgent());
    const QueryItems query{
        {"count", "1000"}, {"size", "10000"}, {"interval", QString::number(state.range(0))}};

    qint64 bytes = 0;
    qint64 chunks = 0;
    double mainThreadCpu = 0;
    for (auto _ : state) {
        QObject context;
        QEventLoop loop;
        const double cpuBefore = threadCpuSeconds();
        EventStream* stream = client.openStream(HTTPMethod::Get, QStringLiteral("/api/dev/events"), query,
                                                std::nullopt, 60, &context);
        QObject::connect(stream, &EventStream::chunk, &context, [&](const QByteArray& chunk) {
            bytes += chunk.size();
            ++chunks;
            benchmark::DoNotOptimize(chunk.constData());
        });
        QObject::connect(stream, &EventStream::finished, &context, [&](const std::optional<APIError>& error) {
            if (error) {
                state.SkipWithError(error->message.toStdString().c_str());
            }
            loop.quit();
        });
        loop.exec();
        mainThreadCpu += threadCpuSeconds() - cpuBefore;
    }
    state.SetBytesProcessed(bytes);
    state.counters["chunks_per_stream"] = double(chunks) / double(state.iterations());
    state.counters["main_thread_us_per_chunk"] = chunks > 0 ? mainThreadCpu * 1e6 / double(chunks) : 0;
    server.stop();
}

} // namespace

BENCHMARK(openStreamThroughput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
