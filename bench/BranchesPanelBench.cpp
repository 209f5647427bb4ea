// The branches tab of a long conversation: 2,000 messages, of which 300 turns have three versions
// (300 groups, 900 version rows), served by the devserver. Measures building the tab from a model that
// holds the tree: the panel, its sections and rows, the group headings (each finding its message in the
// 2,000 through an index), the layout at the panel's width and the first screen painted.
#include "DevServer.h"
#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "panels/BranchesModel.h"
#include "panels/BranchesPanel.h"
#include "panels/VariantGroupList.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/WindowModel.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <string>

using namespace parlane;

namespace {

// Answers both requests before returning, with no issued notification and an empty capability
// list, so the environment under test depends on no desktop notification service.
class QuietEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

constexpr int turns = 700; // 1,400 messages on the visible thread
// Three turns in seven, 300 in all, carry two older answers: 600 more messages.
constexpr int versionedOfSeven = 3;
// 700 turns are 100 blocks of seven with three versioned turns each, which gives exactly 300.
// open() compares the loaded tree with this number, so it must change together with `turns` and
// `versionedOfSeven`.
constexpr int groups = 300;

// Builds one message of the tree. `parent` is empty for the very first question only, and a model
// is named for answers but not for the user's messages.
devserver::DevMessage benchMessage(const std::string& id, const std::optional<std::string>& parent,
                                   const std::string& role, int index, bool active) {
    devserver::DevMessage message;
    message.id = id;
    message.parentId = parent;
    message.role = role;
    message.text = (role == "user" ? "Question " : "Réponse ") + std::to_string(index) +
                   " : une phrase assez longue pour remplir deux lignes de l'aperçu dans le panneau latéral.";
    message.modelId = role == "user" ? std::nullopt : std::optional<std::string>("gpt-4o");
    message.active = active;
    message.createdAt = "2026-05-03T09:15:00Z";
    return message;
}

// Builds the tree as one active chain, question to answer to next question, with the older answers
// hanging off it as inactive siblings. That makes 700 questions, 700 active answers and 600 older
// ones, 2,000 messages in all.
devserver::DevConversation longConversation() {
    devserver::DevConversation conversation;
    conversation.id = "conv_bench";
    conversation.title = "Longue conversation à versions";
    conversation.createdAt = "2026-05-03T09:00:00Z";
    conversation.updatedAt = conversation.createdAt;
    std::optional<std::string> parent;
    int versioned = 0;
    for (int turn = 0; turn < turns; ++turn) {
        const std::string question = "conv_bench_q" + std::to_string(turn);
        conversation.messages.push_back(benchMessage(question, parent, "user", turn, true));
        // Turns 0, 1 and 2 of each block of seven qualify: 7, 8 and 9 do, 10 to 13 do not. The
        // last one is turn 695.
        if (turn % 7 < versionedOfSeven && versioned < groups) {
            ++versioned;
            for (int older = 1; older <= 2; ++older) {
                // The older answers share the question as parent with the active answer below,
                // which is what makes the three of them versions of one turn.
                conversation.messages.push_back(benchMessage(question + "_old" + std::to_string(older),
                                                             question, "assistant", turn, false));
            }
        }
        const std::string answer = "conv_bench_a" + std::to_string(turn);
        conversation.messages.push_back(benchMessage(answer, question, "assistant", turn, true));
        // The next question continues from the active answer, so the older versions stay leaves.
        parent = answer;
    }
    return conversation;
}

// Holds what the panel needs. Members are destroyed in reverse order, so the environment goes
// before the data folder and the server it was set up with.
struct Owner {
    devserver::DevServer server;
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    WindowModel window;
    BranchesModel model;
    QObject context;
    ChatViewModel* chat = nullptr;

    // Each step relies on the one before: the server's address goes into the options, the
    // conversation is stored before anything asks for it, and sign-in is answered before the two
    // loads begin. Returns false as soon as a step fails or times out.
    bool open() {
        if (!server.start()) {
            return false;
        }
        server.state().conversations().put(longConversation());
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        bool signedIn = false;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto) { signedIn = true; });
        if (!QTest::qWaitFor([&] { return signedIn; }, 20'000)) {
            return false;
        }
        chat = &environment->chatModel(QStringLiteral("conv_bench"), QStringLiteral("bench"));
        chat->start();
        model.load(QStringLiteral("conv_bench"), environment->api());
        // The chat and the branches model load separately, so both must have finished. The sizes
        // are checked as well, so that a partial conversation is not measured as if it were the
        // full one.
        return QTest::qWaitFor(
                   [&] { return chat->detail() && !chat->isLoading() && model.tree() && !model.isLoading(); },
                   30'000) &&
               chat->detail()->messages.size() == 2'000 && model.tree()->variants.size() == groups;
    }
};

void BM_BuildBranchesTab(benchmark::State& state) {
    Owner owner;
    if (!owner.open()) {
        state.SkipWithError("the long conversation did not load");
        return;
    }
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    host.resize(320, 800);
    host.show();
    // Handles the host's own show and layout events now, so they are not charged to the first
    // panel.
    QCoreApplication::processEvents();
    double worstMs = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* panel = new BranchesPanel(*owner.chat, owner.window, owner.model, nullptr, &host);
        column->addWidget(panel);
        panel->show();
        // Runs the pending layout requests at once instead of leaving them to the event loop, so
        // the layout falls inside the measured time and precedes the painting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPixmap screen(320, 800);
        host.render(&screen);
        benchmark::DoNotOptimize(screen);
        // Read before the teardown, so the worst case covers building, layout and painting only.
        worstMs = std::max(worstMs, double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        // The rows have to be counted while the panel still exists; a panel without a version list
        // counts as 0.
        rows = panel->variants() != nullptr ? panel->variants()->rows().size() : 0;
        delete panel;
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions, so they are flushed here. Otherwise
        // objects released with deleteLater() would pile up from one iteration to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["version_rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_BuildBranchesTab)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}
