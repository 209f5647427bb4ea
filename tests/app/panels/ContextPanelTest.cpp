// The side panel over real chats against the devserver: the context tab's states and reload
// triggers, its sections, the tab bar, and fresh models per chat.
#include "PanelsFixture.h"

#include "Fault.h"
#include "areas/ChatArea.h"
#include "chat/TurnSettings.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/PlainText.h"
#include "panels/ContextGauge.h"
#include "panels/ContextInspectorModel.h"
#include "panels/ContextInspectorPanel.h"
#include "panels/ContextSections.h"
#include "panels/EstimateSection.h"
#include "panels/FileLineList.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"
#include "panels/PanelRow.h"
#include "panels/PanelSection.h"
#include "panels/PanelStores.h"
#include "panels/PanelTabBar.h"
#include "panels/ToolChip.h"
#include "panels/ToolChipFlow.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using Slot = ContextSections::Slot;

namespace {

// Each test opens the real panel on a chat, lets it load its context report from the devserver,
// and reads the result back through the fixture's helpers: the inspector's state, the slots shown,
// the rows by label. Server faults are scripted before the action that sends the request, and the
// tests wait on hasReport before they look at a section. Reloads are counted on both sides, as
// requests the server received and as loads the panel started. The count of section builds shows
// when a change was judged to make no difference.
class ContextPanelTest : public PanelsFixture {
protected:
    ContextInspectorPanel* inspector() const {
        return qobject_cast<ContextInspectorPanel*>(panel->currentPanel());
    }
    ContextInspectorModel& model() const { return panel->stores().inspector(); }
    bool hasReport() {
        // Both halves are needed. A reload keeps the state at report while it runs, and a failed
        // first load ends with isLoading false but no report. The result is false when the wait
        // runs out.
        return waitFor([&] {
            return inspector()->state() == ContextInspectorPanel::State::report && !model().isLoading();
        });
    }
    QList<Slot> slotsShown() const { return inspector()->sections()->shownSlots(); }
    // The widgets of type T in a slot's section. An absent slot gives an empty list, so value(0)
    // on the result is a null pointer and the tests can assert on it.
    template <typename T> QList<T*> in(Slot slot) const {
        QWidget* child = inspector()->sections()->child(slot);
        if (child == nullptr) {
            return {};
        }
        QList<T*> found = child->findChildren<T*>();
        // findChildren looks below the widget and leaves out the widget itself, yet a section's
        // child may be the very type asked for. It goes first, so value(0) finds it.
        if (auto* itself = qobject_cast<T*>(child)) {
            found.prepend(itself);
        }
        return found;
    }
    // The values of a section's rows, by label.
    QMap<QString, QString> rows(Slot slot) const {
        // Two rows with the same label would leave just the last one here, and value() on a
        // missing label reads as an empty string.
        QMap<QString, QString> values;
        for (PanelRow* row : in<PanelRow>(slot)) {
            values.insert(row->label(), row->value());
        }
        return values;
    }
    static std::string contextPath(const std::string& id) { return "/api/conversations/" + id + "/context"; }
};

TEST_F(ContextPanelTest, ANewChatShowsItsPlaceholderAndAsksNothing) {
    openPanel(chat());
    EXPECT_EQ(panel->objectName(), "context-panel");
    EXPECT_EQ(inspector()->objectName(), "panel-inspector");
    EXPECT_EQ(inspector()->state(), ContextInspectorPanel::State::newConversation);
    EXPECT_EQ(inspector()->placeholder()->title(), "Nouvelle conversation");
    EXPECT_EQ(inspector()->placeholder()->message(), "Le contexte s'affichera après le premier message.");
    EXPECT_EQ(inspector()->placeholder()->actionButton(), nullptr);
    EXPECT_FALSE(inspector()->loadingLine()->active());
    // The preferred width, 320, lies between the two limits of 280 and 460.
    EXPECT_EQ(panel->minimumWidth(), 280);
    EXPECT_EQ(panel->maximumWidth(), 460);
    EXPECT_EQ(panel->sizeHint().width(), 320);
}

TEST_F(ContextPanelTest, TheFirstLoadShowsOnlyTheLoadingLineThenTheSections) {
    // The delay holds the response back long enough for the waiting state to be seen right after
    // the panel opens.
    server.state().script(contextPath("conv_alpha"), devserver::Fault::delay(300));
    openPanel(chat(QStringLiteral("conv_alpha")));
    EXPECT_EQ(inspector()->state(), ContextInspectorPanel::State::waiting);
    EXPECT_TRUE(inspector()->loadingLine()->active());
    ASSERT_TRUE(hasReport());
    EXPECT_FALSE(inspector()->loadingLine()->active());
    // No files, no detail, no answer on display: those sections are absent, not empty. The last
    // answer's usage is measured.
    EXPECT_EQ(slotsShown(), QList<Slot>({Slot::nextModel, Slot::estimate, Slot::measured, Slot::conversation,
                                         Slot::tools}));
    EXPECT_EQ(rows(Slot::conversation).value(QStringLiteral("Messages")), "4 · 2 questions, 2 réponses");
    EXPECT_EQ(in<PanelSection>(Slot::tools).value(0)->title(), "Outils");
}

TEST_F(ContextPanelTest, AFailureWithoutAReportOffersARetryThatBringsTheSections) {
    // The fault is used up by the first request, so the retry below gets its report with no
    // further scripting.
    server.state().script(contextPath("conv_alpha"), devserver::Fault::serverError(500, "req_1"));
    openPanel(chat(QStringLiteral("conv_alpha")));
    ASSERT_TRUE(waitFor([&] { return inspector()->state() == ContextInspectorPanel::State::unavailable; }));
    PanelPlaceholder* unavailable = inspector()->placeholder();
    EXPECT_EQ(unavailable->title(), "Contexte indisponible");
    // error() is an optional, so this also fails when the model holds no error at all.
    EXPECT_EQ(unavailable->message(), model().error());
    ASSERT_NE(unavailable->actionButton(), nullptr);
    EXPECT_EQ(unavailable->actionButton()->label(), "Réessayer");
    unavailable->actionButton()->click();
    ASSERT_TRUE(hasReport());

    // A failed reload with a report on screen changes nothing visible.
    server.state().script(contextPath("conv_alpha"), devserver::Fault::serverError(500, "req_2"));
    chat().setPhase(GenerationPhase::Idle);
    inspector()->retry();
    // The state is report before, during and after this reload, so it can't tell when the failure
    // has arrived; the model's error can.
    ASSERT_TRUE(waitFor([&] { return model().error().has_value(); }));
    EXPECT_EQ(inspector()->state(), ContextInspectorPanel::State::report);
}

TEST_F(ContextPanelTest, TheTriggerReloadsOnModelMessagesAndTurnsAndHidingAborts) {
    ChatViewModel& shown = chat(QStringLiteral("conv_alpha"));
    openPanel(shown);
    ASSERT_TRUE(hasReport());
    // Asks the fixture again at each call, so the waits below see requests that arrive in the
    // meantime.
    const auto requests = [&] { return contextRequests(QStringLiteral("conv_alpha")); };
    ASSERT_EQ(requests().size(), 1u);

    // Another model for the next turn: reloaded for it, silently.
    TurnSettings settings = shown.settings();
    settings.modelId = QStringLiteral("local:qwen2.5-coder:14b");
    shown.setSettings(settings);
    // The loading line belongs to the first load; with a report on screen the reload runs without
    // it.
    EXPECT_FALSE(inspector()->loadingLine()->active());
    ASSERT_TRUE(waitFor([&] { return requests().size() == 2; }));
    // The colons of the model's id are percent-encoded in the query, each as %3A.
    EXPECT_EQ(requests()[1].query, "model=local%3Aqwen2.5-coder%3A14b");
    // The server counts a request before its answer has reached the panel, so the rows are read
    // after a second wait.
    ASSERT_TRUE(hasReport());
    EXPECT_EQ(rows(Slot::nextModel).value(QStringLiteral("Fenêtre de contexte")),
              QStringLiteral("32\u00A0768 jetons"));

    // A message added, a turn starting: each reloads. Equal triggers do not.
    QList<Message> messages = shown.messages();
    // Three changes follow but two loads: the added message makes the third request and Sending
    // the fourth. Going from Sending to Streaming leaves the trigger equal, so the total stops at
    // 4.
    messages.append(Message{});
    shown.setMessages(messages);
    shown.setPhase(GenerationPhase::Sending);
    shown.setPhase(GenerationPhase::Streaming);
    ASSERT_TRUE(waitFor([&] { return requests().size() == 4; }));
    // Counted on the panel's side as well, where a load shows even if it was aborted before the
    // server saw it.
    EXPECT_EQ(inspector()->reload().loadsStarted(), 4);

    // Hidden, a change loads nothing and the running load is aborted; shown again, it loads.
    server.state().script(contextPath("conv_alpha"), devserver::Fault::delay(300));
    // The end of the turn is a change of trigger too; the delay scripted above keeps its load
    // running while the host is hidden.
    shown.setPhase(GenerationPhase::Idle);
    host->hide();
    // Taken after hiding, so that the comparison below covers just the change made while hidden.
    const int started = inspector()->reload().loadsStarted();
    shown.setPhase(GenerationPhase::Sending);
    EXPECT_EQ(inspector()->reload().loadsStarted(), started);
    host->show();
    // Checked without a wait: the load starts within show() itself. The change made while hidden
    // is caught up by one load.
    EXPECT_EQ(inspector()->reload().loadsStarted(), started + 1);
}

TEST_F(ContextPanelTest, TheNoticeShowsWhileTheChatSendsAndTheLastAnswerFollowsTheLiveOne) {
    ChatViewModel& shown = chat(QStringLiteral("conv_alpha"));
    openPanel(shown);
    ASSERT_TRUE(hasReport());
    // The report says nothing of a running turn, so the notice below can come from the chat's
    // phase alone.
    ASSERT_FALSE(model().report()->streaming);
    EXPECT_FALSE(slotsShown().contains(Slot::notice));
    shown.setPhase(GenerationPhase::Sending);
    EXPECT_TRUE(slotsShown().contains(Slot::notice));

    Message live;
    live.id = QStringLiteral("msg_live");
    live.modelId = QStringLiteral("local:qwen");
    live.text = QStringLiteral("Début");
    shown.setLive(live);
    ASSERT_TRUE(slotsShown().contains(Slot::lastAnswer));
    // The whole map is compared: with no timings yet, a local model's answer has its cost row and
    // no other.
    EXPECT_EQ(rows(Slot::lastAnswer),
              (QMap<QString, QString>{{QStringLiteral("Coût"), QStringLiteral("local · 0 $")}}));
    // The text grows: the section stays as it is.
    const int builds = inspector()->sections()->builds();
    live.text += QStringLiteral(" et suite");
    shown.setLive(live);
    EXPECT_EQ(inspector()->sections()->builds(), builds);
    live.ttftMs = 120;
    live.latencyMs = 2'500;
    shown.setLive(live);
    EXPECT_EQ(rows(Slot::lastAnswer).value(QStringLiteral("Premier jeton")), "120 ms");
    // 120 ms stays in milliseconds, while 2,500 ms is written in seconds with one decimal.
    EXPECT_EQ(rows(Slot::lastAnswer).value(QStringLiteral("Durée")), "2.5 s");
}

TEST_F(ContextPanelTest, TheGaugeAndTheEstimateFollowTheReport) {
    // The fill in a 200 px gauge is the percentage of its width, within limits: 75 % gives 150 px,
    // 0.5 % would give 1 px and is widened to 4, and 150 % stops at 200. The percentage beside it
    // isn't capped and still reads 150 %.
    const struct {
        const char* conversation;
        qreal width; // of the fill in a 200 px gauge
        ColorRole color;
        const char* percent;
    } cases[] = {
        {"conv_ctx_stub", 4, ColorRole::accent, "0,5\u00A0%"},
        {"conv_ctx_warn", 150, ColorRole::warn, "75\u00A0%"},
        {"conv_ctx_danger", 180, ColorRole::danger, "90\u00A0%"},
        {"conv_ctx_full", 200, ColorRole::danger, "150\u00A0%"},
    };
    for (const auto& row : cases) {
        // Each pass builds a new panel whose models start afresh, so hasReport can't be satisfied
        // by the report of the conversation before.
        openPanel(chat(QString::fromUtf8(row.conversation)));
        ASSERT_TRUE(hasReport()) << row.conversation;
        auto* estimate = qobject_cast<EstimateSection*>(inspector()->sections()->child(Slot::estimate));
        ASSERT_NE(estimate, nullptr) << row.conversation;
        EXPECT_NEAR(ContextGauge::fillWidth(estimate->gauge()->fraction(), 200), row.width, 1e-6)
            << row.conversation;
        EXPECT_EQ(ContextGauge::fillColor(estimate->gauge()->fraction()), row.color) << row.conversation;
        EXPECT_EQ(estimate->percent()->text(), QString::fromUtf8(row.percent)) << row.conversation;
    }
    // The stub: no window known, no image counted out.
    openPanel(chat(QStringLiteral("conv_ctx_stub")));
    ASSERT_TRUE(hasReport());
    auto* stub = qobject_cast<EstimateSection*>(inspector()->sections()->child(Slot::estimate));
    // A null pointer here means the widget was never made for this report, not that it is hidden.
    EXPECT_EQ(stub->windowNote(), nullptr);
    EXPECT_EQ(stub->imagesRow(), nullptr);
    EXPECT_EQ(rows(Slot::nextModel).value(QStringLiteral("Fenêtre de contexte")), "—");
    EXPECT_FALSE(slotsShown().contains(Slot::measured));
    // Only the required members: no model, estimate or measured section.
    openPanel(chat(QStringLiteral("conv_ctx_bare")));
    ASSERT_TRUE(hasReport());
    // The conversation and tools sections stand on the required members; the others need optional
    // data and are left out rather than shown empty.
    EXPECT_EQ(slotsShown(), QList<Slot>({Slot::conversation, Slot::tools}));
    EXPECT_EQ(rows(Slot::conversation).value(QStringLiteral("Coût")), "—");
}

TEST_F(ContextPanelTest, AFullReportShowsEverySectionWithTheServersKeyVariants) {
    ChatViewModel& shown = chat(QStringLiteral("conv_ctx_full"));
    shown.setDetail(detailWithFiles());
    openPanel(shown, QSize(460, 1200)); // the widest column: room for a file name beside its detail
    ASSERT_TRUE(hasReport());
    // The comparison covers the order from top to bottom as well as the presence. The last answer
    // is missing because this test sets no messages on the chat.
    EXPECT_EQ(slotsShown(),
              QList<Slot>({Slot::notice, Slot::nextModel, Slot::estimate, Slot::measured, Slot::conversation,
                           Slot::tools, Slot::files, Slot::attachments, Slot::artifacts}));
    EXPECT_EQ(in<PanelSection>(Slot::files).value(0)->title(), "Fichiers dans le contexte (4)");
    FileLineList* files = in<FileLineList>(Slot::files).value(0);
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->lines().size(), 4);
    EXPECT_TRUE(files->displayedName(0).contains(QStringLiteral("…"))); // shortened in the middle
    // The cut falls in the middle so that the start of the name and its extension both survive.
    EXPECT_TRUE(files->displayedName(0).startsWith(QStringLiteral("rapport")));
    EXPECT_TRUE(files->displayedName(0).endsWith(QStringLiteral(".pdf")));
    // Known figures are joined by a middle dot. The fourth file has none of them, so its detail
    // below is empty, with no stray separator.
    EXPECT_EQ(files->lines()[0].detail, QStringLiteral("2.3 Mo · 18 p. · 21\u00A0600 car. · ≈ 5.4k jetons"));
    EXPECT_EQ(files->lines()[3].detail, "");
    // Each line reads as one element, its name then its detail.
    EXPECT_EQ(files->accessibleItem(0).name,
              files->lines()[0].name + QStringLiteral(", ") + files->lines()[0].detail);
    // The accessible element covers the painted line exactly, as there is no child widget to take
    // a place from.
    EXPECT_EQ(files->accessibleItem(0).rect, files->lineRect(0));
    ASSERT_NE(in<FileLineList>(Slot::attachments).value(0), nullptr);
    const QList<FileLine> attachments = in<FileLineList>(Slot::attachments).value(0)->lines();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0].detail, ""); // no size
    FileLineList* artifacts = in<FileLineList>(Slot::artifacts).value(0);
    ASSERT_NE(artifacts, nullptr);
    ASSERT_EQ(artifacts->lines().size(), 1);
    EXPECT_EQ(artifacts->lines()[0].detail, "v3");
    EXPECT_EQ(artifacts->lines()[0].symbol, "safari");
    auto* estimate = qobject_cast<EstimateSection*>(inspector()->sections()->child(Slot::estimate));
    ASSERT_NE(estimate->imagesRow(), nullptr);
    EXPECT_EQ(estimate->imagesRow()->value(), "3 (non comptées)");
    // The total is the report's own figure, not a sum: 6 questions and 5 answers make 11, yet it
    // reads 12.
    EXPECT_EQ(rows(Slot::conversation).value(QStringLiteral("Messages")), "12 · 6 questions, 5 réponses");
    EXPECT_EQ(rows(Slot::nextModel).value(QStringLiteral("Sortie maximale")),
              QStringLiteral("4\u00A0096 jetons"));
    // Disabled tools are still listed.
    auto* toolsState = qobject_cast<ElidedLabel*>(in<PanelSection>(Slot::tools).value(0)->trailing());
    ASSERT_NE(toolsState, nullptr);
    EXPECT_EQ(toolsState->text(), "désactivés");
    ToolChipFlow* flow = in<ToolChipFlow>(Slot::tools).value(0);
    ASSERT_NE(flow, nullptr);
    const QList<ToolChip>& chips = flow->chips();
    ASSERT_EQ(chips.size(), 3);
    // The state is held twice, on the flow and on each chip, and the two must agree.
    EXPECT_FALSE(flow->toolsEnabled());
    EXPECT_FALSE(chips[2].toolsEnabled);
    EXPECT_EQ(chips[2].name, "calculator");
    // The server's description of the tool, else the report's category, else the name.
    EXPECT_EQ(chips[0].toolTip, QStringLiteral("Recherche sur le Web"));
    EXPECT_EQ(chips[1].toolTip, QStringLiteral("code"));
    EXPECT_EQ(chips[2].toolTip, QStringLiteral("calculator"));
    EXPECT_EQ(flow->accessibleItem(0).description, QStringLiteral("Recherche sur le Web"));

    // The same report again rebuilds nothing.
    const int builds = inspector()->sections()->builds();
    inspector()->retry();
    ASSERT_TRUE(waitFor([&] { return contextRequests(QStringLiteral("conv_ctx_full")).size() == 2; }));
    ASSERT_TRUE(hasReport());
    // Lets updates queued by the new report run first, so that a late rebuild would still be
    // counted.
    QApplication::processEvents();
    EXPECT_EQ(inspector()->sections()->builds(), builds);
}

TEST_F(ContextPanelTest, EachChatGetsFreshModelsAndOtherTabsShowTheContext) {
    // A window that moves to another conversation builds a new chat screen, and with it a panel whose
    // models start afresh: each has made exactly the one load of its first showing.
    for (const char* id : {"conv_alpha", "conv_beta", "conv_alpha"}) {
        ContextPanel& side = openPanel(chat(QString::fromUtf8(id)));
        // Read before waiting for the report, as the load is numbered when it starts and not when
        // it ends.
        EXPECT_EQ(side.stores().inspector().generation(), 1) << id;
        ASSERT_TRUE(hasReport()) << id;
    }

    // A tab whose panel has not landed shows the context; the bar offers only the tabs that exist.
    QWidget* before = panel->currentPanel();
    // Covers the tabs that availableTabs leaves out, so a tab that gains a panel drops out of this
    // loop by itself.
    for (const PanelTab missing : allPanelTabs()) {
        if (ContextPanel::availableTabs().contains(missing)) {
            continue;
        }
        window->setPanelTab(missing);
        EXPECT_EQ(panel->currentTab(), PanelTab::inspector);
        // The same widget as before, not a new one of the same kind: asking for a missing tab must
        // not rebuild the context.
        EXPECT_EQ(panel->currentPanel(), before);
        EXPECT_EQ(panel->tabBar()->button(missing), nullptr);
    }
    EXPECT_NE(panel->tabBar()->button(PanelTab::lens), nullptr);
    EXPECT_NE(panel->tabBar()->button(PanelTab::timeline), nullptr);
    ASSERT_NE(panel->tabBar()->button(PanelTab::inspector), nullptr);
    EXPECT_EQ(panel->tabBar()->button(PanelTab::inspector)->objectName(), "panel-tab-inspector");
}

TEST_F(ContextPanelTest, ATurnReloadsTheReportAtItsStartAndItsEnd) {
    server.chat().setScript("answer");
    ChatViewModel& shown = chat(QStringLiteral("conv_beta"));
    shown.start();
    openPanel(shown);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoading() && !shown.messages().isEmpty(); }));
    ASSERT_TRUE(hasReport());
    // The message count and the number of requests are both taken before sending, since the checks
    // below are relative to them.
    const qint64 before = model().report()->messages.count;
    const size_t asked = contextRequests(QStringLiteral("conv_beta")).size();
    shown.setDraft(QStringLiteral("Encore une question"));
    shown.send();
    // The turn is over when the phase is back at Idle and the live answer is gone; one without the
    // other is not enough.
    ASSERT_TRUE(waitFor([&] { return shown.phase() == GenerationPhase::Idle && !shown.live(); }));
    // A turn adds two messages, the question and its answer. A report loaded at the start of the
    // turn can't hold the finished answer, so reaching this count takes the reload at its end.
    ASSERT_TRUE(waitFor([&] { return model().report() && model().report()->messages.count == before + 2; }));
    // At least one request for the start and one for the end; the test leaves room for more.
    EXPECT_GE(contextRequests(QStringLiteral("conv_beta")).size(), asked + 2);
    EXPECT_TRUE(slotsShown().contains(Slot::lastAnswer));
    EXPECT_FALSE(slotsShown().contains(Slot::notice));
}

TEST(PanelTabBar, TheSelectionSlidesAndAClickOnTheSelectedTabChangesNothing) {
    PanelTabBar bar(allPanelTabs(), PanelTab::inspector);
    bar.resize(320, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    // The pill's place before any click, against which both the click that moves nothing and the
    // slide are compared.
    const QRectF first = bar.pillRect();
    EXPECT_GT(bar.button(PanelTab::inspector)->width(), bar.button(PanelTab::lens)->width());
    QList<PanelTab> activated;
    QObject::connect(&bar, &PanelTabBar::tabActivated, [&](PanelTab tab) { activated.append(tab); });

    // A click on the selected tab still emits tabActivated, as the list below shows with inspector
    // first. What stays unchanged is the pill, whose progress remains at 1.
    bar.button(PanelTab::inspector)->click();
    EXPECT_EQ(bar.pillRect(), first);
    EXPECT_EQ(bar.progress(), 1);

    bar.button(PanelTab::lens)->click();
    EXPECT_EQ(activated, QList<PanelTab>({PanelTab::inspector, PanelTab::lens}));
    EXPECT_EQ(bar.selection(), PanelTab::lens);
    // Read right after the click, before the event loop has run the slide to its end.
    EXPECT_LT(bar.progress(), 1); // the pill slides
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.progress() == 1; }, patience(2'000)));
    EXPECT_GT(bar.pillRect().x(), first.x());
    EXPECT_TRUE(bar.button(PanelTab::lens)->isChecked());
    EXPECT_FALSE(bar.button(PanelTab::inspector)->isChecked());
    // At the end of the slide the selected tab shows its title in full and the one left behind
    // shows none of it.
    EXPECT_EQ(bar.button(PanelTab::lens)->titlePresence(), 1);
    EXPECT_EQ(bar.button(PanelTab::inspector)->titlePresence(), 0);
    // The selected tab takes what the others leave.
    EXPECT_EQ(bar.button(PanelTab::inspector)->width(), bar.button(PanelTab::inspector)->compactWidth());
}

} // namespace
