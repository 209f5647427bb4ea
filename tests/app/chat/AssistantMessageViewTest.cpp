// An answer: header, parts in order, thinking, end states, follow-ups and its context menu.
#include "chat/AssistantMessageView.h"
#include "RowFixture.h"
#include "chat/AnswerEndState.h"
#include "chat/ArtifactCard.h"
#include "chat/AssistantActionBar.h"
#include "chat/AssistantHeader.h"
#include "chat/AttachmentStrip.h"
#include "chat/FollowUpChips.h"
#include "chat/ReasoningView.h"
#include "chat/SourceCards.h"
#include "chat/ToolCallGroup.h"
#include "chat/ToolCallView.h"
#include "design/ModelChip.h"
#include "design/StatusPill.h"
#include "design/TokenLabel.h"
#include "models/ServerSettings.h"
#include "rendering/CodeBlockView.h"
#include "rendering/CodeTextView.h"
#include "rendering/InlineTextView.h"
#include "rendering/MarkdownView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace parlane;

namespace {

// Builds one answer row from a stored or hand-made message and checks what it draws and what it
// asks of the rest of the app. Tests start from show(), which makes a fresh view, then read its
// segment widgets, header, end state, follow-ups or menu; a later setInput() on the same view
// checks an update in place. Clicks and menu actions land as strings in log.calls, which is
// compared whole, so a stray or misplaced call fails too. The store, toasts, log and transport are
// inherited from the row fixture.
class AssistantMessageViewTest : public test::RowFixture {
protected:
    // Replaced by show(), which deletes the previous view: widget pointers taken from that one
    // must not be used afterwards.
    std::unique_ptr<AssistantMessageView> view;

    // Sizes the view by its own height for a width of 760 but does not put it on screen. That is
    // why the tests read isHidden(), a widget's own flag, and not isVisible(), which is false for
    // a child as long as its parent is not shown.
    AssistantMessageView& show(const RowInput& shown) {
        view = std::make_unique<AssistantMessageView>(store, toasts, 14, shown);
        view->resize(760, view->heightForWidth(760));
        return *view;
    }

    // Turns a segment's widget into a short word, so that a whole answer compares as one list. A
    // widget of another class gives "?", which no expected list contains, so a new kind of widget
    // fails the comparison until it gets a word here.
    static QString kindOf(QWidget* widget) {
        // A segment may have no widget, as the unknown part shows; without this test qobject_cast
        // would return null each time and the segment would read "?".
        if (widget == nullptr) {
            return QStringLiteral("-");
        }
        if (qobject_cast<MarkdownView*>(widget)) {
            return QStringLiteral("markdown");
        }
        if (qobject_cast<ReasoningView*>(widget)) {
            return QStringLiteral("reasoning");
        }
        if (qobject_cast<ArtifactCard*>(widget)) {
            return QStringLiteral("artifact");
        }
        if (qobject_cast<ToolCallView*>(widget)) {
            return QStringLiteral("tool");
        }
        if (qobject_cast<ToolCallGroup*>(widget)) {
            return QStringLiteral("tools");
        }
        if (qobject_cast<AttachmentStrip*>(widget)) {
            return QStringLiteral("attachment");
        }
        return QStringLiteral("?");
    }

    // Gives one entry for each segment widget, in order. A hidden one keeps its place and gains a
    // suffix, as in "reasoning(hidden)", so hiding a widget can be told from removing it.
    QStringList drawn() const {
        QStringList kinds;
        for (QWidget* widget : view->segmentWidgets()) {
            kinds.append(kindOf(widget) +
                         (widget != nullptr && widget->isHidden() ? QStringLiteral("(hidden)") : QString()));
        }
        return kinds;
    }

    // Makes an answer still being written, with the given parts in place of those textMessage()
    // made. The status says nothing of the turn: a test that wants a running one sets isBusy on
    // the input as well.
    static Message streaming(QList<MessagePart> parts) {
        Message answer = textMessage(QStringLiteral("live"), MessageRole::Assistant, QString());
        answer.modelId = QStringLiteral("openai/gpt-5");
        answer.parts = std::move(parts);
        answer.status = MessageStatus(MessageStatus::Kind::Streaming);
        return answer;
    }
};

TEST_F(AssistantMessageViewTest, EveryPartKindTakesItsPlaceInOrder) {
    show(input(message(QStringLiteral("answer-every-part.json"))));
    // Reasoning, text, image, file, tool call, artifact, generated image, unknown, text; the citation
    // is left to the sources. Each picture or file stands where it is among the parts.
    EXPECT_EQ(
        drawn(),
        (QStringList{QStringLiteral("reasoning"), QStringLiteral("markdown"), QStringLiteral("attachment"),
                     QStringLiteral("attachment"), QStringLiteral("tool"), QStringLiteral("artifact"),
                     QStringLiteral("attachment"), QStringLiteral("-"), QStringLiteral("markdown")}));
    // Index 5 is the artifact's place in the list above; a part added before it in the stored
    // answer shifts this index.
    auto* card = qobject_cast<ArtifactCard*>(view->segmentWidgets()[5]);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(ArtifactCard::subtitle(card->artifact()), QStringLiteral("Artefact · csv"));
    EXPECT_EQ(card->button()->accessibleName(), QStringLiteral("Ouvrir l'artefact Tableau des ventes"));
    card->button()->click();
    // The request carries the artifact's id, not the title read out by the button.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("openArtifact art_table")});
}

// Turning reasoning off must change only what is visible. If the parts were filtered before
// grouping, the segments would differ: the first would vanish and the group would lose the
// reasoning it holds.
TEST_F(AssistantMessageViewTest, HidingReasoningKeepsTheGrouping) {
    RowInput shown = input(message(QStringLiteral("answer-tool-runs.json")));
    show(shown);
    // A copy taken before the change, so the comparison after setInput() is with the earlier
    // segments.
    const QList<AssistantSegment> withReasoning = view->segments();
    EXPECT_EQ(drawn(), (QStringList{QStringLiteral("reasoning"), QStringLiteral("tools"),
                                    QStringLiteral("markdown")}));
    ASSERT_EQ(withReasoning.size(), 3);
    // Reasoning that falls inside a run of tool calls is stored in the group's segment and gets no
    // widget of its own, hence three entries in the list above and not four.
    EXPECT_EQ(withReasoning[1].reasoning,
              QStringList{QStringLiteral("Deux sources suffisent ; la troisième a échoué.")});
    shown.showReasoning = false;
    view->setInput(shown);
    EXPECT_EQ(view->segments(), withReasoning);
    EXPECT_EQ(drawn(), (QStringList{QStringLiteral("reasoning(hidden)"), QStringLiteral("tools"),
                                    QStringLiteral("markdown")}));
}

TEST_F(AssistantMessageViewTest, TheHeaderNamesTheRoutingAndTheProviderAsSent) {
    // An unset optional means the header has nothing to say. It differs from an empty string, so a
    // helper that returned empty text in place of no value would fail its row.
    struct Row {
        QString id;
        std::optional<QString> mode;
        std::optional<QString> servedBy;
    };
    const QList<Row> rows = {
        {QStringLiteral("msg_manual"), std::nullopt, std::nullopt},
        {QStringLiteral("msg_quality"), QStringLiteral("qualité"), QStringLiteral("Fireworks")},
        {QStringLiteral("msg_weird"), QStringLiteral("Weird"), QStringLiteral("Azure")},
        {QStringLiteral("msg_empty_served"), QStringLiteral("automatique"), std::nullopt},
        {QStringLiteral("msg_no_model"), std::nullopt, QStringLiteral("Together")},
    };
    // The two texts are static functions of the message, so these rows need no view; the labels
    // and tooltips are checked afterwards on a real header.
    for (const Row& row : rows) {
        const Message answer = message(QStringLiteral("routings.json"), row.id);
        EXPECT_EQ(AssistantHeader::modeText(answer), row.mode) << row.id.toStdString();
        EXPECT_EQ(AssistantHeader::servedByName(answer), row.servedBy) << row.id.toStdString();
    }
    show(input(message(QStringLiteral("answer-every-part.json"))));
    AssistantHeader* header = view->header();
    EXPECT_EQ(header->modeLabel()->text(), QStringLiteral("qualité"));
    EXPECT_TRUE(header->modeLabel()->toolTip().contains(QStringLiteral("le modèle le plus fiable")));
    EXPECT_EQ(header->servedByLabel()->text(), QStringLiteral("· servi par Fireworks"));
    EXPECT_TRUE(header->servedByLabel()->toolTip().contains(QStringLiteral("OpenRouter · Fireworks")));
    EXPECT_FALSE(header->timeLabel()->isHidden());
    // A fixed date and time keeps the result independent of the clock; minute 5 must be padded to
    // "05".
    EXPECT_EQ(AssistantHeader::timeText(QDateTime(QDate(2025, 3, 7), QTime(14, 5))),
              QStringLiteral("14 h 05"));
    // Without a reason, the mode says who chose.
    Message noReason = message(QStringLiteral("routings.json"), QStringLiteral("msg_weird"));
    // Given straight to the header, past the view, whose own input still holds the earlier answer.
    // A later setInput() on the view would be free to replace it.
    header->setMessage(noReason);
    EXPECT_TRUE(header->modeLabel()->toolTip().contains(QStringLiteral("Modèle choisi par le routeur")));
}

// One view goes through the whole life of an answer: no parts, reasoning, text, longer text,
// complete. Widget pointers taken at one stage are compared at the next, which proves that the
// widgets are reused and not rebuilt.
TEST_F(AssistantMessageViewTest, AStreamingAnswerThinksThenGrowsInPlace) {
    RowInput live = input(streaming({}));
    live.isBusy = true;
    show(live);
    EXPECT_TRUE(view->header()->modelChip()->options().breathing);
    EXPECT_TRUE(view->header()->timeLabel()->isHidden());
    EXPECT_FALSE(view->thinkingIndicator()->isHidden());
    EXPECT_EQ(view->thinkingIndicator()->accessibleName(), QStringLiteral("Le modèle réfléchit"));
    EXPECT_TRUE(view->actionBar()->isHidden());

    // The first part to arrive replaces the thinking indicator, even when it is reasoning and not
    // yet text.
    live.message.parts = {MessagePart(MessagePart::Reasoning{QStringLiteral("Je réfléchis.")})};
    view->setInput(live);
    EXPECT_TRUE(view->thinkingIndicator()->isHidden());
    // value() returns null when the index is out of range, so a missing widget ends in the
    // assertion below and not in an invalid access.
    auto* reasoning = qobject_cast<ReasoningView*>(view->segmentWidgets().value(0));
    ASSERT_NE(reasoning, nullptr);
    EXPECT_TRUE(reasoning->isStreaming());
    // Stands for the reader opening the reasoning. The state lives in the widget, so it is still
    // expanded after the next update only if that same widget is kept.
    reasoning->toggle();

    live.message.parts.append(MessagePart(MessagePart::Text{QStringLiteral("Premier paragraphe.\n\nDeux")}));
    view->setInput(live);
    auto* markdown = qobject_cast<MarkdownView*>(view->segmentWidgets().value(1));
    ASSERT_NE(markdown, nullptr);
    EXPECT_EQ(view->segmentWidgets().value(0), reasoning) << "the reasoning view is kept";
    EXPECT_FALSE(reasoning->isStreaming()) << "the answer's text has begun";
    EXPECT_TRUE(reasoning->isExpanded());
    // A running count, so the next step is measured as a difference: how many chunks were built
    // before this point does not matter.
    const int builds = markdown->chunkBuilds();

    // The text part at index 1 is replaced by a longer one, as a stream grows it. Only the second
    // paragraph changes, from "Deux" to "Deuxième.", so the first paragraph's chunk must stay and
    // the count rises by exactly one.
    live.message.parts[1] =
        MessagePart(MessagePart::Text{QStringLiteral("Premier paragraphe.\n\nDeuxième.")});
    view->setInput(live);
    EXPECT_EQ(view->segmentWidgets().value(1), markdown);
    EXPECT_EQ(markdown->chunkBuilds(), builds + 1) << "only the last chunk is rebuilt";

    // The status and the running turn end together here; the time and the action bar, hidden while
    // streaming, come back.
    live.message.status = MessageStatus(MessageStatus::Kind::Complete);
    live.isBusy = false;
    view->setInput(live);
    EXPECT_FALSE(view->header()->modelChip()->options().breathing);
    EXPECT_FALSE(view->header()->timeLabel()->isHidden());
    EXPECT_FALSE(view->actionBar()->isHidden());
}

TEST_F(AssistantMessageViewTest, EndStatesByStatus) {
    // Each unset field means that the matching widget must be hidden, so a row checks absence as
    // well as text.
    struct Row {
        QString id;
        std::optional<QString> pill;
        std::optional<QString> detail;
        std::optional<QString> button;
    };
    const QList<Row> rows = {
        {QStringLiteral("msg_cancelled"), QStringLiteral("Arrêtée"), std::nullopt, std::nullopt},
        {QStringLiteral("msg_incomplete"), QStringLiteral("Incomplète"), std::nullopt,
         QStringLiteral("Reprendre")},
        {QStringLiteral("msg_incomplete_note"), QStringLiteral("Incomplète"),
         QStringLiteral("La limite de longueur de la réponse a été atteinte."), QStringLiteral("Reprendre")},
        {QStringLiteral("msg_error"), QStringLiteral("Échec"),
         QStringLiteral("Le fournisseur a renvoyé une erreur."), QStringLiteral("Réessayer")},
        {QStringLiteral("msg_error_text"), QStringLiteral("Échec"),
         QStringLiteral("Le fournisseur a refusé la requête : quota mensuel dépassé (429)."),
         QStringLiteral("Réessayer")},
        // An unknown status ends like a complete answer: time and actions, no end state.
        {QStringLiteral("msg_paused"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        // The log outlives the view made for each row. Without this, the second row with a button
        // would also see the first row's regenerate call.
        log.calls.clear();
        RowInput shown = input(message(QStringLiteral("answer-statuses.json"), row.id));
        show(shown);
        AnswerEndState* end = view->endState();
        EXPECT_EQ(!end->isHidden(), row.pill.has_value());
        EXPECT_FALSE(view->actionBar()->isHidden());
        EXPECT_FALSE(view->header()->timeLabel()->isHidden());
        // Without a pill the whole end state is hidden, so its inner widgets have nothing to
        // check.
        if (!row.pill) {
            continue;
        }
        EXPECT_EQ(end->pill()->text(), *row.pill);
        EXPECT_EQ(!end->detail()->isHidden(), row.detail.has_value());
        if (row.detail) {
            EXPECT_EQ(end->detail()->text(), *row.detail);
        }
        EXPECT_EQ(!end->retryButton()->isHidden(), row.button.has_value());
        if (!row.button) {
            continue;
        }
        EXPECT_EQ(end->retryButton()->text(), *row.button);
        EXPECT_TRUE(end->retryButton()->isEnabled());
        // The click has to come before the row turns busy, since a disabled button ignores
        // click(). Both wordings, "Reprendre" and "Réessayer", send the same regenerate request
        // for the answer's id.
        end->retryButton()->click();
        EXPECT_EQ(log.calls, QStringList{QStringLiteral("regenerate ") + row.id + QStringLiteral(" -")});
        // A running turn disables the button but leaves the end state in place: the same widget is
        // read again after setInput().
        shown.isBusy = true;
        view->setInput(shown);
        EXPECT_FALSE(end->retryButton()->isEnabled());
    }
}

TEST_F(AssistantMessageViewTest, FollowUpsOnlyUnderTheLastIdleAnswer) {
    const Message answer = message(QStringLiteral("answer-every-part.json"));
    // The reference input, for which the chips do show. Each row below changes one thing in a copy
    // of it, so a missing strip can be put down to that change alone.
    RowInput last = input(answer);
    last.isLast = true;
    show(last);
    ASSERT_NE(view->followUps(), nullptr);
    const QList<FollowUpChip*> chips = view->followUps()->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->prompt(), answer.followups->at(0));
    chips[1]->click();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("followUp ") + answer.followups->at(1)});

    struct Row {
        const char* name;
        std::function<void(RowInput&)> change;
    };
    const QList<Row> rows = {
        {"not the last", [](RowInput& row) { row.isLast = false; }},
        {"a turn runs", [](RowInput& row) { row.isBusy = true; }},
        {"streaming",
         [](RowInput& row) { row.message.status = MessageStatus(MessageStatus::Kind::Streaming); }},
        {"no suggestion", [](RowInput& row) { row.message.followups = QStringList(); }},
    };
    // Going back to the reference input after each row shows that the strip returns, and gives the
    // next row a view that has one to lose. The strip is removed and not just hidden, so
    // followUps() is asked again each time and no pointer is kept.
    for (const Row& row : rows) {
        RowInput changed = last;
        row.change(changed);
        view->setInput(changed);
        EXPECT_EQ(view->followUps(), nullptr) << row.name;
        view->setInput(last);
        EXPECT_NE(view->followUps(), nullptr) << row.name;
    }

    // The server's settings can turn them off.
    ServerSettings settings;
    settings.settings.insert(QStringLiteral("assistant"),
                             JSONValue(JSONValue::Object{{QStringLiteral("followUps"), false}}));
    // The reply is queued before the request is made, as the transport answers from its script.
    transport.script.push_back(test::answer(200, JSONValue(settings.encode()).encodedData().value()));
    bool refreshed = false;
    store.refreshSettings(&context, [&] { refreshed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, parlane::test::patience()));
    // The loop left the view on the reference input, with its chips. No setInput() follows the
    // refresh, so the view has to react to the store's settings by itself.
    EXPECT_EQ(view->followUps(), nullptr);
}

// The stored answer brings its sources and suggestions to the row that showed it streaming: the row,
// measured at once, left them out until the event loop showed them.
TEST_F(AssistantMessageViewTest, PartsThatComeWithTheStoredAnswerCountInItsHeightAtOnce) {
    const Message stored = message(QStringLiteral("answer-every-part.json"));
    // The streamed copy differs from the stored answer only by its citations and suggestions, so
    // any growth in height comes from these two.
    Message streamed = stored;
    streamed.parts.removeIf(
        [](const MessagePart& part) { return part.kind() == MessagePart::Kind::Citation; });
    streamed.followups.reset();
    RowInput shown = input(streamed);
    shown.isLast = true;
    show(shown);
    // The row has to be on screen already: a child added to a visible parent's layout is shown by
    // the event loop later, and a layout gives no room to a hidden child.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_EQ(view->sources(), nullptr);
    const int before = view->heightForWidth(760);

    shown.message = stored;
    // No wait may be put between this line and the checks. Running the event loop would show the
    // new widgets anyway and the test would pass even if the view had measured too early.
    view->setInput(shown);
    ASSERT_NE(view->sources(), nullptr);
    ASSERT_NE(view->followUps(), nullptr);
    EXPECT_FALSE(view->sources()->isHidden());
    EXPECT_FALSE(view->followUps()->isHidden());
    // A lower bound, since spacing around the two strips may add to their own heights.
    EXPECT_GE(view->heightForWidth(760),
              before + view->sources()->sizeHint().height() + view->followUps()->sizeHint().height());
}

// The answer's menu opens wherever the answer is right-clicked: its text, which is most of its area, took
// the event for a menu of its own ("Copier", "Tout sélectionner"), so the answer's opened only from its
// margins. A selection under the pointer is copied from the top of the answer's menu.
TEST_F(AssistantMessageViewTest, ARightClickOnTheAnswersTextOpensTheAnswersMenu) {
    // A paragraph and a fenced block, so that the answer holds both kinds of text widget, each of
    // which could take the right click.
    Message answer = textMessage(QStringLiteral("msg_text"), MessageRole::Assistant,
                                 QStringLiteral("Voici le code demandé.\n\n```python\nprint(1)\n```\n"));
    answer.modelId = QStringLiteral("openai/gpt-5");
    show(input(answer));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto* markdown = qobject_cast<MarkdownView*>(view->segmentWidgets().value(0));
    ASSERT_NE(markdown, nullptr);
    InlineTextView* text = markdown->findChild<InlineTextView*>();
    CodeBlockView* code = markdown->findChild<CodeBlockView*>();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(code, nullptr);
    // "|" stands for a separator. The selection's entry comes with its own, so the expected menu
    // with a selection is this list followed by the answer's.
    const QStringList selected = {QStringLiteral("Copier la sélection"), QStringLiteral("|")};
    const QStringList answerMenu = {QStringLiteral("Copier la réponse"),
                                    QStringLiteral("Copier en Markdown"),
                                    QStringLiteral("|"),
                                    QStringLiteral("Régénérer"),
                                    QStringLiteral("Régénérer avec un autre modèle…"),
                                    QStringLiteral("Vovodavi Voru"),
                                    QStringLiteral("Lire à voix haute"),
                                    QStringLiteral("Créer une branche à partir d'ici")};
    struct Place {
        const char* name;
        QWidget* widget;
        QPoint point;
    };
    // A scroll area gets its mouse and menu events through its viewport, so the click is aimed
    // there and not at the code view itself.
    QWidget* codeArea = code->body()->viewport();
    for (const Place& place :
         {Place{"the text", text, text->cursorRect(2).center()},
          Place{"the code", codeArea, codeArea->rect().center()},
          Place{"the header", view->header(), QPoint(4, view->header()->height() / 2)}}) {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(test::rightClickMenu(place.widget, place.point), answerMenu);
    }

    // A word selected (a double click), then right-clicked: its copy comes first.
    QWidget* window = view->window();
    const QPoint word = text->cursorRect(2).center();
    // Sent to the native window, so the event finds its widget as a real one would; the point is
    // therefore mapped from the text to the window. Position 2 lies inside "Voici", which the
    // double click selects whole.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, text->mapTo(window, word));
    ASSERT_EQ(text->selectedText(), QStringLiteral("Voici"));
    EXPECT_EQ(test::rightClickMenu(text, word, QStringLiteral("Copier la sélection")), selected + answerMenu);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Voici"));
    // The clipboard still holds "Voici" from the step before. It must now hold the code's
    // selection, without the fence or the language name.
    code->body()->selectAll();
    EXPECT_EQ(
        test::rightClickMenu(codeArea, codeArea->rect().center(), QStringLiteral("Copier la sélection")),
        selected + answerMenu);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("print(1)"));

    // Outside a message, a text keeps its own menu.
    MarkdownView alone(14);
    alone.setText(QStringLiteral("Un texte seul."));
    alone.resize(400, alone.heightForWidth(400));
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    InlineTextView* aloneText = alone.findChild<InlineTextView*>();
    ASSERT_NE(aloneText, nullptr);
    EXPECT_EQ(test::rightClickMenu(aloneText, aloneText->cursorRect(2).center()),
              (QStringList{QStringLiteral("Copier"), QStringLiteral("Tout sélectionner")}));
}

TEST_F(AssistantMessageViewTest, TheContextMenuCopiesAndActs) {
    RowInput shown = input(message(QStringLiteral("answer-every-part.json")));
    show(shown);
    // The caller owns the menu it is given, so each one is held here and deleted when the next
    // replaces it.
    std::unique_ptr<QMenu> menu(view->contextMenu(nullptr));
    QStringList texts;
    // Separators are skipped, so the indexes used below count only real entries: 0 and 1 copy, 2
    // and later act on the answer.
    QList<QAction*> items;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts.append(action->text());
            items.append(action);
        }
    }
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("Copier la réponse"), QStringLiteral("Copier en Markdown"),
                           QStringLiteral("Régénérer"), QStringLiteral("Régénérer avec un autre modèle…"),
                           QStringLiteral("Vovodavi Voru"), QStringLiteral("Lire à voix haute"),
                           QStringLiteral("Créer une branche à partir d'ici")}));
    items[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), shown.message.visibleText());
    EXPECT_FALSE(toasts.current().has_value()) << "the menu's copy says nothing";
    // Starts after the two copies, which log nothing. Each other entry adds one call, so the log
    // must list them in menu order.
    for (int item = 2; item < items.size(); ++item) {
        items[item]->trigger();
    }
    EXPECT_EQ(log.calls,
              (QStringList{QStringLiteral("regenerate msg_every -"),
                           QStringLiteral("regenerateWithPicker msg_every"), QStringLiteral("lens msg_every"),
                           QStringLiteral("speak msg_every"), QStringLiteral("fork msg_every")}));

    // While a turn runs, what would start another is disabled; copying still works, even of an answer
    // without text, which only reading aloud refuses.
    shown.isBusy = true;
    // Index 4 is the tool call, after reasoning, text, image and file. Alone, it leaves the answer
    // without visible text.
    shown.message.parts = {shown.message.parts[4]};
    view->setInput(shown);
    menu.reset(view->contextMenu(nullptr));
    QList<bool> enabled;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            enabled.append(action->isEnabled());
        }
    }
    // In menu order: both copies stay enabled, both ways to regenerate do not, the lens does,
    // reading aloud and branching do not.
    EXPECT_EQ(enabled, (QList<bool>{true, true, false, false, true, false, false}));
    // Known text put there first tells a copy that really wrote to the clipboard from one that did
    // nothing.
    QApplication::clipboard()->setText(QStringLiteral("d'avant"));
    menu->actions().constFirst()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    // The lens needs an answer the server has named and that no longer streams.
    struct Case {
        const char* name;
        QString id;
        MessageStatus::Kind status;
        bool examinable;
    };
    // The second and third cases each differ from the first in one field, the id or the status.
    // isBusy is not set by any of them, so the entry's state follows from the message.
    for (const Case& row :
         {Case{"named", QStringLiteral("msg_every"), MessageStatus::Kind::Complete, true},
          Case{"temporary", QStringLiteral("tmp_1"), MessageStatus::Kind::Complete, false},
          Case{"streaming", QStringLiteral("msg_every"), MessageStatus::Kind::Streaming, false}}) {
        SCOPED_TRACE(row.name);
        RowInput changed = input(message(QStringLiteral("answer-every-part.json")));
        changed.message.id = row.id;
        changed.message.status = MessageStatus(row.status);
        view->setInput(changed);
        // Built again after each setInput(), so that its entries reflect the current message; the
        // old menu is deleted here.
        menu.reset(view->contextMenu(nullptr));
        QAction* lens = nullptr;
        for (QAction* action : menu->actions()) {
            // Keeps the match already found while the loop runs on. If the entry's text changes,
            // the pointer stays null and the assertion below stops the test.
            lens = action->text() == QStringLiteral("Vovodavi Voru") ? action : lens;
        }
        ASSERT_NE(lens, nullptr);
        EXPECT_EQ(lens->isEnabled(), row.examinable);
    }
}

} // namespace
