// The model explorer over a generated 2,000-model catalogue: a keystroke's recompute (universe and
// query searches, maker counts, price partitions) next to the bare search; the table's reset with its
// first paint; one scrolling frame (p50 and p99 over a scroll through the table: the strip that comes
// in, and the whole visible table); and a favourite change, from the
// list's update to the repaint of its one row, next to the whole path through the catalogue store.
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "areas/GeneratedCatalogue.h"
#include "catalog/CatalogStore.h"
#include "catalog/ExplorerListModel.h"
#include "catalog/ExplorerModel.h"
#include "catalog/ExplorerTable.h"
#include "design/DesignTokens.h"
#include "models/ModelCatalog.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace parlane;

namespace {

constexpr int kModels = 2000;

const ModelCatalog& catalogue() {
    static const ModelCatalog decoded = [] {
        const std::string body = devserver::GeneratedCatalogue::json(kModels);
        const QByteArray bytes = QByteArray::fromStdString(body);
        return ModelCatalog::decode(JSONValue::parse(bytes).value_or(JSONValue())).valueOr(ModelCatalog());
    }();
    return decoded;
}

const ModelSearchIndex& fullIndex() {
    static const ModelSearchIndex index(catalogue().models);
    return index;
}

// What a user types, one keystroke at a time.
const QStringList& keystrokes() {
    static const QStringList texts = {
        QStringLiteral("n"),       QStringLiteral("no"),     QStringLiteral("nov"),
        QStringLiteral("nova"),    QStringLiteral("nova "),  QStringLiteral("nova 1"),
        QStringLiteral("nova 15"), QStringLiteral("nova 1"), QStringLiteral("nova "),
        QStringLiteral("nova"),    QStringLiteral("nov"),    QStringLiteral("no")};
    return texts;
}

void BM_KeystrokeRecompute(benchmark::State& state) {
    ExplorerModel explorer;
    explorer.setIndex(fullIndex());
    ModelQuery query;
    query.sort = state.range(0) == 0 ? ModelSort::relevance : ModelSort::priceAscending;
    if (state.range(1) != 0) {
        query.maxInputPrice = 5;
        query.capabilities = {QStringLiteral("tools")};
    }
    int keystroke = 0;
    for (auto _ : state) {
        query.text = keystrokes()[keystroke++ % keystrokes().size()];
        explorer.setQuery(query);
        benchmark::DoNotOptimize(explorer.results().size());
    }
    state.counters["universe"] = explorer.universeCount();
    state.counters["makers"] = double(explorer.makers().size());
}

// The same keystrokes through the bare search of the catalogue store's index.
void BM_BareSearch(benchmark::State& state) {
    ModelQuery query;
    int keystroke = 0;
    for (auto _ : state) {
        query.text = keystrokes()[keystroke++ % keystrokes().size()];
        benchmark::DoNotOptimize(fullIndex().search(query).size());
    }
}

// A table in a window-sized frame, painted into an image as the window would be.
struct Table {
    ExplorerListModel rows;
    ExplorerTable table{rows};
    QImage frame{1100, 640, QImage::Format_ARGB32_Premultiplied};

    Table() {
        table.resize(frame.size());
        table.show();
        QApplication::processEvents();
    }
    void paint() {
        frame.fill(Qt::transparent);
        table.render(&frame);
    }
    void paintRow(int row) {
        QListView* list = table.listView();
        const QRect rect = list->visualRect(rows.index(row));
        QPainter painter(&frame);
        list->viewport()->render(&painter, rect.topLeft(), QRegion(rect));
    }
};

void BM_TableResetAndFirstPaint(benchmark::State& state) {
    Table table;
    ModelQuery everything;
    everything.includeNonChat = true;
    const ModelSearchIndex::Results all = fullIndex().search(everything);
    const ModelSearchIndex::Results few = fullIndex().search([] {
        ModelQuery query;
        query.text = QStringLiteral("nova 15");
        return query;
    }());
    bool full = false;
    for (auto _ : state) {
        // Alternating lists, so that every update is a reset.
        full = !full;
        table.rows.update(full ? all : few, {});
        table.table.listView()->doItemsLayout();
        table.paint();
    }
    state.counters["rows"] = double(all.size());
}

// p50 and p99 of a list of durations in milliseconds.
void percentiles(benchmark::State& state, std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}

// A scroll through the whole table, 40 pixels a frame. A scrolling view moves what it already shows
// and paints only the strip that comes in (`exposed`, state.range(0) == 1); the whole visible table
// painted at each step (0) is the worst case, as after a jump or a resize.
void BM_ScrollFrame(benchmark::State& state) {
    const bool exposedOnly = state.range(0) == 1;
    Table table;
    ModelQuery everything;
    everything.includeNonChat = true;
    table.rows.update(fullIndex().search(everything), {});
    QListView* list = table.table.listView();
    list->doItemsLayout();
    QScrollBar* bar = list->verticalScrollBar();
    QWidget* viewport = list->viewport();
    const QRect strip(0, viewport->height() - 40, viewport->width(), 40);
    std::vector<double> frames;
    QElapsedTimer timer;
    for (auto _ : state) {
        const int next = bar->value() + 40 > bar->maximum() ? 0 : bar->value() + 40;
        timer.start();
        bar->setValue(next);
        if (exposedOnly) {
            QPainter painter(&table.frame);
            viewport->render(&painter, strip.topLeft(), QRegion(strip));
        } else {
            table.paint();
        }
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    percentiles(state, std::move(frames));
}

// A favourite flips in a new catalogue whose order does not move (sorted by name): the list updates
// the one row, which is repainted. The two steps are also timed apart (update_us, paint_us).
void BM_FavoriteRowRepaint(benchmark::State& state) {
    Table table;
    ModelQuery byName;
    byName.sort = ModelSort::name;
    QList<AIModel> flipped = catalogue().models;
    flipped[6].favorite = !flipped[6].favorite;
    const ModelSearchIndex before = fullIndex();
    const ModelSearchIndex after(flipped);
    const ModelSearchIndex::Results first = before.search(byName);
    const ModelSearchIndex::Results second = after.search(byName);
    table.rows.update(first, {});
    table.table.listView()->doItemsLayout();
    table.paint();
    bool toggled = false;
    QElapsedTimer timer;
    double updating = 0;
    double painting = 0;
    for (auto _ : state) {
        toggled = !toggled;
        timer.start();
        table.rows.update(toggled ? second : first, {});
        const qint64 updated = timer.nsecsElapsed();
        table.paintRow(table.rows.rowOf(flipped[6].id));
        painting += double(timer.nsecsElapsed() - updated) / 1e3;
        updating += double(updated) / 1e3;
    }
    state.counters["update_us"] = updating / double(state.iterations());
    state.counters["paint_us"] = painting / double(state.iterations());
}

// The whole path of a favourite change: the store applies the catalogue, the full index is rebuilt,
// the explorer recomputes and the list updates its row.
void BM_FavoriteThroughTheStore(benchmark::State& state) {
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent());
    CatalogStore store(client, nullptr);
    store.apply(catalogue());
    ExplorerModel explorer;
    ExplorerListModel rows;
    ModelQuery byName;
    byName.sort = ModelSort::name;
    explorer.setIndex(store.fullIndex());
    explorer.setQuery(byName);
    rows.update(explorer.results(), {});
    for (auto _ : state) {
        ModelCatalog next = store.models();
        next.models[6].favorite = !next.models[6].favorite;
        store.apply(std::move(next));
        explorer.setIndex(store.fullIndex());
        explorer.recompute();
        rows.update(explorer.results(), {});
    }
}

} // namespace

BENCHMARK(BM_KeystrokeRecompute)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"priceSort", "filters"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableResetAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("exposedOnly")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);
BENCHMARK(BM_FavoriteRowRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FavoriteThroughTheStore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
