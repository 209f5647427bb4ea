// The branches tab over a chat against the devserver: its states, the family and version rows as the
// tree gives them, when a new branch may be made, a new branch from the button to the window showing
// it, the rename prompt, a row whose click replaces the panel, and the rows' texts.
#include "PanelsFixture.h"

#include "Fault.h"
#include "chat/ConversationStore.h"
#include "design/ActivityIndicator.h"
#include "design/ChipStyle.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/ToastCenter.h"
#include "panels/BranchNameDialog.h"
#include "panels/BranchesModel.h"
#include "panels/BranchesPanel.h"
#include "panels/BranchesTexts.h"
#include "panels/ConversationReloadKey.h"
#include "panels/FamilyRow.h"
#include "panels/PanelLoadingLine.h"
#include "panels/PanelPlaceholder.h"
#include "panels/PanelReload.h"
#include "panels/PanelSection.h"
#include "panels/PanelStores.h"
#include "panels/VariantGroupList.h"
#include "panels/VariantRow.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace parlane;
using namespace parlane::test;

namespace {

// A one-part text message. The role is the same for all of them: what the tests vary is the id and
// the status, the two things that decide whether a message is settled.
Message message(const QString& id, MessageStatus status = MessageStatus::Kind::Complete) {
    Message value;
    value.id = id;
    value.role = MessageRole::User;
    value.status = status;
    value.parts = {MessagePart(MessagePart::Text{QStringLiteral("Texte")})};
    return value;
}

// Opens the branches tab on a chat and reads it through the panel. Server-side counts tell what
// was answered for, client-side counts what was sent, and each test picks the one that fits its
// timing.
class BranchesPanelTest : public PanelsFixture {
protected:
    // Looked up afresh on each call, and null when the current panel is not the branches tab.
    BranchesPanel* branches() const { return qobject_cast<BranchesPanel*>(panel->currentPanel()); }
    // The model belongs to the open panel's stores, so a panel must have been opened, and still
    // exist, before this is called.
    BranchesModel& model() const { return panel->stores().branches(); }
    // The tab open on `id`'s chat, its detail and tree loaded.
    ChatViewModel& openOn(const QString& id) {
        // The chat is loaded before the panel opens on it, then the tree is awaited. A test can
        // thus read rows and messages without waiting again. The checks are EXPECT because ASSERT
        // needs a function that returns nothing.
        ChatViewModel& shown = chat(id);
        shown.start();
        EXPECT_TRUE(waitFor([&] { return shown.detail().has_value() && !shown.isLoading(); }));
        window->setPanelTab(PanelTab::branches);
        openPanel(shown);
        EXPECT_TRUE(waitFor([&] { return branches()->state() == BranchesPanel::State::tree; }));
        return shown;
    }
    // Requests that reached the devserver. The count can lag behind the call that caused them, so
    // tests compare it after a wait.
    size_t treeRequests(const std::string& id) {
        return server.state().requestsTo("/api/conversations/" + id + "/tree").size();
    }
    // What the client sent to `path`: a click or a change sends at once, or never.
    size_t sent(const std::string& path) const { return recording.sentTo(path).size(); }
};

TEST(BranchesPanelLastSettled, SkipsMessagesNotConfirmedOrStillStreaming) {
    // Reduces the message found to its id, and keeps "none found" as an empty optional, so one
    // comparison covers both outcomes.
    const auto id = [](const std::optional<Message>& found) {
        return found ? std::optional(found->id) : std::nullopt;
    };
    EXPECT_EQ(id(BranchesPanel::lastSettledMessage({})), std::nullopt);
    // The message tmp_1 is complete by default, so only its id can rule it out; m2 has an ordinary
    // id and is ruled out by its status. With neither left, the result is empty.
    EXPECT_EQ(id(BranchesPanel::lastSettledMessage(
                  {message(QStringLiteral("tmp_1")),
                   message(QStringLiteral("m2"), MessageStatus::Kind::Streaming)})),
              std::nullopt);
    // Read from the end: m4 is streaming, tmp_3 is not confirmed, m2 is settled and wins over the
    // older m1.
    EXPECT_EQ(
        id(BranchesPanel::lastSettledMessage(
            {message(QStringLiteral("m1")), message(QStringLiteral("m2")), message(QStringLiteral("tmp_3")),
             message(QStringLiteral("m4"), MessageStatus::Kind::Streaming)})),
        "m2");
    // A stopped or failed answer is settled.
    EXPECT_EQ(
        id(BranchesPanel::lastSettledMessage({message(QStringLiteral("m1"), MessageStatus::Kind::Error)})),
        "m1");
}

// Without a conversation the tab has nothing to load: the placeholder is there as soon as the
// panel opens, so nothing is awaited here.
TEST_F(BranchesPanelTest, ANewChatShowsItsPlaceholderAndAsksNothing) {
    window->setPanelTab(PanelTab::branches);
    openPanel(chat());
    ASSERT_NE(branches(), nullptr);
    EXPECT_EQ(branches()->objectName(), "panel-branches");
    EXPECT_EQ(branches()->state(), BranchesPanel::State::newConversation);
    EXPECT_EQ(branches()->placeholder()->title(), "Nouvelle conversation");
    EXPECT_EQ(branches()->placeholder()->message(), "Les branches et les variantes apparaîtront ici.");
    // No button, since there is no failed request to repeat.
    EXPECT_EQ(branches()->placeholder()->actionButton(), nullptr);
    EXPECT_FALSE(model().isLoading());
    // Still at zero, as after a load without a conversation: no request was ever begun.
    EXPECT_EQ(model().generation(), 0);
    EXPECT_TRUE(ContextPanel::availableTabs().contains(PanelTab::branches));
}

TEST_F(BranchesPanelTest, AFirstFailureOffersToTryAgainAndALaterOneIsNotShown) {
    ChatViewModel& shown = chat(QStringLiteral("conv_alpha"));
    // The failure is held for 200 ms, which leaves time to look at the waiting state right after
    // the panel opens.
    server.state().script("/api/conversations/conv_alpha/tree",
                          devserver::Fault::serverError(500, "req_tree").after(200));
    window->setPanelTab(PanelTab::branches);
    openPanel(shown);
    // Waiting: nothing but the loading line.
    EXPECT_EQ(branches()->state(), BranchesPanel::State::waiting);
    EXPECT_TRUE(branches()->loadingLine()->active());
    ASSERT_TRUE(waitFor([&] { return branches()->state() == BranchesPanel::State::unavailable; }));
    // Fetched only once the state is "unavailable", since the waiting state is drawn by the
    // loading line instead.
    PanelPlaceholder* unavailable = branches()->placeholder();
    EXPECT_EQ(unavailable->title(), "Branches indisponibles");
    ASSERT_NE(unavailable->actionButton(), nullptr);
    EXPECT_EQ(unavailable->actionButton()->label(), "Réessayer");
    EXPECT_FALSE(branches()->loadingLine()->active());

    // The scripted failure served one request, so the request made by this click gets the real
    // tree.
    unavailable->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return branches()->state() == BranchesPanel::State::tree; }));

    // A reload that fails leaves the tree on screen.
    server.state().script("/api/conversations/conv_alpha/tree",
                          devserver::Fault::serverError(500, "req_tree"));
    // Asks again through the tab, this time with a tree already held. The model keeps that tree
    // when a reload fails, so the error it records does not bring the placeholder back.
    branches()->retry();
    ASSERT_TRUE(waitFor([&] { return model().error().has_value(); }));
    EXPECT_EQ(branches()->state(), BranchesPanel::State::tree);
    EXPECT_FALSE(branches()->loadingLine()->active());
}

// The family of a lone conversation is the conversation itself: one row, marked as current, under
// a title without a number. The note replaces the missing branches, and a new branch can still be
// made from here.
TEST_F(BranchesPanelTest, AConversationWithoutBranchesSaysSoAndCountsNoFamily) {
    openOn(QStringLiteral("conv_beta"));
    EXPECT_EQ(branches()->familySection()->title(), "Famille");
    ASSERT_EQ(branches()->familyRows().size(), 1);
    EXPECT_TRUE(branches()->familyRows().first()->isCurrent());
    ASSERT_NE(branches()->noBranchNote(), nullptr);
    EXPECT_EQ(branches()->noBranchNote()->text(), "Cette conversation n'a pas encore de branche.");
    // No section at all when no turn has several versions, rather than an empty one.
    EXPECT_EQ(branches()->variantsSection(), nullptr);
    EXPECT_EQ(branches()->newBranchButton()->objectName(), "branch-new");
    EXPECT_TRUE(branches()->newBranchButton()->isEnabled());
}

TEST_F(BranchesPanelTest, TheFamilyIsIndentedByDepthUpToSixAndMarksTheCurrentOne) {
    openOn(QStringLiteral("conv_fam0"));
    BranchesPanel& shown = *branches();
    EXPECT_EQ(shown.familySection()->title(), "Famille (10)");
    EXPECT_EQ(shown.noBranchNote(), nullptr);
    ASSERT_EQ(shown.familyRows().size(), 10);
    // Each level adds 14 pixels and the sixth is the last to do so: conv_fam1 is at 14, conv_fam6
    // at 6 × 14 = 84, and conv_fam9 stays at 84 instead of 126. The origin has its own symbol, and
    // every branch shares another.
    const struct {
        const char* id;
        int indent;
        const char* symbol;
        bool current;
    } rows[] = {
        {"conv_fam0", 0, "bubble.left", true},
        {"conv_fam1", 14, "arrow.turn.down.right", false},
        {"conv_fam6", 84, "arrow.turn.down.right", false},
        {"conv_fam9", 84, "arrow.turn.down.right", false},
    };
    for (const auto& each : rows) {
        FamilyRow* row = shown.familyRow(QString::fromUtf8(each.id));
        ASSERT_NE(row, nullptr) << each.id;
        EXPECT_EQ(row->objectName(), QStringLiteral("branch-") + each.id);
        EXPECT_EQ(row->mainButton()->indent(), each.indent) << each.id;
        EXPECT_EQ(row->mainButton()->symbol(), each.symbol) << each.id;
        EXPECT_EQ(row->isCurrent(), each.current) << each.id;
        // Only the current conversation's pencil is at full strength at rest; the others are
        // dimmed, not hidden.
        EXPECT_EQ(row->pencilOpacity(), each.current ? 1.0 : FamilyRow::dimmedPencil) << each.id;
    }
    // Rows of depths 6 and 9 put their text at the same place.
    EXPECT_EQ(shown.familyRow(QStringLiteral("conv_fam6"))->mainButton()->chip()->x(),
              shown.familyRow(QStringLiteral("conv_fam9"))->mainButton()->chip()->x());

    // The named branch is called by its name; opening it still names its title.
    FamilyRow* named = shown.familyRow(QStringLiteral("conv_fam3"));
    // The spoken name takes the branch's label, while the tooltip also gives its depth in the
    // family.
    EXPECT_EQ(named->mainButton()->accessibleName(), "Branche Branche maternelle, 2 messages");
    EXPECT_EQ(named->mainButton()->toolTip().contains(QStringLiteral("génération 3")), true);
    EXPECT_EQ(named->renameButton()->label(), "Nommer la branche «\u00A0Branche maternelle\u00A0»");
    FamilyRow* root = shown.familyRow(QStringLiteral("conv_fam0"));
    // The origin has no label, so its title is spoken, followed by the count and by the mark of
    // the conversation shown.
    EXPECT_EQ(root->mainButton()->accessibleName(), "Conversation d'origine Arbre généalogique des Gagnon, "
                                                    "12 messages, actuelle");
    EXPECT_EQ(root->mainButton()->toolTip(), PlainText::toolTip(QStringLiteral("Conversation affichée")));

    // The current one's "Ouvrir" is disabled; "Nommer la branche…" opens the prompt with its name.
    std::unique_ptr<QMenu> menu(root->makeMenu());
    // The menu is built without being shown, and the caller owns it. Its actions can be read and
    // triggered directly, with no blocking popup: "Ouvrir" is first, the rename second.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Ouvrir");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    std::unique_ptr<QMenu> namedMenu(named->makeMenu());
    EXPECT_TRUE(namedMenu->actions()[0]->isEnabled());
    // The prompt opens without blocking: trigger() returns while it is up, so the test can read
    // its fields straight away.
    namedMenu->actions()[1]->trigger();
    ASSERT_NE(shown.renameDialog(), nullptr);
    EXPECT_EQ(shown.renameDialog()->windowTitle(), "Nom de la branche");
    EXPECT_EQ(shown.renameDialog()->field()->text(), "Branche maternelle");
    EXPECT_EQ(shown.renameDialog()->field()->placeholderText(), "Nom (vide pour l'effacer)");
    EXPECT_TRUE(shown.renameDialog()->messageLabel()->text().contains(QStringLiteral("génération 3")));
    EXPECT_EQ(shown.renameDialog()->windowModality(), Qt::WindowModal);
}

// Follows a rename from the prompt to the reloaded tree, then a refused one. The busy mark appears
// inside the click that confirms, before any answer, and goes away on both roads.
TEST_F(BranchesPanelTest, RenamingShowsTheRowBusyThenItsNewName) {
    openOn(QStringLiteral("conv_fam0"));
    // Takes the node from the row, as the pencil and the menu would have it. This branch has no
    // name yet, so the field starts empty.
    branches()->askRename(branches()->familyRow(QStringLiteral("conv_fam2"))->node());
    // A guarded pointer, because the prompt may be deleted once it is confirmed.
    QPointer<BranchNameDialog> prompt = branches()->renameDialog();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->field()->text(), QString());
    prompt->field()->setText(QStringLiteral("  Côté paternel "));
    prompt->confirmButton()->click();
    // Closed counts either way: already deleted, or merely hidden until its deletion.
    EXPECT_FALSE(prompt && prompt->isVisible());
    FamilyRow* busy = branches()->familyRow(QStringLiteral("conv_fam2"));
    EXPECT_TRUE(busy->isBusy());
    ASSERT_NE(busy->spinner(), nullptr);
    // The spinner takes the pencil's place, so a second rename cannot be started from the row
    // while the first is under way.
    EXPECT_FALSE(busy->renameButton()->isVisibleTo(busy));
    // The row is looked up on every pass, since a reloaded tree may replace the rows. Both
    // conditions matter: busy must be over and the new name must have come from the tree.
    ASSERT_TRUE(waitFor([&] {
        FamilyRow* row = branches()->familyRow(QStringLiteral("conv_fam2"));
        return !model().busyId() && row->node().branchLabel == QStringLiteral("Côté paternel");
    }));
    // The spaces typed around the name were trimmed before it was sent.
    EXPECT_EQ(text(lastBody("/api/conversations/conv_fam2"), QStringLiteral("branchLabel")), "Côté paternel");

    // A refusal is an error toast; the row is no longer busy.
    branches()->askRename(branches()->familyRow(QStringLiteral("conv_fam2"))->node());
    // Seventy characters, ten more than the devserver takes. The prompt lets them through, so the
    // refusal comes from the server.
    branches()->renameDialog()->field()->setText(QString(70, u'x'));
    branches()->renameDialog()->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return environment->toasts().current().has_value(); }));
    EXPECT_TRUE(environment->toasts().current()->isError);
    // Awaited apart from the toast, so the test does not depend on which of the two comes first.
    EXPECT_TRUE(waitFor([&] { return !model().busyId(); }));
}

// Reads the two groups of the sample conversation, one of question versions and one of answers,
// then checks which rows take a click at rest and during a turn.
TEST_F(BranchesPanelTest, VersionRowsShowTheirGroupsStatusesAndWhoIsShown) {
    ChatViewModel& shown = openOn(QStringLiteral("conv_fam0"));
    BranchesPanel& tab = *branches();
    ASSERT_NE(tab.variantsSection(), nullptr);
    EXPECT_EQ(tab.variantsSection()->title(), "Variantes des tours (2)");
    const QList<ElidedLabel*>& headings = tab.variants()->headings();
    ASSERT_EQ(headings.size(), 2);
    EXPECT_EQ(headings[0]->text(), "Versions de la question");
    EXPECT_EQ(headings[1]->text(),
              "Réponses à « Par où commencer l'arbre généalogique des Gagnon, arrivés de "
              "Normandie… »");
    // Two versions of the question and seven answers.
    ASSERT_EQ(tab.variants()->rows().size(), 9);

    VariantRow* question = tab.variants()->row(QStringLiteral("conv_fam0_q2"));
    // A question is numbered as a version and has no model, hence no chip; the answers below all
    // have one.
    EXPECT_EQ(question->versionText(), "Version 2");
    EXPECT_EQ(question->positionText(), "2/2");
    EXPECT_EQ(question->chip(), nullptr);
    EXPECT_EQ(question->statusLine().startsWith(QStringLiteral("affichée · ")), true);

    // One answer per status. An empty start asks nothing of the line: conv_fam0_a1 is neither
    // shown nor in an unusual state. The answers conv_fam0_a2 (failed) and conv_fam0_a6 (a status
    // the texts do not know, printed as it is) have no preview row.
    const struct {
        const char* id;
        const char* status; // the status line's start
        bool preview;
    } answers[] = {
        {"conv_fam0_a1", "", true},
        {"conv_fam0_a2", "erreur · ", false},
        {"conv_fam0_a3", "interrompue · ", true},
        {"conv_fam0_a4", "incomplète · ", true},
        {"conv_fam0_a5", "en cours · ", true},
        {"conv_fam0_a6", "weird · ", false},
        {"conv_fam0_a7", "affichée · ", true},
    };
    for (const auto& each : answers) {
        VariantRow* row = tab.variants()->row(QString::fromUtf8(each.id));
        ASSERT_NE(row, nullptr) << each.id;
        EXPECT_NE(row->chip(), nullptr) << each.id;
        EXPECT_TRUE(row->statusLine().startsWith(QString::fromUtf8(each.status))) << each.id;
        EXPECT_EQ(row->preview() != nullptr, each.preview) << each.id;
    }
    VariantRow* active = tab.variants()->row(QStringLiteral("conv_fam0_a7"));
    EXPECT_EQ(active->accessibleName().startsWith(QStringLiteral("Variante 7 sur 7, Claude Sonnet 4")), true)
        << active->accessibleName().toStdString();
    EXPECT_TRUE(active->accessibleName().endsWith(QStringLiteral(", affichée")));
    EXPECT_EQ(active->toolTip(), PlainText::toolTip(QStringLiteral("Variante affichée dans le fil")));

    // The version shown takes no click but keeps its tooltip; during a turn the others are disabled.
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_EQ(sent("/api/conversations/conv_fam0/branch"), 0u);
    // A phase change reaches the rows and the button at once, so the checks need no wait. Going
    // back to idle must undo it in the same way.
    shown.setPhase(GenerationPhase::Streaming);
    EXPECT_TRUE(active->isEnabled());
    EXPECT_FALSE(tab.variants()->row(QStringLiteral("conv_fam0_a1"))->isEnabled());
    EXPECT_FALSE(tab.newBranchButton()->isEnabled());
    shown.setPhase(GenerationPhase::Idle);
    EXPECT_TRUE(tab.variants()->row(QStringLiteral("conv_fam0_a1"))->isEnabled());
}

// Sixty turns of three versions, previews of one, two and more lines, a spinner that narrows one row:
// only the groups near the viewport have rows, placed where the list measured them without rows.
TEST_F(BranchesPanelTest, AManyGroupsListMakesOnlyTheRowsNearItsViewportWhereItMeasuredThem) {
    // Sixty groups of three make 180 possible rows, the number the count of real rows is held
    // against below. Ids read a<turn>_<version>, and the third version of each group is the one
    // shown.
    QList<ConversationTree::VariantGroup> groups;
    for (int turn = 0; turn < 60; ++turn) {
        ConversationTree::VariantGroup group;
        group.parentId = QStringLiteral("q%1").arg(turn);
        group.role = QStringLiteral("assistant");
        for (int version = 0; version < 3; ++version) {
            ConversationTree::VariantGroup::Option option;
            option.id = QStringLiteral("a%1_%2").arg(turn).arg(version);
            option.active = version == 2;
            option.model = version == 0 ? QStringLiteral("gpt-4o") : QStringLiteral("claude-sonnet-4");
            // The filler is 40 characters longer for each step of turn % 3, plus 7 per version:
            // none for a0_0, 40 + 7 = 47 for a1_1, 80 + 14 = 94 for a2_2. Rows of one group thus
            // differ in height, and so do neighbouring groups.
            option.preview = QStringLiteral("Réponse ") + QString(turn % 3 * 40 + version * 7, u'x') +
                             QStringLiteral(" fin");
            group.options.append(option);
        }
        groups.append(group);
    }
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the list in setWidget(), so the list is not deleted here.
    auto* list = new VariantGroupList(groups, nullptr, environment->catalog());
    area.setWidget(list);
    // Set before the area is shown, so the first layout already knows which part of the list is
    // visible.
    list->followViewport(&area);
    area.resize(300, 400);
    area.show();
    QApplication::processEvents();

    // Compares two measures that must agree: the height the list reserved without making rows, and
    // the height each real row asks for at the same width. If they parted, rows would overlap or
    // leave gaps, and scrolling would jump.
    const auto checkPlaces = [&] {
        const int width = list->width();
        EXPECT_EQ(list->height(), list->heightForWidth(width));
        for (VariantRow* row : list->rows()) {
            EXPECT_EQ(row->height(), row->heightForWidth(width)) << row->option().id.toStdString();
            EXPECT_EQ(row->width(), width);
        }
    };
    // At least one row, and fewer than the 60 × 3 = 180 that a list making everything would hold.
    const qsizetype atTop = list->rows().size();
    EXPECT_GT(atTop, 0);
    EXPECT_LT(atTop, 180);
    EXPECT_NE(list->row(QStringLiteral("a0_0")), nullptr);
    EXPECT_EQ(list->row(QStringLiteral("a59_2")), nullptr);
    // Groups are made whole: one heading for every three rows, never part of a group.
    EXPECT_EQ(list->headings().size() * 3, atTop);
    checkPlaces();

    // The group holding the focus stays while the others go; once the focus leaves, it goes too.
    list->row(QStringLiteral("a0_1"))->setFocus();
    // Ten short of the end rather than at the end, so that the later move to the maximum is a real
    // change of value; setting a scroll bar to the value it already has signals nothing.
    QScrollBar* bar = area.verticalScrollBar();
    bar->setValue(bar->maximum() - 10);
    QApplication::processEvents();
    // Outside a running event loop, processEvents() leaves pending deleteLater() calls alone. They
    // are flushed by hand, so widgets given up that way are gone before the list is questioned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(list->row(QStringLiteral("a0_1")), nullptr);
    // The next group is just as far from the viewport but has no focus. Its absence shows that a0
    // was kept for the focus and not for its place.
    EXPECT_EQ(list->row(QStringLiteral("a1_0")), nullptr);
    // Losing the focus first and scrolling after gives the list a fresh occasion to drop the
    // group.
    list->row(QStringLiteral("a0_1"))->clearFocus();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(list->row(QStringLiteral("a59_2")), nullptr);
    EXPECT_EQ(list->row(QStringLiteral("a0_0")), nullptr);
    EXPECT_EQ(list->row(QStringLiteral("a0_1")), nullptr);
    // The last heading made belongs to the last group, index 59, and reads as the list's own title
    // for it.
    EXPECT_EQ(list->headings().last()->text(), list->title(59));
    checkPlaces();

    // A spinner takes room from the text: the busy row is measured again, also by the list.
    VariantRow* last = list->row(QStringLiteral("a59_0"));
    // The id names the one busy row. The states are applied to the rows that exist, so the pointer
    // taken before the call is still the row being checked.
    list->setStates(QStringLiteral("a59_0"), true);
    QApplication::processEvents();
    EXPECT_TRUE(last->isBusy());
    EXPECT_FALSE(list->row(QStringLiteral("a59_1"))->isEnabled());
    EXPECT_TRUE(list->row(QStringLiteral("a59_2"))->isEnabled()); // the version shown
    checkPlaces();
    // A group made after the states keeps them.
    bar->setValue(0);
    // The rows of a0 were dropped above, so the ones found here are new. They can only know that
    // something is busy from what the list remembers.
    QApplication::processEvents();
    ASSERT_NE(list->row(QStringLiteral("a0_1")), nullptr);
    EXPECT_FALSE(list->row(QStringLiteral("a0_1"))->isEnabled());
}

// Follows a click on a version: the row is busy and the others are blocked before the click
// returns, then the chat shows the version, and last the tree marks it as the active one.
TEST_F(BranchesPanelTest, AClickedVersionShowsBusyThenTheThreadFollows) {
    ChatViewModel& shown = openOn(QStringLiteral("conv_fam0"));
    // Good for the checks right after the click only; once the tree has been reloaded the row is
    // looked up again.
    VariantRow* row = branches()->variants()->row(QStringLiteral("conv_fam0_a3"));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(model().busyId(), "conv_fam0_a3");
    EXPECT_TRUE(row->isBusy());
    EXPECT_NE(row->spinner(), nullptr);
    EXPECT_FALSE(branches()->variants()->row(QStringLiteral("conv_fam0_a1"))->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !model().busyId() && shown.messages().last().id == "conv_fam0_a3"; }));
    // The thread and the rows are refreshed by different answers, so they are awaited apart. The
    // row may be missing for a moment while the list is rebuilt, hence the null test.
    ASSERT_TRUE(waitFor([&] {
        VariantRow* now = branches()->variants()->row(QStringLiteral("conv_fam0_a3"));
        return now != nullptr && now->option().active;
    }));
}

// Takes away one condition at a time and gives it back before the next, so each disabled state has
// a single cause. The same button is kept throughout, as it is updated in place.
TEST_F(BranchesPanelTest, ANewBranchWaitsForASettledMessageAnIdleChatAndNothingBusy) {
    ChatViewModel& shown = openOn(QStringLiteral("conv_fam0"));
    ChipButton* button = branches()->newBranchButton();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->label(), "Nouvelle branche ici…");
    EXPECT_EQ(button->toolTip(), "Copier le fil jusqu'au dernier message dans une nouvelle conversation");

    // Kept to be put back: the button must come alive again with the original messages alone.
    const QList<Message> settled = shown.messages();
    // The same pair as in the last-settled test: one not confirmed, one still streaming, so there
    // is no message to copy up to.
    shown.setMessages(
        {message(QStringLiteral("tmp_1")), message(QStringLiteral("m2"), MessageStatus::Kind::Streaming)});
    EXPECT_FALSE(button->isEnabled());
    // "Créer" in a prompt opened before does nothing either.
    branches()->newBranch(QString());
    // The call checks the conditions again by itself. Had it gone ahead, the model would be busy
    // by the time it returned.
    EXPECT_FALSE(model().busyId());
    shown.setMessages(settled);
    EXPECT_TRUE(button->isEnabled());
    // The id of a version, not of a conversation: whatever the model is busy with holds a new
    // branch back.
    model().setBusyId(QStringLiteral("conv_fam0_a1"));
    EXPECT_FALSE(button->isEnabled());
    model().setBusyId(std::nullopt);
    shown.setPhase(GenerationPhase::Sending);
    EXPECT_FALSE(button->isEnabled());
    shown.setPhase(GenerationPhase::Idle);
    EXPECT_TRUE(button->isEnabled());
    // Covers the whole test, the direct call included: nothing was sent to the branch address.
    EXPECT_EQ(sent("/api/conversations/conv_fam0/branch"), 0u);
}

// Checks an order: the conversation list must hold the new branch before the window moves to it,
// otherwise the window would show a conversation the list cannot find. The toast is looked for
// only after that.
TEST_F(BranchesPanelTest, ANewBranchIsListedBeforeTheWindowShowsItThenToasted) {
    openOn(QStringLiteral("conv_fam0"));
    ConversationStore& conversations = environment->conversations();
    // Empty until the window moves, then true or false as the list stood at that very moment.
    // Asking the list after the wait would not show the order.
    std::optional<bool> listedWhenShown;
    QObject::connect(window.get(), &WindowModel::destinationChanged, &context, [&] {
        const std::optional<QString> id = window->destination().conversationId();
        listedWhenShown = id && conversations.findConversation(*id).has_value();
    });
    branches()->newBranchButton()->click();
    QPointer<BranchNameDialog> prompt = branches()->newBranchDialog();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), "Nouvelle branche");
    EXPECT_EQ(prompt->messageLabel()->text(),
              "Le fil est copié jusqu'au dernier message dans une nouvelle conversation.");
    EXPECT_EQ(prompt->field()->placeholderText(), "Nom de la branche (facultatif)");
    prompt->field()->setText(QStringLiteral("  Côté acadien  "));
    prompt->confirmButton()->click();
    // The busy id is the conversation being copied, since the new one has no id yet, and so its
    // row is the one that spins.
    EXPECT_EQ(model().busyId(), "conv_fam0");
    EXPECT_TRUE(branches()->familyRow(QStringLiteral("conv_fam0"))->isBusy());

    ASSERT_TRUE(waitFor([&] { return listedWhenShown.has_value(); }));
    EXPECT_TRUE(*listedWhenShown);
    const std::optional<QString> branch = window->destination().conversationId();
    ASSERT_TRUE(branch);
    // The window has moved to the copy and not to the conversation it came from.
    EXPECT_NE(branch, "conv_fam0");
    EXPECT_FALSE(model().busyId());
    ASSERT_TRUE(waitFor([&] { return environment->toasts().current().has_value(); }));
    EXPECT_EQ(environment->toasts().current()->text, "Branche créée");
    EXPECT_FALSE(environment->toasts().current()->isError);
    const JSONValue body = lastBody("/api/conversations/conv_fam0/branch");
    // The copy goes up to the last settled message of the loaded thread, which lies beyond
    // conv_fam0_a7, the version shown for the first question.
    EXPECT_EQ(text(body, QStringLiteral("messageId")), "conv_fam0_a8");
    EXPECT_EQ(text(body, QStringLiteral("label")), "Côté acadien");
    // The list's copy holds the trimmed name too, so the sidebar and the tree can agree on it.
    EXPECT_EQ(conversations.findConversation(*branch)->branchLabel, "Côté acadien");
}

// Destroys the panel as soon as the window moves, the way the real screen may. If the row moved
// the window from inside its own click, the button would be deleted while still handling the mouse
// event.
TEST_F(BranchesPanelTest, ARowWhoseClickReplacesThePanelIsGoneOnlyAfterItsClick) {
    openOn(QStringLiteral("conv_fam0"));
    // The chat screen replaces its panel when the window moves: done here by hand.
    QObject::connect(window.get(), &WindowModel::destinationChanged, &context, [&] {
        // Frees the host and everything in it; panel pointed into it, so it is cleared too, and
        // the panel helpers must not be called after this.
        host.reset();
        panel = nullptr;
    });
    // Guarded pointers turn null when their row is deleted, which is how the test sees whether the
    // panel is still there.
    QPointer<FamilyRow> current = branches()->familyRow(QStringLiteral("conv_fam0"));
    QTest::mouseClick(current->mainButton(), Qt::LeftButton);
    runQueued();          // a move would be on its way
    EXPECT_TRUE(current); // the conversation shown: nothing to open

    QPointer<FamilyRow> row = branches()->familyRow(QStringLiteral("conv_fam5"));
    // mouseClick() returns once the click has been handled, so the next check falls between the
    // click and the queued move.
    QTest::mouseClick(row->mainButton(), Qt::LeftButton);
    EXPECT_TRUE(row); // still there while its click is handled
    ASSERT_TRUE(waitFor([&] { return !row; }));
    EXPECT_EQ(window->destination().conversationId(), "conv_fam5");
}

// The tab reloads when its key changes. A draft changes the chat without changing the key, while
// the start and the end of a turn each change it.
TEST_F(BranchesPanelTest, TheTabReloadsWhenATurnStartsAndEndsButNotForTheDraft) {
    ChatViewModel& shown = openOn(QStringLiteral("conv_fam0"));
    // Two counts for two needs: what the client sent shows at once that the draft asked for
    // nothing, and what the server received is awaited for the two reloads of the turn.
    const size_t asked = treeRequests("conv_fam0");
    const size_t sentBefore = sent("/api/conversations/conv_fam0/tree");
    shown.setDraft(QStringLiteral("Et les Tremblay ?"));
    EXPECT_EQ(sent("/api/conversations/conv_fam0/tree"), sentBefore);
    // The key is worked out again with the draft in place and still equals the one the tab holds.
    EXPECT_EQ(branches()->reload().key(), conversationReloadKey(shown));
    shown.setPhase(GenerationPhase::Sending);
    shown.setPhase(GenerationPhase::Idle);
    // One reload for the start and one for the end; more are allowed, since only a missing one
    // would leave the tree stale.
    EXPECT_TRUE(waitFor([&] { return treeRequests("conv_fam0") >= asked + 2; }));
}

TEST(BranchesTextsTest, StatusWordsOfAVersion) {
    // A status other than "complete" is worded before the active mark is considered: a failed
    // version reads "erreur" even when shown. Only a complete version, or one without a status,
    // says "affichée" when active and nothing otherwise. Unknown statuses are passed on as they
    // are.
    const struct {
        std::optional<const char*> status;
        bool active;
        std::optional<QString> word;
    } cases[] = {
        {std::nullopt, true, QStringLiteral("affichée")},
        {"complete", true, QStringLiteral("affichée")},
        {std::nullopt, false, std::nullopt},
        {"complete", false, std::nullopt},
        {"error", true, QStringLiteral("erreur")},
        {"error", false, QStringLiteral("erreur")},
        {"cancelled", false, QStringLiteral("interrompue")},
        {"incomplete", true, QStringLiteral("incomplète")},
        {"streaming", false, QStringLiteral("en cours")},
        {"Complete", true, QStringLiteral("Complete")}, // compared exactly
        {"weird", false, QStringLiteral("weird")},
    };
    for (const auto& each : cases) {
        ConversationTree::VariantGroup::Option option;
        option.active = each.active;
        if (each.status) {
            option.status = QString::fromUtf8(*each.status);
        }
        EXPECT_EQ(BranchesTexts::variantStatusLabel(option), each.word)
            << each.status.value_or("(none)") << " " << each.active;
        // An inactive completed version without a date has an empty status line.
        if (!each.word) {
            EXPECT_EQ(BranchesTexts::variantStatusLine(option), QString());
        }
    }
    // The time zone is passed in, so the text does not depend on the machine: 10:13 UTC reads "10
    // h 13". Word and date are joined by a middle dot.
    ConversationTree::VariantGroup::Option dated;
    dated.status = QStringLiteral("error");
    dated.createdAt = QDateTime(QDate(2024, 6, 10), QTime(10, 13), QTimeZone::utc());
    EXPECT_EQ(BranchesTexts::variantStatusLine(dated, QTimeZone::utc()), "erreur · 10 juin, 10 h 13");
}

TEST(BranchesTextsTest, FamilyTextsAndSectionTitles) {
    // A family of one is the conversation alone, so the number appears from two on. Large numbers
    // are printed without a separator, as with 1200.
    EXPECT_EQ(BranchesTexts::familyTitle(1), "Famille");
    EXPECT_EQ(BranchesTexts::familyTitle(3), "Famille (3)");
    EXPECT_EQ(BranchesTexts::variantsTitle(1200), "Variantes des tours (1200)");
    ConversationTree::Node node;
    node.id = QStringLiteral("c2");
    node.title = QStringLiteral("Voyage");
    node.messageCount = 1;
    // No last activity yet, so the detail is the count alone, in the singular for one message.
    EXPECT_EQ(BranchesTexts::familyDetail(node, QDateTime::currentDateTimeUtc()), "1 message");
    // Three hours before now; the reading below is taken at the same instant or just after, so the
    // age cannot fall short of three hours.
    node.lastAt = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    EXPECT_EQ(BranchesTexts::familyDetail(node, QDateTime::currentDateTimeUtc()), "1 message · 3 h");
    // With a parent the node is a branch. Its label is used to speak of it, while the tooltip for
    // opening it keeps the title.
    node.parentId = QStringLiteral("c1");
    node.branchLabel = QStringLiteral("Sans voiture");
    EXPECT_EQ(BranchesTexts::openTooltip(node, false), "Ouvrir «\u00A0Voyage\u00A0»");
    EXPECT_EQ(BranchesTexts::familyAccessibleLabel(node, false), "Branche Sans voiture, 1 message");
    ConversationTree::VariantGroup::Option option;
    // Without a model the name is left out, together with its comma; the position counts from one.
    EXPECT_EQ(BranchesTexts::variantAccessibleLabel(option, 2, 3, std::nullopt), "Variante 2 sur 3");
    option.active = true;
    EXPECT_EQ(BranchesTexts::variantAccessibleLabel(option, 1, 3, QStringLiteral("GPT-4o, OpenAI")),
              "Variante 1 sur 3, GPT-4o, OpenAI, affichée");
}

} // namespace
