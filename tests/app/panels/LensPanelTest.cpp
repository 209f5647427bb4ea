// The lens tab over a chat against the devserver: which answer it examines, its sections and loading
// line, the launcher's states, a lens run from an answer's lens action to its stored result, the
// saved lenses (reopened, deleted after confirmation, a refused deletion), and the small views (steps
// and their dots, sources, the run card's states, copying a result).
#include "PanelsFixture.h"

#include "Fault.h"
#include "areas/LensArea.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TextButton.h"
#include "design/ToastCenter.h"
#include "panels/ExaminedAnswer.h"
#include "panels/LensCardParts.h"
#include "panels/LensLauncher.h"
#include "panels/LensModel.h"
#include "panels/LensPanel.h"
#include "panels/LensResultCard.h"
#include "panels/LensRunCard.h"
#include "panels/LensSources.h"
#include "panels/LensSteps.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelSection.h"
#include "panels/PanelStores.h"
#include "panels/SavedLenses.h"
#include "panels/StateDot.h"
#include "rendering/MarkdownView.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using State = LensAccumulator::Step::State;

namespace {

// The role is given apart from the model, so an assistant message may have no model. The default
// text serves the tests that look only at ids and roles.
Message message(const QString& id, MessageRole role, const QString& text = QStringLiteral("Texte"),
                std::optional<QString> model = std::nullopt) {
    Message value;
    value.id = id;
    value.role = role;
    value.modelId = std::move(model);
    value.parts = {MessagePart(MessagePart::Text{text})};
    return value;
}

class LensPanelTest : public PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        server.lens().setPace(5);
    }
    // Null when the current panel is of another type, so a test sets the lens tab on the window
    // before it opens the panel.
    LensPanel* lens() const { return qobject_cast<LensPanel*>(panel->currentPanel()); }
    LensModel& model() const { return panel->stores().lens(); }
    // A chat showing two answers, and its panel open on the lens tab.
    ChatViewModel& chatWithAnswers() {
        // No answer is asked for here, so the panel examines the last one, msg_a2. The text of
        // msg_a1 carries Markdown marks so that its plain preview can be checked.
        ChatViewModel& shown = chat();
        shown.setMessages({message(QStringLiteral("msg_q1"), MessageRole::User),
                           message(QStringLiteral("msg_a1"), MessageRole::Assistant,
                                   QStringLiteral("**Québec** en février.\n\nPrévoir `-30` et __tuque__."),
                                   QStringLiteral("gpt-4o")),
                           message(QStringLiteral("msg_q2"), MessageRole::User),
                           message(QStringLiteral("msg_a2"), MessageRole::Assistant,
                                   QStringLiteral("Les musées."), QStringLiteral("claude-sonnet-4"))});
        window->setPanelTab(PanelTab::lens);
        openPanel(shown);
        return shown;
    }
    // The kinds are required as well as the end of loading, because a failed first load ends
    // without them.
    bool settled() {
        return waitFor([&] { return !model().isLoading() && !model().kinds().isEmpty(); });
    }
    // Chips are found by object name, for instance lens-kind-verify. The result is null while no
    // chip of that name exists, so call settled() before using it.
    ChipButton* kind(const QString& id) const {
        return lens()->findChild<ChipButton*>(QStringLiteral("lens-kind-") + id);
    }
    // This is already true when an earlier lens is shown and no run is under way. A test that
    // starts a second lens therefore waits for something else, such as the size of the list.
    bool lensStored() {
        return waitFor([&] { return lens()->resultCard() != nullptr && !model().run(); });
    }
};

// The choice is a static function of the visible messages, the loaded conversation and the id
// asked for, so it is tested without a panel or a server. An id that does not lead to a confirmed
// assistant message falls back to the latest confirmed answer.
TEST(LensPanelExamined, ChoosesTheAnswerToExamine) {
    const QList<Message> messages = {message(QStringLiteral("u1"), MessageRole::User),
                                     message(QStringLiteral("a1"), MessageRole::Assistant),
                                     message(QStringLiteral("u2"), MessageRole::User),
                                     message(QStringLiteral("a2"), MessageRole::Assistant),
                                     message(QStringLiteral("tmp_3"), MessageRole::Assistant)};
    ConversationDetail detail;
    detail.messages = messages.mid(0, 4); // the server never holds a message not yet confirmed
    // Both are in the detail but not among the visible messages, as messages of another branch
    // would be. The second has the user role, which shows that being found in the detail is not
    // enough.
    detail.messages << message(QStringLiteral("b1"), MessageRole::Assistant)
                    << message(QStringLiteral("bu"), MessageRole::User);
    // An empty asked id means that no answer was chosen, and an empty examined id means that
    // nothing can be examined.
    struct Case {
        const char* name;
        QList<Message> messages;
        std::optional<ConversationDetail> detail;
        std::optional<QString> asked;
        std::optional<QString> examined;
    };
    const std::vector<Case> cases = {
        {"the latest confirmed answer", messages, detail, {}, QStringLiteral("a2")},
        {"a visible answer asked for", messages, detail, QStringLiteral("a1"), QStringLiteral("a1")},
        {"another branch's answer", messages, detail, QStringLiteral("b1"), QStringLiteral("b1")},
        {"a user message falls back", messages, detail, QStringLiteral("bu"), QStringLiteral("a2")},
        {"an unknown id falls back", messages, detail, QStringLiteral("zz"), QStringLiteral("a2")},
        {"another branch without a loaded detail", messages, std::nullopt, QStringLiteral("b1"),
         QStringLiteral("a2")},
        {"a message not yet confirmed is never examined", messages, detail, QStringLiteral("tmp_3"),
         QStringLiteral("a2")},
        {"nothing to examine", {message(QStringLiteral("u1"), MessageRole::User)}, std::nullopt, {}, {}},
    };
    for (const Case& row : cases) {
        const std::optional<Message> chosen = LensPanel::examined(row.messages, row.detail, row.asked);
        // Comparing optionals keeps "nothing chosen" apart from an answer with the wrong id, and
        // avoids reading an empty result.
        EXPECT_EQ(chosen ? std::optional<QString>(chosen->id) : std::nullopt, row.examined) << row.name;
    }
    // The last assistant message counts even when not yet confirmed.
    EXPECT_FALSE(
        LensPanel::examinesLastAnswer(messages, message(QStringLiteral("a2"), MessageRole::Assistant)));
    // Leaving out tmp_3 makes a2 the last assistant message again, so the same answer now counts
    // as the last.
    EXPECT_TRUE(LensPanel::examinesLastAnswer(messages.mid(0, 4),
                                              message(QStringLiteral("a2"), MessageRole::Assistant)));
    // Examining nothing counts as the last answer only if the chat has no answer: false with four
    // messages shown, true with none.
    EXPECT_FALSE(LensPanel::examinesLastAnswer(messages.mid(0, 4), std::nullopt));
    EXPECT_TRUE(LensPanel::examinesLastAnswer({}, std::nullopt));
}

TEST_F(LensPanelTest, WithoutAnAnswerOnlyThePlaceholderShows) {
    window->setPanelTab(PanelTab::lens);
    openPanel(chat());
    ASSERT_NE(lens(), nullptr);
    EXPECT_EQ(lens()->objectName(), "panel-lens");
    EXPECT_TRUE(lens()->placeholder()->isVisible());
    EXPECT_EQ(lens()->placeholder()->title(), "Aucune réponse à examiner");
    EXPECT_EQ(lens()->placeholder()->message(),
              "Une lens résume, explique ou vérifie une réponse du modèle.");
    // Without an answer the model is given no message id, so no lens list belongs to this state.
    EXPECT_FALSE(model().messageId());
    EXPECT_TRUE(ContextPanel::availableTabs().contains(PanelTab::lens));
}

TEST_F(LensPanelTest, TheFirstLoadShowsTheLoadingLineThenTheKinds) {
    // Scripted before the panel opens, since opening it starts the load. Without the delay the
    // load could end before the loading line is checked.
    server.state().script("/api/lens", devserver::Fault::delay(300));
    chatWithAnswers();
    EXPECT_TRUE(lens()->loadingLine()->active());
    EXPECT_EQ(lens()->launcher()->state(), LensLauncher::State::loading);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(lens()->loadingLine()->active());
    EXPECT_EQ(model().messageId(), "msg_a2");
    EXPECT_EQ(lens()->examinedCard()->answer().id, "msg_a2");
    // The latest answer is already the one examined, so the button that leads back to it is not
    // made at all.
    EXPECT_EQ(lens()->latestButton(), nullptr);
    ASSERT_EQ(lens()->launcher()->kindButtons().size(), 3);
    // The verify kind searches the web: it carries an icon, and its spoken label says so. The
    // summary kind has neither.
    EXPECT_EQ(kind(QStringLiteral("verify"))->systemImage(), "globe");
    EXPECT_TRUE(kind(QStringLiteral("summary"))->systemImage().isEmpty());
    EXPECT_EQ(kind(QStringLiteral("verify"))->accessibleName(), "Vérifier les faits, avec recherche web");
    // With no saved lens the section does not exist, so tests compare it with null rather than ask
    // whether it is visible.
    EXPECT_EQ(lens()->savedLenses()->section(), nullptr);
    // Another answer: reloaded quietly, the kinds already known.
    server.state().script("/api/lens", devserver::Fault::delay(300));
    window->setLensMessageId(QStringLiteral("msg_a1"));
    // The model is loading and yet the line stays off: the line depends on the kinds being
    // unknown, not on loading alone.
    EXPECT_TRUE(model().isLoading());
    EXPECT_FALSE(lens()->loadingLine()->active());
}

TEST_F(LensPanelTest, AFailedFirstLoadOffersARetry) {
    // A scripted fault is used up by one request, which is why the retry further down gets a
    // normal answer without any reset.
    server.state().script("/api/lens", devserver::Fault::serverError(500, "req_1"));
    chatWithAnswers();
    ASSERT_TRUE(waitFor([&] { return lens()->launcher()->state() == LensLauncher::State::failed; }));
    EXPECT_EQ(lens()->launcher()->errorLabel()->text(), "Erreur interne.");
    QTest::mouseClick(lens()->launcher()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return lens()->launcher()->state() == LensLauncher::State::kinds; }));
    // Once kinds are known, a later failure stays out of the launcher.
    server.state().script("/api/lens", devserver::Fault::serverError(500, "req_2"));
    model().load(model().messageId(), environment->api());
    // The launcher already shows its kinds before this load, so checking its state at once would
    // prove nothing. The recorded error tells that the failure has arrived.
    ASSERT_TRUE(waitFor([&] { return model().loadError().has_value(); }));
    EXPECT_EQ(lens()->launcher()->state(), LensLauncher::State::kinds);
}

// From an answer's lens action to its stored result, and back to the latest answer.
TEST_F(LensPanelTest, ALensRunsOnTheChosenAnswerAndIsStored) {
    chatWithAnswers();
    ASSERT_TRUE(settled());
    window->setLensMessageId(QStringLiteral("msg_a1"));
    // The id is part of the wait, so that the finished load of msg_a2 is not taken for that of
    // msg_a1.
    ASSERT_TRUE(waitFor([&] { return model().messageId() == "msg_a1" && !model().isLoading(); }));
    // The preview drops the Markdown marks and turns the paragraph break into a space, which makes
    // one line of the two paragraphs.
    EXPECT_EQ(lens()->examinedCard()->preview()->text(), "Québec en février. Prévoir -30 et tuque.");
    ASSERT_NE(lens()->latestButton(), nullptr);

    // Raised from the 5 of SetUp after the loads are done, so that the run lasts long enough for
    // the checks on the running state.
    server.lens().setPace(40);
    QTest::mouseClick(kind(QStringLiteral("summary")), Qt::LeftButton);
    // No wait is needed: the click puts the run card up at once, before the server has answered.
    ASSERT_NE(lens()->runCard(), nullptr);
    // During a run the answer, the kind and the model are all locked. The chip of the running kind
    // is the only one marked as selected.
    EXPECT_FALSE(lens()->latestButton()->isEnabled());
    for (ChipButton* chip : lens()->launcher()->kindButtons()) {
        EXPECT_FALSE(chip->isEnabled());
        EXPECT_EQ(chip->chipStyle().selected, chip == kind(QStringLiteral("summary")));
    }
    EXPECT_FALSE(lens()->launcher()->modelButton()->isEnabled());
    EXPECT_EQ(lens()->runCard()->header()->title()->text(), "Résumer");
    // The card is fetched again at each poll and tested for null, because it gives way to the
    // result card when the run ends. A pointer kept from before could outlive it.
    ASSERT_TRUE(waitFor([&] { return lens()->runCard() && lens()->runCard()->steps()->rowCount() == 3; }));
    EXPECT_TRUE(lens()->runCard()->progressLine()->active());

    ASSERT_TRUE(lensStored());
    EXPECT_EQ(lens()->resultCard()->title(), "Résumer");
    // The cost and the word for billed come first in the usage line. Only that beginning is
    // compared, not what follows it.
    EXPECT_TRUE(lens()->resultCard()->usageText().startsWith(QStringLiteral("0.00420 $ facturé")));
    ASSERT_NE(lens()->savedLenses()->section(), nullptr);
    EXPECT_EQ(lens()->savedLenses()->section()->title(), "Enregistrées pour cette réponse (1)");
    for (ChipButton* chip : lens()->launcher()->kindButtons()) {
        EXPECT_TRUE(chip->isEnabled());
        EXPECT_FALSE(chip->chipStyle().selected);
    }
    // A lens just stored becomes the selected one, so its row is marked without a click.
    EXPECT_TRUE(lens()->savedLenses()->rows().first()->reopenButton()->isSelected());

    // Back to the latest answer: its own (empty) list.
    QTest::mouseClick(lens()->latestButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return model().messageId() == "msg_a2"; }));
    // Going back clears the id asked for instead of setting it to msg_a2, so the panel follows the
    // latest answer again.
    EXPECT_FALSE(window->lensMessageId());
    EXPECT_EQ(lens()->latestButton(), nullptr);
    // The id changes as soon as the load starts. The saved lenses of msg_a2 are known only after
    // the load, hence the second wait.
    ASSERT_TRUE(waitFor([&] { return !model().isLoading(); }));
    EXPECT_EQ(lens()->resultCard(), nullptr);
    EXPECT_EQ(lens()->savedLenses()->section(), nullptr);
}

TEST_F(LensPanelTest, AFailedRunStaysUntilClosedOrAnotherLensIsReopened) {
    chatWithAnswers();
    ASSERT_TRUE(settled());
    QTest::mouseClick(kind(QStringLiteral("summary")), Qt::LeftButton);
    // One lens is stored first, so that there is something to reopen once the next run has failed.
    ASSERT_TRUE(lensStored());
    server.lens().setScript("error-message");
    QTest::mouseClick(kind(QStringLiteral("explain")), Qt::LeftButton);
    // A run that succeeds is removed from the model, while a failed one stays there marked as
    // finished. Waiting for an empty run, as lensStored() does, would not work here.
    ASSERT_TRUE(waitFor([&] { return model().run() && model().run()->isFinished; }));
    LensRunCard* card = lens()->runCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->errorLine()->text(), "Modèle indisponible.");
    EXPECT_NE(card->closeButton(), nullptr);
    // The failed run takes the place of the result card although a lens is still saved.
    EXPECT_EQ(lens()->resultCard(), nullptr);
    EXPECT_FALSE(lens()->savedLenses()->rows().first()->reopenButton()->isSelected()); // a run is shown
    // Reopening a saved lens closes the failed run.
    QTest::mouseClick(lens()->savedLenses()->rows().first()->reopenButton(), Qt::LeftButton);
    // Checked without a wait: reopening closes the run and shows the stored lens within the click.
    EXPECT_FALSE(model().run());
    ASSERT_NE(lens()->resultCard(), nullptr);
}

TEST_F(LensPanelTest, DeletingAsksFirstAndARefusalKeepsTheLens) {
    chatWithAnswers();
    ASSERT_TRUE(settled());
    for (const char* kindId : {"summary", "explain"}) {
        QTest::mouseClick(kind(QString::fromUtf8(kindId)), Qt::LeftButton);
        // The list must hold one lens after "summary" and two after "explain". The size is needed
        // because on the second pass a result card from the first is already there.
        ASSERT_TRUE(
            waitFor([&] { return !model().run() && model().lenses().size() == (kindId[0] == 's' ? 1 : 2); }));
    }
    ASSERT_EQ(lens()->savedLenses()->rows().size(), 2);
    const StoredLens first = model().lenses().first();
    // The lens stored last comes first in the list, so the first label is that of "explain" and
    // not of "summary".
    EXPECT_EQ(model().label(first.lens), "Expliquer");

    // "Annuler": nothing changes.
    QTest::mouseClick(lens()->savedLenses()->rows().first()->deleteButton(), Qt::LeftButton);
    ASSERT_NE(lens()->deleteBox(), nullptr);
    // The delete button only records the lens and opens the box. Nothing leaves the list until the
    // box is confirmed.
    EXPECT_EQ(lens()->pendingDelete(), first);
    EXPECT_EQ(lens()->deleteBox()->windowTitle(), "Supprimer cette lens ?");
    EXPECT_EQ(lens()->deleteBox()->text(), "Supprimer cette lens ?");
    EXPECT_EQ(lens()->deleteBox()->informativeText(),
              "«\u00A0Expliquer\u00A0» sera retirée du serveur. Cette action est définitive.");
    lens()->deleteBox()->reject();
    EXPECT_FALSE(lens()->pendingDelete());
    EXPECT_EQ(model().lenses().size(), 2);

    // A refusal: the list stays, an error toast says why.
    server.state().script("/api/lens", devserver::Fault::serverError(500, "req_9"));
    // The fault was scripted after all loads and runs were over, so it meets the deletion request
    // and no other.
    QTest::mouseClick(lens()->savedLenses()->rows().first()->deleteButton(), Qt::LeftButton);
    lens()->findChild<QPushButton*>(QStringLiteral("lens-delete-confirm"))->click();
    // The toast tells that the refusal has come back. Counting the lenses before that would pass
    // even if a refusal removed one.
    ASSERT_TRUE(waitFor([&] { return environment->toasts().current().has_value(); }));
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_EQ(model().lenses().size(), 2);

    // Deleted: the title counts one, the first remaining lens is selected; the last one hides the section.
    QTest::mouseClick(lens()->savedLenses()->rows().first()->deleteButton(), Qt::LeftButton);
    // The fault was used up by the refused attempt, so the same two clicks now succeed.
    lens()->findChild<QPushButton*>(QStringLiteral("lens-delete-confirm"))->click();
    ASSERT_TRUE(waitFor([&] { return model().lenses().size() == 1; }));
    EXPECT_EQ(lens()->savedLenses()->section()->title(), "Enregistrées pour cette réponse (1)");
    // The deleted lens was at the head of the list. The selection has to move to one that still
    // exists, or the result card would have nothing to show.
    EXPECT_EQ(model().selectedId(), model().lenses().first().id);
    QTest::mouseClick(lens()->savedLenses()->rows().first()->deleteButton(), Qt::LeftButton);
    lens()->findChild<QPushButton*>(QStringLiteral("lens-delete-confirm"))->click();
    ASSERT_TRUE(waitFor([&] { return model().lenses().isEmpty(); }));
    EXPECT_EQ(lens()->savedLenses()->section(), nullptr);
    EXPECT_EQ(lens()->resultCard(), nullptr);
}

TEST_F(LensPanelTest, TheModelMenuChoosesTheNextLensModel) {
    chatWithAnswers();
    ASSERT_TRUE(settled());
    LensLauncher* launcher = lens()->launcher();
    // Filled by a direct call, so the entries can be read without popping the menu up.
    launcher->fillModelMenu();
    QList<QAction*> entries = launcher->modelButton()->menu()->actions();
    // Entry 0 is the server's default, entry 1 a separator, and the models start at entry 2. More
    // than two entries are therefore needed before entry 2 is read.
    ASSERT_GT(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Par défaut du serveur");
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isSeparator());
    // Refilling the menu makes new entries: keep the chosen id, not its entry.
    const QString chosen = entries[2]->data().toString();
    // Triggering the action does what a click in the menu would do. The model id comes from the
    // data of the entry, not from its visible text.
    entries[2]->trigger();
    EXPECT_EQ(model().modelId(), chosen);
    EXPECT_NE(launcher->modelButton()->findChild<ModelChip*>(), nullptr);
    launcher->fillModelMenu();
    // Read again because the refill replaced the earlier actions. The check mark has moved from
    // the default to the chosen model, which is still at index 2.
    entries = launcher->modelButton()->menu()->actions();
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[2]->isChecked());
    // The chosen model goes with the next lens.
    // A lens stored earlier may already show its card: wait for the request itself, not for a card.
    QTest::mouseClick(kind(QStringLiteral("summary")), Qt::LeftButton);
    // Looked for as raw text in the request body, so it must match the JSON as sent, with no space
    // around the colon.
    const std::string modelMember = "\"modelId\":\"" + chosen.toStdString() + "\"";
    EXPECT_TRUE(waitFor([&] {
        for (const auto& request : server.state().requestsTo("/api/lens")) {
            // The method is compared because loading the saved lenses goes to the same path. Only
            // the request that starts a lens carries the model in its body.
            if (request.method == "POST" && request.body.find(modelMember) != std::string::npos) {
                return true;
            }
        }
        return false;
    }));
    // Waits for the run to end, so that it is not still going when the fixture is torn down.
    ASSERT_TRUE(lensStored());
}

TEST_F(LensPanelTest, CopyingAResultPutsItsMarkdownOnTheClipboard) {
    chatWithAnswers();
    ASSERT_TRUE(settled());
    QTest::mouseClick(kind(QStringLiteral("summary")), Qt::LeftButton);
    ASSERT_TRUE(lensStored());
    QTest::mouseClick(lens()->resultCard()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), model().selected()->content);
    // Makes the comparison above meaningful: if the content had no Markdown marks, copying the
    // rendered text could pass as well.
    EXPECT_TRUE(model().selected()->content.contains(u'*') || model().selected()->content.contains(u'#'));
    ASSERT_TRUE(environment->toasts().current());
    EXPECT_EQ(environment->toasts().current()->text, "Lens copiée");
}

// The run card as a run goes: waiting texts, steps, text, error, buttons.
TEST_F(LensPanelTest, TheRunCardFollowsItsRun) {
    LensRunCard::Actions actions;
    // The card is built here without the panel, so the label function simply gives back the kind's
    // id.
    actions.label = [](const QString& kindId) { return kindId; };
    int cancels = 0;
    actions.cancel = [&] { ++cancels; };
    actions.close = [] {};
    LensRunCard card(environment->catalog(), actions);
    card.resize(320, 400);
    card.show();
    // The run is fed by hand, one event at a time, and given to the card again after each. This
    // fixes the order of the states without depending on the server's pace.
    LensAccumulator run(QStringLiteral("verify"), std::nullopt);
    // No event has arrived: the card says that the request is being sent, and has no chip because
    // the model is not known yet.
    card.setRun(run, false);
    EXPECT_TRUE(card.waiting()->isVisible());
    EXPECT_EQ(card.waiting()->text(), "Envoi de la demande…");
    EXPECT_EQ(card.header()->chip(), nullptr);
    // The start event names the model, so the chip appears. There is still no step or text, so a
    // waiting line stays, with other words.
    run.apply(LensEvent::Start{QStringLiteral("verify"), QStringLiteral("gpt-4o"), std::nullopt});
    card.setRun(run, false);
    EXPECT_EQ(card.waiting()->text(), "Le modèle rédige…");
    ASSERT_NE(card.header()->chip(), nullptr);
    run.apply(LensEvent::Step{QStringLiteral("s1"), QStringLiteral("Lecture")});
    card.setRun(run, false);
    EXPECT_FALSE(card.waiting()->isVisible());
    EXPECT_EQ(card.steps()->rowCount(), 1);
    EXPECT_EQ(card.steps()->rowWidget(0)->accessibleName(), "Lecture, en cours");
    // Kept to prove later that the card updates this dot in place and does not build a new row.
    StateDot* dot = card.steps()->dot(0);
    run.apply(LensEvent::Text{QStringLiteral("Un **début**")});
    // The second argument says that a stop was asked for. The button remains with another label,
    // but disabled, so a second click cannot ask again.
    card.setRun(run, true);
    EXPECT_TRUE(card.markdown()->isVisible());
    ASSERT_NE(card.stopButton(), nullptr);
    EXPECT_EQ(card.stopButton()->label(), "Arrêt…");
    EXPECT_FALSE(card.stopButton()->isEnabled());
    // Interrupting ends the run and turns its running step into a failed one. The message is empty
    // on purpose, for the check of the error line below.
    run.interrupt(QString());
    card.setRun(run, false);
    EXPECT_EQ(card.steps()->dot(0), dot); // the same row, its dot settling
    EXPECT_EQ(dot->state(), State::Failed);
    EXPECT_EQ(card.steps()->rowWidget(0)->accessibleName(), "Lecture, interrompu");
    EXPECT_TRUE(card.errorLine()->isVisible()); // even an empty error shows its warning
    // Once the run has ended there is nothing left to stop, so the stop button is gone and the
    // close button takes over.
    EXPECT_EQ(card.stopButton(), nullptr);
    ASSERT_NE(card.closeButton(), nullptr);
    EXPECT_EQ(card.closeButton()->label(), "Fermer");
    EXPECT_FALSE(card.progressLine()->active());
    EXPECT_EQ(cancels, 0);
}

TEST_F(LensPanelTest, AStepsDotPulsesWhileRunningAndSettlesWhenItEnds) {
    StateDot running(State::Running);
    EXPECT_TRUE(running.isPulsing());
    // The opacity is computed from the elapsed time: 1.0 at the start, down to 0.35 at 800 and
    // back to 1.0 at 1600. These points can be checked without a clock.
    EXPECT_NEAR(StateDot::pulseOpacityAt(0), 1.0, 1e-9);
    EXPECT_NEAR(StateDot::pulseOpacityAt(800), 0.35, 1e-9);
    EXPECT_NEAR(StateDot::pulseOpacityAt(1600), 1.0, 1e-9);
    // Only a drop below 1.0 is waited for, since the value seen at a given poll depends on timing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.opacity() < 1.0; }, patience(20'000))) << "no pulse";
    running.setState(State::Done);
    EXPECT_FALSE(running.isPulsing());
    // Waited for because the dot may still be faded when the step ends. It has to come back to
    // exactly 1.0 and not stay at the last value of the pulse.
    EXPECT_TRUE(QTest::qWaitFor([&] { return running.opacity() == 1.0; }, patience(20'000))) << "still faded";

    // Set before the dot is made and cleared at the end, since other tests share the tokens. The
    // checks in between are EXPECTs, so a failure does not skip the reset.
    DesignTokens::shared().setReduceMotion(true);
    StateDot steady(State::Running);
    EXPECT_FALSE(steady.isPulsing());
    EXPECT_DOUBLE_EQ(steady.opacity(), 1.0);
    DesignTokens::shared().setReduceMotion(false);
}

TEST_F(LensPanelTest, SourceCardsShowWhatTheyHaveAndOpenOnlyWebAddresses) {
    LensSources sources;
    QStringList opened;
    // Records the address instead of handing it to the system, so clicks in this test open no
    // browser.
    sources.setOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    // The first two share an address and still get a card each. The second has an empty claim
    // where the last two have none, and the third differs from a plain web address by its
    // upper-case scheme.
    sources.setSources({LensSource{QStringLiteral("https://www.example.org/a"), QStringLiteral("Titre"),
                                   QStringLiteral("Une affirmation.")},
                        LensSource{QStringLiteral("https://www.example.org/a"), std::nullopt, QString()},
                        LensSource{QStringLiteral("HTTPS://example.org/b"), std::nullopt, std::nullopt},
                        LensSource{QStringLiteral("mailto:owner@example.org"), std::nullopt, std::nullopt}});
    const QList<LensSourceCard*> cards = sources.cards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0]->findChild<ElidedLabel*>(QStringLiteral("lens-source-host"))->text(), "example.org");
    EXPECT_EQ(cards[0]->findChild<ElidedLabel*>(QStringLiteral("lens-source-claim"))->text(),
              "«\u00A0Une affirmation.\u00A0»");
    EXPECT_EQ(cards[0]->accessibleName(), "Source example.org\u00A0: Titre");
    // Without a title the whole address takes its place.
    EXPECT_EQ(cards[1]->findChild<ElidedLabel*>(QStringLiteral("lens-source-title"))->text(),
              "https://www.example.org/a");
    // An empty claim is treated like a missing one: no label is made, rather than a pair of
    // quotation marks around nothing.
    EXPECT_EQ(cards[1]->findChild<ElidedLabel*>(QStringLiteral("lens-source-claim")), nullptr);
    EXPECT_EQ(cards[1]->toolTip(), PlainText::toolTip(QStringLiteral("https://www.example.org/a")));
    for (LensSourceCard* card : cards) {
        card->click();
    }
    // All four cards were clicked, but two addresses reached the opener. The upper-case scheme and
    // the mail address were held back by the cards.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.example.org/a")}
                          << QStringLiteral("https://www.example.org/a"));
}

// A stream announces its sources one at a time and the card shows the whole list each time: the cards
// already shown stay, so the cards made grow with the sources, not with their square. Any other change
// of the list builds it again.
TEST_F(LensPanelTest, AGrowingSourceListMakesOnlyItsNewCards) {
    LensSources sources;
    const auto numbered = [](int index) {
        return LensSource{QStringLiteral("https://example.org/%1").arg(index), std::nullopt, std::nullopt};
    };
    QList<LensSource> shown;
    for (int count = 1; count <= 200; ++count) {
        shown.append(numbered(count));
        sources.setSources(shown);
    }
    // Building the whole list again at each step would have made 1 + 2 + … + 200 = 20100 cards.
    EXPECT_EQ(sources.cardsBuilt(), 200);
    ASSERT_EQ(sources.cards().size(), 200);
    LensSourceCard* first = sources.cards().first();
    EXPECT_EQ(first->source(), numbered(1));
    EXPECT_EQ(sources.cards().last()->source(), numbered(200));

    sources.setSources(shown); // the same list: nothing made
    EXPECT_EQ(sources.cardsBuilt(), 200);
    shown.removeFirst(); // not a continuation: every card made again
    sources.setSources(shown);
    // The 200 cards of before plus 199 made again: without its first source the list no longer
    // begins with what was shown.
    EXPECT_EQ(sources.cardsBuilt(), 399);
    ASSERT_EQ(sources.cards().size(), 199);
    EXPECT_EQ(sources.cards().first()->source(), numbered(2));
    sources.setSources({});
    EXPECT_TRUE(sources.cards().isEmpty());
    // The list of cards could be empty while old widgets stay behind as children. Looking for
    // children shows that they are gone as well, without waiting for the event loop.
    EXPECT_TRUE(sources.findChildren<LensSourceCard*>().isEmpty());
}

} // namespace
