// A long lens streamed into the lens tab: 50 KB of Markdown in 2,000 deltas, each its own chunk of
// server-sent events. Per chunk, the main thread's work as the tab does it: parsing and decoding the
// chunk, folding its events into a copy of the run and storing it back (with the equality test of the
// observed setter), then updating the run card and laying it out. Reports the mean time per chunk
// over the first and the last 100 chunks, their ratio and the worst chunk: the card must lay out only
// the text's last chunk, so the end costs about what the start does.
#include "catalog/CatalogStore.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "design/DesignTokens.h"
#include "panels/LensRunCard.h"
#include "streaming/LensAccumulator.h"
#include "streaming/LensEvent.h"
#include "streaming/SSEParser.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <optional>

using namespace parlane;

namespace {

// About 50 KB of lens Markdown: sections of paragraphs, a list, some code and a table.
QString longLens() {
    QString text;
    int section = 0;
    while (text.size() < 50'000) {
        ++section;
        text += QStringLiteral("## Point %1\n\n").arg(section);
        text += QStringLiteral("La réponse affirme que la **suite de Fibonacci** commence par 0 et 1, ce qui est "
                               "exact ; elle cite une source fiable et donne la formule `F(n) = F(n-1) + F(n-2)`. "
                               "Le raisonnement tient, mais l'exemple numérique du paragraphe %1 se trompe d'un "
                               "rang.\n\n")
                    .arg(section);
        text += QStringLiteral("- vérifié : la définition\n- vérifié : les premiers termes\n- à corriger : le rang "
                               "cité\n\n");
        if (section % 4 == 0) {
            text += QStringLiteral("```python\ndef fib(n):\n    a, b = 0, 1\n    for _ in range(n):\n        a, b = b, "
                                   "a + b\n    return a\n```\n\n");
        }
        if (section % 7 == 0) {
            text += QStringLiteral("| terme | valeur |\n|---|---|\n| F(10) | 55 |\n| F(20) | 6765 |\n\n");
        }
    }
    return text;
}

QList<QByteArray> chunks(const QString& text, int count) {
    QList<QByteArray> result;
    const qsizetype size = (text.size() + count - 1) / count;
    for (qsizetype start = 0; start < text.size(); start += size) {
        const QJsonObject data{{QStringLiteral("delta"), text.mid(start, size)}};
        result.append("event: text\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n");
    }
    return result;
}

void BM_LongLensPerChunk(benchmark::State& state) {
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent());
    CatalogStore catalog(client, nullptr);
    const QList<QByteArray> stream = chunks(longLens(), 2'000);
    double first = 0;
    double last = 0;
    double worst = 0;
    for (auto _ : state) {
        LensRunCard::Actions actions;
        actions.label = [](const QString& kind) { return kind; };
        actions.cancel = [] {};
        actions.close = [] {};
        LensRunCard card(catalog, actions);
        card.resize(320, 600);
        card.show();
        SSEParser parser;
        std::optional<LensAccumulator> run = LensAccumulator(QStringLiteral("verify"), QStringLiteral("gpt-4o"));
        run->apply(LensEvent::Start{QStringLiteral("verify"), QStringLiteral("gpt-4o"), std::nullopt});
        card.setRun(*run, false);
        QCoreApplication::sendPostedEvents();
        first = last = worst = 0;
        const qsizetype count = stream.size();
        for (qsizetype index = 0; index < count; ++index) {
            QElapsedTimer timer;
            timer.start();
            LensAccumulator copy = *run;
            for (const SSEEvent& event : parser.feed(stream[index])) {
                copy.apply(LensEvent::decode(event));
            }
            if (copy != *run) {
                run = std::move(copy);
            }
            card.setRun(*run, false);
            // What the event loop does before the next chunk arrives: every event the chunk posted
            // (layouts, queued calls, widgets let go). Left queued, they would pile up over the run and
            // make each later chunk's delivery scan a longer queue.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms);
            if (index < 100) {
                first += ms / 100;
            } else if (index >= count - 100) {
                last += ms / 100;
            }
        }
    }
    state.counters["first100_ms"] = first;
    state.counters["last100_ms"] = last;
    state.counters["ratio"] = last / first;
    state.counters["worst_ms"] = worst;
}

} // namespace

BENCHMARK(BM_LongLensPerChunk)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
