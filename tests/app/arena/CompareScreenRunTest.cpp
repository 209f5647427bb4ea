// A whole comparison through the screen against the devserver: three models streamed side by side
// through a dropped connection and its re-attachment, then preferring an answer and adopting another
// into an existing conversation, which the window opens.
#include "CompareScreenFixture.h"

#include "arena/ArenaColumnView.h"
#include "design/Banner.h"
#include "rendering/MarkdownView.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace parlane::test {
namespace {

using CompareScreenRunTest = CompareScreenFixture;

TEST_F(CompareScreenRunTest, ThreeModelsStreamThroughADropAndEndAsScripted) {
    open({1600, 900});
    const QStringList models = arena().selected();
    ASSERT_EQ(models.size(), 3);
    // Set before the run starts, so that it applies to this run's stream.
    server.compare().dropAfter(14);
    startArenaRun();
    ArenaColumns* columns = screen->columns();
    ASSERT_EQ(columns->views().size(), 3);
    // At a width of 1600 the three columns fit side by side, with none scrolled out of view.
    EXPECT_EQ(columns->columnLayout().visible, 3);
    ArenaColumnView* thinker = columns->views().last();

    // Columns are published every 33 ms of the test's clock; the stream is cut after 14 frames and
    // re-attached a second later. The last model thinks first: its reasoning, once unfolded, stays so
    // while its column changes.
    bool unfolded = false;
    // The notice shows for just part of the run, so each poll adds to this flag. A single check
    // after the run would find it hidden again.
    bool reconnectionShown = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Clicks until the reasoning is seen unfolded, then stops, because another click would
            // fold it again.
            if (!unfolded && !thinker->column().reasoning.isEmpty()) {
                thinker->reasoningToggle()->click();
                unfolded = thinker->showsReasoning();
            }
            reconnectionShown = reconnectionShown || shown(screen->reconnectionNotice());
            // Each poll moves the test's clock by one publishing period, so that the columns
            // receive what has streamed in.
            clock.advance(33ms);
            return !arena().running();
        },
        patience(20'000)));
    EXPECT_TRUE(unfolded);
    EXPECT_TRUE(reconnectionShown);
    // A request here shows that the run was picked up again on a second connection, not finished
    // on the first.
    EXPECT_FALSE(server.state().requestsTo("/api/chat/stream").empty());
    // The run is already over at this point. This also waits for the history to finish loading.
    waitArenaRunEnded();
    EXPECT_FALSE(shown(screen->reconnectionNotice()));
    EXPECT_FALSE(shown(screen->connectionLostNotice()));

    ASSERT_EQ(columns->views().size(), 3);
    EXPECT_EQ(columns->views().last(), thinker); // the same view, updated in place
    EXPECT_TRUE(thinker->showsReasoning());
    for (qsizetype index = 0; index < models.size(); ++index) {
        ArenaColumnView* view = columns->views()[index];
        SCOPED_TRACE(models[index].toStdString());
        EXPECT_EQ(view->column().modelId, models[index]);
        // Comparing the whole text would reveal a frame lost or repeated around the drop.
        EXPECT_EQ(view->markdownView()->text(), answer(models[index].toUtf8().constData()));
        EXPECT_EQ(view->phase(), ArenaColumnView::Phase::finished);
        EXPECT_TRUE(shown(view->actionsRow()));
        EXPECT_TRUE(view->preferButton()->isEnabled());
    }
    EXPECT_TRUE(shown(screen->judgeCard()));
    EXPECT_TRUE(screen->exportButton()->isEnabled());
}

TEST_F(CompareScreenRunTest, PreferAndAdoptIntoAnExistingConversationThatOpens) {
    open({1600, 900});
    // The conversations are loaded first, so that the adopt menu has an existing one to offer.
    run([&](auto finished) { conversations->refresh(&context, finished); });
    startArenaRun();
    waitArenaRunEnded();
    const QString comparison = *arena().comparisonId();
    ArenaColumns* columns = screen->columns();
    ASSERT_EQ(columns->views().size(), 3);

    ArenaColumnView* second = columns->views()[1];
    second->preferButton()->click();
    EXPECT_TRUE(second->pillTexts().contains(u"Préférée"_s)); // at once
    EXPECT_FALSE(second->preferButton()->isEnabled());
    // The pill and the disabled button were checked before this wait: the screen shows the
    // preference without waiting for the server, and the PATCH is confirmed afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.state().requestsTo("/api/compare", "PATCH").empty(); },
                                patience(20'000)));
    EXPECT_NE(server.state()
                  .requestsTo("/api/compare", "PATCH")
                  .front()
                  .body.find(second->column().modelId.toStdString()),
              std::string::npos);

    ArenaColumnView* first = columns->views()[0];
    // Emitted by hand in place of opening the menu, so that entries prepared on this signal exist
    // before the search below.
    emit first->adoptMenu()->aboutToShow();
    QAction* target = nullptr;
    for (QAction* action : first->adoptMenu()->actions()) {
        if (action->text() == u"Plan de voyage à Québec"_s) {
            target = action;
        }
    }
    ASSERT_NE(target, nullptr);
    target->trigger();
    // The label changes as soon as the entry is chosen, before the server's answer is waited for.
    EXPECT_EQ(first->adoptButton()->text(), u"Adoption…"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->destination().conversationId().has_value(); },
                                patience(20'000)));
    // The window moves to the conversation picked by title in the menu, whose id is conv_alpha.
    EXPECT_EQ(window->destination().conversationId(), u"conv_alpha"_s);
    const auto adopted = server.state().requestsTo("/api/conversations/conv_alpha/adopt");
    ASSERT_EQ(adopted.size(), 1u);
    // The request must name both the comparison and the model, since together they identify the
    // adopted answer.
    EXPECT_NE(adopted[0].body.find(comparison.toStdString()), std::string::npos);
    EXPECT_NE(adopted[0].body.find(first->column().modelId.toStdString()), std::string::npos);
}

} // namespace
} // namespace parlane::test
