// A lens run that cites 300 sources, announced one per chunk as a verifying lens finds them: per
// chunk, the main thread's work as the tab does it (decode, fold into the run, update the run card,
// lay it out). Reports the mean time per chunk over the first and the last 50 chunks, their ratio, and
// the source cards made in all: a growing list must make only its new cards (300), not all of them
// again at each chunk (45,150).
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "panels/LensRunCard.h"
#include "panels/LensSources.h"
#include "streaming/LensAccumulator.h"
#include "streaming/LensEvent.h"
#include "streaming/SSEParser.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

constexpr int kSources = 300;
constexpr int kWindow = 50;

// Counts the widgets made as children of the list: one per source card.
class CardCounter : public QObject {
public:
    int cards = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded &&
            static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            ++cards;
        }
        return QObject::eventFilter(watched, event);
    }
};

QByteArray sourceChunk(int index) {
    return QStringLiteral(
               "event: sources\ndata: {\"sources\":[{\"url\":\"https://www.exemple-%1.org/article/%2\","
               "\"title\":\"Un article cité numéro %2\",\"claim\":\"L'affirmation %2 est vérifiée.\"}]}\n\n")
        .arg(index % 17)
        .arg(index)
        .toUtf8();
}

void BM_SourcesOnePerChunk(benchmark::State& state) {
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent());
    CatalogStore catalog(client, nullptr);
    double first = 0;
    double last = 0;
    int cards = 0;
    for (auto _ : state) {
        LensRunCard::Actions actions;
        actions.label = [](const QString& kind) { return kind; };
        actions.cancel = [] {};
        actions.close = [] {};
        LensRunCard card(catalog, actions);
        card.resize(320, 600);
        card.show();
        CardCounter counter;
        card.findChild<LensSources*>()->installEventFilter(&counter);
        SSEParser parser;
        LensAccumulator run(QStringLiteral("verify"), QStringLiteral("gpt-4o"));
        run.apply(LensEvent::Start{QStringLiteral("verify"), QStringLiteral("gpt-4o"), std::nullopt});
        card.setRun(run, false);
        QCoreApplication::sendPostedEvents();
        first = last = 0;
        for (int index = 0; index < kSources; ++index) {
            QElapsedTimer timer;
            timer.start();
            for (const SSEEvent& event : parser.feed(sourceChunk(index))) {
                run.apply(LensEvent::decode(event));
            }
            card.setRun(run, false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (index < kWindow) {
                first += ms / kWindow;
            } else if (index >= kSources - kWindow) {
                last += ms / kWindow;
            }
        }
        cards = counter.cards;
    }
    state.counters["first50_ms"] = first;
    state.counters["last50_ms"] = last;
    state.counters["ratio"] = last / first;
    state.counters["cards_built"] = cards;
}
BENCHMARK(BM_SourcesOnePerChunk)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
