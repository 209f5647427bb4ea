// Live sync: applying one invalidation that touches 20 open, idle, loaded chats (a message changed
// elsewhere), measured on the main thread outside the network: the cursor, the chats looked over and
// each chat's reload asked for (requests built and sent). The reloads' answers are let in between
// iterations, untimed. Goal: under 5 ms.
#include "DevServer.h"

#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "services/SyncCoordinator.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

constexpr int openChats = 20;

class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

struct Graph {
    devserver::DevServer server;
    test::ManualClock clock;
    std::unique_ptr<AppEnvironment> environment;
    QList<ChatViewModel*> chats;

    Graph() {
        server.state().conversations().generate(openChats);
        server.start();
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = QDir::temp().filePath(QStringLiteral("parlane-sync-bench"));
        options.injectedSessionCookie =
            QStringLiteral("pln_session=") + QString::fromStdString(server.state().issueSession());
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.clock = &clock;
        replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        for (int n = 1; n <= openChats; ++n) {
            const QString id = QStringLiteral("conv_g%1").arg(n);
            ChatViewModel& chat = environment->chatModel(id, id);
            chat.start();
            chats.append(&chat);
        }
        settle();
    }
    ~Graph() {
        environment.reset();
        server.stop();
    }
    void settle() {
        (void)QTest::qWaitFor(
            [&] {
                return std::all_of(chats.begin(), chats.end(),
                                   [](ChatViewModel* chat) { return chat->didLoad() && !chat->isLoading(); });
            },
            20'000);
    }
    // Lets every reload in flight answer: a newer load's end also ends the ones it replaced.
    void drain() {
        QObject context;
        int ended = 0;
        for (ChatViewModel* chat : chats) {
            chat->load(false, &context, [&ended] { ++ended; });
        }
        (void)QTest::qWaitFor([&] { return ended == chats.size(); }, 20'000);
    }
};

void BM_ApplyTouchingTwentyChats(benchmark::State& state) {
    Graph graph;
    SyncInvalidation invalidation;
    invalidation.messages.insert(QStringLiteral("msg_elsewhere"));
    for (auto _ : state) {
        ++invalidation.head;
        graph.environment->sync().apply(invalidation);
        state.PauseTiming();
        graph.drain();
        state.ResumeTiming();
    }
    int idle = 0;
    for (ChatViewModel* chat : graph.chats) {
        idle += chat->didLoad() && chat->phase() == GenerationPhase::Idle ? 1 : 0;
    }
    state.counters["reloadedChats"] = idle;
}
BENCHMARK(BM_ApplyTouchingTwentyChats)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
