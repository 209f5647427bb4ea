// The quick-chat panel against the devserver: opened and hidden by the delegate (the menu, the tray,
// "--quick-chat" from another client and the global key all come through it), keeping its chat and
// draft; a question asked in it opens in the application; a new question leaves a streaming answer
// running; signed out it asks for a sign-in; and the global key is held exactly while its preference
// is on.
#include "WindowsFixture.h"

#include "chat/ComposerTextView.h"
#include "chat/ComposerView.h"
#include "chat/TranscriptView.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "rendering/TranscriptFontSizeKey.h"
#include "shell/AppDelegate.h"
#include "shell/GlobalHotKey.h"
#include "shell/HotKeyConnection.h"
#include "shell/Preferences.h"
#include "shell/QuickChatPanel.h"
#include "shell/QuickChatView.h"
#include "shell/SingleInstance.h"
#include "shell/WindowModel.h"

#include "areas/ChatArea.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

namespace parlane::test {
namespace {

using namespace std::chrono_literals;

// Records what is grabbed; refuses when told to, and presses on demand.
class FakeHotKeyConnection final : public HotKeyConnection {
public:
    bool grab(QKeyCombination key) override {
        grabs.append(key);
        if (refuse) {
            return false;
        }
        held.append(key);
        return true;
    }
    void ungrab(QKeyCombination key) override { held.removeAll(key); }
    void press(QKeyCombination key) { emit pressed(key); }

    QList<QKeyCombination> grabs;
    QList<QKeyCombination> held;
    bool refuse = false;
};

class QuickChatTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        delegate = std::make_unique<AppDelegate>(*services);
    }
    void TearDown() override {
        delegate.reset();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        WindowsFixture::TearDown();
    }
    QuickChatPanel* showPanel() {
        delegate->toggleQuickPanel();
        QuickChatPanel* panel = delegate->quickPanel();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        return panel;
    }
    static bool idle(const ChatViewModel& chat) {
        return chat.phase() == GenerationPhase::Idle && !chat.isLoading() && !chat.live();
    }
    void ask(QuickChatView& view, const QString& question) {
        view.chat()->setDraft(question);
        view.composer()->sendIfAllowed();
    }
    static IconButton* button(QuickChatView& view, const char* name) {
        return view.findChild<IconButton*>(QString::fromLatin1(name));
    }
    // What the launch routine does once signed in.
    void loadCatalogue() {
        environment->catalog().loadOnce();
        ASSERT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
    }
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(QuickChatTest, SignedOutItAsksForASignInAndSignedInItChats) {
    QuickChatView* view = showPanel()->view();
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("quick-chat-signed-out"));
    setUpFirstPasskey();
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("quick-chat-page"));
    ASSERT_NE(view->chat(), nullptr);
    EXPECT_EQ(&environment->chatModel(std::nullopt, QStringLiteral("quick:") + view->key()), view->chat());
    EXPECT_TRUE(view->welcome()->isVisible());
    EXPECT_TRUE(view->welcome()->text().startsWith(QStringLiteral("Pose une question. Modèle : ")));
    EXPECT_FALSE(view->openButton()->isVisible());
}

TEST_F(QuickChatTest, ThePanelTogglesAndKeepsItsChatItsDraftAndItsPlace) {
    setUpFirstPasskey();
    QuickChatPanel* panel = showPanel();
    EXPECT_EQ(panel->size(), QuickChatPanel::defaultSize);
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Centred the first time, and not a main window: the delegate still has none to show.
    EXPECT_EQ(panel->frameGeometry().center(), panel->screen()->availableGeometry().center());
    EXPECT_FALSE(delegate->hasVisibleMainWindow());

    QuickChatView* view = panel->view();
    ChatViewModel* chat = view->chat();
    chat->setDraft(QStringLiteral("Combien de temps pour une tourtière ?"));
    panel->move(panel->pos() + QPoint(40, 30));
    const QPoint moved = panel->pos();

    QTest::keyClick(view->composer()->textView(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    delegate->toggleQuickPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(view->chat(), chat);
    EXPECT_EQ(view->composer()->textView()->toPlainText(),
              QStringLiteral("Combien de temps pour une tourtière ?"));
    EXPECT_EQ(panel->pos(), moved);

    // The application's quick-chat key, the close button and a second toggle hide it too; its place
    // is kept for the next run.
    activate(*panel);
    QTest::keyClick(view->composer()->textView(), Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(panel->isVisible());
    delegate->toggleQuickPanel();
    button(*view, "quick-chat-close")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(windowState->value(QuickChatPanel::stateKey()).toByteArray().isEmpty());
    delegate->toggleQuickPanel();
    delegate->toggleQuickPanel();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(QuickChatTest, AnAnsweredQuestionOpensInTheApplication) {
    setUpFirstPasskey();
    MainWindow* main = delegate->openMainWindow();
    QuickChatView* view = showPanel()->view();
    loadCatalogue();
    // Only regenerate acts in the panel's transcript; the welcome line gives way to it.
    ask(*view, QStringLiteral("Une recette de pâté chinois ?"));
    ChatViewModel* chat = view->chat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->conversationId() && idle(*chat); }, patience(20'000)));
    EXPECT_TRUE(view->transcript()->isVisible());
    EXPECT_FALSE(view->welcome()->isVisible());
    ASSERT_TRUE(view->openButton()->isVisible());

    const QString id = *chat->conversationId();
    view->openButton()->click();
    EXPECT_FALSE(delegate->quickPanel()->isVisible());
    // The main window active last takes the request; the conversation also gets its own window.
    EXPECT_EQ(main->model().destination(), Destination::chat(id));
    bool opened = false;
    for (MainWindow* window : delegate->windows()) {
        opened = opened || window->initialConversationId() == id;
    }
    EXPECT_TRUE(opened);
    // Both reach the one chat through the registry.
    EXPECT_EQ(&environment->chatModel(id, QString()), chat);
}

TEST_F(QuickChatTest, ANewQuestionLeavesTheStreamingAnswerRunning) {
    setUpFirstPasskey();
    QuickChatView* view = showPanel()->view();
    loadCatalogue();
    server.chat().setScript("answer");
    server.chat().setPace(200ms);
    ask(*view, QStringLiteral("Et la cuisson ?"));
    QPointer<ChatViewModel> first = view->chat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->live() && !first->live()->visibleText().isEmpty(); },
                                patience(20'000)));

    const QString firstKey = view->key();
    button(*view, "quick-chat-new")->click();
    EXPECT_NE(view->key(), firstKey);
    EXPECT_NE(view->chat(), first.data());
    EXPECT_TRUE(view->chat()->isEmpty());
    EXPECT_TRUE(view->welcome()->isVisible());
    EXPECT_FALSE(view->openButton()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->composer()->textView()->hasFocus(); }, patience(2000)));
    ASSERT_TRUE(first);
    EXPECT_NE(first->phase(), GenerationPhase::Idle);
    server.chat().setPace(5ms);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return idle(*first) && first->messages().size() == 2; }, patience(20'000)));
}

TEST_F(QuickChatTest, TheTranscriptFollowsTheTextScaleAtItsOwnBase) {
    setUpFirstPasskey();
    QuickChatView* view = showPanel()->view();
    EXPECT_DOUBLE_EQ(TranscriptFontSizeKey::read(view->transcript()), 13.0);
    environment->preferences().setTextScale(1.5);
    EXPECT_DOUBLE_EQ(TranscriptFontSizeKey::read(view->transcript()), 19.5);
    environment->preferences().setTextScale(0.85);
    EXPECT_DOUBLE_EQ(TranscriptFontSizeKey::read(view->transcript()), 13.0 * 0.85);
}

TEST_F(QuickChatTest, AnotherLaunchAsksForItThroughTheRunningInstance) {
    SingleInstance listener(QDir(stateDir.path()).filePath(QStringLiteral("instance.sock")));
    ASSERT_TRUE(listener.listen());
    QObject::connect(&listener, &SingleInstance::received, delegate.get(), &AppDelegate::handleArguments);
    const QStringList arguments =
        AppDelegate::openArguments({QStringLiteral("parlane"), QStringLiteral("-ParlaneInMemory"),
                                    QStringLiteral("--quick-chat"), QStringLiteral("--quick-chatty")},
                                   QDir::currentPath());
    EXPECT_EQ(arguments, QStringList{QStringLiteral("--quick-chat")});
    EXPECT_TRUE(AppDelegate::classify(arguments).quickChat);

    // The other launch waits for the answer: it runs beside the event loop that serves it.
    const QString path = listener.socketPath();
    QFuture<bool> forwarded =
        QtConcurrent::run([path, arguments] { return SingleInstance(path).forward(arguments); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return forwarded.isFinished(); }, patience(10'000)));
    EXPECT_TRUE(forwarded.result());
    ASSERT_NE(delegate->quickPanel(), nullptr);
    EXPECT_TRUE(delegate->quickPanel()->isVisible());
}

TEST_F(QuickChatTest, TheGlobalKeyIsHeldExactlyWhileItsPreferenceIsOn) {
    Preferences& preferences = environment->preferences();
    auto connection = std::make_shared<FakeHotKeyConnection>();
    delegate->setHotKeyConnection(connection);
    EXPECT_TRUE(connection->grabs.isEmpty());
    EXPECT_EQ(delegate->hotKey(), nullptr);

    preferences.setQuickChatHotKey(true);
    ASSERT_NE(delegate->hotKey(), nullptr);
    EXPECT_EQ(connection->held, QList<QKeyCombination>{QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_Space)});
    // Another preference leaves the same grab.
    const GlobalHotKey* key = delegate->hotKey();
    preferences.setShowDock(!preferences.showDock());
    EXPECT_EQ(delegate->hotKey(), key);
    EXPECT_EQ(connection->grabs.size(), 1);

    // A press toggles the panel, on a later turn of the event loop.
    connection->press(GlobalHotKey::quickChatKey());
    EXPECT_EQ(delegate->quickPanel(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->quickPanel() && delegate->quickPanel()->isVisible(); },
                                patience()));
    connection->press(QKeyCombination(Qt::CTRL, Qt::Key_Space));
    connection->press(GlobalHotKey::quickChatKey());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate->quickPanel()->isVisible(); }, patience()));

    preferences.setQuickChatHotKey(false);
    EXPECT_EQ(delegate->hotKey(), nullptr);
    EXPECT_TRUE(connection->held.isEmpty());

    // A refused key is kept as a silent one until the preference goes off.
    connection->refuse = true;
    preferences.setQuickChatHotKey(true);
    ASSERT_NE(delegate->hotKey(), nullptr);
    EXPECT_FALSE(delegate->hotKey()->isGrabbed());
    connection->press(GlobalHotKey::quickChatKey());
    runQueued(); // a key taken would act on a later turn of the event loop
    EXPECT_FALSE(delegate->quickPanel()->isVisible());
}

TEST_F(QuickChatTest, PanelInBothAppearances) {
    setUpFirstPasskey();
    DesignTokens::shared().applyToApplication();
    const QString dir = QDir::cleanPath(
        QDir(QStringLiteral(PARLANE_GALLERY_DIR)).absoluteFilePath(QStringLiteral("../screens")));
    QDir().mkpath(dir);
    loadCatalogue();
    QuickChatPanel* panel = showPanel();
    // The view reaches the panel's border: no band under the composer.
    EXPECT_EQ(panel->height() - 1 - panel->view()->geometry().bottom(), 1);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(*panel));
        const QString suffix =
            scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        EXPECT_TRUE(panel->grab().save(dir + QStringLiteral("/quick-chat-welcome") + suffix +
                                       QStringLiteral(".png")));
    }
    DesignTokens::shared().setColorScheme(ColorScheme::light);
    ask(*panel->view(), QStringLiteral("Une recette de pâté chinois ?"));
    ChatViewModel* chat = panel->view()->chat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->conversationId() && idle(*chat); }, patience(20'000)));
    chat->setErrorBanner(QStringLiteral("Le serveur n'a pas répondu."));
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        // At its smallest too.
        panel->resize(QuickChatPanel::minimumPanelSize);
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(*panel));
        panel->resize(QuickChatPanel::defaultSize);
        QTest::qWait(50);
        EXPECT_TRUE(soundLayout(*panel));
        const QString suffix =
            scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        EXPECT_TRUE(
            panel->grab().save(dir + QStringLiteral("/quick-chat-answer") + suffix + QStringLiteral(".png")));
    }
}

} // namespace
} // namespace parlane::test
