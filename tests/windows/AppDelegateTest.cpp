// The application delegate: a launch's arguments sorted into links and files, each link or file
// taken by one window (the one active last), conversation windows keyed by id, and reopening.
#include "WindowsFixture.h"

#include "shell/AppDelegate.h"
#include "shell/DeepLink.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace parlane::test {
namespace {

// The delegate works on the `services` of the base fixture, so it is built last in `SetUp` and
// destroyed first in `TearDown`, before the base takes down what it refers to.
class AppDelegateTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        delegate = std::make_unique<AppDelegate>(*services);
    }
    void TearDown() override {
        delegate.reset();
        WindowsFixture::TearDown();
    }
    // Writes a one-byte file, closed when `file` goes out of scope, so it exists on disk by the
    // time the path is used. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    QString makeFile(const QString& name) {
        const QString path = stateDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, ALaunchsArgumentsLeaveOutItsFlags) {
    // The program's own path goes, `-ParlaneDataDir` goes together with the value after it, and
    // `-ParlaneInMemory` goes alone, so the link that follows it must survive. Only the bare file
    // name is resolved against the given directory.
    const QStringList arguments = {QStringLiteral("/usr/bin/parlane"),   QStringLiteral("-ParlaneDataDir"),
                                   QStringLiteral("/tmp/data"),          QStringLiteral("-ParlaneInMemory"),
                                   QStringLiteral("parlane://c/conv_a"), QStringLiteral("notes.txt"),
                                   QStringLiteral("file:///tmp/x.txt")};
    EXPECT_EQ(AppDelegate::openArguments(arguments, QStringLiteral("/home/me")),
              (QStringList{QStringLiteral("parlane://c/conv_a"), QStringLiteral("/home/me/notes.txt"),
                           QStringLiteral("file:///tmp/x.txt")}));

    // The space in the name makes the encoded URL differ from the path, so the URL must be decoded
    // to give the same file.
    const QString file = makeFile(QStringLiteral("a b.txt"));
    const AppDelegate::Opened opened = AppDelegate::classify(
        {QStringLiteral("PARLANE:new"), file, QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
         stateDir.path(), QStringLiteral("/nowhere/missing.txt"), QStringLiteral("relative.txt"),
         QStringLiteral("https://x/y")});
    // The scheme is matched whatever its case and the link is kept as written. The directory, the
    // missing file, the relative name and the web address must end up in neither list.
    EXPECT_EQ(opened.links, QStringList{QStringLiteral("PARLANE:new")});
    // The path and the URL name one file and both stay: duplicates are not merged.
    EXPECT_EQ(opened.files, (QStringList{file, file}));
}

TEST_F(AppDelegateTest, OnlyTheFirstMainWindowOfARunRestoresItsSlot) {
    // The slot has to be filled before the first window opens, since its destination is checked
    // straight after the opening.
    windowState->setValue(QStringLiteral("windows/main-0/destination"), QStringLiteral("lib:usage"));
    MainWindow* first = delegate->openMainWindow();
    EXPECT_EQ(first->model().destination(), Destination::library(LibrarySection::usage));
    // The catalogue loads once the split view shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience()));

    // Leaves the window on a conversation before it closes, so a next window that wrongly restored
    // the slot would show `conv_old` instead of an empty chat.
    first->model().setDestination(Destination::chat(QStringLiteral("conv_old")));
    first->close();
    // The test body does not return to an event loop that would run deferred deletions, so they
    // are run here, before the next window looks for a slot. `first` must not be used from here
    // on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The tray's "Nouvelle conversation" during the run reuses the freed slot, not its conversation.
    MainWindow* next = delegate->openMainWindow();
    EXPECT_EQ(next->stateKey(), QStringLiteral("windows/main-0"));
    EXPECT_EQ(next->model().destination(), Destination::chat());
}

TEST_F(AppDelegateTest, EachLinkMovesOnlyTheWindowActiveLast) {
    MainWindow* first = delegate->openMainWindow();
    MainWindow* second = delegate->openMainWindow();
    // The second window was opened last, so activating the first shows that activation decides,
    // not the order of opening.
    activate(*first);
    delegate->handleArguments({QStringLiteral("parlane://c/conv_abc")});
    EXPECT_EQ(first->model().destination(), Destination::chat(QStringLiteral("conv_abc")));
    EXPECT_TRUE(second->model().destination() == Destination::chat());
    EXPECT_FALSE(environment->navigationRequest().has_value()); // taken

    activate(*second);
    // Read before the link is handled, because a new conversation is recognised by a changed draft
    // key.
    const QString before = second->model().draftKey();
    delegate->handleArguments(
        {QStringLiteral("parlane://new?text=Bonjour"), QStringLiteral("parlane://C/conv_zzz")});
    // The new key and the text show that the first link was carried out although another follows
    // it in the same launch.
    EXPECT_NE(second->model().draftKey(), before);
    EXPECT_EQ(second->takePendingComposerText(), std::optional<QString>(QStringLiteral("Bonjour")));
    EXPECT_FALSE(first->takePendingComposerText().has_value());
    EXPECT_EQ(first->model().destination(), Destination::chat(QStringLiteral("conv_abc")));
    EXPECT_EQ(delegate->windows().size(), 2);
}

TEST_F(AppDelegateTest, FilesGoToOneWindowWhichStartsANewConversationFromALibrary) {
    MainWindow* window = delegate->openMainWindow();
    activate(*window);
    window->model().setDestination(Destination::library(LibrarySection::files));
    const QString file = makeFile(QStringLiteral("rapport.pdf"));
    // The number is compared with its earlier value, so the check sees a fresh request for focus
    // and does not depend on where the count stands.
    const qint64 focus = window->model().composerFocus();
    delegate->handleArguments({file});
    EXPECT_TRUE(window->model().destination().isChat());
    EXPECT_GT(window->model().composerFocus(), focus);
    EXPECT_EQ(window->takePendingFiles(), QStringList{file});
    // The window has taken the files over, so none are left in the environment for another window
    // to take again.
    EXPECT_TRUE(environment->pendingFiles().isEmpty());
}

TEST_F(AppDelegateTest, ALinkWithNoWindowOpenOpensOneThatTakesIt) {
    ASSERT_TRUE(delegate->windows().isEmpty());
    delegate->handleArguments({QStringLiteral("parlane:conversation/conv_42")});
    // An ASSERT, because the next line calls `front()`, which is not allowed on an empty list.
    ASSERT_EQ(delegate->windows().size(), 1);
    EXPECT_EQ(delegate->windows().front()->model().destination(),
              Destination::chat(QStringLiteral("conv_42")));
}

TEST_F(AppDelegateTest, OpeningANotificationBringsTheApplicationForwardOnItsConversation) {
    // No window left (the tray kept the application running): one opens on the conversation.
    ASSERT_TRUE(delegate->windows().isEmpty());
    // The checks follow without a pass of the event loop, so the window must be opened within the
    // emit itself; a queued connection would fail here.
    emit environment->notifications().openRequested(QStringLiteral("conv_77"));
    ASSERT_EQ(delegate->windows().size(), 1);
    MainWindow* window = delegate->windows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->model().destination(), Destination::chat(QStringLiteral("conv_77")));
    EXPECT_FALSE(environment->navigationRequest().has_value());

    // A minimised window is shown again, on the conversation.
    window->showMinimized();
    // Another id than before, so the destination check below cannot pass on what the first
    // notification left.
    emit environment->notifications().openRequested(QStringLiteral("conv_78"));
    EXPECT_EQ(delegate->windows().size(), 1);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->model().destination(), Destination::chat(QStringLiteral("conv_78")));
}

TEST_F(AppDelegateTest, ConversationWindowsAreKeyedByTheirId) {
    MainWindow* window = delegate->openConversationWindow(QStringLiteral("conv_one"));
    ASSERT_NE(window, nullptr);
    // The same pointer must come back: a second request for an open conversation reuses its
    // window.
    EXPECT_EQ(delegate->openConversationWindow(QStringLiteral("conv_one")), window);
    EXPECT_NE(delegate->openConversationWindow(QStringLiteral("conv_two")), window);
    // A text that is not a valid id gives null and opens nothing, which is why the count below
    // stays at two.
    EXPECT_EQ(delegate->openConversationWindow(QStringLiteral("not an id")), nullptr);
    EXPECT_EQ(delegate->windows().size(), 2);
    EXPECT_EQ(window->stateKey(), QStringLiteral("windows/conversation-conv_one"));
}

TEST_F(AppDelegateTest, ReopeningShowsAWindowOrOpensOne) {
    // Empty arguments stand for a plain launch: the first call has to open a window, and the
    // second finds it and must not add another.
    delegate->handleArguments({});
    ASSERT_EQ(delegate->windows().size(), 1);
    EXPECT_TRUE(delegate->hasVisibleMainWindow());
    delegate->handleArguments({});
    EXPECT_EQ(delegate->windows().size(), 1);
    delegate->openMainWindowIfNeeded();
    EXPECT_EQ(delegate->windows().size(), 1);
    // Each main window gets a state slot of its own.
    EXPECT_EQ(delegate->openMainWindow()->stateKey(), QStringLiteral("windows/main-1"));
}

} // namespace
} // namespace parlane::test
