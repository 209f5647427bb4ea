// The sidebar over 5,000 conversations (the devserver's generated list): building the list model and
// the view and painting the first screen, painting one scrolled frame, a search result list, an
// upsert that moves one conversation to the top (store and rows together, never a reset), and one
// frame of the streaming dot's pulse on screen (on the X server when there is one), drawn by the
// sidebar's list beside QTreeView's own drawing. Goals: first paint under 30 ms, a scrolling frame
// under 4 ms, the moving upsert under 1 ms.
#include "DevConversations.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "navigation/SearchModel.h"
#include "navigation/SidebarDelegate.h"
#include "navigation/SidebarList.h"
#include "navigation/SidebarListModel.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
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
        QList<Conversation> list = generatedList();
        list[2].streaming = true; // an answer on its way, near the top: its row pulses
        for (const Conversation& conversation : list) {
            store.upsert(conversation);
        }
    }
};

// The view as the sidebar sets it up (or a plain tree view, set up the same way).
template <class View = SidebarList>
std::unique_ptr<QTreeView> makeView(SidebarListModel& model, const CatalogStore& catalog) {
    std::unique_ptr<QTreeView> view = std::make_unique<View>();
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

// One frame of the pulse: the dot's strip of the streaming row repainted through the event loop, until
// the display has it. Argument 0: QTreeView's own drawing, which asks the X server where the pointer is
// at each paint; 1: the sidebar's list.
void BM_StreamingDotFrame(benchmark::State& state) {
    Sidebar sidebar;
    SidebarListModel model(sidebar.store, sidebar.search, sidebar.window);
    auto view = state.range(0) == 0 ? makeView<QTreeView>(model, sidebar.catalog)
                                    : makeView<SidebarList>(model, sidebar.catalog);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        state.SkipWithError("the list was never shown");
        return;
    }
    bench::waitForDisplay();
    QModelIndex streaming;
    for (int row = 0; row < model.rowCount() && !streaming.isValid(); ++row) {
        if (model.rowAt(row).kind == SidebarRow::Kind::conversation &&
            model.conversation(model.rowAt(row)).streaming) {
            streaming = model.index(row);
        }
    }
    const QRect dot = SidebarDelegate::dotRect(view->visualRect(streaming));
    if (!streaming.isValid() || !view->viewport()->rect().contains(dot)) {
        state.SkipWithError("no streaming row in view");
        return;
    }
    for (auto _ : state) {
        view->viewport()->update(dot);
        bench::waitForDisplay();
    }
    state.SetLabel(state.range(0) == 0 ? "QTreeView's drawing" : "the sidebar's list");
}
BENCHMARK(BM_StreamingDotFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv, {}, parlane::bench::WidgetPlatform::display);
}
