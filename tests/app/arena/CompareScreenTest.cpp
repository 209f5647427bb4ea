// The Arena screen: what the window hands over, the header's export and history controls, the run
// controls and the keyboard, the notices and the empty states, and leaving during a run.
#include "CompareScreenFixture.h"

#include "arena/ArenaHistoryRow.h"
#include "arena/ArenaPromptEdit.h"
#include "design/Banner.h"
#include "design/EmptyStateView.h"
#include "design/IconButton.h"
#include "design/LumenLine.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace parlane::test {
namespace {

using CompareScreenTest = CompareScreenFixture;

// The demo catalogue's favourites, in its order.
const QStringList favourites = {u"claude-sonnet-4"_s, u"gemini-2.5-pro"_s, u"gpt-4.1"_s};

TEST_F(CompareScreenTest, TakesTheSelectionTheWindowHandsOverBeforeAndWhileShown) {
    // Built hidden, so that the ids are already in the window when the screen is first shown.
    build({1280, 900}, false);
    const QStringList handed = {u"gpt-4.1"_s, u"o3"_s, u"claude-opus-4"_s};
    window->setArenaModelIds(handed);
    showScreen();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return catalog->loaded() && arena().historyLoaded(); }, patience(20'000)));
    EXPECT_EQ(arena().selected(), handed); // no favourites added afterwards
    // The screen empties the window's list once it has taken it, so a selection is handed over a
    // single time.
    EXPECT_TRUE(window->arenaModelIds().isEmpty());

    // With the screen shown, the new list takes effect within this call, without a wait. It
    // replaces the selection and does not add to it.
    window->setArenaModelIds({u"deepseek-chat"_s, u"gemini-2.5-flash"_s});
    EXPECT_EQ(arena().selected(), QStringList({u"deepseek-chat"_s, u"gemini-2.5-flash"_s}));
    EXPECT_TRUE(window->arenaModelIds().isEmpty());

    // Ids the catalogue does not offer leave the selection as it was, and are still cleared.
    window->setArenaModelIds({u"inconnu"_s, u"whisper-1"_s});
    EXPECT_EQ(arena().selected(), QStringList({u"deepseek-chat"_s, u"gemini-2.5-flash"_s}));
    EXPECT_TRUE(window->arenaModelIds().isEmpty());
}

TEST_F(CompareScreenTest, PreselectsTheFavouritesOfEachNewScreen) {
    open();
    EXPECT_EQ(arena().selected(), favourites);
    // Deselects a favourite in this screen's own view model. The change goes with the screen, so
    // the next one starts from the favourites again.
    arena().toggleModel(u"gpt-4.1"_s);
    screen.reset();
    open();
    EXPECT_EQ(arena().selected(), favourites);
    EXPECT_TRUE(arena().columns().isEmpty());
}

TEST_F(CompareScreenTest, OpensTheComparisonTheWindowNamesBeforeAndWhileShown) {
    build({1280, 900}, false);
    window->setArenaComparisonId(u"cmp_seed_quebec"_s);
    showScreen();
    // The id is taken and cleared on showing, before the comparison itself has arrived.
    EXPECT_EQ(window->arenaComparisonId(), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arena().columns().isEmpty(); }, patience(20'000)));
    EXPECT_EQ(arena().comparisonId(), u"cmp_seed_quebec"_s);
    EXPECT_TRUE(shown(screen->historyNotice()));
    EXPECT_TRUE(shown(screen->columns()));
    EXPECT_TRUE(shown(screen->judgeCard()));
    EXPECT_FALSE(shown(screen->emptyState()));
    EXPECT_EQ(screen->columns()->views().size(), arena().columns().size());
    // Export gets its own wait, since the button need not be ready at the moment the columns
    // appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->exportButton()->isEnabled(); }, patience(20'000)));

    // A second id replaces the comparison on display without a new screen, and is cleared at once
    // like the first.
    window->setArenaComparisonId(u"cmp_seed_haiku"_s);
    EXPECT_EQ(window->arenaComparisonId(), std::nullopt);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return arena().comparisonId() == u"cmp_seed_haiku"_s; }, patience(20'000)));
}

TEST_F(CompareScreenTest, HistoryButtonCountsTheRowsAndOpensTheSheet) {
    // Scripted before open(), so the history's first load gets an empty list and the button has no
    // count. The fault serves one request: the reload made when the sheet opens gets the server's
    // two comparisons.
    server.state().script("/api/compare", Fault::json(R"({"comparisons":[]})"));
    open();
    EXPECT_EQ(screen->historyButton()->text(), u"Historique"_s);
    EXPECT_EQ(screen->historyButton()->objectName(), u"arena-history"_s);

    screen->historyButton()->click();
    ASSERT_NE(screen->historySheet(), nullptr); // at once, before the rows arrive
    EXPECT_TRUE(screen->historySheet()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return arena().history().size() == 2; }, patience(20'000)));
    EXPECT_EQ(screen->historyButton()->text(), u"Historique (2)"_s);
    ASSERT_EQ(screen->historySheet()->rows().size(), 2);

    // A row closes the sheet, then opens its comparison.
    const QString first = arena().history().first().id;
    // The id was copied above, so it stays valid whatever happens to the history list after the
    // click.
    screen->historySheet()->rows().first()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->historySheet() == nullptr; }, patience(20'000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return arena().comparisonId() == first; }, patience(20'000)));
    EXPECT_TRUE(shown(screen->historyNotice()));

    // Leaves the stored comparison, so that what follows is a new run.
    arena().clear();
    startArenaRun();
    waitArenaRunEnded();
    // waitArenaRunEnded() also waits for the history to reload, so the count includes the new run:
    // two stored comparisons plus this one make three.
    EXPECT_EQ(screen->historyButton()->text(), u"Historique (3)"_s);
}

TEST_F(CompareScreenTest, SetupCardShowsTheChosenModelsAndTheJudgeCardFollowsTheRun) {
    open();
    EXPECT_EQ(screen->modelChips()->chipIds(), arena().selected());
    // Adds a fourth model to the three favourites. The chips must follow at once, in the same
    // order as the selection.
    arena().toggleModel(u"o3"_s);
    EXPECT_EQ(screen->modelChips()->chipIds(), arena().selected());
    // The judge card stays hidden without a finished comparison, both before the run and during
    // it.
    EXPECT_FALSE(shown(screen->judgeCard()));
    startArenaRun();
    EXPECT_FALSE(shown(screen->judgeCard()));
    waitArenaRunEnded();
    ASSERT_TRUE(shown(screen->judgeCard()));
    // The run has ended and no verdict has been asked for, so the card's glow is off.
    EXPECT_FALSE(screen->judgeCard()->glow()->active());
}

TEST_F(CompareScreenTest, ExportIsOfferedOnlyForAStoredComparisonAtRest) {
    open();
    QToolButton* exportButton = screen->exportButton();
    EXPECT_EQ(exportButton->objectName(), u"arena-export"_s);
    EXPECT_FALSE(exportButton->isEnabled()); // a new screen
    // Read when the run is named, before a quick devserver run can end.
    QObject probe;
    // Stays empty until the button has been read, so the wait can tell "not read yet" from
    // "disabled".
    std::optional<bool> enabledOnceNamed;
    // The probe is the connection's context object. Its destruction at the end of the test
    // disconnects the lambda, which captures locals by reference, while the screen lives on until
    // TearDown.
    QObject::connect(&arena(), &ArenaViewModel::comparisonIdChanged, &probe, [&] {
        // Keeps the first reading taken during the run and ignores later changes of the id.
        if (arena().running() && arena().comparisonId() && !enabledOnceNamed) {
            enabledOnceNamed = exportButton->isEnabled();
        }
    });
    startArenaRun();
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabledOnceNamed.has_value(); }, patience(20'000)));
    EXPECT_FALSE(*enabledOnceNamed); // during the run, id known
    waitArenaRunEnded();
    EXPECT_TRUE(exportButton->isEnabled());

    // The answer is held back for 300 ms, so that the state during the export can be checked
    // before it fails.
    server.state().script("/api/compare/export", Fault::json(R"({"error":"lent"})", 500).after(300));
    screen->saveExport(ArenaExportFormat::markdown);
    EXPECT_TRUE(arena().exporting());
    EXPECT_FALSE(exportButton->isEnabled()); // while exporting
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arena().exporting(); }, patience(20'000)));
    // A failed export gives the button back, because the comparison is still stored and can be
    // exported again.
    EXPECT_TRUE(exportButton->isEnabled());
    ASSERT_TRUE(toasts->current());
    EXPECT_TRUE(toasts->current()->text.startsWith(u"Export impossible : "_s));
    EXPECT_TRUE(toasts->current()->isError);

    // With the comparison cleared there is nothing left to export.
    arena().clear();
    EXPECT_FALSE(exportButton->isEnabled());
}

TEST_F(CompareScreenTest, LeavingDuringARunSendsNoCancel) {
    // The run is stretched to three seconds, so that it is still under way when the screen is
    // destroyed.
    options.duration = 3s;
    server.compare().setOptions(options);
    open();
    startArenaRun();
    // Once the id is known, a cancel would have a run to name, so a count of zero is not just due
    // to a missing id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arena().comparisonId().has_value(); }, patience(20'000)));
    screen.reset();
    EXPECT_EQ(cancelsSent(), 0u);
}

TEST_F(CompareScreenTest, CtrlReturnInThePromptStartsTheComparison) {
    open();
    ArenaPromptEdit* prompt = screen->promptEdit();
    EXPECT_EQ(prompt->objectName(), u"compare-prompt"_s);
    EXPECT_EQ(prompt->placeholderText(), u"Écris l'invite envoyée à tous les modèles…"_s);
    prompt->setFocus();
    // The view model keeps the spaces as typed. A blank prompt is refused when starting, not while
    // typing.
    QTest::keyClicks(prompt, u"   "_s);
    EXPECT_EQ(arena().prompt(), u"   "_s);
    EXPECT_FALSE(screen->startButton()->isEnabled()); // spaces only
    // The shortcut obeys the same condition as the disabled button, so no run starts.
    QTest::keyClick(prompt, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(arena().running());

    QTest::keyClicks(prompt, u"Bonjour"_s);
    EXPECT_TRUE(screen->startButton()->isEnabled());
    // Key_Enter is the keypad's key and Key_Return the main one. Both are tried, since Qt reports
    // them as different keys.
    QTest::keyClick(prompt, Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_TRUE(arena().running());
    EXPECT_EQ(prompt->toPlainText(), u"   Bonjour"_s); // the key added no line
    // Lets the run finish, so that the test does not tear the screen down in the middle of it.
    waitArenaRunEnded();
}

TEST_F(CompareScreenTest, RunControlsFollowTheSelectionAndTheRun) {
    open();
    // Removing two of the three favourites leaves claude-sonnet-4 alone, one short of the minimum
    // of two. The hint appears and starting is blocked even with a prompt.
    arena().toggleModel(u"gpt-4.1"_s);
    arena().toggleModel(u"gemini-2.5-pro"_s);
    arena().setPrompt(u"Bonjour"_s);
    EXPECT_TRUE(shown(screen->selectionHint()));
    EXPECT_FALSE(screen->startButton()->isEnabled());
    EXPECT_EQ(screen->promptEdit()->minimumBound(), 96);
    EXPECT_EQ(screen->promptEdit()->toPlainText(), u"Bonjour"_s);

    screen->effortPicker()->setCurrentIndex(3);
    // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so the signal is
    // sent by hand.
    emit screen->effortPicker()->activated(3);
    EXPECT_EQ(arena().effort(), Effort::high);
    // The first entry stands for no chosen effort, held as an empty optional.
    emit screen->effortPicker()->activated(0);
    EXPECT_EQ(arena().effort(), std::nullopt);

    // A run of two seconds leaves time to check the running state and to press stop before it ends
    // by itself.
    options.duration = 2s;
    server.compare().setOptions(options);
    // Puts the second model back: two are enough, so the hint goes away and the run can start.
    arena().toggleModel(u"gpt-4.1"_s);
    EXPECT_FALSE(shown(screen->selectionHint()));
    screen->startButton()->click();
    ASSERT_TRUE(arena().running());
    EXPECT_FALSE(screen->effortPicker()->isEnabled());
    EXPECT_FALSE(shown(screen->startButton()));
    EXPECT_TRUE(shown(screen->stopButton()));
    EXPECT_FALSE(shown(screen->clearButton()));
    EXPECT_TRUE(screen->runGlow()->active());
    EXPECT_FALSE(shown(screen->judgeCard()));
    // The prompt field is compact during a run, with bounds of 44 to 88. Clearing afterwards
    // restores 96 to 220.
    EXPECT_EQ(screen->promptEdit()->minimumBound(), 44);
    EXPECT_EQ(screen->promptEdit()->maximumBound(), 88);
    EXPECT_EQ(screen->stopButton()->text(), u"Arrêter"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arena().comparisonId().has_value(); }, patience(20'000)));
    screen->stopButton()->click();
    // The click is acknowledged at once, before the server has ended the run. The disabled button
    // prevents a second stop request.
    EXPECT_EQ(screen->stopButton()->text(), u"Arrêt…"_s);
    EXPECT_FALSE(screen->stopButton()->isEnabled());
    waitArenaRunEnded();

    EXPECT_TRUE(shown(screen->startButton()));
    EXPECT_TRUE(shown(screen->clearButton()));
    EXPECT_TRUE(shown(screen->judgeCard()));
    EXPECT_FALSE(screen->runGlow()->active());
    // Clearing removes the finished columns, so the empty state comes back along with the tall
    // prompt field.
    screen->clearButton()->click();
    EXPECT_TRUE(shown(screen->emptyState()));
    EXPECT_EQ(screen->promptEdit()->minimumBound(), 96);
    EXPECT_EQ(screen->promptEdit()->maximumBound(), 220);
}

TEST_F(CompareScreenTest, NoticesShowTheErrorUntilClosed) {
    open();
    EXPECT_FALSE(shown(screen->errorNotice()));
    // Scripted after open(), because the history's first load asks the same path and would use up
    // the fault.
    server.state().script("/api/compare", CompareArea::budgetRefusal(402, true));
    startArenaRun();
    waitArenaRunEnded();
    ASSERT_TRUE(shown(screen->errorNotice()));
    EXPECT_EQ(screen->errorNotice()->text(), *arena().errorText());
    EXPECT_TRUE(shown(screen->emptyState())); // a refused start removes its columns
    // Closing the notice clears the error in the view model too, so the two cannot disagree.
    screen->errorNotice()->closeButton()->click();
    EXPECT_EQ(arena().errorText(), std::nullopt);
    EXPECT_FALSE(shown(screen->errorNotice()));
    // A refusal by the server is an error of its own. It must not appear as a lost or returning
    // connection.
    EXPECT_FALSE(shown(screen->connectionLostNotice()));
    EXPECT_FALSE(shown(screen->reconnectionNotice()));
}

TEST_F(CompareScreenTest, ConnectionLostOffersToReloadTheResult) {
    open();
    // With 0 the stream is cut before its first frame, and the run ends as lost instead of being
    // picked up again.
    server.compare().dropAfter(0);
    startArenaRun();
    waitArenaRunEnded();
    ASSERT_TRUE(shown(screen->connectionLostNotice()));
    ASSERT_NE(screen->connectionLostNotice()->actionButton(), nullptr);
    EXPECT_EQ(screen->connectionLostNotice()->actionButton()->text(), u"Recharger le résultat"_s);
    // Having no close button, the notice cannot be dismissed. It offers the reload instead.
    EXPECT_EQ(screen->connectionLostNotice()->closeButton(), nullptr);
    EXPECT_TRUE(shown(screen->columns())); // what was received stays
}

// In the main window's detail column at its default and minimum sizes, light and dark, with and
// without a verdict: every column shows its header, figures and actions whole while its answer
// scrolls inside it.
TEST_F(CompareScreenTest, FitsTheWindowAtItsSizes) {
    // Opens the stored comparison at the default size and waits for the verdict, the columns and
    // the history, so that a late arrival cannot change the layout while it is being measured.
    const auto openStored = [&] {
        build(defaultDetailSize(), false);
        window->setArenaComparisonId(u"cmp_seed_quebec"_s);
        showScreen();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return arena().judge().has_value() && !arena().columns().isEmpty() && arena().historyLoaded();
            },
            patience(20'000)));
    };
    openStored();
    // Recorded before the check below tries other window sizes, so that it describes the first
    // layout at the default size.
    const QStringList first = layoutRecord(*screen);
    EXPECT_TRUE(soundAtWindowSizes(*screen, detailColumnSize));
    // A second screen over the same comparison is laid out the same.
    openStored();
    EXPECT_TRUE(sameLayout(first, layoutRecord(*screen)));

    // The second case is a fresh run, which has columns but no verdict.
    open(defaultDetailSize());
    startArenaRun();
    waitArenaRunEnded();
    // Confirms the premise of this case: a verdict here would make it repeat the stored one.
    EXPECT_FALSE(arena().judge().has_value());
    EXPECT_TRUE(soundAtWindowSizes(*screen, detailColumnSize));
}

TEST_F(CompareScreenTest, EmptyStateSaysWhatIsMissing) {
    open();
    ASSERT_TRUE(shown(screen->emptyState()));
    EXPECT_EQ(screen->emptyState()->titleLabel()->text(), u"Aucune comparaison affichée"_s);
    ASSERT_NE(screen->emptyState()->messageLabel(), nullptr);
    EXPECT_EQ(screen->emptyState()->messageLabel()->text(),
              u"Choisis de deux à six modèles, écris une invite et lance la comparaison."_s);

    // With a single model on offer no selection can reach two, so the message speaks of the
    // catalogue instead of telling the user to choose.
    useCatalog({made(u"gpt-4.1"_s)});
    ASSERT_NE(screen->emptyState()->messageLabel(), nullptr);
    EXPECT_EQ(screen->emptyState()->messageLabel()->text(),
              u"Il faut au moins deux modèles disponibles pour comparer."_s);

    // The 400 ms delay keeps the loading state in place long enough to be checked. As the history
    // uses the same path, the fault is scripted after its first load.
    server.state().script("/api/compare", Fault::json(R"({"error":"lent"})", 500).after(400));
    arena().openComparison(u"cmp_seed_quebec"_s, false);
    EXPECT_EQ(screen->emptyState()->titleLabel()->text(), u"Chargement de la comparaison…"_s);
    // While loading, the title stands alone, so the message label is gone and not merely empty.
    EXPECT_EQ(screen->emptyState()->messageLabel(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arena().loadingComparison(); }, patience(20'000)));
    // A failed load returns to the ordinary empty state and does not leave the loading title
    // behind.
    EXPECT_EQ(screen->emptyState()->titleLabel()->text(), u"Aucune comparaison affichée"_s);
}

} // namespace
} // namespace parlane::test
