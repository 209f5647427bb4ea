// The security tab on real widgets against the devserver: a passkey added on this computer through
// the Linux authenticator (injected passkey codes), a cancelled sheet, a device disconnected, the
// codes dropped with the window, the signed-out state and the gallery.
#include "AccountSettingsFixture.h"

#include "settings/SecurityModel.h"
#include "settings/SecuritySettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Runs the tab with its real widgets and model. Passkey prompts are answered from prompt.answers,
// which a test fills before the click that needs them; the effect is then read from rows, toasts
// and request counts.
class SecurityTabTest : public AccountSettingsFixture {
protected:
    // Sign in before calling this, since an overview arrives only with a session. Waiting for the
    // model to be idle as well matters because a click on a disabled button does nothing.
    SecuritySettings& open() {
        auto& tab = show(new SecuritySettings(*environment));
        EXPECT_TRUE(waitFor([&] { return tab.model().overview().has_value() && !tab.model().busy(); }));
        return tab;
    }
    // Collects rows that are not hidden inside the screen; isVisibleTo() answers this whether or
    // not the screen itself is on display. Callers pick rows by position, so the order found is
    // kept.
    QList<QWidget*> rows(const QString& name) {
        QList<QWidget*> visible;
        for (QWidget* row : screen->findChildren<QWidget*>(name)) {
            if (row->isVisibleTo(screen.get())) {
                visible.append(row);
            }
        }
        return visible;
    }
    // The assertion names the missing button and keeps a null pointer from being clicked. Wait for
    // the model to be idle first: a disabled button ignores click() silently.
    void click(const QString& name) {
        auto* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
};

TEST_F(SecurityTabTest, SignedOutTheTabSendsNothing) {
    // open() would wait for an overview that does not arrive while signed out, so the tab is shown
    // directly.
    auto& tab = show(new SecuritySettings(*environment));
    runQueued(); // what the tab sets going as it is shown
    EXPECT_FALSE(tab.model().overview());
    EXPECT_EQ(sent("GET", "/api/auth/passkeys"), 0);
}

TEST_F(SecurityTabTest, APasskeyIsAddedOnThisComputerAfterAReauthentication) {
    setUpFirstPasskey();
    auto& tab = open();
    ASSERT_EQ(rows(u"passkey-row"_s).size(), 1);
    // The only passkey cannot be revoked; once a second one exists, both buttons are enabled
    // further down.
    EXPECT_FALSE(rows(u"passkey-row"_s).first()->findChild<QPushButton*>(u"passkey-revoke"_s)->isEnabled());
    auto* name = find<QLineEdit>(u"security-new-label"_s);
    EXPECT_FALSE(name->text().isEmpty()); // the host name, else "Ordinateur"
    name->setText(u"Atelier"_s);

    // Cancelling the first sheet: nothing shown, nothing reloaded, the form usable again.
    prompt.answers = {std::nullopt};
    // Counted before the click, so that a cancelled operation can be shown to cause no reload.
    const int loads = requests("GET", "/api/auth/passkeys");
    click(u"security-add-passkey"_s);
    // Read straight after the click, before events run: the form must lock at once, or a second
    // click could start another operation.
    EXPECT_FALSE(tab.widget()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !tab.model().busy(); }));
    EXPECT_TRUE(tab.widget()->isEnabled());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(requests("GET", "/api/auth/passkeys"), loads);

    // This computer holds one passkey per server: with it the new one is refused.
    prompt.answers = {kSettingsPasskeyCode};
    click(u"security-add-passkey"_s);
    // Idle alone would not do, since the refusal is reported by a toast; both are awaited before
    // the list is compared.
    ASSERT_TRUE(waitFor([&] { return !tab.model().busy() && !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{u"Cette machine possède déjà une clé d'accès pour ce site."_s});
    EXPECT_TRUE(errorToasts.value(0));
    // Emptied so that the next comparison sees one toast, the one for the added passkey.
    toasts.clear();

    // The owner confirms with a passkey this computer then no longer keeps (as one kept elsewhere
    // would be), and the new passkey gets its own code.
    prompt.answered = [this](PasskeyCodePrompt::Purpose purpose) {
        // Forgetting is switched on after the code that unlocks the old passkey and off again
        // after any other, so the new passkey is kept.
        passkeyStore.forgetting = purpose == PasskeyCodePrompt::Purpose::Unlock;
    };
    // Used in order: the first code confirms the owner, the second belongs to the passkey being
    // made.
    prompt.answers = {kSettingsPasskeyCode, QByteArray("nouveau code 7")};
    click(u"security-add-passkey"_s);
    ASSERT_TRUE(waitFor([&] { return !tab.model().busy() && !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{u"Clé d'accès ajoutée"_s});
    // Two confirmations, from the refused attempt and from this one; the cancelled sheet sent
    // none. The registration was verified once, so the refused attempt stopped before that step.
    EXPECT_EQ(requests("POST", "/api/auth/reauth/verify"), 2);
    ASSERT_EQ(requests("POST", "/api/auth/register/verify"), 1);
    EXPECT_NE(server.state().requestsTo("/api/auth/register/verify").back().body.find(R"("label":"Atelier")"),
              std::string::npos);
    // The toast may come before the new row is built, so the list is awaited separately.
    ASSERT_TRUE(waitFor([&] { return rows(u"passkey-row"_s).size() == 2; }));
    for (QWidget* row : rows(u"passkey-row"_s)) {
        EXPECT_TRUE(row->findChild<QPushButton*>(u"passkey-revoke"_s)->isEnabled());
    }
    // The typed name survives the reload that follows adding a passkey.
    EXPECT_EQ(name->text(), u"Atelier"_s);
}

TEST_F(SecurityTabTest, DevicesAreDisconnectedAfterTheServerAsksForAConfirmation) {
    // Seeded before the tab opens, so its first load already brings the other devices and the
    // journal.
    server.passkeys().seedAccount();
    setUpFirstPasskey();
    auto& tab = open();
    ASSERT_TRUE(waitFor([&] { return rows(u"session-row"_s).size() == 3; }));
    // This computer's session has no "Déconnecter"; the pill names it.
    int buttons = 0;
    for (QWidget* row : rows(u"session-row"_s)) {
        // The comparison adds 1 for a row that has the button and 0 for one without, giving 2 for
        // three sessions.
        buttons += row->findChild<QPushButton*>(u"session-revoke"_s) != nullptr;
    }
    EXPECT_EQ(buttons, 2);
    ASSERT_TRUE(waitFor([&] { return rows(u"event-row"_s).size() == SecurityModel::journalLength; }));
    // The fourth entry has no date to show, and a dash takes its place.
    EXPECT_EQ(rows(u"event-row"_s).at(3)->findChild<QLabel*>(u"event-date"_s)->text(), u"—"_s);

    prompt.answers = {kSettingsPasskeyCode};
    // Takes the second row: the first is this computer's session, which has no such button to
    // click.
    rows(u"session-row"_s).at(1)->findChild<QPushButton*>(u"session-revoke"_s)->click();
    ASSERT_TRUE(waitFor([&] { return !tab.model().busy() && !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{u"Appareil déconnecté"_s});
    EXPECT_EQ(requests("POST", "/api/auth/reauth/verify"), 1);
    ASSERT_TRUE(waitFor([&] { return rows(u"session-row"_s).size() == 2; }));

    // No further code is supplied: the confirmation given a moment ago still covers this
    // operation.
    click(u"security-revoke-others"_s);
    ASSERT_TRUE(waitFor([&] { return toasts.size() == 2 && !tab.model().busy(); }));
    EXPECT_EQ(toasts.last(), u"Autres appareils déconnectés"_s);
    ASSERT_TRUE(waitFor([&] { return rows(u"session-row"_s).size() == 1; }));
    // Disconnecting the others must leave the session of this computer signed in; the sign-out
    // below is a step of its own.
    EXPECT_EQ(environment->session().phase(), SessionStore::Phase::SignedIn);

    click(u"security-sign-out"_s);
    ASSERT_TRUE(waitFor([&] { return environment->session().phase() == SessionStore::Phase::SignedOut; }));
    EXPECT_EQ(requests("POST", "/api/auth/logout"), 1);
}

TEST_F(SecurityTabTest, ANewSetOfCodesIsShownOnceAndGoesWithTheWindow) {
    setUpFirstPasskey();
    auto& tab = open();
    // The area for the codes exists from the start and is merely hidden, so it is found and its
    // visibility checked.
    EXPECT_FALSE(find<QWidget>(u"security-codes"_s)->isVisible());
    prompt.answers = {kSettingsPasskeyCode};
    click(u"security-generate-codes"_s);
    ASSERT_TRUE(
        waitFor([&] { return shown<QLabel>(u"security-codes-list"_s) != nullptr && !tab.model().busy(); }));
    EXPECT_EQ(shown<QLabel>(u"security-codes-list"_s)->text(), tab.model().codes().join(u'\n'));
    EXPECT_EQ(find<QLabel>(u"security-remaining"_s)->text(), u"8"_s);

    tab.hide(); // the settings window closing (hidden, not destroyed)
    // Checked without waiting, so the codes must be dropped while the tab is being hidden and not
    // in a later event.
    EXPECT_TRUE(tab.model().codes().isEmpty());
    tab.show();
    // Showing the tab again may start a load; once it is over, the codes must still be gone, since
    // a load does not bring them back.
    ASSERT_TRUE(waitFor([&] { return !tab.model().busy(); }));
    EXPECT_FALSE(find<QWidget>(u"security-codes"_s)->isVisible());
}

TEST_F(SecurityTabTest, RenamingAndRevokingGoThroughTheirDialogs) {
    server.passkeys().seedAccount();
    setUpFirstPasskey();
    auto& tab = open();
    // Two seeded passkeys and the one set up here make three.
    ASSERT_EQ(rows(u"passkey-row"_s).size(), 3);
    // The unnamed passkey: "Clé d'accès" in its row, an empty field in the alert.
    rows(u"passkey-row"_s).at(1)->findChild<QPushButton*>(u"passkey-rename"_s)->click();
    auto* field = tab.findChild<QLineEdit*>(u"security-rename-field"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    // The blanks around the name are deliberate: the request checked below carries them unchanged,
    // so the dialog does not trim.
    field->setText(u"  Clé du bureau "_s);
    prompt.answers = {kSettingsPasskeyCode};
    tab.findChild<QPushButton*>(u"security-rename-confirm"_s)->click();
    ASSERT_TRUE(waitFor([&] { return !tab.model().busy() && !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{u"Clé renommée"_s});
    // The address is built from the second passkey's id, which ties the request to the row whose
    // button was clicked. Rows and overview share one order.
    const auto patches = server.state().requestsTo(
        "/api/auth/passkeys/" + tab.model().overview()->passkeys.at(1).id.toStdString(), "PATCH");
    ASSERT_FALSE(patches.empty());
    EXPECT_EQ(patches.back().body, R"({"label":"  Clé du bureau "})");

    rows(u"passkey-row"_s).at(0)->findChild<QPushButton*>(u"passkey-revoke"_s)->click();
    auto* box = tab.findChild<QMessageBox*>(u"security-revoke-confirmation"_s);
    // The box is there as soon as the click returns, so it has to be opened without blocking.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Révoquer «\u00A0Téléphone de Camille\u00A0»\u00A0?"_s);
    box->findChild<QPushButton*>(u"security-revoke-confirm"_s)->click();
    // The renaming left the first toast, so the revocation makes the second. It needs no new code,
    // as the earlier confirmation still holds.
    ASSERT_TRUE(waitFor([&] { return toasts.size() == 2 && !tab.model().busy(); }));
    EXPECT_EQ(toasts.last(), u"Clé révoquée"_s);
    ASSERT_TRUE(waitFor([&] { return rows(u"passkey-row"_s).size() == 2; }));
}

TEST_F(SecurityTabTest, Gallery) {
    server.passkeys().seedAccount();
    setUpFirstPasskey();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        useScheme(scheme);
        auto& tab = open();
        // Filled again in each pass, because every pass generates a new set of codes and may be
        // asked to confirm.
        prompt.answers = {kSettingsPasskeyCode};
        tab.model().generateCodes();
        // Waits for the codes so that the picture includes them.
        ASSERT_TRUE(waitFor([&] { return !tab.model().busy() && !tab.model().codes().isEmpty(); }));
        tab.resize(720, 1400);
        saveShot(tab, u"settings-security"_s);
    }
    // Leaves the light scheme set after the dark pass.
    useScheme(ColorScheme::light);
}

} // namespace
} // namespace parlane::test
