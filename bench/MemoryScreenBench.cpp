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
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace parlane;
using namespace Qt::StringLiterals;

constexpr int memoryCount = 5000;

// `round` goes into every text, so that a round measures texts never laid out before.
QList<Memory> generatedMemories(int round = 0) {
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
            u"Préfère des réponses concises en français, avec des tableaux, numéro %1 (%2). "_s.arg(index)
                .arg(round)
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
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<Memory> memories = generatedMemories(++round);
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

// With range 1, every round loads texts never laid out before, so each switch meets new rows; with
// range 0 the same list is switched round and round, its rows' heights known.
void BM_SwitchStateFilter(benchmark::State& state) {
    const bool cold = state.range(0) == 1;
    MemoryBenchScreen bench;
    int round = 100;
    bench.screen.model().applyLoaded(generatedMemories(round));
    bench.paint();
    const QStringList keys{u"candidate"_s, u"active"_s, u"disabled"_s, u"all"_s};
    qsizetype step = 0;
    double switching = 0;
    double painting = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench.screen.filterControl()->setCurrentKey(keys[step++ % keys.size()]);
        switching += timer.nsecsElapsed() / 1e6;
        timer.restart();
        bench.paint();
        painting += timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        if (cold) {
            bench.screen.model().applyLoaded(generatedMemories(++round));
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["switch_ms"] = switching / double(state.iterations());
    state.counters["paint_ms"] = painting / double(state.iterations());
}
BENCHMARK(BM_SwitchStateFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
