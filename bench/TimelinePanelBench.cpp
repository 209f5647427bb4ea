// The timeline tab over the devserver's generated 5,000 events:
// - first paint: the answer's bytes parsed and decoded, the list given the timeline (detail lines and
//   heights of every event, the rows near the top) and its viewport drawn once;
// - one replay step: the list's current event moved on and its row centred (the animation started),
//   then the viewport drawn, as the panel does on each change of the cursor's index;
// - scrolling: the list scrolled down 40 px at a time, one frame drawn per step (p99 reported).
#include "BenchPercentiles.h"
#include "DevTimeline.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "models/JSONValue.h"
#include "panels/TimelineList.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

struct Fixture {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent()};
    CatalogStore catalog{client, nullptr};
    QByteArray answer = QByteArray::fromStdString(devserver::generatedTimelineJson(5000));

    ConversationTimeline decoded() const {
        return ConversationTimeline::decode(JSONValue::parse(answer).value()).value();
    }
};

void drawFrame(TimelineList& list, QPixmap& frame) {
    list.viewport()->render(&frame);
}

void BM_TimelineFirstPaint(benchmark::State& state) {
    Fixture fixture;
    double decodeMs = 0;
    double listMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        TimelineList list(fixture.catalog);
        list.resize(320, 800);
        list.show();
        QPixmap frame(list.viewport()->size());
        QElapsedTimer timer;
        timer.start();
        ConversationTimeline timeline = fixture.decoded();
        const qint64 decoded = timer.nsecsElapsed();
        list.setTimeline(timeline);
        const qint64 listed = timer.nsecsElapsed();
        drawFrame(list, frame);
        const qint64 painted = timer.nsecsElapsed();
        state.SetIterationTime(double(painted) / 1e9);
        decodeMs += double(decoded) / 1e6 / double(state.max_iterations);
        listMs += double(listed - decoded) / 1e6 / double(state.max_iterations);
        paintMs += double(painted - listed) / 1e6 / double(state.max_iterations);
    }
    state.counters["decode_ms"] = decodeMs;
    state.counters["list_ms"] = listMs;
    state.counters["paint_ms"] = paintMs;
}

void BM_TimelineReplayStep(benchmark::State& state) {
    Fixture fixture;
    TimelineList list(fixture.catalog);
    list.resize(320, 800);
    list.show();
    list.setTimeline(fixture.decoded());
    QPixmap frame(list.viewport()->size());
    std::vector<double> samples;
    qsizetype index = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        index = (index + 1) % 5000;
        list.setCurrent(index);
        list.centreOn(index, true);
        drawFrame(list, frame);
        samples.push_back(double(timer.nsecsElapsed()) / 1e3);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QCoreApplication::processEvents();
    }
    bench::reportPercentiles(state, samples);
}

void BM_TimelineScrollFrame(benchmark::State& state) {
    Fixture fixture;
    TimelineList list(fixture.catalog);
    list.resize(320, 800);
    list.show();
    list.setTimeline(fixture.decoded());
    QPixmap frame(list.viewport()->size());
    QScrollBar* bar = list.verticalScrollBar();
    std::vector<double> samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + 40 > bar->maximum() ? 0 : bar->value() + 40);
        drawFrame(list, frame);
        samples.push_back(double(timer.nsecsElapsed()) / 1e3);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    bench::reportPercentiles(state, samples);
}

} // namespace

BENCHMARK(BM_TimelineFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_TimelineReplayStep)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_TimelineScrollFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
