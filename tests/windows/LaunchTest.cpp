// The launch routine: once per process, never in a run hosted by tests, and the automatic sign-in
// when launched with "-ParlaneAutoSignIn" and still signed out; and where a run keeps Qt's own state.
#include "WindowsFixture.h"

#include "shell/ParlaneApp.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace parlane::test {
namespace {

// Runs ParlaneApp::bootstrap with chosen argument lists and reads the outcome from the session,
// the catalogue and the devserver's request log. Most cases go through launch(), which uses the
// fixture's environment and relies on run() to see the completion callback through before the
// checks. The hosted case builds an environment of its own, since the fixture's does run the
// routine. The file dialog case needs no fixture: it redirects Qt's process-wide settings folders
// and has to put them back itself.
class LaunchTest : public WindowsFixture {
protected:
    void launch(const QStringList& arguments) {
        run([&](auto done) { ParlaneApp::bootstrap(*environment, arguments, done); });
    }
};

TEST_F(LaunchTest, WithoutAStoredSessionTheRoutineEndsSignedOutWithoutARequest) {
    // Counted just before the launch, so requests made while the fixture was set up do not matter.
    const size_t before = server.state().requests().size();
    launch({QStringLiteral("parlane")});
    EXPECT_TRUE(environment->started());
    EXPECT_EQ(session->phase(), SessionStore::Phase::SignedOut);
    EXPECT_EQ(server.state().requests().size(), before);

    // A second window's launch task does nothing more.
    session->endSession(QStringLiteral("x"));
    // The message "x" is a marker: it must come through the second call unchanged.
    launch({QStringLiteral("parlane")});
    EXPECT_EQ(session->message(), std::optional<QString>(QStringLiteral("x")));
}

TEST_F(LaunchTest, ARestoredSessionLoadsTheCatalogueBeforeTheRoutineEnds) {
    restore();
    setUpFirstPasskey();
    ASSERT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    // Asserted empty first, so that a loaded catalogue afterwards can only be the launch's work.
    ASSERT_FALSE(environment->catalog().loaded());

    launch({QStringLiteral("parlane")});
    EXPECT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    EXPECT_TRUE(environment->catalog().loaded());
    EXPECT_FALSE(environment->catalog().models().models.isEmpty());
}

TEST_F(LaunchTest, AutoSignInStartsThePasskeySignInWhenStillSignedOut) {
    restore();
    setUpFirstPasskey();
    run([&](auto done) { session->signOut(done); });
    ASSERT_EQ(session->phase(), SessionStore::Phase::SignedOut);

    // The code is queued before the launch because the sign-in asks for it while launch() is still
    // running.
    prompt.answers = {kPasskeyCode};
    launch({QStringLiteral("parlane"), QStringLiteral("-ParlaneAutoSignIn")});
    EXPECT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    EXPECT_EQ(prompt.purposes.size(), 2);
}

TEST_F(LaunchTest, ARunHostedByTestsSkipsTheRoutineAndShowsOnlyItsLabel) {
    LaunchOptions options;
    options.server = environment->server();
    options.inMemory = true;
    options.isHostedTest = true;
    options.dataDirectory = stateDir.filePath(QStringLiteral("hosted"));
    AppEnvironment::Replacements replacements;
    replacements.authenticator = authenticator.get();
    replacements.watchNetwork = false;
    replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
    AppEnvironment hosted(options, replacements);
    bool finished = false;
    // Called directly, since launch() is tied to the fixture's environment. Nothing waits here, so
    // the callback has to fire before bootstrap returns; and even with the sign-in argument the
    // session must stay in Checking.
    ParlaneApp::bootstrap(hosted, {QStringLiteral("parlane"), QStringLiteral("-ParlaneAutoSignIn")},
                          [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(hosted.started());
    EXPECT_EQ(hosted.session().phase(), SessionStore::Phase::Checking);

    MainWindow::Services hostedServices{hosted, bus, *windowState};
    auto* window = new MainWindow(hostedServices, std::nullopt, QStringLiteral("windows/main-9"));
    EXPECT_EQ(currentPage(*window)->objectName(), QStringLiteral("hosted-test"));
    // Deleted by hand while the local environment it was built on still exists.
    delete window;
}

// The run command promises to leave the owner's configuration as it was: Qt's file dialog, which
// writes "QtProject.conf" among the user's settings when it closes, writes it to the run's own folder.
TEST(QtStateTest, AFileDialogOfARunThatKeepsNothingWritesToTheRunsFolder) {
    const auto userFolder = [](QSettings::Format format) {
        return QFileInfo(QSettings(format, QSettings::UserScope, QStringLiteral("QtProject")).fileName())
            .absolutePath();
    };
    // QSettings paths hold for the whole process, so both are noted here and restored below;
    // otherwise later tests would inherit the scratch folder.
    const QString nativeBefore = userFolder(QSettings::NativeFormat);
    const QString iniBefore = userFolder(QSettings::IniFormat);
    QTemporaryDir scratch;
    ParlaneApp::keepQtStateIn(scratch.path());
    {
        // The inner block destroys the dialog, and so makes it write its state, before the folder
        // is listed. Without the option the platform's own dialog could be used instead of Qt's.
        QFileDialog dialog(nullptr, QStringLiteral("Joindre"), QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    const QStringList written = QDir(scratch.path()).entryList(QDir::Files);
    // Read while the redirect is still in place; the two calls below undo it.
    const QString nativeAfter = userFolder(QSettings::NativeFormat);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nativeBefore);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, iniBefore);
    // Compared as directories, not as strings, so two spellings of one path still match.
    EXPECT_EQ(QDir(nativeAfter), QDir(scratch.path()));
    EXPECT_EQ(written, QStringList{QStringLiteral("QtProject.conf")});
}

} // namespace
} // namespace parlane::test
