// The branches tab in a real main window against the devserver: a version picked in the tab shows in
// the transcript, and a new branch made from the tab opens in the window on a new chat screen.
#include "WindowsFixture.h"

#include "chat/ChatScreen.h"
#include "chat/TranscriptView.h"
#include "design/ChipStyle.h"
#include "panels/BranchNameDialog.h"
#include "panels/BranchesPanel.h"
#include "panels/VariantGroupList.h"
#include "panels/VariantRow.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>

namespace parlane::test {
namespace {

// Drives one window through a chain in which each step needs the state left by the one before:
// load a conversation, pick another version of an answer, then branch from the result. Clicks go
// in through the tab's widgets, and results are read back from the transcript, the chat's view
// model and the window's destination. Server-backed changes arrive asynchronously, so they are
// polled with `qWaitFor` before the next step relies on them.
class BranchesWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        // Both hooks are set before the test body calls `openWindow`, so the window opens with the
        // real sidebar and chat screen available.
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
    }
    // Null when the window's detail widget is not a chat screen, so callers assert on the result
    // before using it.
    static ChatScreen* screenOf(MainWindow& window) { return qobject_cast<ChatScreen*>(window.detail()); }
    static bool hasItem(const TranscriptView& transcript, const QString& id) {
        for (const TranscriptItem& item : transcript.items()) {
            if (item.id == id) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(BranchesWindowTest, AVersionPickedInTheTabShowsInTheTranscriptAndANewBranchOpens) {
    MainWindow* window = openWindow();
    window->resize(MainWindow::mainDefaultSize);
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
    window->model().setDestination(Destination::chat(QStringLiteral("conv_fam0")));
    window->model().openPanel(PanelTab::branches, environment->preferences());
    // Read without waiting: `setDestination` has to have mounted the chat screen by the time it
    // returns.
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    ChatViewModel& chat = *screen->chat();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return chat.messages().size() == 4 && !chat.isLoading(); }, patience(20'000)));
    ASSERT_TRUE(hasItem(*screen->transcript(), QStringLiteral("conv_fam0_a7")));

    BranchesPanel* tab = screen->findChild<BranchesPanel*>();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->variants() != nullptr; }, patience(20'000)));
    VariantRow* row = tab->variants()->row(QStringLiteral("conv_fam0_a4"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return hasItem(*screen->transcript(), QStringLiteral("conv_fam0_a4")); }, patience(20'000)));
    // Versions replace one another: a7 was shown before the click, and once a4 appears a7 must be
    // gone.
    EXPECT_FALSE(hasItem(*screen->transcript(), QStringLiteral("conv_fam0_a7")));
    // The list and the row are looked up again on each poll, because either may be null meanwhile.
    // The wait also covers the button, since `click()` on a disabled button does nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            VariantRow* shown =
                tab->variants() ? tab->variants()->row(QStringLiteral("conv_fam0_a4")) : nullptr;
            return shown != nullptr && shown->option().active && tab->newBranchButton()->isEnabled();
        },
        patience(20'000)));

    // A new branch from the thread as it now stands opens on a new screen.
    tab->newBranchButton()->click();
    ASSERT_NE(tab->newBranchDialog(), nullptr);
    tab->newBranchDialog()->field()->setText(QStringLiteral("Version incomplète"));
    tab->newBranchDialog()->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->model().destination().conversationId() != QStringLiteral("conv_fam0"); },
        patience(20'000)));
    ChatScreen* branched = screenOf(*window);
    ASSERT_NE(branched, nullptr);
    EXPECT_NE(branched, screen);
    // `chat` still refers to the first screen's view model, so the branch is read through the new
    // screen.
    ChatViewModel& branch = *branched->chat();
    EXPECT_EQ(branch.conversationId(), window->model().destination().conversationId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return branch.messages().size() == 2 && !branch.isLoading(); },
                                patience(20'000)));
    // The branch has two messages ending in a4, while the conversation first loaded with four and
    // showed a7. It therefore follows the version picked.
    EXPECT_EQ(branch.messages().last().id, "conv_fam0_a4");
    EXPECT_EQ(environment->toasts().current()->text, QStringLiteral("Branche créée"));
}

} // namespace
} // namespace parlane::test
