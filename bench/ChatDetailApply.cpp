// Applying a decoded 2,000-message conversation detail to a chat view model on the main thread: the
// detail, the transcript (its visible branch), the next turn's model and the conversation list's
// upsert (300 listed conversations). Goal: under 10 ms. Measured for a detail that changed (the usual
// reload after a turn) and for the same detail again (a sync reload that found nothing new).
#include "GeneratedDetail.h"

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

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

// Everything a chat works with, nothing of it reaching a server.
struct Graph {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    std::unique_ptr<CacheStore> cache = std::move(CacheStore::open(std::nullopt)).value();
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    CatalogStore catalog{api, cache.get()};
    ConversationStore conversations{api, cache.get(), preferences};
    DraftOutbox outbox{cache.get()};
    GenerationEngine engine{api, GenerationTiming{}, [] { return true; }, Clock::system()};
    HiddenChats hiddenChats;

    ChatServices services() {
        return ChatServices{api,         cache.get(), catalog,     conversations,
                            engine,      outbox,      preferences, Clock::system(),
                            hiddenChats, {},          {},          {}};
    }
};

ConversationDetail decodedDetail() {
    return ConversationDetail::decode(*JSONValue::parse(bench::generatedDetail())).value();
}

// A graph whose list holds 300 conversations, the benchmark's among them.
std::unique_ptr<Graph> listedGraph(const ConversationDetail& detail) {
    auto graph = std::make_unique<Graph>();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int index = 0; index < 299; ++index) {
        Conversation conversation;
        conversation.id = QStringLiteral("conv_%1").arg(index);
        conversation.createdAt = now.addSecs(-3600 * index);
        conversation.lastMessageAt = conversation.createdAt;
        graph->conversations.upsert(conversation);
    }
    graph->conversations.upsert(detail.conversation);
    return graph;
}

void BM_ApplyChangedDetail(benchmark::State& state) {
    const ConversationDetail first = decodedDetail();
    ConversationDetail second = first;
    second.messages.last().text += QStringLiteral(" (modifié)");
    second.conversation.messageCount = 2000;
    const std::unique_ptr<Graph> graph = listedGraph(first);
    ChatViewModel chat(first.conversation.id, graph->services());
    bool flip = false;
    for (auto _ : state) {
        chat.applyDetail(flip ? first : second, false);
        flip = !flip;
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ApplyChangedDetail)->Unit(benchmark::kMillisecond);

void BM_ApplySameDetail(benchmark::State& state) {
    const ConversationDetail detail = decodedDetail();
    const std::unique_ptr<Graph> graph = listedGraph(detail);
    ChatViewModel chat(detail.conversation.id, graph->services());
    chat.applyDetail(detail, false);
    for (auto _ : state) {
        chat.applyDetail(detail, false);
    }
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ApplySameDetail)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
