// The constellation's view model against the devserver: a load with its layout and lookups,
// overlapping loads settled by their tickets whatever order the answers come in, failures that keep
// the graph, the selection across reloads, change signals only on real changes, and a model
// destroyed while its layout runs.
#include "constellation/ConstellationViewModel.h"
#include "e2e/DevServerFixture.h"

#include "areas/ConstellationArea.h"
#include "core/api/FakeTransport.h"
#include "support/TestSupport.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = devserver::ConstellationArea::Answer;

namespace {

class ConstellationViewModelTest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        area().serve({"sample", 0, {}}); // five fixed conversations
        model = std::make_unique<ConstellationViewModel>();
    }
    void TearDown() override {
        model.reset();
        DevServerFixture::TearDown();
    }

    devserver::ConstellationArea& area() { return server.constellation(); }

    void waitUntilLoaded() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->loading(); }, patience(20'000)));
    }
    void loadAndWait() {
        model->load(*client);
        waitUntilLoaded();
    }
    // Waits until the devserver has received `count` graph requests in all.
    void waitForRequests(size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return area().asked().size() >= count; }, patience(20'000)));
    }
    qsizetype nodeCount() const { return model->graph() ? model->graph()->nodes.size() : -1; }

    std::unique_ptr<ConstellationViewModel> model;
};

} // namespace

TEST_F(ConstellationViewModelTest, LoadsTheGraphWithItsLayoutAndLookups) {
    QSignalSpy loading(model.get(), &ConstellationViewModel::loadingChanged);
    EXPECT_EQ(model->load(*client), 1u);
    EXPECT_TRUE(model->loading());
    EXPECT_FALSE(model->graph().has_value());
    waitUntilLoaded();

    EXPECT_EQ(area().asked(), (std::vector<devserver::ConstellationArea::Asked>{{"160", std::nullopt}}));
    ASSERT_EQ(nodeCount(), 5);
    const Constellation& graph = *model->graph();
    const ConstellationViewModel::Layout layout =
        ConstellationViewModel::computeLayout(graph.nodes, graph.links);
    EXPECT_EQ(model->positions(), layout.positions);
    EXPECT_EQ(model->layoutSize(), layout.size);
    EXPECT_EQ(model->byId().size(), 5);
    EXPECT_EQ(model->node(u"a/b c"_s)->title, u"Itinéraire Gaspésie"_s);
    EXPECT_EQ(model->node(u"inconnu"_s), nullptr);
    EXPECT_EQ(model->node(std::nullopt), nullptr);
    EXPECT_EQ(model->neighboursOf(u"conv_alpha"_s),
              (QSet<QString>{u"conv_alpha_b1"_s, u"a/b c"_s, u"conv_gamma"_s}));
    EXPECT_TRUE(model->neighboursOf(std::nullopt).isEmpty());
    EXPECT_FALSE(model->error().has_value());
    EXPECT_EQ(loading.count(), 2);
}

TEST_F(ConstellationViewModelTest, AnEqualReloadAnnouncesOnlyTheLoading) {
    loadAndWait();
    model->setSelected(u"conv_beta"_s);
    QSignalSpy graph(model.get(), &ConstellationViewModel::graphChanged);
    QSignalSpy positions(model.get(), &ConstellationViewModel::positionsChanged);
    QSignalSpy size(model.get(), &ConstellationViewModel::layoutSizeChanged);
    QSignalSpy selected(model.get(), &ConstellationViewModel::selectedChanged);
    QSignalSpy error(model.get(), &ConstellationViewModel::errorChanged);
    QSignalSpy loading(model.get(), &ConstellationViewModel::loadingChanged);
    QSignalSpy limit(model.get(), &ConstellationViewModel::limitChanged);
    loadAndWait();
    model->setLimit(160);
    model->setProjectId(std::nullopt);
    model->setSelected(u"conv_beta"_s);
    EXPECT_EQ(graph.count() + positions.count() + size.count() + selected.count() + error.count() +
                  limit.count(),
              0);
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(model->generation(), 2u);
}

TEST_F(ConstellationViewModelTest, EachRequestKeepsTheParametersOfItsStart) {
    model->setLimit(40);
    model->setProjectId(u"a+b c/é"_s);
    model->load(*client);
    model->setLimit(300);
    model->setProjectId(std::nullopt);
    waitUntilLoaded();
    EXPECT_EQ(area().asked(), (std::vector<devserver::ConstellationArea::Asked>{{"40", "a+b c/é"}}));
    // A project with no conversations: a graph without nodes, not a failure.
    EXPECT_EQ(nodeCount(), 0);
    EXPECT_EQ(model->layoutSize(), QSizeF(900, 620));
}

TEST_F(ConstellationViewModelTest, TheLatestLoadWinsWhicheverAnswersFirst) {
    struct Case {
        const char* name;
        std::chrono::milliseconds firstDelay;
        std::chrono::milliseconds secondDelay;
    };
    // The first answer always comes after the second load has started.
    for (const Case& c :
         {Case{"older answers last", 1000ms, 0ms}, Case{"older answers first", 300ms, 1000ms}}) {
        SCOPED_TRACE(c.name);
        model = std::make_unique<ConstellationViewModel>();
        QSignalSpy loading(model.get(), &ConstellationViewModel::loadingChanged);
        QSignalSpy graph(model.get(), &ConstellationViewModel::graphChanged);
        area().serveNext({"generated", 120, c.firstDelay});
        area().serveNext({"generated", 120, c.secondDelay});
        const size_t before = area().asked().size();
        model->setLimit(40);
        model->load(*client);
        waitForRequests(before + 1);
        model->setLimit(80);
        model->load(*client);
        waitUntilLoaded();
        EXPECT_EQ(nodeCount(), 80);
        // The older answer has come too, and its layout (if it got one) has ended: it never applies.
        ASSERT_TRUE(recording.waitQuiet([&] {
            return recording.runningTo("/api/constellation") == 0 &&
                   model->findChild<QFutureWatcherBase*>() == nullptr;
        }));
        EXPECT_EQ(nodeCount(), 80);
        EXPECT_FALSE(model->loading());
        // Loading went on once and off once: the older answer did not end it.
        EXPECT_EQ(loading.count(), 2);
        EXPECT_EQ(graph.count(), 1);
    }
}

TEST_F(ConstellationViewModelTest, ALayoutFinishingAfterANewerLoadStartedIsDropped) {
    area().serveNext({"generated", 300, {}});
    model->setLimit(300);
    model->load(*client);
    // The 300 conversations are being laid out when the newer load starts and ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->findChild<QFutureWatcherBase*>() != nullptr; },
                                patience(20'000)));
    model->setLimit(40);
    loadAndWait();
    EXPECT_EQ(nodeCount(), 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->findChild<QFutureWatcherBase*>() == nullptr; },
                                patience(20'000)));
    QCoreApplication::processEvents();
    EXPECT_EQ(nodeCount(), 5);
    EXPECT_FALSE(model->loading());
}

TEST_F(ConstellationViewModelTest, OnlyTheLatestFailureShowsAndTheGraphStays) {
    loadAndWait();
    model->setSelected(u"conv_alpha"_s);
    const Constellation shown = *model->graph();

    // An older load failing after a newer one started sets nothing.
    area().serveNext({"error", 0, 600ms});
    model->load(*client);
    waitForRequests(2);
    model->load(*client);
    waitUntilLoaded();
    ASSERT_TRUE(recording.waitOver("/api/constellation"));
    EXPECT_FALSE(model->error().has_value());
    EXPECT_FALSE(model->loading());

    // The latest failing keeps the graph, its layout and the selection.
    const ConstellationViewModel::Positions positions = model->positions();
    area().serveNext({"error", 0, 0ms});
    loadAndWait();
    ASSERT_TRUE(model->error().has_value());
    EXPECT_FALSE(model->error()->isEmpty());
    EXPECT_EQ(model->graph(), shown);
    EXPECT_EQ(model->positions(), positions);
    EXPECT_EQ(model->selected(), u"conv_alpha"_s);

    // A retry clears the error at once; an unreadable answer is a failure of its own.
    area().serveNext({"array", 0, 0ms});
    model->load(*client);
    EXPECT_FALSE(model->error().has_value());
    waitUntilLoaded();
    EXPECT_EQ(model->error(), u"Réponse inattendue du serveur (/api/constellation)."_s);
    EXPECT_EQ(model->graph(), shown);
}

TEST_F(ConstellationViewModelTest, TheSelectionStaysOnlyWhileItsConversationIsThere) {
    loadAndWait();
    model->setSelected(u"conv_alpha"_s);
    QSignalSpy selected(model.get(), &ConstellationViewModel::selectedChanged);
    model->setProjectId(u"proj_voyage"_s);
    loadAndWait();
    EXPECT_EQ(nodeCount(), 3);
    EXPECT_EQ(model->selected(), u"conv_alpha"_s);
    EXPECT_EQ(selected.count(), 0);

    model->setProjectId(u"proj_cuisine"_s);
    loadAndWait();
    EXPECT_EQ(nodeCount(), 1);
    EXPECT_EQ(model->selected(), std::nullopt);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(ConstellationViewModelTest, DuplicateIdsAndArrowKeys) {
    area().serve({"duplicates", 0, 0ms});
    model->moveSelection(1, 0); // no graph yet: nothing to select
    EXPECT_EQ(model->selected(), std::nullopt);
    loadAndWait();
    EXPECT_EQ(model->byId().size(), 3);
    EXPECT_EQ(model->node(u"d1"_s)->title, u"Premier"_s);

    model->moveSelection(0, 1);
    EXPECT_EQ(model->selected(), u"d1"_s);
    const std::optional<QString> next = ConstellationViewModel::selectionAfterMove(
        model->graph()->nodes, model->positions(), model->selected(), 1, 0);
    model->moveSelection(1, 0);
    EXPECT_EQ(model->selected(), next.value_or(u"d1"_s));
}

// The layout outlives a model destroyed while it runs: the model's watcher goes with it, so the
// finished layout reaches nothing, and the worker writes only into its own result. The pool's workers
// are held busy meanwhile, so the layout is surely unfinished when the model goes and runs after it.
TEST_F(ConstellationViewModelTest, ADestroyedModelDropsItsRunningLayout) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    QSemaphore released;
    const int workers = pool.maxThreadCount();
    for (int i = 0; i < workers; ++i) {
        pool.start([&released] { released.acquire(); });
    }
    area().serve({"generated", 300, 0ms});
    model->setLimit(300);
    model->load(*client);
    ConstellationViewModel* watched = model.get();
    using LayoutWatcher = QFutureWatcher<ConstellationViewModel::Layout>;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return watched->findChild<LayoutWatcher*>() != nullptr; }, patience(20'000)));
    QPointer<LayoutWatcher> watcher = watched->findChild<LayoutWatcher*>();
    const QFuture<ConstellationViewModel::Layout> layout = watcher->future();
    QSignalSpy changes(watched, &ConstellationViewModel::positionsChanged);
    EXPECT_FALSE(layout.isFinished());

    model.reset();
    EXPECT_TRUE(watcher.isNull());
    released.release(workers);
    pool.waitForDone();
    QCoreApplication::processEvents();
    ASSERT_TRUE(layout.isFinished());
    EXPECT_EQ(layout.resultCount(), 1);
    EXPECT_EQ(changes.count(), 0);
}

// A request cancelled underneath (the transport gave up on it) is no failure to show.
TEST(ConstellationViewModelCancel, ACancelledRequestSetsNoError) {
    FakeTransport transport;
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(u"https://chat.example.com"_s), transport, secrets,
                     u"Parlane/test"_s);
    transport.script.push_back(failure(TransportError::Code::Cancelled));
    ConstellationViewModel model;
    QSignalSpy error(&model, &ConstellationViewModel::errorChanged);
    model.load(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, patience()));
    EXPECT_EQ(model.error(), std::nullopt);
    EXPECT_EQ(model.graph(), std::nullopt);
    EXPECT_EQ(error.count(), 0);
}
