// The conversation list over 5,000 conversations: an upsert (one conversation changed, the list kept
// in its order) and the date sections, each beside a bare std::stable_sort of the same list by the
// same order. Goal: each under 1 ms.
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "chat/ConversationStore.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace parlane;

// Must stay above 2500: the upsert benchmarks look up conv_2500 and dereference the result without
// a check.
constexpr int listSize = 5000;

// Dates step back 15 minutes per index, so the list spans about 52 days before `now`; conv_2500
// sits 26 days back.
QList<Conversation> conversations(const QDateTime& now) {
    QList<Conversation> list;
    for (int index = 0; index < listSize; ++index) {
        Conversation conversation;
        conversation.id = QStringLiteral("conv_%1").arg(index);
        conversation.title = QStringLiteral("Conversation n° %1").arg(index);
        conversation.pinned = index % 97 == 0;
        // One minute before the slot's message time, well inside the 900 s step, so dates still
        // fall with the index where the message time is left unset below.
        conversation.createdAt = now.addSecs(-900 * index - 60);
        if (index % 11 != 0) {
            conversation.lastMessageAt = now.addSecs(-900 * index);
        }
        conversation.projectId = QStringLiteral("proj_%1").arg(index % 7);
        conversation.projectName = QStringLiteral("Projet %1").arg(index % 7);
        list.append(conversation);
    }
    return list;
}

// Members are built in this order and destroyed in reverse: `api` takes the transport and secrets,
// `store` takes `api` and the preferences, so the order must hold. The null argument leaves out
// the disk cache.
struct Store {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    ConversationStore store{api, nullptr, preferences};

    explicit Store(const QList<Conversation>& list) {
        // Fills the store through the same upsert that is measured, but before the timed loops
        // start.
        for (const Conversation& conversation : list) {
            store.upsert(conversation);
        }
    }
};

void BM_StableSortBaseline(benchmark::State& state) {
    const QList<Conversation> list = conversations(QDateTime::currentDateTimeUtc());
    for (auto _ : state) {
        // Each round needs a fresh copy, or later rounds would sort a sorted list. QList shares
        // its data until `begin()` detaches it, so the timing includes copying the elements.
        QList<Conversation> copy = list;
        std::stable_sort(copy.begin(), copy.end(), &ConversationStore::comesBefore);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StableSortBaseline)->Unit(benchmark::kMicrosecond);

void BM_UpsertOneChanged(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Store fixture(conversations(now));
    Conversation changed = *fixture.store.findConversation(QStringLiteral("conv_2500"));
    int round = 0;
    for (auto _ : state) {
        // A new title each time (a real change), and every other time a new last message (a move).
        changed.title = QStringLiteral("Titre %1").arg(++round);
        if (round % 2 == 0) {
            // Round 2 gives now + 2 s, later than any generated date; round 3 keeps that date and
            // changes only the title.
            changed.lastMessageAt = now.addSecs(round);
        }
        fixture.store.upsert(changed);
    }
}
BENCHMARK(BM_UpsertOneChanged)->Unit(benchmark::kMicrosecond);

void BM_UpsertUnchanged(benchmark::State& state) {
    Store fixture(conversations(QDateTime::currentDateTimeUtc()));
    // A copy of what the store already holds, so no upsert below brings a difference.
    const Conversation same = *fixture.store.findConversation(QStringLiteral("conv_2500"));
    for (auto _ : state) {
        fixture.store.upsert(same);
    }
}
BENCHMARK(BM_UpsertUnchanged)->Unit(benchmark::kMicrosecond);

void BM_Sections(benchmark::State& state) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Store fixture(conversations(now));
    // A fixed zone keeps day boundaries independent of the machine's setting, and building it here
    // keeps that cost out of the timing.
    const QTimeZone zone("America/Toronto");
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.store.sections(now, zone));
    }
}
BENCHMARK(BM_Sections)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Takes the benchmark flags out of `argv`, so it has to run before the benchmarks are
    // selected.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
