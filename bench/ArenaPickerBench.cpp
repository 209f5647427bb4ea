// The Arena's model picker over a generated 2,000-model catalogue: one keystroke, as the search text
// grows and shrinks, split into the sections' computation alone, the search and the list (the sections,
// the list model's reset and the list view's layout, what happens before the next frame) and the same
// followed by the painting of the visible rows. Also the repaint after a model is chosen.
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "areas/GeneratedCatalogue.h"
#include "arena/ArenaModelPicker.h"
#include "arena/ArenaPickerListModel.h"
#include "arena/ArenaPickerSections.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "design/ToastCenter.h"
#include "models/ModelCatalog.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

constexpr int kModels = 2000;

ModelCatalog catalogue() {
    const std::string body = devserver::GeneratedCatalogue::json(kModels);
    ModelCatalog decoded =
        ModelCatalog::decode(JSONValue::parse(QByteArray::fromStdString(body)).value_or(JSONValue()))
            .valueOr(ModelCatalog());
    // A few favourites and recent uses, so that the sections without a search are all there.
    for (qsizetype index = 0; index < decoded.models.size(); index += 97) {
        decoded.models[index].favorite = true;
    }
    for (qsizetype index = 5; index < decoded.models.size(); index += 211) {
        decoded.models[index].lastUsedAt = QDateTime::currentDateTimeUtc().addSecs(-index);
    }
    return decoded;
}

// What a user types, one keystroke at a time, back to an empty field.
const QStringList& keystrokes() {
    static const QStringList texts = {QStringLiteral("n"),       QStringLiteral("no"),
                                      QStringLiteral("nov"),     QStringLiteral("nova"),
                                      QStringLiteral("nova "),   QStringLiteral("nova 1"),
                                      QStringLiteral("nova 15"), QStringLiteral("nova 1"),
                                      QStringLiteral("nova "),   QStringLiteral("nova"),
                                      QStringLiteral("nov"),     QStringLiteral("no"),
                                      QStringLiteral("n"),       QString()};
    return texts;
}

// Everything the picker works with, nothing of it reaching a server.
struct Graph {
    Graph() {
        catalog.apply(catalogue());
        model.toggleModel(catalog.selectableModels().value(3).id);
        model.toggleModel(catalog.selectableModels().value(40).id);
        picker.show();
        picker.listView()->doItemsLayout();
    }
    void paint() {
        QWidget* viewport = picker.listView()->viewport();
        image.fill(Qt::transparent);
        viewport->render(&image, QPoint(), QRegion(viewport->rect()), QWidget::DrawChildren);
    }

    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    CatalogStore catalog{api, nullptr};
    ConversationStore conversations{api, nullptr, preferences};
    ToastCenter toasts;
    ArenaViewModel model{ArenaServices{api, catalog, conversations, toasts, Clock::system()}};
    ArenaModelPicker picker{model, catalog};
    QImage image{ArenaModelPicker::pickerWidth, ArenaModelPicker::listHeight,
                 QImage::Format_ARGB32_Premultiplied};
};

void BM_SectionsOnly(benchmark::State& state) {
    Graph graph;
    qsizetype step = 0;
    for (auto _ : state) {
        const ArenaPickerSections sections =
            ArenaPickerSections::build(keystrokes()[step++ % keystrokes().size()], QString(),
                                       graph.catalog.index(), graph.catalog.selectableModels());
        benchmark::DoNotOptimize(sections.rest.size());
    }
}

// One keystroke: the field's text changes, the sections are computed, the list model is reset and
// the list view lays its rows out; `paint` adds the painting of the visible rows.
void BM_Keystroke(benchmark::State& state) {
    const bool paint = state.range(0) == 1;
    Graph graph;
    qsizetype step = 0;
    for (auto _ : state) {
        graph.picker.setText(keystrokes()[step++ % keystrokes().size()]);
        graph.picker.listView()->doItemsLayout();
        if (paint) {
            graph.paint();
        }
    }
    state.counters["models"] = double(graph.catalog.index().count());
}

// Choosing a model from the list: the selection changes, every row learns it, the rows are painted.
void BM_ToggleAndRepaint(benchmark::State& state) {
    Graph graph;
    const QString id = graph.catalog.selectableModels().value(7).id;
    for (auto _ : state) {
        graph.model.toggleModel(id);
        graph.paint();
    }
}

} // namespace

BENCHMARK(BM_SectionsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->ArgName("paint")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToggleAndRepaint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
