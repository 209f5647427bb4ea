// The passkey-code and security-key dialogs on the offscreen platform.
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "services/PasskeyCodeDialog.h"
#include "services/SecretField.h"
#include "services/SecurityKeyDialog.h"
#include "shell/LoginView.h"

#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace parlane;

namespace {

// Answers at once with no issued id and no capabilities, so the application environment built
// below needs no notification daemon.
class QuietNotifications final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// Finds a button by its standard role rather than its label, so the tests do not depend on
// wording. The dialog must contain a button box, since the lookup result is dereferenced
// unchecked.
QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST(PasskeyCodeDialog, ACreatedCodeMustBeLongEnoughAndConfirmed) {
    PasskeyCodeDialog prompt;
    // The outer optional tells whether the callback ran, the inner one whether it brought a code.
    // A cancelled prompt gives an outer value holding an empty inner one.
    std::optional<std::optional<QByteArray>> answer;
    prompt.askCode(PasskeyCodePrompt::Purpose::Create, {}, [&](auto code) { answer = std::move(code); });
    QDialog* dialog = prompt.current();
    ASSERT_NE(dialog, nullptr);
    auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("code"));
    auto* confirmation = dialog->findChild<QLineEdit*>(QStringLiteral("confirmation"));
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
    QPushButton* ok = button(dialog, QDialogButtonBox::Ok);

    // Five characters, the same in both fields, so only the length can keep the button disabled.
    code->setText(QStringLiteral("court"));
    confirmation->setText(QStringLiteral("court"));
    EXPECT_FALSE(ok->isEnabled()) << "shorter than six characters";
    code->setText(QStringLiteral("assez long é"));
    EXPECT_FALSE(ok->isEnabled()) << "not confirmed";
    confirmation->setText(QStringLiteral("assez long é"));
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    ASSERT_TRUE(answer.has_value());
    // The code is handed over as UTF-8: the twelve characters become thirteen bytes, because "é"
    // takes two.
    EXPECT_EQ(*answer, QByteArray("assez long \xc3\xa9"));
    // The fields are read after the click, so accepting must empty them without destroying the
    // dialog on the spot.
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_TRUE(confirmation->text().isEmpty());
}

TEST(PasskeyCodeDialog, CancellingAnswersNothingAndShowsTheNotice) {
    PasskeyCodeDialog prompt;
    std::optional<std::optional<QByteArray>> answer;
    // Unlocking takes an existing code, so no confirmation field is built. The non-empty message
    // is what brings up the notice.
    prompt.askCode(PasskeyCodePrompt::Purpose::Unlock,
                   QStringLiteral("Code de clé d'accès incorrect. Réessaie."),
                   [&](auto code) { answer = std::move(code); });
    QDialog* dialog = prompt.current();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("confirmation")), nullptr);
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("notice")), nullptr);
    // Something is typed before cancelling, so the test shows that the text is dropped and not
    // delivered.
    dialog->findChild<QLineEdit*>(QStringLiteral("code"))->setText(QStringLiteral("x"));
    button(dialog, QDialogButtonBox::Cancel)->click();
    // The callback has to run on cancel as well, otherwise the caller would wait for an answer
    // that never comes.
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->has_value());
}

// Screenshots of the dialog that creates the passkey code, in both appearances, written to the
// gallery to be looked at.
TEST(PasskeyCodeDialog, Gallery) {
    DesignTokens::shared().applyToApplication();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        PasskeyCodeDialog prompt;
        prompt.askCode(PasskeyCodePrompt::Purpose::Create, {}, [](auto) {});
        QDialog* dialog = prompt.current();
        // Six characters reach the minimum length, but the confirmation stays empty, so the
        // picture shows the OK button disabled.
        dialog->findChild<QLineEdit*>(QStringLiteral("code"))->setText(QStringLiteral("secret"));
        dialog->adjustSize();
        // Lets pending layout and style events run, so both the layout check and the grab see the
        // final geometry.
        QApplication::processEvents();
        EXPECT_TRUE(test::soundLayout(*dialog));
        // QPixmap::save() does not create missing folders, so the gallery must exist first. An
        // existing folder is no error.
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString path =
            QStringLiteral(PARLANE_GALLERY_DIR "/passkey-code-%1.png")
                .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }
    // The tokens are shared by the whole process, and later tests would otherwise inherit the dark
    // scheme of the last pass.
    DesignTokens::shared().setColorScheme(ColorScheme::light);
}

TEST(SecurityKeyDialog, TheTouchPromptCancelsTheKeyAndThePinIsClearedOnceTaken) {
    SecurityKeyDialog prompt;
    int cancels = 0;
    prompt.showTouch([&] { ++cancels; });
    ASSERT_NE(prompt.touchDialog(), nullptr);
    button(prompt.touchDialog(), QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(cancels, 1);

    // This callback raises the same counter, so a hideTouch() that went through the cancel path
    // would bring it to 2.
    prompt.showTouch([&] { ++cancels; });
    prompt.hideTouch();
    EXPECT_EQ(cancels, 1) << "hiding is not cancelling";

    std::optional<std::optional<QByteArray>> pin;
    prompt.askPin({}, [&](auto value) { pin = std::move(value); });
    auto* field = prompt.pinDialog()->findChild<QLineEdit*>(QStringLiteral("pin"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("1234"));
    button(prompt.pinDialog(), QDialogButtonBox::Ok)->click();
    // Covers both optional layers at once: the callback ran, and it delivered exactly these bytes.
    EXPECT_EQ(pin, std::optional<QByteArray>("1234"));
    EXPECT_TRUE(field->text().isEmpty());
}

// A text of only NUL characters: what a wiped buffer holds.
bool isZeroed(const QString& text) {
    // Also true for an empty text, so a caller that needs proof of overwriting must check the
    // length separately.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() == 0; });
}

// Once a secret is taken, nothing of it stays with the field: `held` shares the field's own buffer
// (as every QLineEdit::text() copy does) and must read zeros, and undoing the clearing must not
// bring the typed characters back from the field's history. The sign-in screen's setup code goes the
// same way when the screen is taken away (it used to be cleared only, and kept in the history).
TEST(SecretField, TakingASecretLeavesNothingInTheFieldsBufferOrHistory) {
    // What one case keeps alive while the field is used.
    struct Scene {
        // Members are destroyed in reverse order: the login view goes before the environment whose
        // session it uses, and the temporary folder goes last.
        QTemporaryDir folder;
        PasskeyCodeDialog codes;
        SecurityKeyDialog keys;
        std::unique_ptr<AppEnvironment> environment;
        std::unique_ptr<LoginView> login;
    };
    struct Case {
        const char* name;
        // Brings up the screen and returns its secret field. The callback receives the secret
        // where the owner delivers one; the setup code case leaves it unused.
        std::function<QLineEdit*(Scene&, std::function<void(QByteArray)>)> open;
        std::function<void(Scene&)> confirm;
        bool read; // the field's owner hands the secret on
    };
    const QString secret = QStringLiteral("tres-secret-42"); // typed: ASCII only
    const Case cases[] = {
        {"passkey code",
         [](Scene& scene, std::function<void(QByteArray)> taken) {
             // A cancelled prompt would arrive as empty bytes and so fail the comparison with the
             // typed secret.
             scene.codes.askCode(PasskeyCodePrompt::Purpose::Unlock, {},
                                 [taken](auto code) { taken(code.value_or("")); });
             return scene.codes.current()->findChild<QLineEdit*>(QStringLiteral("code"));
         },
         [](Scene& scene) { button(scene.codes.current(), QDialogButtonBox::Ok)->click(); }, true},
        {"security key PIN",
         [](Scene& scene, std::function<void(QByteArray)> taken) {
             scene.keys.askPin({}, [taken](auto pin) { taken(pin.value_or("")); });
             return scene.keys.pinDialog()->findChild<QLineEdit*>(QStringLiteral("pin"));
         },
         [](Scene& scene) { button(scene.keys.pinDialog(), QDialogButtonBox::Ok)->click(); }, true},
        {"setup code, screen taken away",
         [](Scene& scene, std::function<void(QByteArray)>) {
             // The loopback server, in-memory mode, temporary data folder, disabled network
             // watching and quiet notifications keep this case independent of the machine it runs
             // on.
             LaunchOptions launch;
             launch.server = *ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9"));
             launch.inMemory = true;
             launch.dataDirectory = scene.folder.filePath(QStringLiteral("data"));
             AppEnvironment::Replacements replacements;
             replacements.watchNetwork = false;
             replacements.notificationEndpoint = [] { return std::make_unique<QuietNotifications>(); };
             scene.environment = std::make_unique<AppEnvironment>(std::move(launch), replacements);
             scene.login =
                 std::make_unique<LoginView>(scene.environment->session(), scene.environment->connectivity(),
                                             scene.environment->api().server());
             // The view has to be visible first: Qt sends a hide event only to a widget that was
             // shown, and hiding is this case's confirm step.
             scene.login->show();
             return scene.login->findChild<QLineEdit*>(QStringLiteral("setup-code"));
         },
         [](Scene& scene) { scene.login->hide(); }, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no dialog or field carries over from the one before.
        Scene scene;
        QByteArray answer;
        QLineEdit* field = c.open(scene, [&](QByteArray taken) { answer = std::move(taken); });
        ASSERT_NE(field, nullptr) << c.name;
        // Typed as key presses because setText() resets a line edit's undo history, which would
        // leave the undo() below nothing to bring back.
        QTest::keyClicks(field, secret);
        // Must stay unmodified: a write to this copy would detach it from the field's buffer, and
        // it would then keep the secret however well the field was wiped.
        QString held = field->text();
        ASSERT_EQ(held, secret) << c.name;
        c.confirm(scene);
        EXPECT_EQ(answer, c.read ? secret.toUtf8() : QByteArray()) << c.name;
        EXPECT_TRUE(field->text().isEmpty()) << c.name;
        // An unchanged length shows that the characters were overwritten where they stood. It also
        // keeps isZeroed() from passing on an empty text.
        EXPECT_EQ(held.size(), secret.size()) << c.name;
        EXPECT_TRUE(isZeroed(held)) << c.name << ": the field's buffer still holds the secret";
        field->undo();
        // Either outcome of the undo passes, an empty field or one filled with NUL characters.
        // Only a returned secret fails.
        EXPECT_TRUE(isZeroed(field->text())) << c.name << ": the history gave the secret back";
    }
}

// The confirmation field of a new code and a field wiped without being read go the same way.
TEST(SecretField, WipingAFieldOverwritesItInPlace) {
    QLineEdit field;
    field.setEchoMode(QLineEdit::Password);
    QTest::keyClicks(&field, QStringLiteral("123456"));
    QString held = field.text();
    // Called directly, with no dialog around it: the field must end up empty while the shared copy
    // taken just before reads as zeros.
    wipeField(&field);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_TRUE(isZeroed(held));
    field.undo();
    EXPECT_TRUE(isZeroed(field.text()));
}

} // namespace
