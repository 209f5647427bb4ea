// The transcript of the devserver's 2,000-message conversation in a 1,200 × 800 window:
// - first paint: the detail applied to a new chat, the view made, shown and painted (goal: under 150 ms,
//   and it is one uninterrupted stretch of the GUI thread: under 100 ms keeps it responsive);
// - scrolling the whole conversation at 3,000 px/s (50 px per 60 Hz frame): the work of each frame,
//   scroll and paint (goal: p99 under 16 ms), and the process's resident memory after the first paint
//   and after the full scroll (goal: within 1.3×, and under 150 MB);
// - streaming at 33 ms ticks into the last row, following included, with the answer at 2 KB and at
//   200 KB: the work of one tick, a 40-character delta shown and painted (goal: under 10 ms, the two
//   within 1.5× of each other).
// The conversation comes from the devserver's seed; nothing talks to a server.
#include "DevConversations.h"

#include "BenchPercentiles.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "support/LongAnswer.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

using namespace parlane;

const QSize windowSize(1200, 800);
constexpr int bottomInset = 116; // a one-line composer's height + 20
constexpr int scrollStep = 50;   // 3,000 px/s at 60 frames a second

class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// Resident memory of the process, in MB.
double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

struct Graph {
    test::ManualClock clock;
    HiddenChats hiddenChats;
    std::unique_ptr<AppEnvironment> environment;
    ConversationDetail detail;

    Graph() {
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9"));
        options.inMemory = true;
        options.dataDirectory = QDir::temp().filePath(QStringLiteral("parlane-transcript-bench"));
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.clock = &clock;
        replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        const devserver::DevConversations seed;
        const std::optional<JSONValue> json =
            JSONValue::parse(QByteArray::fromStdString(seed.detailJson("conv_long").value_or("{}")));
        detail = ConversationDetail::decode(json.value_or(JSONValue())).valueOr(ConversationDetail());
    }

    std::unique_ptr<ChatViewModel> chat() {
        return std::make_unique<ChatViewModel>(QStringLiteral("conv_long"),
                                               ChatServices{environment->api(),
                                                            environment->cache(),
                                                            environment->catalog(),
                                                            environment->conversations(),
                                                            environment->engine(),
                                                            environment->outbox(),
                                                            environment->preferences(),
                                                            clock,
                                                            hiddenChats,
                                                            {},
                                                            {},
                                                            {}});
    }
};

// Made on first use; released before the application object, which its threads need to stop.
std::unique_ptr<Graph>& sharedGraph() {
    static std::unique_ptr<Graph> shared;
    return shared;
}

Graph& graph() {
    if (!sharedGraph()) {
        sharedGraph() = std::make_unique<Graph>();
    }
    return *sharedGraph();
}

// A window holding the transcript of `chat`, shown and painted once.
struct Window {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    TranscriptView* view;

    explicit Window(ChatViewModel& chat) {
        TranscriptFontSizeKey::write(host.get(), TranscriptFontSizeKey::chatWindow(1.0));
        auto* column = new QVBoxLayout(host.get());
        column->setContentsMargins(0, 0, 0, 0);
        view = new TranscriptView(chat, {}, *graph().environment, host.get());
        view->setBottomInset(bottomInset);
        column->addWidget(view);
        host->resize(windowSize);
        host->show();
        paint();
    }
    void paint() {
        QCoreApplication::sendPostedEvents();
        host->repaint();
    }
    QScrollBar& bar() const { return *view->verticalScrollBar(); }
};

void releaseDeleted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_FirstPaint(benchmark::State& state) {
    std::vector<double> samples;
    for (auto _ : state) {
        std::unique_ptr<ChatViewModel> chat = graph().chat();
        QElapsedTimer timer;
        timer.start();
        chat->applyDetail(graph().detail, false);
        const double applied = double(timer.nsecsElapsed()) / 1e3;
        auto window = std::make_unique<Window>(*chat);
        samples.push_back(double(timer.nsecsElapsed()) / 1e3);
        state.counters["apply_us"] = applied;
        state.counters["rows"] = double(chat->messages().size());
        state.PauseTiming();
        window.reset();
        chat.reset();
        releaseDeleted();
        state.ResumeTiming();
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollEndToEnd(benchmark::State& state) {
    std::unique_ptr<ChatViewModel> chat = graph().chat();
    chat->applyDetail(graph().detail, false);
    std::vector<double> samples;
    double firstPaint = 0;
    double afterScroll = 0;
    for (auto _ : state) {
        Window window(*chat);
        releaseDeleted();
        malloc_trim(0);
        firstPaint = residentMegabytes();
        // From the end (where the conversation opens) to the top, then back down.
        for (int direction : {-1, 1}) {
            QScrollBar& bar = window.bar();
            while (direction < 0 ? bar.value() > 0 : bar.value() < bar.maximum()) {
                QElapsedTimer timer;
                timer.start();
                bar.setValue(bar.value() + direction * scrollStep);
                window.paint();
                releaseDeleted();
                samples.push_back(double(timer.nsecsElapsed()) / 1e3);
            }
        }
        malloc_trim(0);
        afterScroll = residentMegabytes();
    }
    bench::reportPercentiles(state, samples);
    state.counters["rss_first_paint_MB"] = firstPaint;
    state.counters["rss_after_scroll_MB"] = afterScroll;
    state.counters["rss_ratio"] = firstPaint > 0 ? afterScroll / firstPaint : 0;
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

// An answer of about `bytes` bytes of Markdown (prose, lists, code, tables, formulas).
QString answerOf(int bytes) {
    QString text;
    for (int salt = 0; text.toUtf8().size() < bytes; ++salt) {
        text += bench::longAnswer(salt);
    }
    while (text.toUtf8().size() > bytes) {
        text.chop(std::max<qsizetype>(1, (text.toUtf8().size() - bytes) / 2));
    }
    return text;
}

void BM_StreamingTick(benchmark::State& state) {
    std::unique_ptr<ChatViewModel> chat = graph().chat();
    chat->applyDetail(graph().detail, false);
    Window window(*chat);
    Message live;
    live.id = QStringLiteral("msg_live");
    live.role = MessageRole::Assistant;
    live.modelId = QStringLiteral("claude-sonnet-4");
    live.status = MessageStatus(MessageStatus::Kind::Streaming);
    QString text = answerOf(int(state.range(0)));
    live.parts = {MessagePart(MessagePart::Text{text})};
    chat->setPhase(GenerationPhase::Streaming);
    chat->setLive(live);
    window.paint();
    const QString delta = QStringLiteral("encore quelques mots, une virgule, et la suite ");
    std::vector<double> samples;
    std::vector<double> updates;
    for (auto _ : state) {
        text += delta;
        live.parts = {MessagePart(MessagePart::Text{text})};
        QElapsedTimer timer;
        timer.start();
        chat->setLive(live);
        updates.push_back(double(timer.nsecsElapsed()) / 1e3);
        window.paint();
        samples.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    // The row's update and the following, without the paint.
    std::sort(updates.begin(), updates.end());
    state.counters["update_median_us"] = updates[updates.size() / 2];
    state.counters["following"] = window.view->isAtBottom() && window.bar().value() == window.bar().maximum();
    bench::reportPercentiles(state, samples);
    chat->setPhase(GenerationPhase::Idle);
    chat->setLive(std::nullopt);
}
BENCHMARK(BM_StreamingTick)->Arg(2 * 1024)->Arg(200 * 1024)->Unit(benchmark::kMillisecond)->Iterations(150);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    DesignTokens::shared().applyToApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedGraph().reset();
    return 0;
}
