// What a hostile or broken server can send, against the real window content: the longest time the
// GUI thread went without turning its event loop (goal: under 100 ms each), measured by a 1 ms timer
// while the case runs against the in-process devserver.
// - a compressed flood: 20 MB of JSON squeezed by gzip into a download the client did not ask to be
//   encoded (it must fail, not arrive cut);
// - the preview window of a 96 MB CSV attachment;
// - a 9 MiB event in one block of a chat stream, on the turn and again on its reattach;
// - a 64 MB answer streamed into a chat screen (transcript, composer), and its reload.
#include "DevServer.h"

#include "Fault.h"
#include "api/DownloadedFile.h"
#include "areas/ChatArea.h"
#include "chat/AttachmentPreview.h"
#include "chat/ChatScreen.h"
#include "chat/ChatViewModel.h"
#include "services/AppEnvironment.h"
#include "services/AttachmentService.h"
#include "services/NotificationEndpoint.h"
#include "shell/WindowModel.h"
#include "support/WidgetBenchMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using namespace parlane;
using namespace std::chrono_literals;

class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// The longest gap between two turns of the event loop while it lives.
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return double(std::max(m_longest, m_clock.nsecsElapsed() - m_last)) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The application's graph signed in to an in-process devserver, with a window's chat screen.
struct Scene {
    QTemporaryDir folder;
    devserver::DevServer server;
    std::unique_ptr<AppEnvironment> environment;
    WindowModel window;
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();

    bool start() {
        if (!server.start()) {
            return false;
        }
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.filePath(QStringLiteral("data"));
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        bool signedIn = false;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, host.get(),
                                [&](auto answer) { signedIn = answer.ok(); });
        (void)QTest::qWaitFor([&] { return signedIn; }, 10'000);
        host->resize(1200, 800);
        host->show();
        return signedIn;
    }
    ~Scene() {
        host.reset();
        environment.reset();
        server.stop();
    }
};

void report(benchmark::State& state, const StallMeter& meter) {
    state.counters["max_stall_ms"] = meter.longestMs();
}

void BM_CompressedFloodDownload(benchmark::State& state) {
    Scene scene;
    if (!scene.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    for (auto _ : state) {
        scene.server.state().script("/api/dev/flood", devserver::Fault::compressedFlood(20'000'000, "gzip"));
        StallMeter meter;
        std::optional<bool> failed;
        scene.environment->api().download(HTTPMethod::Get, QStringLiteral("/api/dev/flood"), {}, std::nullopt,
                                          scene.host.get(), [&](auto file) { failed = !file.ok(); });
        if (!QTest::qWaitFor([&] { return failed.has_value(); }, 60'000)) {
            state.SkipWithError("the download never ended");
        }
        report(state, meter);
        state.counters["failed"] = failed.value_or(false);
    }
}
BENCHMARK(BM_CompressedFloodDownload)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LargePreview(benchmark::State& state) {
    Scene scene;
    if (!scene.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    AttachmentService& files = scene.environment->files();
    {
        QFile kept(QDir(files.directory()).filePath(QStringLiteral("doc_big")));
        kept.open(QIODevice::WriteOnly);
        const QByteArray line = "2024-05-01,Montréal,12.5,\"une cellule, avec virgule\",42\n";
        for (qint64 written = 0; written < 96'000'000; written += line.size()) {
            kept.write(line);
        }
    }
    for (auto _ : state) {
        StallMeter meter;
        AttachmentPreview* window = nullptr;
        AttachmentPreview::open(
            files, QStringLiteral("doc_big"), QStringLiteral("grand.csv"), scene.host.get(),
            [](const QString&) {}, [&](AttachmentPreview* opened) { window = opened; });
        if (!QTest::qWaitFor([&] { return window != nullptr && !window->isLoading(); }, 60'000)) {
            state.SkipWithError("the preview never opened");
        }
        QTest::qWait(50); // shown and painted
        report(state, meter);
        if (window != nullptr) {
            window->close();
        }
    }
}
BENCHMARK(BM_LargePreview)->Unit(benchmark::kMillisecond)->Iterations(3);

// A chat screen sending one turn and waiting until it is at rest and reloaded.
void runTurn(benchmark::State& state, Scene& scene, const std::function<void()>& script) {
    for (auto _ : state) {
        ChatViewModel& chat = scene.environment->chatModel(std::nullopt, scene.window.draftKey());
        auto* screen = new ChatScreen(chat, scene.window, *scene.environment, scene.host.get());
        screen->resize(scene.host->size());
        screen->show();
        QTest::qWait(50);
        script();
        StallMeter meter;
        chat.setDraft(QStringLiteral("Réponds longuement"));
        chat.send();
        if (!QTest::qWaitFor([&] { return chat.phase() == GenerationPhase::Idle; }, 300'000)) {
            state.SkipWithError("the turn never ended");
        }
        QTest::qWait(2'000); // the reload and the list refresh
        report(state, meter);
        state.counters["messages"] = double(chat.messages().size());
        delete screen;
        scene.window.newConversation();
    }
}

void BM_OversizedEvent(benchmark::State& state) {
    Scene scene;
    if (!scene.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    runTurn(state, scene, [&scene] {
        const std::string oversized = "id: 1\ndata: " + std::string(9 << 20, 'x') + "\n\n";
        devserver::Fault turn;
        turn.contentType = "text/event-stream";
        turn.body = "id: 0\nevent: run\ndata: {\"runId\":\"run-oversized\"}\n\n" + oversized;
        scene.server.state().script("/api/chat", turn);
        devserver::Fault replay = turn;
        replay.body = oversized;
        scene.server.state().script("/api/chat/stream", replay);
    });
}
BENCHMARK(BM_OversizedEvent)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongAnswer(benchmark::State& state) {
    Scene scene;
    if (!scene.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    runTurn(state, scene, [&scene, &state] {
        scene.server.chat().setPace(0ms);
        scene.server.chat().setScript("flood:" + std::to_string(state.range(0)));
    });
}
BENCHMARK(BM_LongAnswer)->Arg(64'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
