// A conversation list refresh against a server that answers more than the 300 asked for: 5,000 and
// 20,000 conversations (the devserver's generated list), through ConversationStore with a cache on
// disk, timed from the refresh to the end of the cache's write (when the store calls back: later cache
// work, such as opening a chat from the cache, waits behind it). Reports the conversations listed and
// the rows cached afterwards. A full page is upserted, never evicting: one transaction, not one per row.
#include "DevConversations.h"
#include "DevServer.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "cache/CacheStore.h"
#include "chat/ConversationStore.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace parlane;

namespace {

void BM_RefreshWithALongList(benchmark::State& state) {
    const long long count = state.range(0);
    devserver::DevServer server;
    if (!server.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    std::string body;
    {
        devserver::DevConversations generated;
        generated.generate(count);
        devserver::DevConversations::ListQuery query;
        query.limit = 0; // every one, whatever was asked
        body = generated.listJson(query);
    }
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), transport,
                     secrets, APIClient::defaultUserAgent());
    QEventLoop signIn;
    client.send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &signIn,
                [&](Result<HTTPExchange, APIError>) { signIn.quit(); });
    signIn.exec();
    Preferences preferences(std::make_shared<MemorySettingsStore>());
    double listed = 0;
    double cached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        std::unique_ptr<CacheStore> cache =
            std::move(CacheStore::open(folder.filePath(QStringLiteral("cache.sqlite")))).value();
        auto store = std::make_unique<ConversationStore>(client, cache.get(), preferences);
        server.state().script("/api/conversations", devserver::Fault::json(body));
        state.ResumeTiming();
        QEventLoop written;
        store->refresh(&written, [&] { written.quit(); });
        written.exec();
        state.PauseTiming();
        listed = double(store->items().size());
        QEventLoop counted;
        cache->stats(&counted, [&](CacheResult<CacheStore::Stats> stats) {
            cached = stats.ok() ? double(stats.value().conversations) : -1;
            counted.quit();
        });
        counted.exec();
        store.reset();
        cache.reset();
        state.ResumeTiming();
    }
    state.counters["listed"] = listed;
    state.counters["cached"] = cached;
}
BENCHMARK(BM_RefreshWithALongList)->Arg(5'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
