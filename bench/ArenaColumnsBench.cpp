// Six Arena columns streaming 50 KB Markdown answers, published every 33 ms: the main thread's time
// for one publication (the view model's flush, the columns' updates, layout, and the frame that paints
// what the publication invalidated) over the first and the last flushes of the run. Goal: under 8 ms at
// the end, and within 1.5× of the first flushes (each Markdown view rebuilds only its last chunk,
// whatever the answer's length). Also reported: a full repaint of the six columns at the end of the run
// (what a window exposed again costs, not a publication).
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "arena/ArenaColumns.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace parlane;
using SteadyClock = std::chrono::steady_clock;

constexpr int models = 6;
constexpr int answerBytes = 50'000;
// About 100 characters per model and flush: 500 publications for a 50 KB answer.
constexpr int flushes = 500;
constexpr int measured = 50;

QStringList modelIds() {
    QStringList ids;
    for (int index = 0; index < models; ++index) {
        ids.append(QStringLiteral("model-%1").arg(index));
    }
    return ids;
}

// An answer as models write them: headed sections of paragraphs with bold words, lists and a little
// code now and then.
QString answerText(int seed) {
    QString text;
    int section = 0;
    while (text.size() < answerBytes) {
        ++section;
        text += QStringLiteral("## Partie %1\n\n").arg(section);
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            text += QStringLiteral(
                        "Le **modèle %1** explique ici un point de la partie %2 : les journées d'hiver à "
                        "Québec sont courtes, il faut donc prévoir les visites à l'intérieur en fin "
                        "d'après-midi et garder le Vieux-Québec pour la matinée.\n\n")
                        .arg(seed)
                        .arg(section);
        }
        text += QStringLiteral(
            "- le Château Frontenac\n- la terrasse Dufferin\n- le musée de la civilisation\n\n");
        if (section % 4 == 0) {
            text += QStringLiteral("```python\nfor jour in range(2):\n    print(jour)\n```\n\n");
        }
    }
    return text.left(answerBytes);
}

struct Graph {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    CatalogStore catalog{api, nullptr};
    ConversationStore conversations{api, nullptr, preferences};
    ToastCenter toasts;
    ArenaViewModel model{ArenaServices{api, catalog, conversations, toasts, Clock::system()}};
};

double milliseconds(SteadyClock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void BM_SixColumnsStreaming(benchmark::State& state) {
    const QStringList ids = modelIds();
    QList<QString> answers;
    for (int index = 0; index < models; ++index) {
        answers.append(answerText(index));
    }
    double first = 0;
    double last = 0;
    double worst = 0;
    double update = 0;
    double layout = 0;
    double paint = 0;
    double fullRepaint = 0;
    for (auto _ : state) {
        Graph graph;
        ArenaEvent::Start start;
        for (const QString& id : ids) {
            start.models.append(ArenaModelInfo{id, {}, {}, {}, {}, {}, {}});
        }
        graph.model.apply(start);
        ArenaColumns columns(graph.model, {graph.catalog, graph.conversations, graph.toasts}, {}, {});
        columns.resize(1600, 800);
        columns.show();
        QApplication::processEvents();

        QList<double> times;
        times.reserve(flushes);
        for (int step = 0; step < flushes; ++step) {
            for (int index = 0; index < models; ++index) {
                const qsizetype from = qsizetype(answers[index].size()) * step / flushes;
                const qsizetype to = qsizetype(answers[index].size()) * (step + 1) / flushes;
                graph.model.apply(ArenaEvent::Text{ids[index], answers[index].mid(from, to - from)});
            }
            const auto begin = SteadyClock::now();
            graph.model.flush();
            const auto updated = SteadyClock::now();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const auto laid = SteadyClock::now();
            // The next frame: the posted update request paints what the publication invalidated.
            QApplication::sendPostedEvents();
            QApplication::processEvents();
            const auto painted = SteadyClock::now();
            times.append(milliseconds(painted - begin));
            update += milliseconds(updated - begin);
            layout += milliseconds(laid - updated);
            paint += milliseconds(painted - laid);
        }
        const auto exposed = SteadyClock::now();
        columns.repaint();
        fullRepaint += milliseconds(SteadyClock::now() - exposed);
        double firstSum = 0;
        double lastSum = 0;
        for (int index = 0; index < measured; ++index) {
            firstSum += times[index];
            lastSum += times[flushes - measured + index];
        }
        first += firstSum / measured;
        last += lastSum / measured;
        worst = std::max(worst, *std::max_element(times.cbegin(), times.cend()));
        benchmark::DoNotOptimize(graph.model.columns().first().text.size());
    }
    state.counters["first_flushes_ms"] = first / double(state.iterations());
    state.counters["last_flushes_ms"] = last / double(state.iterations());
    state.counters["last_over_first"] = last / first;
    state.counters["worst_flush_ms"] = worst;
    // Where a flush's time goes, on average: the columns' updates, then layout, then the painted frame.
    const double all = double(state.iterations()) * flushes;
    state.counters["update_ms"] = update / all;
    state.counters["layout_ms"] = layout / all;
    state.counters["paint_ms"] = paint / all;
    state.counters["full_repaint_ms"] = fullRepaint / double(state.iterations());
}
BENCHMARK(BM_SixColumnsStreaming)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
