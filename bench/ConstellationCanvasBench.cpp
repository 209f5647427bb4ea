// The constellation canvas drawing 300 conversations and 3,000 links in a 1200 × 800 view (goals:
// one frame with the labels at scale 1.5 under 8 ms; a hover move, hit test and repaint, under 4 ms):
// - one frame at scale 1.5, where every node is a label candidate, and one frame fitted (every link
//   on screen, no labels), rendered as the window would paint them;
// - a hover move: the pointer going from one node to another, so the hit test runs, the card shows
//   the new node and the whole canvas is painted again;
// - the same hover move on a canvas shown in a window, timed from the pointer event to the frame
//   painted and drawn by the X server when one is there (what the person waits for: only what changed
//   is painted); the benchmark runs on the display (DISPLAY set, under xvfb-run) when it can.
// The graph comes from the devserver through the view model, laid out as the application lays it out.
#include "DevServer.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "constellation/ConstellationCanvas.h"
#include "constellation/ConstellationViewModel.h"
#include "design/DesignTokens.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

using namespace parlane;

namespace {

constexpr int kNodes = 300;
constexpr int kLinks = 3000;
const QSize kView(1200, 800);

// 300 conversations in fifteen groups of twenty (a group shares a project, or a subject), titles of
// every length, and 3,000 links: each conversation links to nine of its group (a tenth of them
// branches, the rest project or topic links of every closeness) and to one conversation anywhere.
std::string graphJSON() {
    constexpr int groupSize = 20;
    std::mt19937_64 random(42);
    const char* const colors[] = {"#2f7dd1", "#e07a2f", "#8a5cf6", "#2fa36b", "#d14a6a"};
    const char* const words[] = {"Plan",   "de",    "voyage",   "recette", "thèse",  "budget", "notes",
                                 "script", "revue", "chapitre", "analyse", "lettre", "idées",  "résumé"};
    const auto group = [](int node) { return node / groupSize; };
    const auto inProject = [&](int node) { return group(node) % 3 != 2; };
    std::string json = R"({"nodes":[)";
    for (int index = 0; index < kNodes; ++index) {
        std::string title;
        for (int word = 0, count = 2 + int(random() % 8); word < count; ++word) {
            title += std::string(word == 0 ? "" : " ") + words[random() % std::size(words)];
        }
        json += std::string(index == 0 ? "" : ",") + R"({"id":"conv_)" + std::to_string(index) +
                R"(","title":")" + title + R"(","messages":)" + std::to_string(random() % 80);
        if (inProject(index)) {
            const std::string project = std::to_string(group(index));
            json += R"(,"projectId":"proj_)" + project + R"(","projectName":"Projet )" + project +
                    R"(","projectColor":")" + colors[group(index) % 5] + R"(")";
        }
        json += index % 7 == 0 ? R"(,"pinned":true})" : "}";
    }
    json += R"(],"links":[)";
    int written = 0;
    for (int source = 0; source < kNodes; ++source) {
        for (int link = 0; link < kLinks / kNodes; ++link) {
            const bool far = link == 0;
            const int target =
                far ? (source + 1 + int(random() % (kNodes - 1))) % kNodes
                    : group(source) * groupSize +
                          (source % groupSize + 1 + int(random() % (groupSize - 1))) % groupSize;
            const char* kind = far                  ? "topic"
                               : random() % 10 == 0 ? "branch"
                               : inProject(source)  ? "project"
                                                    : "topic";
            json += std::string(written++ == 0 ? "" : ",") + R"({"source":"conv_)" + std::to_string(source) +
                    R"(","target":"conv_)" + std::to_string(target) + R"(","kind":")" + kind +
                    R"(","weight":)" + std::to_string(double(random() % 1000) / 1000) + "}";
        }
    }
    return json + R"(],"projects":[],"basis":{}})";
}

// The view model holding the graph, loaded once from an in-process devserver.
struct Loaded {
    devserver::DevServer server;
    URLSessionTransport transport{60};
    InMemorySecretStore store;
    std::unique_ptr<APIClient> client;
    ConstellationViewModel model;
    bool ok = false;

    Loaded() {
        if (!server.start()) {
            return;
        }
        client = std::make_unique<APIClient>(
            *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), transport, store,
            APIClient::defaultUserAgent());
        QEventLoop signIn;
        client->send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &signIn,
                     [&](Result<HTTPExchange, APIError>) { signIn.quit(); });
        signIn.exec();
        server.state().script("/api/constellation", devserver::Fault::json(graphJSON()));
        QEventLoop loading;
        QObject::connect(&model, &ConstellationViewModel::loadingChanged, &loading, [&] {
            if (!model.loading()) {
                loading.quit();
            }
        });
        model.load(*client);
        loading.exec();
        ok = model.graph() && model.graph()->nodes.size() == kNodes && model.graph()->links.size() == kLinks;
    }
};

Loaded& loaded() {
    static Loaded shared;
    return shared;
}

// A canvas over the loaded graph, on screen at the benchmark's size, at the given scale (0: fitted).
std::unique_ptr<ConstellationCanvas> canvasAt(double scale) {
    auto canvas = std::make_unique<ConstellationCanvas>(loaded().model);
    canvas->resize(kView);
    canvas->show();
    (void)QTest::qWaitForWindowExposed(canvas.get());
    if (scale > 0) {
        canvas->setZoom(scale / canvas->geometry().fit());
    }
    bench::waitForDisplay();
    return canvas;
}

void frame(benchmark::State& state) {
    if (!loaded().ok) {
        state.SkipWithError("the graph did not load");
        return;
    }
    const double scale = double(state.range(0)) / 10;
    const auto canvas = canvasAt(scale);
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        canvas->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["scale"] = canvas->geometry().scale();
}

void hoverMove(benchmark::State& state) {
    if (!loaded().ok) {
        state.SkipWithError("the graph did not load");
        return;
    }
    const auto canvas = canvasAt(double(state.range(0)) / 10);
    const ConstellationViewModel& model = loaded().model;
    // Two nodes in view, far enough apart that the pointer leaves one for the other.
    QList<QPointF> targets;
    for (const Constellation::Node& node : model.graph()->nodes) {
        const QPointF at = canvas->geometry().toView(model.positions().value(node.id));
        if (QRectF(QPointF(60, 60), QSizeF(kView) - QSizeF(120, 120)).contains(at) &&
            (targets.isEmpty() || QLineF(targets.first(), at).length() > 200)) {
            targets.append(at);
        }
        if (targets.size() == 2) {
            break;
        }
    }
    if (targets.size() < 2) {
        state.SkipWithError("no two nodes in view");
        return;
    }
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    int turn = 0;
    for (auto _ : state) {
        const QPointF at = targets.at(turn++ % 2);
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &move);
        canvas->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (!canvas->hovered()) {
        state.SkipWithError("the pointer hovered no node");
    }
}

// Two nodes in view, far enough apart that the pointer leaves one for the other.
QList<QPointF> twoTargets(const ConstellationCanvas& canvas) {
    const ConstellationViewModel& model = loaded().model;
    QList<QPointF> targets;
    for (const Constellation::Node& node : model.graph()->nodes) {
        const QPointF at = canvas.geometry().toView(model.positions().value(node.id));
        if (QRectF(QPointF(60, 60), QSizeF(kView) - QSizeF(120, 120)).contains(at) &&
            (targets.isEmpty() || QLineF(targets.first(), at).length() > 200)) {
            targets.append(at);
        }
        if (targets.size() == 2) {
            break;
        }
    }
    return targets;
}

void hoverMoveShown(benchmark::State& state) {
    if (!loaded().ok) {
        state.SkipWithError("the graph did not load");
        return;
    }
    const auto canvas = canvasAt(double(state.range(0)) / 10);
    const QList<QPointF> targets = twoTargets(*canvas);
    if (targets.size() < 2) {
        state.SkipWithError("no two nodes in view");
        return;
    }
    int turn = 0;
    const auto moveTo = [&](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &move);
        bench::waitForDisplay();
    };
    moveTo(targets.at(1)); // hovering already: the moves below go from one node to the other
    for (auto _ : state) {
        moveTo(targets.at(turn++ % 2));
    }
    if (!canvas->hovered()) {
        state.SkipWithError("the pointer hovered no node");
    }
}

} // namespace

BENCHMARK(frame)->Arg(15)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(hoverMove)->Arg(0)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(hoverMoveShown)->Arg(0)->Arg(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv, {}, parlane::bench::WidgetPlatform::display);
}
