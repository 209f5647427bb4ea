// A project with 300 conversations and 1,000 files, answered by the in-process devserver: the
// detail's first paint (built and drawn before its lists arrive), then the whole load (both answers
// decoded and shown, the visible part painted) with the longest stretch the event loop was held.
#include "DevServer.h"

#include "JsonText.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "library/ProjectDetail.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace parlane;

namespace {

// Measures the slowest of 20 openings of a project's detail, not their average. Setup starts the
// server, signs in and scripts the two generated JSON answers; every round then builds a fresh
// detail on that same Setup. A round paints once before it returns to the event loop, then runs
// the loop beside a zero-interval ticker until the files are there, and paints again. The order
// inside Setup::start() matters: the client needs the running server's address, and both stores
// need the client.
std::string conversationsBody() {
    std::vector<std::string> items;
    for (int index = 0; index < 300; ++index) {
        items.push_back(devserver::JsonObject()
                            .text("id", "conv_b" + std::to_string(index))
                            .text("title", "Conversation de recherche numéro " + std::to_string(index))
                            .number("message_count", index % 40)
                            .text("created_at", "2026-11-01T10:00:00Z")
                            .text("last_message_at", "2026-12-10T10:00:00Z")
                            .text("project_id", "proj_bench")
                            .str());
    }
    return devserver::JsonObject().raw("conversations", devserver::jsonArray(items)).str();
}

// The moduli vary kind, state and chunk count from row to row: index 7 is a PDF of 16,979 bytes in
// state "error" with 7 chunks. Sizes climb from 10,000 to 1,006,003 bytes.
std::string attachmentsBody() {
    static const char* states[] = {"indexed", "pending", "failed", "error"};
    std::vector<std::string> items;
    for (int index = 0; index < 1000; ++index) {
        items.push_back(devserver::JsonObject()
                            .text("id", "att_b" + std::to_string(index))
                            .text("filename", "document-de-reference-" + std::to_string(index) + ".pdf")
                            .text("mime", index % 3 ? "application/pdf" : "image/png")
                            .number("size_bytes", 10'000 + index * 997)
                            .text("index_status", states[index % 4])
                            .number("chunk_count", index % 30)
                            .str());
    }
    return devserver::JsonObject()
        .raw("attachments", devserver::jsonArray(items))
        .raw("storage", R"({"usedBytes":1,"quotaMb":500})")
        .str();
}

// Members are destroyed in reverse order, so the stores go before the client they were built on,
// and the client before its transport, its secrets and the server. Keep this order when adding a
// member.
struct Setup {
    devserver::DevServer server;
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    std::unique_ptr<APIClient> client;
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<ConversationStore> conversations;
    WindowModel window;
    QObject actions;

    bool start() {
        if (!server.start()) {
            return false;
        }
        client = std::make_unique<APIClient>(
            *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), transport, secrets,
            APIClient::defaultUserAgent());
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
        conversations = std::make_unique<ConversationStore>(*client, nullptr, preferences);
        bool signedIn = false;
        // The answer arrives through the event loop, so the wait below runs the loop until the
        // callback sets the flag or ten seconds pass.
        client->send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &actions,
                     [&signedIn](auto result) { signedIn = result.ok(); });
        (void)QTest::qWaitFor([&] { return signedIn; }, 10'000);
        server.state().script("/api/conversations", devserver::Fault::json(conversationsBody()), -1);
        server.state().script("/api/attachments", devserver::Fault::json(attachmentsBody()), -1);
        return signedIn;
    }
    // Dereferences the client and both stores, so call it only after start() has built them.
    ProjectServices services() {
        return ProjectServices{*client, *catalog, *conversations, &actions, {}, {}};
    }
};

void BM_ProjectDetailWithLargeLists(benchmark::State& state) {
    Setup setup;
    if (!setup.start()) {
        state.SkipWithError("the devserver did not start");
        return;
    }
    Project project;
    project.id = QStringLiteral("proj_bench");
    project.name = QStringLiteral("Banc d'essai");
    project.instructions = QStringLiteral("Réponds en français.");
    double worstFirstPaint = 0;
    double worstStall = 0;
    double worstLoad = 0;
    for (auto _ : state) {
        QWidget host;
        host.resize(860, 900);
        QElapsedTimer timer;
        timer.start();
        // The host owns the detail and deletes it when the round ends.
        auto* detail = new ProjectDetail(project, setup.services(), {}, &setup.window, &host);
        detail->resize(860, 900);
        host.show();
        QPixmap frame(860, 900);
        detail->render(&frame);
        worstFirstPaint = std::max(worstFirstPaint, double(timer.nsecsElapsed()) / 1e6);

        // The longest gap between two turns of the event loop while both lists arrive and show.
        QElapsedTimer sinceTick;
        sinceTick.start();
        double stall = 0;
        QTimer ticker;
        // A zero interval fires on each turn of the loop, so the gap between two timeouts is the
        // time other work held it: timeouts at 3 ms and 15 ms give a stall of 12 ms.
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        if (!QTest::qWaitFor([&] { return detail->model().files().has_value(); }, 20'000)) {
            state.SkipWithError("the lists did not arrive");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        detail->render(&frame);
        // The final paint runs outside the event loop, so no timeout follows it; the time since
        // the last one is added by hand, or a slow paint would not count as a stall.
        stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6);
        ticker.stop();
        worstStall = std::max(worstStall, stall);
        // The timer has been running since before the detail was built, so this figure includes
        // the first paint.
        worstLoad = std::max(worstLoad, double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(frame);
    }
    state.counters["first_paint_worst_ms"] = worstFirstPaint;
    state.counters["stall_worst_ms"] = worstStall;
    state.counters["load_worst_ms"] = worstLoad;
}
BENCHMARK(BM_ProjectDetailWithLargeLists)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
