// The composer over a real chat against the devserver: the draft both ways, sending and stopping from
// the keyboard, the command list's keys (and Escape leaving the draft alone), the model button and its
// picker, the suggestion row, the pending chips and prompts.
#include "ComposerFixture.h"

#include "catalog/CatalogStore.h"
#include "chat/ComposerBottomBar.h"
#include "chat/ComposerModelButton.h"
#include "chat/ComposerSendButton.h"
#include "chat/ComposerTextView.h"
#include "chat/IgnoredNotice.h"
#include "chat/PendingChip.h"
#include "chat/SuggestionPill.h"
#include "design/IconButton.h"
#include "design/LumenLine.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "picker/FavoritesDock.h"
#include "picker/ModelPicker.h"
#include "shell/Preferences.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;

namespace {

class ComposerViewTest : public ComposerFixture {
protected:
    // A command source of `entries` entries per trigger that records what it ran, with a widget in the
    // list's host (as the command list puts there).
    void giveCommands(int entries) {
        // The count is captured by value because the composer calls this function after
        // giveCommands has returned. It ignores the trigger, so the list has entries whatever
        // query is typed.
        composer->setCommandSource({[entries](const ComposerTrigger&) { return entries; },
                                    [this](int index, const ComposerTrigger& trigger) {
                                        ran.append({index, trigger});
                                        // The draft is copied at the moment the command runs. That
                                        // is how the tests tell that the trigger text was removed
                                        // before the callback and not after it.
                                        draftWhenRun = chat().draft();
                                    }});
        // The check keeps a second call from stacking another label in the host.
        if (composer->commandListHost()->layout()->count() == 0) {
            composer->commandListHost()->layout()->addWidget(new QLabel(QStringLiteral("liste")));
        }
    }
    // Real key events go to the text view, so text lands at the cursor and passes through the same
    // handling as a user's typing.
    void type(const QString& text) { QTest::keyClicks(composer->textView(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(composer->textView(), key, modifiers);
    }
    // Qt reports a widget as visible only when its ancestors are shown too, so this is meaningful
    // only after open().
    bool listShown() const { return composer->commandListHost()->isVisible(); }

    QList<std::pair<int, ComposerTrigger>> ran;
    QString draftWhenRun;
};

} // namespace

TEST_F(ComposerViewTest, TheDraftFlowsBothWaysAndAProgrammaticChangeIsUndoable) {
    chat().setDraft(QStringLiteral("Restauré"));
    open();
    // The draft was set before the composer opened, so the view has to read the existing text and
    // cannot rely on a change signal alone.
    EXPECT_EQ(composer->textView()->text(), "Restauré");

    // The typed text is expected after the restored one, which needs the cursor at the end of the
    // draft when the composer opens.
    type(QStringLiteral(" et tape"));
    EXPECT_EQ(chat().draft(), "Restauré et tape");

    chat().insertText(QStringLiteral("Ajouté"));
    EXPECT_EQ(composer->textView()->text(), "Restauré et tape\nAjouté");
    // One undo takes back the inserted line break and the text together, leaving what was typed
    // before. The undone text must also flow back into the chat's draft, which is what is read
    // here.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chat().draft(), "Restauré et tape");

    // The placeholder follows the draft and the cache.
    chat().setDraft(QString());
    // The empty draft itself is not compared with the view; what counts is that the placeholder is
    // the full online text, and that it switches to the offline one as soon as the chat reports
    // cached data.
    EXPECT_EQ(composer->textView()->placeholderText(), ComposerView::placeholderText(false, false));
    chat().setIsFromCache(true);
    EXPECT_EQ(composer->textView()->placeholderText(), ComposerView::placeholderText(true, false));
}

TEST_F(ComposerViewTest, ReturnSendsAndCtrlPeriodStopsOnlyWhileATurnRuns) {
    server.chat().setScript("answer");
    // The slow pace keeps the answer running long enough for the test to catch the Streaming phase
    // and stop it.
    server.chat().setPace(std::chrono::milliseconds(150));
    open();
    host->activateWindow();
    // The stop shortcut is sent to the host window and not to the text view, and Qt matches window
    // shortcuts only in the active window. Without this wait, Ctrl+. could go unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    auto* send = composer->bottomBar()->sendButton();

    // Nothing to send: Return does nothing and the button is off.
    press(Qt::Key_Return);
    EXPECT_EQ(chat().phase(), GenerationPhase::Idle);
    EXPECT_FALSE(send->isEnabled());
    // Ctrl+. while idle stops nothing (and is no error).
    QTest::keyClick(host.get(), Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(chat().phase(), GenerationPhase::Idle);

    type(QStringLiteral("Bonjour"));
    EXPECT_TRUE(send->isEnabled());
    press(Qt::Key_Return);
    // These checks run without returning to the event loop: the phase, the cleared draft, the
    // button's mode and the line must all change within the key press. The exact phase is left
    // open, since it moves on as the server answers.
    EXPECT_NE(chat().phase(), GenerationPhase::Idle);
    EXPECT_EQ(chat().draft(), QString());
    EXPECT_EQ(composer->textView()->text(), QString());
    EXPECT_EQ(send->mode(), ComposerSendButton::Mode::stop);
    EXPECT_TRUE(composer->lumenLine()->active());
    EXPECT_TRUE(composer->bottomBar()->modelButton()->chip()->isVisible());

    // Stopping waits for text to stream, so the shortcut acts on an answer under way and not on a
    // request still being sent.
    ASSERT_TRUE(waitFor([&] { return chat().phase() == GenerationPhase::Streaming; }));
    QTest::keyClick(host.get(), Qt::Key_Period, Qt::ControlModifier);
    // The chat is idle at once, without waiting for the server to confirm the cancellation.
    EXPECT_EQ(chat().phase(), GenerationPhase::Idle);
    EXPECT_EQ(send->mode(), ComposerSendButton::Mode::send);
    EXPECT_FALSE(composer->lumenLine()->active());
    // The cancel request travels separately and arrives later, hence the polling of what the
    // server has recorded.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& request : server.state().requests()) {
            if (request.path == "/api/chat/cancel") {
                return true;
            }
        }
        return false;
    }));
}

TEST_F(ComposerViewTest, ReturnFollowsTheSendPreference) {
    environment->preferences().setSendWithReturn(false);
    open();
    type(QStringLiteral("ligne"));
    press(Qt::Key_Return);
    // With the preference off, Return is an ordinary line break, so the draft grows by "\n" and no
    // turn begins.
    EXPECT_EQ(chat().draft(), "ligne\n");
    EXPECT_EQ(chat().phase(), GenerationPhase::Idle);
    EXPECT_EQ(composer->bottomBar()->sendButton()->toolTip(),
              PlainText::toolTip(ComposerSendButton::sendToolTip(false)));
    // Ctrl+Return sends in this mode, matching the tooltip checked just above.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_NE(chat().phase(), GenerationPhase::Idle);
    chat().stop(false);
}

TEST_F(ComposerViewTest, TheCommandListTakesTheKeysOnlyWhileItHasEntries) {
    open();
    // No entries: a draft that merely starts with "/" is text (the list only says that nothing
    // matches); Return sends it as typed.
    type(QStringLiteral("/usr/lib manque, que faire ?"));
    EXPECT_EQ(composer->trigger().kind, ComposerTrigger::Kind::command);
    // No command source has been set yet, so the trigger is recognised while the count stays 0. It
    // is the count, not the trigger, that decides who gets Return.
    EXPECT_EQ(composer->commandCount(), 0);
    press(Qt::Key_Return);
    ASSERT_FALSE(chat().messages().isEmpty());
    // Read straight after the key press, when the sent message is still the last in the list.
    EXPECT_EQ(chat().messages().last().visibleText(), "/usr/lib manque, que faire ?");
    // The turn has to end here: the check after the command runs expects the Idle phase.
    chat().stop(false);

    giveCommands(3);
    // Sending emptied the draft, so the slash is again the first character and counts as a
    // command.
    type(QStringLiteral("/ab"));
    EXPECT_TRUE(listShown());
    EXPECT_EQ(composer->commandIndex(), 0);
    // Four steps down in a list of three go 0, 1, 2, 2, 2: the highlight stays on the last entry.
    // Wrapping round would end on 1 instead.
    for (int step = 0; step < 4; ++step) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(composer->commandIndex(), 2);
    press(Qt::Key_Up);
    EXPECT_EQ(composer->commandIndex(), 1);
    type(QStringLiteral("c"));
    EXPECT_EQ(composer->commandIndex(), 0) << "an edit highlights the first entry again";

    // Return runs the highlighted entry after removing the command; Ctrl+Z gives the text back.
    press(Qt::Key_Down);
    // The edit had reset the highlight to 0 and Down moved it to 1, so Return must run entry 1.
    press(Qt::Key_Return);
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran[0].first, 1);
    // The callback still receives the full query "abc" although the draft is already empty by
    // then, so the trigger has to be copied before the text is removed.
    EXPECT_EQ(ran[0].second, ComposerTrigger::command(QStringLiteral("abc")));
    EXPECT_EQ(draftWhenRun, QString());
    EXPECT_EQ(chat().phase(), GenerationPhase::Idle) << "the list took Return";
    // Removing the command is an undoable edit, so a command chosen by mistake does not lose what
    // was typed.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chat().draft(), "/abc");

    // A mention: only the "@" and its query go (Tab accepts too).
    chat().setDraft(QStringLiteral("Compare avec @clau"));
    press(Qt::Key_Tab);
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[1].second.kind, ComposerTrigger::Kind::mention);
    // The text before the "@" stays, including the space after "avec", so whatever the mention
    // inserts can follow directly.
    EXPECT_EQ(draftWhenRun, "Compare avec ");
}

TEST_F(ComposerViewTest, EscapeClosesTheListUntilTheNextEditAndKeepsTheDraft) {
    open();
    // Two entries are offered for any query, so the list opens even though this text is plainly a
    // path. Escape is then the way to send it as text.
    giveCommands(2);
    type(QStringLiteral("/usr/lib manque"));
    ASSERT_TRUE(listShown());

    press(Qt::Key_Escape);
    EXPECT_FALSE(listShown());
    EXPECT_EQ(chat().draft(), "/usr/lib manque");
    // Closing the list resets the trigger to none while the slash is still in the draft. The
    // trigger is therefore not a pure function of the text: the dismissal counts as well.
    EXPECT_EQ(composer->trigger(), ComposerTrigger::none());
    // With the list closed, Return sends the draft as typed.
    type(QStringLiteral(" ?"));
    EXPECT_TRUE(listShown()) << "the next edit opens it again";
    // The edit reopened the list, so it must be closed again or Return would run its first entry.
    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    // Neither Escape nor the Return after it may reach the command callback.
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_FALSE(chat().messages().isEmpty());
    EXPECT_EQ(chat().messages().last().visibleText(), "/usr/lib manque ?");
    chat().stop(false);

    // The same for a mention: nothing of the draft goes.
    chat().setDraft(QStringLiteral("Salut @gp"));
    // A draft set from code opens the list just as typing does.
    EXPECT_TRUE(listShown());
    press(Qt::Key_Escape);
    EXPECT_EQ(chat().draft(), "Salut @gp");
}

TEST_F(ComposerViewTest, RoutingLabelTakesAKnownPresetThenManualThenTheMode) {
    const CatalogStore& store = environment->catalog();
    using Kind = ComposerModelButton::RoutingLabel::Kind;
    // `accessible` is left empty in the rows where the model supplies the label; the loop then
    // skips that comparison.
    struct Case {
        const char* name;
        std::optional<QString> presetId;
        RoutingMode mode;
        std::optional<QString> modelId;
        Kind kind;
        QString accessible;
    };
    // The order of precedence shows in the rows. A preset the catalog knows wins even with economy
    // routing and a model set; "preset_gone" is passed over as if no preset were chosen; then
    // manual routing names the model and the other modes name themselves. In the economy row the
    // model id is set but ignored.
    const Case cases[] = {
        {"known preset", QStringLiteral("preset_code"), RoutingMode::economy,
         QStringLiteral("claude-sonnet-4"), Kind::preset, QStringLiteral("Profil Programmation")},
        {"unknown preset, manual",
         QStringLiteral("preset_gone"),
         RoutingMode::manual,
         QStringLiteral("claude-sonnet-4"),
         Kind::model,
         {}},
        {"unknown preset, automatic", QStringLiteral("preset_gone"), RoutingMode::quality, std::nullopt,
         Kind::routing, QStringLiteral("Routage Qualité")},
        {"economy", std::nullopt, RoutingMode::economy, QStringLiteral("claude-sonnet-4"), Kind::routing,
         QStringLiteral("Routage Économie")},
        {"manual without a model", std::nullopt, RoutingMode::manual, std::nullopt, Kind::model, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TurnSettings settings;
        settings.presetId = row.presetId;
        settings.routingMode = row.mode;
        settings.modelId = row.modelId;
        const auto label = ComposerModelButton::routingLabel(settings, store);
        EXPECT_EQ(label.kind, row.kind);
        if (!row.accessible.isEmpty()) {
            EXPECT_EQ(label.accessibleName, row.accessible);
        }
    }
    TurnSettings none;
    // Settings left at their defaults still give a visible label, a dash, so the button is never
    // blank.
    EXPECT_EQ(ComposerModelButton::routingLabel(none, store).text, QString::fromUtf8("—"));
}

TEST_F(ComposerViewTest, ThePickerOpensOnTheWindowsCounterAndAppliesWhatIsChosen) {
    // The outer optional tells whether the callback ran, the inner one is the id it was given. A
    // single optional could not tell "not called" from "called without a model".
    std::optional<std::optional<QString>> explorerAsked;
    open({false, [&](const std::optional<QString>& id) { explorerAsked = id; }});
    EXPECT_FALSE(composer->isPickerShown());
    window->requestModelPicker();
    // The picker opens within the request itself; nothing is awaited here.
    ASSERT_TRUE(composer->isPickerShown());
    EXPECT_EQ(composer->bottomBar()->modelButton()->isPickerShown(), true);

    // A routing mode while a preset is chosen: the preset goes first, then the mode applies.
    TurnSettings withPreset = chat().settings();
    withPreset.presetId = QStringLiteral("preset_code");
    chat().setSettings(withPreset);
    // A copy of the settings is kept at each change signal, so the intermediate state can be
    // checked and not just the final one.
    QList<TurnSettings> seen;
    const auto connection =
        QObject::connect(&chat(), &ChatViewModel::settingsChanged, [&] { seen.append(chat().settings()); });
    // The picker's signal is emitted directly, which tests the composer's reaction without
    // depending on the picker's layout.
    emit composer->picker()->routingChosen(RoutingMode::fast);
    // The choices made further down also change the settings, so recording stops here.
    QObject::disconnect(connection);
    ASSERT_EQ(seen.size(), 2);
    // The first change drops the preset and leaves the routing mode alone; the second sets the new
    // mode. Merging or swapping these steps breaks the count or the values.
    EXPECT_FALSE(seen[0].presetId);
    EXPECT_EQ(seen[0].routingMode, withPreset.routingMode);
    EXPECT_EQ(seen[1].routingMode, RoutingMode::fast);
    EXPECT_EQ(composer->bottomBar()->modelButton()->label().accessibleName, "Routage Rapide");

    // A model: manual routing with it, and the picker closes.
    emit composer->picker()->chosen(*environment->catalog().model(QStringLiteral("claude-sonnet-4")));
    EXPECT_EQ(chat().settings().routingMode, RoutingMode::manual);
    EXPECT_EQ(chat().settings().modelId, "claude-sonnet-4");
    EXPECT_FALSE(composer->isPickerShown());

    // Choosing a model closed the picker, so it is opened again to show that asking for the
    // explorer closes it as well.
    composer->openPicker();
    emit composer->picker()->explorerRequested(QStringLiteral("gpt-5"));
    EXPECT_FALSE(composer->isPickerShown());
    // This must pass before the dereference below: it shows that the callback was called at all.
    ASSERT_TRUE(explorerAsked);
    EXPECT_EQ(*explorerAsked, "gpt-5");

    // The window's opener: the model's page in the "models" section.
    ComposerView::explorerOpener (*window)(QStringLiteral("gpt-5"));
    // The opener works on the window it was made from: it records the model id and moves the
    // destination to the models section.
    EXPECT_EQ(window->explorerModelId(), "gpt-5");
    EXPECT_EQ(window->destination().section(), LibrarySection::models);
}

TEST_F(ComposerViewTest, TheSuggestionRowShowsAKnownSuggestionTheNoticeDuringATurnAndTheDock) {
    open();
    RouteSuggestion suggestion;
    suggestion.decision = RouteSuggestion::Decision{};
    suggestion.decision->selected = QStringLiteral("unknown-model");
    chat().setSuggestion(suggestion);
    // The chat holds the suggestion, but the catalog has no such model, so the pill stays hidden
    // instead of offering something that cannot be chosen.
    EXPECT_FALSE(composer->suggestionPill()->isVisible());

    suggestion.decision->selected = QStringLiteral("claude-sonnet-4");
    suggestion.decision->reason = QStringLiteral("Bon en code");
    chat().setSuggestion(suggestion);
    ASSERT_TRUE(composer->suggestionPill()->isVisible());
    EXPECT_TRUE(composer->suggestionPill()->useButton()->toolTip().contains("Bon en code"));

    // Using it while a preset is chosen clears the preset, in manual routing with the model.
    TurnSettings settings = chat().settings();
    settings.presetId = QStringLiteral("preset_code");
    chat().setSettings(settings);
    EXPECT_FALSE(composer->dock()->isDockShown()) << "no dock under a preset";
    QTest::mouseClick(composer->suggestionPill()->useButton(), Qt::LeftButton);
    // One click has to do four things: clear the preset, switch to manual routing, set the
    // suggested model and use up the suggestion. Without the first, the known preset would still
    // take the button's label.
    EXPECT_FALSE(chat().settings().presetId);
    EXPECT_EQ(chat().settings().routingMode, RoutingMode::manual);
    EXPECT_EQ(chat().settings().modelId, "claude-sonnet-4");
    EXPECT_FALSE(chat().suggestion());
    // With the preset gone, the dock comes back by itself.
    EXPECT_TRUE(composer->dock()->isDockShown());

    // Using the suggestion cleared it, so it is set again to try the dismiss button.
    chat().setSuggestion(suggestion);
    QTest::mouseClick(composer->suggestionPill()->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(chat().suggestion());

    // The notice: only while a turn runs, although the list stays afterwards.
    server.chat().setScript("answer");
    server.chat().setPace(std::chrono::milliseconds(150));
    settings = chat().settings();
    // The notice needs a parameter that the turn does not apply; the effort plays that part here,
    // as the check on the notice's text shows.
    settings.effort = Effort::high;
    chat().setSettings(settings);
    chat().setDraft(QStringLiteral("Bonjour"));
    composer->sendIfAllowed();
    // The list of ignored parameters comes with the server's answer, so the notice appears some
    // time after sending. The slow pace leaves time to see it.
    ASSERT_TRUE(waitFor([&] { return composer->ignoredNotice()->isVisible(); }));
    EXPECT_TRUE(IgnoredNotice::text(chat().ignoredNotice()).startsWith("effort"));
    ASSERT_TRUE(waitFor([&] { return chat().phase() == GenerationPhase::Idle; }));
    // The list outlives the turn, so the notice's visibility has to follow the phase as well as
    // the list.
    EXPECT_FALSE(chat().ignoredNotice().isEmpty());
    EXPECT_FALSE(composer->ignoredNotice()->isVisible());
}

TEST_F(ComposerViewTest, TheQuickChatComposerHasNoSuggestionRow) {
    // The first option marks the quick chat; the second, the explorer callback, is left empty.
    open({true, {}});
    RouteSuggestion suggestion;
    suggestion.decision = RouteSuggestion::Decision{};
    // This model is known to the catalog and shows the pill in an ordinary composer, so the hidden
    // row below comes from the quick chat option.
    suggestion.decision->selected = QStringLiteral("claude-sonnet-4");
    chat().setSuggestion(suggestion);
    EXPECT_FALSE(composer->suggestionRow()->isVisible());
    EXPECT_EQ(composer->textView()->placeholderText(), "Pose ta question…");
}

TEST_F(ComposerViewTest, PendingChipsFollowTheListAndRemoveTheirEntry) {
    open();
    EXPECT_FALSE(composer->pendingStrip()->isVisible());
    PendingAttachment uploading;
    uploading.filename = QStringLiteral("capture.png");
    uploading.size = 2048;
    uploading.state = PendingAttachment::Uploading{0.999};
    PendingAttachment failed;
    failed.filename = QStringLiteral("gros.zip");
    failed.state = PendingAttachment::Failed{QStringLiteral("Trop volumineux")};
    chat().setPending({uploading, failed});
    ASSERT_EQ(composer->pendingChips().size(), 2);
    EXPECT_TRUE(composer->pendingStrip()->isVisible());
    EXPECT_TRUE(composer->pendingChips()[0]->accessibleName().startsWith("Envoi 99 %"));
    // The failed entry does not matter here; it is still in the list when the button becomes
    // enabled below.
    EXPECT_FALSE(composer->bottomBar()->sendButton()->isEnabled()) << "an upload is running";

    // The same entries in a new state update their chips in place.
    PendingChip* first = composer->pendingChips()[0];
    uploading.state = PendingAttachment::Ready{Attachment{}};
    chat().setPending({uploading, failed});
    // The same pointer means that the chip was updated and not rebuilt, so a widget under the
    // mouse or holding the focus survives progress changes.
    EXPECT_EQ(composer->pendingChips()[0], first);
    // The draft is still empty: a ready attachment is enough to send, and a failed one beside it
    // does not block the button.
    EXPECT_TRUE(composer->bottomBar()->sendButton()->isEnabled());

    QTest::mouseClick(composer->pendingChips()[1]->removeButton(), Qt::LeftButton);
    // Without hooks the chat's own list loses the entry, and the other one stays.
    ASSERT_EQ(chat().pending().size(), 1);
    EXPECT_EQ(chat().pending().first().filename, "capture.png");

    // Hooks given by the host take the removal instead.
    QList<QString> removed;
    // Just the third hook, the removal, is given; the other two stay empty. It receives the
    // attachment whose button was clicked.
    composer->setAttachmentHooks(
        {{}, {}, [&](const PendingAttachment& item) { removed.append(item.filename); }});
    // Lets events left over from the previous removal run before the remaining chip is clicked.
    QApplication::processEvents();
    QTest::mouseClick(composer->pendingChips()[0]->removeButton(), Qt::LeftButton);
    EXPECT_EQ(removed, QList<QString>{"capture.png"});
}

TEST_F(ComposerViewTest, InsertingAPromptAppendsItAndMarksItUsedOnTheServer) {
    open();
    chat().setDraft(QStringLiteral("Contexte"));
    Prompt prompt;
    // The id is the one field filled in, and it ends up in the path of the request checked below.
    prompt.id = QStringLiteral("prompt_resume");
    composer->insertPrompt(prompt, QStringLiteral("Résume ce texte."));
    // The prompt goes on a new line after the existing draft, as inserted text does elsewhere, and
    // does not replace it.
    EXPECT_EQ(chat().draft(), "Contexte\nRésume ce texte.");
    ASSERT_TRUE(waitFor([&] {
        for (const auto& request : server.state().requests()) {
            if (request.method == "PATCH" && request.path == "/api/prompts/prompt_resume") {
                // The first matching request decides the result. The body is compared as exact
                // text, so an added field or different spacing would fail too.
                return request.body == R"({"used":true})";
            }
        }
        return false;
    }));
}

TEST_F(ComposerViewTest, TheWindowsFocusCounterFocusesTheTextOnTheNextTurn) {
    open();
    auto* other = new QLineEdit(host.get());
    other->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    // The focus is first moved to another field, and the check below confirms it has left the
    // text; otherwise the test could pass without the request doing anything.
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(composer->textView()->hasFocus());
    window->requestComposerFocus();
    // Focus arrives on a later turn of the event loop, so the test waits for it, for up to 2000
    // ms.
    EXPECT_TRUE(waitFor([&] { return composer->textView()->hasFocus(); }, 2000));
}
