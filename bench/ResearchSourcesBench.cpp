// The research run view with 300 sources on screen: what one source event costs the main thread, from
// the new values to the next painted frame (the row applied by number, the layout, the paint). Four
// kinds of event: a source read (its pill and the read count change), its evidence counted, a new
// source after the last one, and a new source whose number falls in the middle of the list.
#include "BenchPercentiles.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "library/ResearchActions.h"
#include "library/ResearchRunView.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

using namespace parlane;

namespace {

constexpr int kSources = 300;

ResearchSource sourceNumbered(qint64 n) {
    ResearchSource source;
    source.n = n;
    source.url =
        QStringLiteral("https://www.exemple-de-source.org/articles/%1/une-adresse-assez-longue").arg(n);
    source.title = QStringLiteral("Un article de référence sur les batteries au froid, numéro %1").arg(n);
    return source;
}

struct Setup {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent()};
    CatalogStore catalog{client, nullptr};
    QScrollArea scroll;
    ResearchRunView* view = nullptr;
    ResearchRunView::Values values;

    Setup() {
        view = new ResearchRunView(catalog, new ResearchActions);
        scroll.setWidgetResizable(true);
        scroll.setWidget(view);
        scroll.resize(980, 900);
        values.question = QStringLiteral("Quel est l'effet du froid sur l'autonomie des batteries ?");
        values.modelId = QStringLiteral("openai/gpt-5");
        values.status = QStringLiteral("reading");
        values.completedPhases = 2;
        values.active = true;
        // Every other number, so that new sources can land between two rows.
        for (int index = 0; index < kSources; ++index) {
            values.sources.append(sourceNumbered(2 * index + 1));
        }
        scroll.show();
        view->setValues(values);
        settle();
    }
    static void settle() {
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
        }
    }
    // The event's values applied, then the frame laid out and painted.
    double applyUs(const ResearchRunView::Values& next) {
        QElapsedTimer timer;
        timer.start();
        view->setValues(next);
        QApplication::processEvents();
        return double(timer.nsecsElapsed()) / 1e3;
    }
};

// Shared by the four benchmarks, made on first use and dropped before the application (see main).
std::unique_ptr<Setup> shared;

Setup& setup() {
    if (!shared) {
        shared = std::make_unique<Setup>();
    }
    return *shared;
}

void BM_SourceRead(benchmark::State& state) {
    Setup& fixture = setup();
    std::vector<double> samples;
    int round = 0;
    for (auto _ : state) {
        ResearchRunView::Values next = fixture.values;
        ResearchSource& source = next.sources[(round * 37) % kSources];
        source.fetched = !source.fetched;
        samples.push_back(fixture.applyUs(next));
        fixture.values = next;
        ++round;
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_SourceRead)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_EvidenceCounted(benchmark::State& state) {
    Setup& fixture = setup();
    std::vector<double> samples;
    int round = 0;
    for (auto _ : state) {
        ResearchRunView::Values next = fixture.values;
        ResearchSource& source = next.sources[(round * 53) % kSources];
        source.fetched = true;
        source.evidenceCount = source.evidenceCount.value_or(0) + 1;
        samples.push_back(fixture.applyUs(next));
        fixture.values = next;
        ++round;
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_EvidenceCounted)->Unit(benchmark::kMillisecond)->Iterations(300);

// A new number in the middle of the list, then gone again, so the list keeps its length.
void BM_SourceInserted(benchmark::State& state) {
    Setup& fixture = setup();
    std::vector<double> samples;
    for (auto _ : state) {
        ResearchRunView::Values next = fixture.values;
        next.sources.insert(kSources / 2, sourceNumbered(kSources));
        samples.push_back(fixture.applyUs(next));
        state.PauseTiming();
        fixture.view->setValues(fixture.values);
        Setup::settle();
        state.ResumeTiming();
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_SourceInserted)->Unit(benchmark::kMillisecond)->Iterations(100);

// A new number after the last one: how sources arrive while a run searches.
void BM_SourceAppended(benchmark::State& state) {
    Setup& fixture = setup();
    std::vector<double> samples;
    for (auto _ : state) {
        ResearchRunView::Values next = fixture.values;
        next.sources.append(sourceNumbered(2 * kSources + 1));
        samples.push_back(fixture.applyUs(next));
        state.PauseTiming();
        fixture.view->setValues(fixture.values);
        Setup::settle();
        state.ResumeTiming();
    }
    bench::reportPercentiles(state, samples);
}
BENCHMARK(BM_SourceAppended)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv, [] { shared.reset(); });
}
