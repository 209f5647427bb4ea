// The memories screen over 5,000 memories of every state: applying a load's answer and painting the
// first frame (the counts, the sections, the rows near the viewport made, measured and painted; goal:
// under 100 ms), and switching the state filter with its repaint (goal: under 30 ms).
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "design/DesignTokens.h"
#include "design/SegmentedControl.h"
#include "design/ToastCenter.h"
#include "library/LazyCardList.h"
#include "library/MemoryScreen.h"
#include "models/Clock.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace parlane;
using namespace Qt::StringLiterals;

constexpr int memoryCount = 5000;

QList<Memory> generatedMemories() {
    const QStringList statuses{u"active"_s, u"active"_s, u"candidate"_s, u"disabled"_s, u"archived"_s};
    const QStringList categories{u"preference"_s, u"writing"_s, u"research"_s, u"project"_s, u"fact"_s};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Memory> memories;
    memories.reserve(memoryCount);
    for (int index = 0; index < memoryCount; ++index) {
        Memory memory;
        memory.id = u"mem_%1"_s.arg(index);
        memory.status = statuses[index % statuses.size()];
        memory.category = categories[index % categories.size()];
        memory.source = index % 3 == 0 ? u"manual"_s : u"extracted"_s;
        memory.content =
            u"Préfère des réponses concises en français, avec des tableaux, numéro %1. "_s.arg(index)
                .repeated(1 + index % 4);
        if (index % 4 == 1) {
            memory.sourceTitle = u"Conversation %1"_s.arg(index);
        }
        memory.useCount = index % 9;
        memory.updatedAt = now.addSecs(-60 * index);
        memories.append(memory);
    }
    return memories;
}

struct MemoryBenchScreen {
    MemoryBenchScreen()
        : client(*ServerConfiguration::fromText(u"http://127.0.0.1:9"_s), transport, secrets,
                 APIClient::defaultUserAgent())
        , screen({client, toasts, Clock::system(), {}}) {
        screen.resize(1000, 800);
        // Shown, its own load stopped before it is sent: the answer is fed by hand.
        screen.show();
        screen.model().stop();
        QApplication::processEvents();
    }
    void paint() {
        frame.fill(Qt::transparent);
        screen.render(&frame);
    }

    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient client;
    ToastCenter toasts;
    MemoryScreen screen;
    QImage frame{1000, 800, QImage::Format_ARGB32_Premultiplied};
};

void BM_ApplyLoadAndFirstPaint(benchmark::State& state) {
    const QList<Memory> memories = generatedMemories();
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<MemoryBenchScreen>();
        state.ResumeTiming();
        bench->screen.model().applyLoaded(memories);
        bench->paint();
        state.counters["rows"] = double(bench->screen.list()->cards().size());
        state.PauseTiming();
        bench.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyLoadAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SwitchStateFilter(benchmark::State& state) {
    MemoryBenchScreen bench;
    bench.screen.model().applyLoaded(generatedMemories());
    bench.paint();
    const QStringList keys{u"candidate"_s, u"active"_s, u"disabled"_s, u"all"_s};
    qsizetype step = 0;
    for (auto _ : state) {
        bench.screen.filterControl()->setCurrentKey(keys[step++ % keys.size()]);
        bench.paint();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchStateFilter)->Unit(benchmark::kMillisecond)->Iterations(40);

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
    return 0;
}
