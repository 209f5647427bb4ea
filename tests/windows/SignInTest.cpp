// The sign-in screen through the real session store and the devserver: the phases and their fade,
// the setup button's acceptance rule, a first passkey set up with the server's code, signing in
// again after a sign-out, and the connection line.
#include "WindowsFixture.h"

#include "design/Banner.h"
#include "design/FormControls.h"
#include "shell/LoginView.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>

namespace parlane::test {
namespace {

// Each test acts on the window's widgets as a user would, then waits on the session's phase or
// message, because exchanges with the server end only when the event loop runs. The wait has to
// come before checks on the outcome. `prompt.answers` is filled before the steps that need a
// passkey code, and widgets are looked up again after a sign-out, since the login screen shown
// then is a fresh one.
class SignInTest : public WindowsFixture {
protected:
    // Finds by type and object name at any depth, hidden widgets included, so parts of a collapsed
    // section are found too. A function that returns a value cannot use ASSERT, so a missing part
    // is recorded as a failure and null still comes back; give only names that exist in the
    // current phase.
    template <typename T> static T* part(QWidget& root, const char* name) {
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// The window opens before restore() here, unlike in the other tests, because the checking page
// shows only until the stored session has been looked at.
TEST_F(SignInTest, PhasesSwitchWithAFadeFromCheckingToSignedOutToSignedIn) {
    MainWindow* window = openWindow();
    EXPECT_EQ(currentPage(*window)->objectName(), QStringLiteral("session-checking"));

    restore();
    ASSERT_EQ(session->phase(), SessionStore::Phase::SignedOut);
    EXPECT_EQ(currentPage(*window)->objectName(), QStringLiteral("login-view"));
    // Looked up straight after the phase change, before the wait below gives the fade time to run
    // out.
    auto* fade = window->findChild<QPropertyAnimation*>(QStringLiteral("phase-fade"));
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), MainWindow::phaseFadeMs);
    EXPECT_EQ(fade->easingCurve().type(), QEasingCurve::InOutQuad);
    EXPECT_EQ(fade->propertyName(), QByteArray("opacity"));
    // Once faded in, the window draws without the effect again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->centralWidget()->graphicsEffect() == nullptr; },
                                patience(3000)));

    setUpFirstPasskey();
    EXPECT_EQ(currentPage(*window)->objectName(), QStringLiteral("split-view"));
    EXPECT_NE(window->findChild<QPropertyAnimation*>(QStringLiteral("phase-fade")), nullptr);
}

// Only letters and digits count towards the twenty; hyphens, spaces and punctuation are skipped
// wherever they stand. Nineteen and twenty-one are both refused, so the rule is an exact count and
// not a minimum.
TEST_F(SignInTest, SetupButtonIsEnabledAtExactlyTwentyLettersOrDigits) {
    restore();
    MainWindow* window = openWindow();
    auto* code = part<QLineEdit>(*window, "setup-code");
    auto* setUp = part<QPushButton>(*window, "setup-passkey");
    struct Row {
        const char* typed;
        bool enabled;
    };
    const Row rows[] = {
        {"", false},
        {"ABCD-EFGH-IJKL-MNOP-QRS", false},   // 19
        {"ABCD-EFGH-IJKL-MNOP-QRST", true},   // 20 with the placeholder's hyphens
        {"abcdefghijklmnopqrst", true},       // lower case, no separators
        {"ABCD EFGH IJKL MNOP QRST", true},   // spaces
        {"ABCD-EFGH-IJKL-MNOP-QRST!?", true}, // punctuation after 20 counts for nothing
        {"ABCD-EFGH-IJKL-MNOP-QRSTU", false}, // 21
        {"ÉCOLE12345678901234é", true},       // letters of any script
    };
    for (const Row& row : rows) {
        // setText() signals the change at once, so the button can be read without running the
        // event loop. The section is still collapsed, which does not matter: being hidden does not
        // disable a widget.
        code->setText(QString::fromUtf8(row.typed));
        EXPECT_EQ(setUp->isEnabled(), row.enabled) << row.typed;
        // The static rule is held to the same expectation as the button, so that the two cannot
        // drift apart.
        EXPECT_EQ(LoginView::isAcceptableSetupCode(QString::fromUtf8(row.typed)), row.enabled) << row.typed;
    }
    // A letter with a combining accent is one character.
    EXPECT_TRUE(LoginView::isAcceptableSetupCode(QStringLiteral("e\u0301") + QString(19, u'A')));
    // The code is a secret: hidden once editing ends.
    EXPECT_EQ(code->echoMode(), QLineEdit::PasswordEchoOnEdit);
}

TEST_F(SignInTest, FirstConnectionFieldsAreNamedByVisibleLabelsAndSpanTheSection) {
    restore();
    MainWindow* window = openWindow();
    window->resize(MainWindow::mainDefaultSize);
    // The section starts collapsed, and a hidden section has no settled geometry to measure.
    part<QToolButton>(*window, "enrol-toggle")->click();
    // Showing widgets only posts a layout request; without this pass the positions and widths read
    // below would be stale.
    QApplication::processEvents();
    auto* section = part<QWidget>(*window, "enrol-section");
    auto* setUp = part<QPushButton>(*window, "setup-passkey");
    for (const char* name : {"setup-code", "passkey-label"}) {
        auto* field = part<QLineEdit>(*window, name);
        // The label names the field even while the field holds text (the computer's name does).
        const QList<QLabel*> labels = section->findChildren<QLabel*>();
        // The label is found through its buddy link and not by its text, since that link is what
        // ties a label to its field for focus and assistive tools.
        const auto named = std::find_if(labels.begin(), labels.end(),
                                        [field](QLabel* label) { return label->buddy() == field; });
        ASSERT_NE(named, labels.end()) << name;
        EXPECT_TRUE((*named)->isVisible()) << name;
        EXPECT_EQ((*named)->text(), field->accessibleName()) << name;
        // geometry() is relative to the parent, so this comparison relies on label and field
        // sharing one.
        EXPECT_LT((*named)->geometry().bottom(), field->geometry().top()) << name;
        EXPECT_EQ(field->height(), FormControls::fieldHeight) << name;
        EXPECT_EQ(field->width(), section->width()) << name;
    }
    // The button lines up with the fields instead of hugging the left edge.
    EXPECT_EQ(setUp->geometry().left(), part<QLineEdit>(*window, "setup-code")->geometry().left());
    EXPECT_EQ(setUp->width(), section->width());
    EXPECT_EQ(setUp->height(), FormControls::buttonHeight);
}

// One run through the whole life of a passkey: a refused code, the right code, a sign-out, then a
// sign-in with the passkey made earlier. The steps build on each other, so their order matters.
TEST_F(SignInTest, AFirstPasskeyIsSetUpWithTheServersCodeThenSignInWorksAfterSignOut) {
    restore();
    MainWindow* window = openWindow();
    auto* toggle = part<QToolButton>(*window, "enrol-toggle");
    // isVisibleTo() asks whether the section would show if the window did, so the answer comes
    // from the section's own collapsed state and not from whether the window is on screen.
    EXPECT_FALSE(part<QWidget>(*window, "enrol-section")->isVisibleTo(window));
    toggle->click();
    auto* code = part<QLineEdit>(*window, "setup-code");
    ASSERT_TRUE(code->isVisible());

    // A wrong code keeps what was typed and shows the store's message.
    prompt.answers = {kPasskeyCode};
    QTest::keyClicks(code, QStringLiteral("AAAA-BBBB-CCCC-DDDD-EEEE"));
    part<QPushButton>(*window, "setup-passkey")->click();
    // Both halves are needed: a session that has not begun is not working either, and only the
    // message proves that the attempt came back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isWorking() && session->message().has_value(); },
                                patience(20'000)));
    EXPECT_EQ(code->text(), QStringLiteral("AAAA-BBBB-CCCC-DDDD-EEEE"));
    EXPECT_EQ(session->phase(), SessionStore::Phase::SignedOut);
    auto* banner = window->findChild<Banner*>(QStringLiteral("login-message"));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(), *session->message());

    // The refused code is still in the field. Typing on would append to its twenty letters, and
    // the total would then break the rule of exactly twenty.
    code->clear();
    QTest::keyClicks(code, QString::fromStdString(server.state().setupCode()));
    prompt.answers = {kPasskeyCode};
    QTest::keyClick(code, Qt::Key_Return); // Return in the code field registers
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session->phase() == SessionStore::Phase::SignedIn; }, patience(20'000)))
        << session->message().value_or(QString()).toStdString();
    EXPECT_TRUE(code == nullptr || code->text().isEmpty());
    EXPECT_EQ(currentPage(*window)->objectName(), QStringLiteral("split-view"));

    // The page is checked right after run() with no wait of its own, so the switch back to the
    // login screen must be done by the time sign-out reports its end.
    run([&](auto done) { session->signOut(done); });
    ASSERT_EQ(currentPage(*window)->objectName(), QStringLiteral("login-view"));
    // A fresh screen: collapsed, empty code, no message after an owner's sign-out.
    auto* freshCode = part<QLineEdit>(*window, "setup-code");
    EXPECT_TRUE(freshCode->text().isEmpty());
    EXPECT_FALSE(part<QWidget>(*window, "enrol-section")->isVisibleTo(window));
    EXPECT_EQ(window->findChild<Banner*>(QStringLiteral("login-message")), nullptr);

    prompt.answers = {kPasskeyCode};
    auto* signIn = part<QPushButton>(*window, "passkey-sign-in");
    signIn->click();
    // Read with no wait after the click: once the sign-in succeeds the split view takes the place
    // of this screen.
    EXPECT_FALSE(signIn->isEnabled()); // while the ceremony runs
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session->phase() == SessionStore::Phase::SignedIn; }, patience(20'000)));
    EXPECT_EQ(currentPage(*window)->objectName(), QStringLiteral("split-view"));
}

// A refused code, as after a spent recovery code: the whole screen still shows, its message whole,
// at the window's default and minimum sizes.
TEST_F(SignInTest, ARefusalShowsWholeWithTheFirstConnectionOpen) {
    restore();
    MainWindow* window = openWindow();
    part<QToolButton>(*window, "enrol-toggle")->click();
    QTest::keyClicks(part<QLineEdit>(*window, "setup-code"), QStringLiteral("AAAA-BBBB-CCCC-DDDD-EEEE"));
    part<QPushButton>(*window, "setup-passkey")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isWorking() && session->message().has_value(); },
                                patience(20'000)));
    // The exact wording is pinned so that the layout below is checked with the real refusal and
    // not with some other, shorter message.
    EXPECT_EQ(*session->message(), QStringLiteral("Code invalide ou déjà utilisé."));
    for (const QSize size : checkedWindowSizes()) {
        SCOPED_TRACE(size.height());
        window->resize(size);
        // EXPECT and not ASSERT, so that a failure at one size still lets the other be checked;
        // the trace gives the height concerned.
        EXPECT_TRUE(soundLayout(*window));
    }
}

// A message longer than one line (no passkey on this computer) wraps inside its banner and shows whole,
// the first connection closed and open.
TEST_F(SignInTest, AMessageOfSeveralLinesShowsWhole) {
    restore();
    MainWindow* window = openWindow();
    // Only restore() has run, so no passkey was set up in this test and the attempt ends with a
    // message instead of a sign-in.
    part<QPushButton>(*window, "passkey-sign-in")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->isWorking() && session->message().has_value(); },
                                patience(20'000)));
    auto* banner = window->findChild<Banner*>(QStringLiteral("login-message"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->text().startsWith(QStringLiteral("Aucune clé d'accès")))
        << banner->text().toStdString();
    // Closed has to come first: the toggle flips the section, which starts collapsed, and it is
    // clicked once, on the second pass. The message stays up throughout, so both states are
    // measured with the same banner.
    for (const bool open : {false, true}) {
        if (open) {
            part<QToolButton>(*window, "enrol-toggle")->click();
        }
        for (const QSize size : checkedWindowSizes()) {
            SCOPED_TRACE(testing::Message() << "open " << open << ", height " << size.height());
            window->resize(size);
            EXPECT_TRUE(soundLayout(*window));
        }
    }
}

TEST_F(SignInTest, TheSetupCodeIsClearedWhenTheScreenGoesAway) {
    restore();
    MainWindow* window = openWindow();
    auto* login = part<LoginView>(*window, "login-view");
    auto* code = part<QLineEdit>(*window, "setup-code");
    code->setText(QStringLiteral("ABCD-EFGH-IJKL-MNOP-QRST"));
    // The view is hidden directly, with no change of phase, and the field is read at once:
    // clearing hangs on the hiding itself, whatever caused it.
    login->hide();
    EXPECT_TRUE(code->text().isEmpty());
}

TEST_F(SignInTest, TheConnectionLineSaysWhetherItIsEncrypted) {
    // fromText() gives an optional, dereferenced here because both addresses are well formed. They
    // differ in scheme, host and port.
    const auto local = *ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:8787"));
    const auto remote = *ServerConfiguration::fromText(QStringLiteral("https://chat.example.com:8443"));
    // The scheme decides between the encrypted and unencrypted wording, and only the host is
    // shown: port 8787 is left out here, as 8443 is for the remote server.
    EXPECT_EQ(LoginView::connectionText(true, local),
              QStringLiteral("Connexion locale non chiffrée à 127.0.0.1"));
    EXPECT_EQ(LoginView::connectionSymbol(true, local), QStringLiteral("lock.open"));
    EXPECT_EQ(LoginView::connectionText(true, remote),
              QStringLiteral("Connexion chiffrée à chat.example.com"));
    EXPECT_EQ(LoginView::connectionSymbol(true, remote), QStringLiteral("lock.shield"));
    EXPECT_EQ(LoginView::connectionText(false, remote),
              QStringLiteral("Hors ligne — la connexion demande le réseau"));
    // Being offline wins over the scheme: the local server, whose symbol was lock.open while
    // online, now gets the offline one.
    EXPECT_EQ(LoginView::connectionSymbol(false, local), QStringLiteral("wifi.slash"));

    restore();
    MainWindow* window = openWindow();
    auto* line = part<QLabel>(*window, "connection-text");
    EXPECT_EQ(line->text(), QStringLiteral("Connexion locale non chiffrée à 127.0.0.1"));
    // The static functions are proven above; this part checks that the label on screen follows the
    // connectivity reports, in both directions.
    environment->connectivity().report(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->text().startsWith(QStringLiteral("Hors ligne")); },
                                patience(2000)));
    environment->connectivity().report(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->text().startsWith(QStringLiteral("Connexion")); },
                                patience(2000)));
}

} // namespace
} // namespace parlane::test
