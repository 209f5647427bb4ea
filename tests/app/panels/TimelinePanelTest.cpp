// The "Chronologie" tab on real widgets against the devserver, in Toronto time: its states, the day
// headers, the replay bar and scrubber, the rows (virtualised, accessible), following the cursor,
// pausing when hidden, opening a branch, a turn reloading the tab; and its gallery in light and dark.
#include "PanelsFixture.h"

#include "Fault.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelStores.h"
#include "panels/PanelTabBar.h"
#include "panels/ReplayBar.h"
#include "panels/ReplayScrubber.h"
#include "panels/TimelineList.h"
#include "panels/TimelineModel.h"
#include "panels/TimelinePanel.h"
#include "support/LayoutCheck.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QImage>
#include <QScrollBar>

#include <ctime>

using namespace parlane;
using namespace parlane::test;

namespace {

// The desktop's zone set to Toronto for the whole test.
class TimelinePanelTest : public PanelsFixture {
protected:
    // The zone changes before the base fixture builds anything, so whatever it creates already
    // reads Toronto time. The tab is chosen last because the window exists only after the base
    // set-up, and before any panel opens, so each openPanel starts on the timeline.
    void SetUp() override {
        // A null result means TZ was not set at all, which differs from set but empty; TearDown
        // relies on that difference.
        m_previousZone = qgetenv("TZ");
        qputenv("TZ", "America/Toronto");
        // The C library keeps the zone it last read, so a changed TZ counts for local time only
        // after this call.
        tzset();
        PanelsFixture::SetUp();
        window->setPanelTab(PanelTab::timeline);
    }
    // The base fixture goes first, so its objects are destroyed while the zone they were built in
    // still holds. The design tokens are shared by the whole process, and reduced motion left on
    // by one test would change how the next one scrolls.
    void TearDown() override {
        PanelsFixture::TearDown();
        DesignTokens::shared().setReduceMotion(false);
        // An empty TZ is a setting of its own, so a variable that was missing is removed rather
        // than written back as an empty string.
        if (m_previousZone.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", m_previousZone);
        }
        tzset();
    }

    // Null when the panel shows another tab, because the cast then fails.
    TimelinePanel* timeline() const { return qobject_cast<TimelinePanel*>(panel->currentPanel()); }
    // Read through the current panel at each call, so after a second openPanel this is the new
    // panel's model and not the earlier one's.
    TimelineModel& model() const { return panel->stores().timeline(); }
    // Counts since the server started, including requests from earlier steps. A test that wants to
    // see one more request takes the count before it acts.
    size_t requestsFor(const QString& id) {
        return server.state().requestsTo("/api/conversations/" + id.toStdString() + "/timeline").size();
    }
    // Opens the tab on `id` and waits for its timeline.
    TimelinePanel& openOn(const QString& id, QSize size = QSize(320, 900)) {
        // Opening replaces the host window and destroys the previous panel with it, so a reference
        // from an earlier openOn must not be used after this.
        openPanel(chat(id), size);
        // An error ends the wait as well as a timeline, so the helper also serves conversations
        // whose load fails. It uses EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(waitFor([&] { return model().timeline().has_value() || model().error().has_value(); }));
        // Lets pending layout and show events run before a test reads rows or geometry.
        QApplication::processEvents();
        return *timeline();
    }

private:
    QByteArray m_previousZone;
};

TEST_F(TimelinePanelTest, ANewChatShowsItsPlaceholderAndAsksNothing) {
    openPanel(chat());
    ASSERT_NE(timeline(), nullptr);
    EXPECT_EQ(timeline()->objectName(), "panel-timeline");
    EXPECT_EQ(timeline()->state(), TimelinePanel::State::newConversation);
    EXPECT_EQ(timeline()->placeholder()->title(), "Nouvelle conversation");
    EXPECT_EQ(timeline()->placeholder()->message(),
              "La chronologie se construit à partir des événements enregistrés.");
    EXPECT_FALSE(model().isLoading());
    // The generation still at 0 shows that no load was begun, which a false loading flag alone
    // would not, since a finished load clears it too.
    EXPECT_EQ(model().generation(), 0);
    EXPECT_NE(panel->tabBar()->button(PanelTab::timeline), nullptr);
}

TEST_F(TimelinePanelTest, EmptyAndUnavailableStates) {
    TimelinePanel& empty = openOn(QStringLiteral("conv_tl_empty"));
    EXPECT_EQ(empty.state(), TimelinePanel::State::empty);
    EXPECT_EQ(empty.placeholder()->title(), "Aucun événement enregistré");
    EXPECT_EQ(empty.placeholder()->message(), "Aucun message enregistré pour l'instant.");
    EXPECT_FALSE(empty.placeholder()->actionButton());

    // From here on `empty` refers to a destroyed panel; only `failed` may be used.
    TimelinePanel& failed = openOn(QStringLiteral("conv_bad"));
    EXPECT_EQ(failed.state(), TimelinePanel::State::unavailable);
    EXPECT_EQ(failed.placeholder()->title(), "Chronologie indisponible");
    ASSERT_NE(failed.placeholder()->actionButton(), nullptr);
    EXPECT_EQ(failed.placeholder()->actionButton()->label(), "Réessayer");
    const size_t asked = requestsFor(QStringLiteral("conv_bad"));
    failed.placeholder()->actionButton()->click();
    // Exactly one more request than before the click: the button asks again, and asks once.
    EXPECT_TRUE(waitFor([&] { return requestsFor(QStringLiteral("conv_bad")) == asked + 1; }));
}

TEST_F(TimelinePanelTest, DayHeadersRowsAndTheReplayBar) {
    TimelinePanel& shown = openOn(QStringLiteral("conv_tl_kinds"));
    ASSERT_EQ(shown.state(), TimelinePanel::State::events);
    TimelineList* list = shown.list();
    // 14 Jan (09:00 in Toronto), then the 00:10 event of the 15th; the undated tool event breaks nothing.
    EXPECT_EQ(list->dayHeaderCount(), 2);
    EXPECT_LT(list->eventRect(9).top(), list->eventRect(10).top() - TimelineRow::columnInset);
    const QRect tenth = list->eventRect(10);
    const QRect ninth = list->eventRect(9);
    // QRect::bottom() is the last row of pixels inside the rectangle, so two touching rows differ
    // by exactly 1. A larger difference means something stands between them.
    EXPECT_GT(tenth.top() - ninth.bottom(), 1) << "a header stands before the 00:10 event";
    EXPECT_EQ(list->eventRect(6).top(), list->eventRect(5).bottom() + 1)
        << "no header after the undated event";

    ReplayBar* bar = shown.replayBar();
    // Before the replay starts there is no current event, so the bar gives the total. The first
    // step goes from no index to index 0, which is shown counting from one as "1 / 13".
    EXPECT_EQ(bar->position()->text(), "13 événements");
    EXPECT_FALSE(bar->stepBackButton()->isEnabled());
    EXPECT_TRUE(bar->playButton()->isEnabled());
    EXPECT_EQ(bar->playButton()->objectName(), "replay-play");
    EXPECT_TRUE(bar->stepForwardButton()->isEnabled());
    // Holds either when the marks are hidden or when none of them is filled, as nothing has been
    // played yet.
    EXPECT_FALSE(bar->scrubber()->showsMarks() && bar->scrubber()->filledMarks().contains(true));
    bar->stepForwardButton()->click();
    EXPECT_EQ(bar->position()->text(), "1 / 13");
    EXPECT_EQ(bar->position()->accessibleName(), "Événement 1 sur 13");
    EXPECT_EQ(bar->scrubber()->filledMarks().count(true), 1);
    bar->speedButton()->click();
    EXPECT_EQ(bar->speedButton()->label(), "2×");
    EXPECT_TRUE(bar->speedButton()->chipStyle().selected);
    EXPECT_EQ(bar->speedButton()->accessibleName(), "Vitesse du replay : 2×");

    // Rows exist only near the viewport, and carry their event's identifier.
    TimelineRow* first = list->rowFor(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "timeline-event-0");
    EXPECT_TRUE(first->state().isCurrent);
    EXPECT_TRUE(first->state().isFirst);
    // The inactive variant 2/3, its badge and tooltip.
    TimelineRow* variant = list->rowFor(2);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->badge(), "2/3");
    EXPECT_EQ(variant->toolTip(), PlainText::toolTip(QStringLiteral("Variante non affichée dans le fil")));
}

TEST_F(TimelinePanelTest, OneEventDisablesPlayStepBackAndTheScrubber) {
    server.state().script(
        "/api/conversations/conv_one/timeline",
        devserver::Fault::json(R"({"events":[{"type":"prompt","at":"2026-01-14T14:00:00Z"}]})"), 5);
    TimelinePanel& shown = openOn(QStringLiteral("conv_one"));
    ReplayBar* bar = shown.replayBar();
    EXPECT_FALSE(bar->playButton()->isEnabled());
    EXPECT_FALSE(bar->stepBackButton()->isEnabled());
    EXPECT_FALSE(bar->scrubber()->isEnabled());
    // With one event and no position yet, a step can still go from nothing to event 0. After that
    // step event 0 is also the last one, and the button goes off.
    EXPECT_TRUE(bar->stepForwardButton()->isEnabled());
    bar->stepForwardButton()->click();
    EXPECT_FALSE(bar->stepForwardButton()->isEnabled());
    EXPECT_TRUE(shown.list()->rowFor(0)->state().isFirst && shown.list()->rowFor(0)->state().isLast);
}

TEST_F(TimelinePanelTest, TheScrubberMarksUpToSixtyEventsAndReadsAsAPercentage) {
    ReplayScrubber scrubber;
    scrubber.resize(200, ReplayScrubber::barHeight);
    scrubber.show();
    // The arguments are the position as a fraction, the number of events and whether the replay
    // has started. Sixty events is the highest count that still draws marks; 61 draws none.
    scrubber.setState(0, 60, false);
    EXPECT_EQ(scrubber.markCentres().size(), 60);
    // On a bar 200 wide the centres run from 2.5 to 197.5, so the first and last marks stay whole
    // inside the edges.
    EXPECT_DOUBLE_EQ(scrubber.markCentres().first().x(), 2.5);
    EXPECT_DOUBLE_EQ(scrubber.markCentres().last().x(), 197.5);
    EXPECT_EQ(scrubber.playedWidth(), 0) << "not started: no played part";
    scrubber.setState(0, 61, true);
    EXPECT_TRUE(scrubber.markCentres().isEmpty());
    EXPECT_EQ(scrubber.playedWidth(), ReplayScrubber::trackHeight) << "started at 0: at least 3 px";

    scrubber.setState(0.5, 5, true);
    EXPECT_EQ(scrubber.valueText(), "50 %");
    // Five events stand at 0, 0.25, 0.5, 0.75 and 1; those up to and including the position 0.5
    // are filled, hence three.
    EXPECT_EQ(scrubber.filledMarks(), QList<bool>({true, true, true, false, false}));
    std::vector<double> seeks;
    QObject::connect(&scrubber, &ReplayScrubber::seekRequested,
                     [&](double fraction) { seeks.push_back(fraction); });
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&scrubber);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Position du replay");
    EXPECT_EQ(accessible->text(QAccessible::Value), "50 %");
    // One accessible step is one event, here 1 / (5 - 1) = 0.25. The scrubber only asks for a seek
    // and does not move itself, so both steps start from 0.5 and give 0.75 and 0.25.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    QTest::mouseClick(&scrubber, Qt::LeftButton, {}, QPoint(50, 7));
    // Three requests for three gestures: the press and release of a single click ask for one seek.
    // The click at x = 50 of 200 gives 0.25.
    ASSERT_EQ(seeks.size(), 3u);
    EXPECT_DOUBLE_EQ(seeks[0], 0.75);
    EXPECT_DOUBLE_EQ(seeks[1], 0.25);
    EXPECT_DOUBLE_EQ(seeks[2], 0.25);
}

TEST_F(TimelinePanelTest, FollowingTheCursorScrollsTheListAndTheTranscript) {
    ChatViewModel& shown = chat(QStringLiteral("conv_tl_5000"));
    Message held;
    held.id = QStringLiteral("conv_tl_5000_m40");
    // The transcript holds this one message only, which makes event 40 reachable and leaves event
    // 4000 without a message to scroll to. It is set before the panel opens.
    shown.setMessages({held});
    openPanel(shown, QSize(320, 600));
    ASSERT_TRUE(waitFor([&] { return model().timeline().has_value(); }));
    TimelineList* list = timeline()->list();
    EXPECT_LT(list->builtRowCount(), 60) << "5,000 events, a few screens of rows";
    // The scrollable height covers all 5,000 events, over 140,000 px, although fewer than 60 rows
    // exist as widgets.
    EXPECT_EQ(list->contentHeight() > 5000 * 28, true);

    DesignTokens::shared().setReduceMotion(true);
    model().jump(40);
    QApplication::processEvents();
    const QRect target = list->eventRect(40);
    // The row's middle is brought to the middle of the viewport. With motion reduced the bar is
    // there at once; an animated scroll could be read halfway.
    EXPECT_EQ(list->verticalScrollBar()->value(), target.center().y() - list->viewport()->height() / 2)
        << "reduced motion: a jump";
    ASSERT_NE(list->rowFor(40), nullptr);
    EXPECT_TRUE(list->rowFor(40)->state().isCurrent);
    EXPECT_TRUE(list->rowFor(40)->state().reachable);
    EXPECT_EQ(list->rowFor(40)->toolTip(), PlainText::toolTip(QStringLiteral("Afficher dans la conversation")));
    EXPECT_EQ(shown.scrollTarget(), "conv_tl_5000_m40");
    // The bound holds after the scroll too, so rows do not pile up as the list moves.
    EXPECT_LT(list->builtRowCount(), 80);

    // An event whose message the transcript lacks moves the list, not the transcript.
    DesignTokens::shared().setReduceMotion(false);
    model().jump(4000);
    // Motion is on again, so the row is built only once the scroll comes near it and the test has
    // to wait.
    EXPECT_TRUE(waitFor([&] { return list->rowFor(4000) != nullptr; }));
    EXPECT_EQ(shown.scrollTarget(), "conv_tl_5000_m40");
}

TEST_F(TimelinePanelTest, RowsAreAccessibleButtonsAndTheLastRowStopsAReplay) {
    // Tall enough for all thirteen rows to be built at once, so rowFor(12) and rowFor(0) are both
    // there without scrolling.
    TimelinePanel& shown = openOn(QStringLiteral("conv_tl_kinds"), QSize(320, 1600));
    TimelineList* list = shown.list();
    model().togglePlay();
    ASSERT_TRUE(model().cursor().isPlaying);
    TimelineRow* last = list->rowFor(12);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->state().isLast);
    QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(model().cursor().index, 12);
    EXPECT_FALSE(model().cursor().isPlaying);

    TimelineRow* branch = list->rowFor(10);
    ASSERT_NE(branch, nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(branch);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    // The click above made row 12 the current one, so this row is not selected and the last one
    // is.
    EXPECT_FALSE(accessible->state().selected);
    // Either form of the hour is accepted, with or without its leading zero.
    EXPECT_TRUE(accessible->text(QAccessible::Name).startsWith("Branche, 00 h 10") ||
                accessible->text(QAccessible::Name).startsWith("Branche, 0 h 10"))
        << accessible->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(accessible->actionInterface()->actionNames().contains("Ouvrir la branche"));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(list->rowFor(0))
                     ->actionInterface()
                     ->actionNames()
                     .contains("Ouvrir la branche"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(last)->state().selected);

    // The branch's button opens its conversation in the window, once the click is over.
    ASSERT_NE(branch->openBranchButton(), nullptr);
    EXPECT_EQ(branch->openBranchButton()->label(), "Ouvrir la branche");
    QTest::mouseClick(branch->openBranchButton(), Qt::LeftButton);
    // Still empty just after the click returns: the opening is queued and happens when the event
    // loop next runs.
    EXPECT_FALSE(window->destination().conversationId());
    QApplication::processEvents();
    EXPECT_EQ(window->destination().conversationId(), "conv_alpha");
}

TEST_F(TimelinePanelTest, HidingTheTabPausesAndComingBackKeepsThePosition) {
    openOn(QStringLiteral("conv_tl_kinds"));
    model().jump(3);
    model().togglePlay();
    ASSERT_TRUE(model().cursor().isPlaying);
    window->setPanelTab(PanelTab::inspector);
    // Checked without processing events, so the pause takes place within the change of tab itself.
    EXPECT_FALSE(model().cursor().isPlaying);
    EXPECT_EQ(model().cursor().index, 3);
    const size_t asked = requestsFor(QStringLiteral("conv_tl_kinds"));
    window->setPanelTab(PanelTab::timeline);
    // The server records a request before the client has handled its answer, so the test also
    // waits for loading to end. Coming back reloads the same conversation, which keeps index 3 but
    // does not resume playing.
    ASSERT_TRUE(waitFor(
        [&] { return requestsFor(QStringLiteral("conv_tl_kinds")) == asked + 1 && !model().isLoading(); }));
    EXPECT_EQ(model().cursor().index, 3);
    EXPECT_FALSE(model().cursor().isPlaying);
    EXPECT_EQ(timeline()->replayBar()->position()->text(), "4 / 13");
}

TEST_F(TimelinePanelTest, ATurnReloadsTheTab) {
    server.chat().setScript("answer");
    ChatViewModel& shown = chat(QStringLiteral("conv_beta"));
    shown.start();
    openPanel(shown);
    ASSERT_TRUE(waitFor([&] { return !shown.isLoading() && !shown.messages().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return model().timeline() && model().timeline()->events.size() == 2; }));
    // Event 1 is the last of the two. As the list grows the cursor must stay on it and not follow
    // the new end.
    model().jump(1);
    shown.setDraft(QStringLiteral("Et pour le dessert ?"));
    shown.send();
    ASSERT_TRUE(waitFor([&] { return shown.phase() == GenerationPhase::Idle && !shown.live(); }));
    // The question and the answer (after a model change when the script answers with another model).
    ASSERT_TRUE(waitFor([&] {
        return model().timeline() && model().timeline()->events.size() > 2 &&
               model().timeline()->events.last().type == "response" && !model().isLoading();
    }));
    EXPECT_EQ(model().cursor().index, 1) << "the position stays";
    const QList<TimelineEvent>& events = model().timeline()->events;
    EXPECT_EQ(events[2].type, "prompt");
    EXPECT_EQ(events[2].preview, "Et pour le dessert ?");
    // A lower bound, so an additional reload during the turn does not fail the test.
    EXPECT_GE(requestsFor(QStringLiteral("conv_beta")), 3u) << "shown, the turn's start and its end";
}

// Runs each gallery test once per colour scheme and writes what it shows to image files.
class TimelinePanelGallery : public TimelinePanelTest, public ::testing::WithParamInterface<ColorScheme> {
protected:
    void SetUp() override {
        TimelinePanelTest::SetUp();
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        // A picture must not catch a scroll in mid-movement.
        DesignTokens::shared().setReduceMotion(true);
    }
    // The scheme and the motion setting are process-wide, so both go back to their defaults for
    // the tests that follow.
    void TearDown() override {
        DesignTokens::shared().setReduceMotion(false);
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        TimelinePanelTest::TearDown();
    }
    // Lets the window settle, checks its layout, then writes one image named after the state and
    // the scheme, such as timeline-panel-kinds-dark.png. Names must differ within a scheme or the
    // later picture overwrites the earlier. A failed ASSERT here leaves this helper only, and the
    // calling test goes on.
    void save(const QString& name) {
        QTest::qWait(300);
        EXPECT_TRUE(soundLayout(*host));
        const QImage image = host->grab().toImage();
        ASSERT_FALSE(image.isNull());
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString scheme =
            GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QString path =
            QStringLiteral(PARLANE_GALLERY_DIR "/timeline-panel-%1-%2.png").arg(name, scheme);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }
};

TEST_P(TimelinePanelGallery, EveryKind) {
    ChatViewModel& shown = chat(QStringLiteral("conv_tl_kinds"));
    Message held;
    held.id = QStringLiteral("kinds_m2");
    shown.setMessages({held});
    openPanel(shown, QSize(340, 1150));
    ASSERT_TRUE(waitFor([&] { return model().timeline().has_value(); }));
    model().jump(1);
    // One step from the starting speed gives 2×, so the picture shows the speed button in its
    // selected look.
    model().cycleSpeed();
    save(QStringLiteral("kinds"));
}

TEST_P(TimelinePanelGallery, PlaceholdersAndANarrowModelChange) {
    openOn(QStringLiteral("conv_tl_empty"));
    save(QStringLiteral("empty"));
    // Replaces the host window of the empty state, which is why that picture is saved first.
    openOn(QStringLiteral("conv_tl_kinds"), QSize(280, 500));
    model().jump(3);
    save(QStringLiteral("narrow"));
}

// Two schemes and three pictures in each, so a full run writes six files.
INSTANTIATE_TEST_SUITE_P(Schemes, TimelinePanelGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
