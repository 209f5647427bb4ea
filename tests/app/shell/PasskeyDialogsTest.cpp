// The passkey-code and security-key dialogs on the offscreen platform.
#include "shell/PasskeyCodeDialog.h"
#include "shell/SecretField.h"
#include "shell/SecurityKeyDialog.h"

#include "design/DesignTokens.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace parlane;

namespace {

QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST(PasskeyCodeDialog, ACreatedCodeMustBeLongEnoughAndConfirmed) {
    PasskeyCodeDialog prompt;
    std::optional<std::optional<QByteArray>> answer;
    prompt.askCode(PasskeyCodePrompt::Purpose::Create, {}, [&](auto code) { answer = std::move(code); });
    QDialog* dialog = prompt.current();
    ASSERT_NE(dialog, nullptr);
    auto* code = dialog->findChild<QLineEdit*>(QStringLiteral("code"));
    auto* confirmation = dialog->findChild<QLineEdit*>(QStringLiteral("confirmation"));
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
    QPushButton* ok = button(dialog, QDialogButtonBox::Ok);

    code->setText(QStringLiteral("court"));
    confirmation->setText(QStringLiteral("court"));
    EXPECT_FALSE(ok->isEnabled()) << "shorter than six characters";
    code->setText(QStringLiteral("assez long é"));
    EXPECT_FALSE(ok->isEnabled()) << "not confirmed";
    confirmation->setText(QStringLiteral("assez long é"));
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QByteArray("assez long \xc3\xa9"));
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_TRUE(confirmation->text().isEmpty());
}

TEST(PasskeyCodeDialog, CancellingAnswersNothingAndShowsTheNotice) {
    PasskeyCodeDialog prompt;
    std::optional<std::optional<QByteArray>> answer;
    prompt.askCode(PasskeyCodePrompt::Purpose::Unlock,
                   QStringLiteral("Code de clé d'accès incorrect. Réessaie."),
                   [&](auto code) { answer = std::move(code); });
    QDialog* dialog = prompt.current();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("confirmation")), nullptr);
    EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("notice")), nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("code"))->setText(QStringLiteral("x"));
    button(dialog, QDialogButtonBox::Cancel)->click();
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
        dialog->findChild<QLineEdit*>(QStringLiteral("code"))->setText(QStringLiteral("secret"));
        dialog->adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(test::soundLayout(*dialog));
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        const QString path =
            QStringLiteral(PARLANE_GALLERY_DIR "/passkey-code-%1.png")
                .arg(scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }
    DesignTokens::shared().setColorScheme(ColorScheme::light);
}

TEST(SecurityKeyDialog, TheTouchPromptCancelsTheKeyAndThePinIsClearedOnceTaken) {
    SecurityKeyDialog prompt;
    int cancels = 0;
    prompt.showTouch([&] { ++cancels; });
    ASSERT_NE(prompt.touchDialog(), nullptr);
    button(prompt.touchDialog(), QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(cancels, 1);

    prompt.showTouch([&] { ++cancels; });
    prompt.hideTouch();
    EXPECT_EQ(cancels, 1) << "hiding is not cancelling";

    std::optional<std::optional<QByteArray>> pin;
    prompt.askPin({}, [&](auto value) { pin = std::move(value); });
    auto* field = prompt.pinDialog()->findChild<QLineEdit*>(QStringLiteral("pin"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("1234"));
    button(prompt.pinDialog(), QDialogButtonBox::Ok)->click();
    EXPECT_EQ(pin, std::optional<QByteArray>("1234"));
    EXPECT_TRUE(field->text().isEmpty());
}

// A text of only NUL characters: what a wiped buffer holds.
bool isZeroed(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() == 0; });
}

// Once a secret is taken, nothing of it stays with the field: `held` shares the field's own buffer
// (as every QLineEdit::text() copy does) and must read zeros, and undoing the clearing must not
// bring the typed characters back from the field's history.
TEST(SecretField, TakingASecretLeavesNothingInTheFieldsBufferOrHistory) {
    struct Case {
        const char* name;
        std::function<QLineEdit*(PasskeyCodeDialog&, SecurityKeyDialog&, std::function<void(QByteArray)>)>
            open;
        std::function<void(PasskeyCodeDialog&, SecurityKeyDialog&)> confirm;
    };
    const QString secret = QStringLiteral("tres-secret-42"); // typed: ASCII only
    const Case cases[] = {
        {"passkey code",
         [](PasskeyCodeDialog& codes, SecurityKeyDialog&, std::function<void(QByteArray)> taken) {
             codes.askCode(PasskeyCodePrompt::Purpose::Unlock, {},
                           [taken](auto code) { taken(code.value_or("")); });
             return codes.current()->findChild<QLineEdit*>(QStringLiteral("code"));
         },
         [](PasskeyCodeDialog& codes, SecurityKeyDialog&) {
             button(codes.current(), QDialogButtonBox::Ok)->click();
         }},
        {"security key PIN",
         [](PasskeyCodeDialog&, SecurityKeyDialog& keys, std::function<void(QByteArray)> taken) {
             keys.askPin({}, [taken](auto pin) { taken(pin.value_or("")); });
             return keys.pinDialog()->findChild<QLineEdit*>(QStringLiteral("pin"));
         },
         [](PasskeyCodeDialog&, SecurityKeyDialog& keys) {
             button(keys.pinDialog(), QDialogButtonBox::Ok)->click();
         }},
    };
    for (const Case& c : cases) {
        PasskeyCodeDialog codes;
        SecurityKeyDialog keys;
        QByteArray answer;
        QLineEdit* field = c.open(codes, keys, [&](QByteArray taken) { answer = std::move(taken); });
        ASSERT_NE(field, nullptr) << c.name;
        QTest::keyClicks(field, secret);
        QString held = field->text();
        ASSERT_EQ(held, secret) << c.name;
        c.confirm(codes, keys);
        EXPECT_EQ(answer, secret.toUtf8()) << c.name;
        EXPECT_TRUE(field->text().isEmpty()) << c.name;
        EXPECT_EQ(held.size(), secret.size()) << c.name;
        EXPECT_TRUE(isZeroed(held)) << c.name << ": the field's buffer still holds the secret";
        field->undo();
        EXPECT_TRUE(isZeroed(field->text())) << c.name << ": the history gave the secret back";
    }
}

// The confirmation field of a new code and a field wiped without being read go the same way.
TEST(SecretField, WipingAFieldOverwritesItInPlace) {
    QLineEdit field;
    field.setEchoMode(QLineEdit::Password);
    QTest::keyClicks(&field, QStringLiteral("123456"));
    QString held = field.text();
    wipeField(&field);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_TRUE(isZeroed(held));
    field.undo();
    EXPECT_TRUE(isZeroed(field.text()));
}

} // namespace
