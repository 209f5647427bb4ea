// The sidebar over 5,000 conversations (the devserver's generated list): building the list model and
// the view and painting the first screen, painting one scrolled frame, a search result list, and an
// upsert that moves one conversation to the top (store and rows together, never a reset). Goals:
// first paint under 30 ms, a scrolling frame under 4 ms, the moving upsert under 1 ms.
#include "DevConversations.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "navigation/SearchModel.h"
#include "navigation/SidebarDelegate.h"
#include "navigation/SidebarListModel.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

constexpr int generated = 5000;

QList<Conversation> generatedList() {
    devserver::DevConversations server;
    server.generate(generated);
    devserver::DevConversations::ListQuery query;
    query.limit = 0; // every one
    const JSONValue json =
        JSONValue::parse(QByteArray::fromStdString(server.listJson(query))).value_or(JSONValue());
    QList<Conversation> list;
    for (const JSONValue& each :
         json.find(QStringLiteral("conversations"))->arrayValue().value_or(JSONValue::Array())) {
        list.append(Conversation::decode(each).valueOr(Conversation()));
    }
    return list;
}

struct Sidebar {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    ConversationStore store{api, nullptr, preferences};
    CatalogStore catalog{api, nullptr};
    SearchModel search;
    WindowModel window;

    Sidebar() {
        for (const Conversation& conversation : generatedList()) {
            store.upsert(conversation);
        }
    }
};

// The view as the sidebar sets it up.
std::unique_ptr<QTreeView> makeView(SidebarListModel& model, const CatalogStore& catalog) {
    auto view = std::make_unique<QTreeView>();
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setIndentation(0);
    view->setUniformRowHeights(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setItemDelegate(new SidebarDelegate(catalog, view.get()));
    view->setModel(&model);
    view->resize(270, 760);
    return view;
}

void paint(QTreeView& view, QImage& frame) {
    frame.fill(Qt::transparent);
    view.render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(frame.constBits());
}

void BM_BuildAndFirstPaint(benchmark::State& state) {
    Sidebar sidebar;
    QImage frame(270, 760, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SidebarListModel model(sidebar.store, sidebar.search, sidebar.window);
        auto view = makeView(model, sidebar.catalog);
        view->show();
        paint(*view, frame);
    }
    state.counters["rows"] =
        double(SidebarListModel(sidebar.store, sidebar.search, sidebar.window).rowCount());
}
BENCHMARK(BM_BuildAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state) {
    Sidebar sidebar;
    SidebarListModel model(sidebar.store, sidebar.search, sidebar.window);
    auto view = makeView(model, sidebar.catalog);
    view->show();
    QApplication::processEvents();
    QImage frame(270, 760, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + 37 > bar->maximum() ? 0 : bar->value() + 37);
        paint(*view, frame);
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

void BM_UpsertMovesARowToTheTop(benchmark::State& state) {
    Sidebar sidebar;
    SidebarListModel model(sidebar.store, sidebar.search, sidebar.window);
    auto view = makeView(model, sidebar.catalog);
    view->show();
    QApplication::processEvents();
    Conversation moving = sidebar.store.items().at(2500);
    moving.pinned = false;
    const std::optional<QDateTime> where = moving.lastMessageAt;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QDateTime at = QDateTime::currentDateTimeUtc();
    bool up = true;
    for (auto _ : state) {
        // To the top with a new message, then back to its place: a move each time.
        at = at.addSecs(1);
        moving.lastMessageAt = up ? std::optional<QDateTime>(at) : where;
        up = !up;
        sidebar.store.upsert(moving);
    }
    if (resets != 0) {
        state.SkipWithError("the model was reset");
    }
}
BENCHMARK(BM_UpsertMovesARowToTheTop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
