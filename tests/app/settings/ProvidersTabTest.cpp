// The providers tab on real widgets against the devserver: cards and their controls, the key sheet,
// setting and revoking a key end to end, reloads, the signed-out state and the gallery.
#include "AccountSettingsFixture.h"

#include "design/Banner.h"
#include "design/FactGrid.h"
#include "design/RouteBadge.h"
#include "design/Tag.h"
#include "settings/ProviderCard.h"
#include "settings/ProviderKeySheet.h"
#include "settings/ProvidersModel.h"
#include "settings/ProvidersPane.h"
#include "settings/ProvidersSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// The tests drive the tab as its user does: they find widgets by object name, act on them and then
// read the cards, the toasts and the requests that reached the server. Except when signed out, a
// test signs in, calls open(), and only then uses the helpers below, which rely on a loaded
// overview.
class ProvidersTabTest : public AccountSettingsFixture {
protected:
    // Needs a signed-in session: signed out the tab has no model and the wait would run out. The
    // model is tested first because the lambda may run before there is one. The check is an EXPECT
    // since an ASSERT cannot be used in a function that returns a value.
    ProvidersSettings& open() {
        auto& tab = show(new ProvidersSettings(*environment));
        EXPECT_TRUE(
            waitFor([&] { return tab.model() && tab.model()->overview() && !tab.model()->loading(); }));
        return tab;
    }
    // Builds the object name from the provider's id, so "xai" looks for "provider-card-xai". The
    // lookup is repeated on every call, so a wait that calls it keeps working if the cards are
    // replaced meanwhile.
    ProviderCard* card(const QString& id) { return shown<ProviderCard>(u"provider-card-"_s + id); }
    // Returns the entries in menu order, and an empty list when the card has no key menu. The card
    // itself has to exist, because its pointer is used unchecked.
    QStringList menuItems(const QString& id) {
        QStringList items;
        if (auto* button = card(id)->findChild<QToolButton*>(u"provider-key-menu"_s)) {
            for (QAction* action : button->menu()->actions()) {
                items.append(action->text());
            }
        }
        return items;
    }
    // Dereferences both the overview and the provider found in it, so open() must have finished
    // and the id must be in the loaded list. Call it again after the sheet was closed instead of
    // keeping the earlier pointer.
    ProviderKeySheet* openSheet(ProvidersSettings& tab, const QString& id) {
        tab.openKeySheet(*tab.model()->overview()->providerWithId(id));
        EXPECT_TRUE(waitFor([&] { return tab.keySheet() && tab.keySheet()->isVisible(); }));
        return tab.keySheet();
    }
    // Sends real key events, so the field reacts as it does to typing. The text is added to what
    // the field holds; a caller that wants a fresh value clears the field first.
    static void type(ProviderKeySheet* sheet, const QString& text) {
        auto* field = sheet->findChild<QLineEdit*>(u"provider-key-field"_s);
        field->setFocus();
        QTest::keyClicks(field, text);
    }
};

TEST_F(ProvidersTabTest, SignedOutTheTabMakesNoModelAndSendsNothing) {
    // Shown directly and not through open(), which would wait for a model that does not come while
    // signed out.
    auto& tab = show(new ProvidersSettings(*environment));
    runQueued(); // what the tab sets going as it is shown
    EXPECT_EQ(tab.model(), nullptr);
    EXPECT_EQ(sent("GET", "/api/providers"), 0);
}

TEST_F(ProvidersTabTest, CardsOfferWhatEachProvidersKeyStateAllows) {
    signInQuickly();
    open();
    // One expected card state: whether the test button can be pressed, and the exact entries of
    // the key menu.
    struct Row {
        const char* id;
        bool testable;
        QStringList menu; // empty: no "Clé" menu
    };
    // A stored key can be replaced or revoked, a missing one can be set, and a key from the
    // environment can be tested but not changed here. The first two rows show that being testable
    // and being manageable are separate.
    const Row rows[] = {
        {"anthropic", true, {u"Remplacer la clé…"_s, u"Révoquer la clé…"_s}},
        {"openai", true, {}},                    // the environment's key: not manageable
        {"xai", false, {u"Définir une clé…"_s}}, // "Stored" is not "stored"; "true" no Boolean
        {"mistral", false, {u"Définir une clé…"_s}},
        {"local", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const QString id = QString::fromLatin1(row.id);
        // Stops the test before the lines below use the pointer.
        ASSERT_NE(card(id), nullptr);
        // The button is expected in every listed card, disabled where a test is not possible, and
        // not left out.
        EXPECT_EQ(card(id)->findChild<QPushButton*>(u"provider-test"_s)->isEnabled(), row.testable);
        EXPECT_EQ(menuItems(id), row.menu);
    }
    // Route "direct" is a lower-case tag, "openrouter" a badge, no route nothing.
    EXPECT_EQ(card(u"anthropic"_s)->findChild<Tag*>(u"provider-route"_s)->text(), u"direct"_s);
    EXPECT_NE(card(u"openrouter"_s)->findChild<RouteBadge*>(), nullptr);
    EXPECT_EQ(card(u"xai"_s)->findChild<Tag*>(u"provider-route"_s), nullptr);
    EXPECT_EQ(card(u"xai"_s)->findChild<RouteBadge*>(), nullptr);
    // The text joins three facts with a middle dot: the suspension, the 42 seconds to the next try
    // and the 7 recent failures.
    EXPECT_EQ(card(u"xai"_s)->findChild<QLabel*>(u"provider-health"_s)->text(),
              u"Suspendu après des échecs · nouvel essai dans 42 s · 7 échecs récents"_s);
    // The space before the colon is a no-break space, as French typography wants; an ordinary
    // space would fail the comparison.
    EXPECT_EQ(shown<QLabel>(u"providers-logos"_s)->text(), u"Logos\u00A0: lobehub/icons · MIT"_s);
}

TEST_F(ProvidersTabTest, ATestShowsItsOutcomeAndUsageInTheCard) {
    signInQuickly();
    auto& tab = open();
    card(u"openrouter"_s)->findChild<QPushButton*>(u"provider-test"_s)->click();
    // The usage grid appears with the answer, so its presence ends the wait. The card is looked up
    // anew in each pass.
    ASSERT_TRUE(
        waitFor([&] { return card(u"openrouter"_s)->findChild<QWidget*>(u"provider-usage"_s) != nullptr; }));
    EXPECT_EQ(card(u"openrouter"_s)->findChild<QLabel*>(u"provider-outcome-message"_s)->text(),
              u"Clé valide (OpenRouter)."_s);
    const auto* usage = card(u"openrouter"_s)->findChild<FactGrid*>(u"provider-usage"_s);
    QStringList labels;
    // Gathers the labels in grid order, so the comparison below fails on a missing row, an extra
    // one or a changed order.
    for (const Fact& fact : usage->rows()) {
        labels.append(fact.label);
    }
    // "limitRemaining" holds a text that is no number: no row.
    EXPECT_EQ(labels, (QStringList{u"Consommation totale"_s, u"Aujourd'hui"_s, u"Ce mois-ci"_s,
                                   u"Plafond de la clé"_s, u"Palier gratuit"_s, u"Expiration de la clé"_s,
                                   u"Vérifié le"_s}));

    tab.model()->test(u"google"_s); // an `info` that is no object: the outcome alone
    ASSERT_TRUE(
        waitFor([&] { return card(u"google"_s)->findChild<QWidget*>(u"provider-outcome"_s) != nullptr; }));
    // Read after the outcome is on screen, so the missing grid is a result and not an answer still
    // on its way.
    EXPECT_EQ(card(u"google"_s)->findChild<QWidget*>(u"provider-usage"_s), nullptr);
    EXPECT_EQ(card(u"google"_s)->findChild<QLabel*>(u"provider-outcome-message"_s)->text(),
              u"Clé acceptée."_s);
    // The icon's label is found by the name of its symbol, which is how the test tells that the
    // accepted state was drawn.
    EXPECT_NE(card(u"google"_s)->findChild<QLabel*>(u"checkmark.circle.fill"_s), nullptr);
}

TEST_F(ProvidersTabTest, TheKeySheetSendsNothingBlankAndEmptiesItsFieldOnEveryOutcome) {
    signInQuickly();
    auto& tab = open();
    ProviderKeySheet* sheet = openSheet(tab, u"mistral"_s);
    auto* field = sheet->findChild<QLineEdit*>(u"provider-key-field"_s);
    auto* send = sheet->findChild<QPushButton*>(u"provider-key-send"_s);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->placeholderText(), u"Clé d'API Mistral AI"_s);
    EXPECT_EQ(send->text(), u"Enregistrer"_s);

    // Three blanks count as no key. The button is disabled, and Return is tried as well because it
    // is a second way to submit that does not go through the button.
    type(sheet, u"   "_s);
    EXPECT_FALSE(send->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sent("PUT", "/api/providers/mistral/key"), 0);

    // Refused: the field is empty and focused under the banner; the sheet stays.
    field->clear();
    // The field was cleared first; otherwise the three blanks typed above would still stand before
    // this key.
    type(sheet, u"bad-key"_s);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty()); // the key left the field at once
    // The field was already read while the request was under way; from here on the checks concern
    // the state after the refusal.
    ASSERT_TRUE(waitFor([&] { return !sheet->sending(); }));
    EXPECT_TRUE(sheet->isVisible());
    // Checked a second time because a refusal must not put the rejected key back into the field.
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->hasFocus());
    auto* banner = sheet->findChild<Banner*>(u"provider-key-error"_s);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), u"Le fournisseur a refusé cette clé."_s);
    // The refusal is told in the sheet's banner alone, not a second time as a toast.
    EXPECT_TRUE(toasts.isEmpty());

    // Closed by "Annuler", reopened: the error is gone and the field empty.
    type(sheet, u"sk-half-typed"_s);
    sheet->findChild<QPushButton*>(u"provider-key-cancel"_s)->click();
    EXPECT_TRUE(field->text().isEmpty());
    // Takes the pointer from the new opening, so the checks below do not depend on whether the
    // sheet was reused or made again.
    sheet = openSheet(tab, u"mistral"_s);
    EXPECT_FALSE(tab.model()->keyError());
    EXPECT_FALSE(sheet->findChild<Banner*>(u"provider-key-error"_s)->isVisible());
}

TEST_F(ProvidersTabTest, ASlowKeyShowsItsProgressAndTheSheetClosesWhenAccepted) {
    signInQuickly();
    auto& tab = open();
    // Has to be scripted before the key is sent. The delayed answer keeps the request open long
    // enough for the progress state to be checked.
    server.state().script("/api/providers/mistral/key", devserver::Fault::delay(400));
    ProviderKeySheet* sheet = openSheet(tab, u"mistral"_s);
    // A QPointer turns null when its object is destroyed. The wait below can therefore accept a
    // sheet that was hidden as well as one that was deleted, where a plain pointer would dangle.
    QPointer<ProviderKeySheet> watched(sheet);
    // Two blanks before the key and one after it. The body checked below holds the key without
    // them, so the sheet trims what it sends.
    type(sheet, u"  sk-mistral-0123456789 "_s);
    sheet->submit();
    // This and the next three checks run straight after submit(), before events are processed, so
    // the busy state must be set synchronously.
    EXPECT_TRUE(sheet->sending());
    EXPECT_FALSE(sheet->findChild<QLineEdit*>(u"provider-key-field"_s)->isEnabled());
    EXPECT_FALSE(sheet->findChild<QPushButton*>(u"provider-key-send"_s)->isEnabled());
    EXPECT_TRUE(tab.model()->isBusy(u"mistral"_s));
    ASSERT_TRUE(waitFor([&] { return !watched || !watched->isVisible(); }));
    EXPECT_EQ(server.state().requestsTo("/api/providers/mistral/key").back().body,
              R"({"key":"sk-mistral-0123456789"})");
    EXPECT_EQ(toasts, QStringList{u"Clé Mistral AI enregistrée sur le serveur"_s});
    // menuItems() uses the card unchecked, so the card has to be there before the menu is read.
    ASSERT_TRUE(waitFor([&] { return card(u"mistral"_s) != nullptr; }));
    EXPECT_EQ(menuItems(u"mistral"_s), (QStringList{u"Remplacer la clé…"_s, u"Révoquer la clé…"_s}));
}

// Setting a key and revoking it, as the owner does: the card's menu, the sheet, the confirmation.
TEST_F(ProvidersTabTest, AKeyIsSetThroughTheSheetAndRevokedAfterConfirmation) {
    signInQuickly();
    auto& tab = open();
    auto* button = card(u"mistral"_s)->findChild<QToolButton*>(u"provider-key-menu"_s);
    // Without a key the menu has one entry, the one that sets it. Triggering the action runs it
    // without popping the menu up.
    button->menu()->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { return tab.keySheet() && tab.keySheet()->isVisible(); }));
    type(tab.keySheet(), u"sk-mistral-0123456789"_s);
    QTest::keyClick(tab.keySheet()->findChild<QLineEdit*>(u"provider-key-field"_s), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return toasts.size() == 1; }));
    // The toast and the card's new state are waited for separately, as neither implies the other.
    // The menu grows from one entry to two once the stored key is known.
    ASSERT_TRUE(waitFor([&] { return menuItems(u"mistral"_s).size() == 2; }));
    EXPECT_TRUE(card(u"mistral"_s)->findChild<QPushButton*>(u"provider-test"_s)->isEnabled());

    // The last of the two entries is the revocation. The button is looked up again because the one
    // found before the change may no longer be the card's.
    card(u"mistral"_s)->findChild<QToolButton*>(u"provider-key-menu"_s)->menu()->actions().last()->trigger();
    // The box is expected right after trigger() returns, so it must be opened without blocking. A
    // box run with exec() would hold the test on the line above.
    auto* box = tab.findChild<QMessageBox*>(u"provider-revoke-confirmation"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"Révoquer la clé Mistral AI\u00A0?"_s);
    box->findChild<QPushButton*>(u"provider-revoke-confirm"_s)->click();
    // The toasts add up over the test: the first came from saving the key, the second is the
    // revocation.
    ASSERT_TRUE(waitFor([&] { return toasts.size() == 2; }));
    EXPECT_EQ(toasts.last(), u"Clé Mistral AI révoquée — Mistral AI n'est plus configuré."_s);
    EXPECT_EQ(requests("DELETE", "/api/providers/mistral/key"), 1);
    ASSERT_TRUE(waitFor([&] { return menuItems(u"mistral"_s) == QStringList{u"Définir une clé…"_s}; }));
}

TEST_F(ProvidersTabTest, TheTabReloadsForProviderChangesAndShowsAFailedLoadAboveTheList) {
    signInQuickly();
    auto& tab = open();
    // A baseline, so the checks below count what the signals cause and not how often opening the
    // tab loads.
    const int loads = sent("GET", "/api/providers");
    SyncInvalidation settingsOnly;
    settingsOnly.settings = true;
    emit environment->sync().syncApplied(settingsOnly);
    // Gives queued work its chance to run; without it the unchanged count would prove nothing.
    runQueued();
    EXPECT_EQ(sent("GET", "/api/providers"), loads);

    // The failure answers one request: the retry through the banner further down gets the normal
    // list again.
    server.state().script("/api/providers", devserver::Fault::serverError(500, "req-5"));
    SyncInvalidation providers;
    providers.providers = true;
    emit environment->sync().syncApplied(providers);
    ASSERT_TRUE(waitFor([&] { return tab.model()->loadError().has_value(); }));
    EXPECT_EQ(requests("GET", "/api/providers"), loads + 1);
    auto* banner = shown<Banner>(u"providers-error"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(card(u"anthropic"_s), nullptr); // the last list stays under the banner
    // The banner's button starts the new load, and its success clears the error and removes the
    // banner.
    banner->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return !tab.model()->loadError(); }));
    EXPECT_EQ(shown<Banner>(u"providers-error"_s), nullptr);
}

TEST_F(ProvidersTabTest, Gallery) {
    signInQuickly();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        useScheme(scheme);
        auto& tab = open();
        // Asks the model directly, which works for "xai" too although its card has the test button
        // disabled.
        tab.model()->test(u"openrouter"_s);
        tab.model()->test(u"xai"_s);
        ASSERT_TRUE(
            waitFor([&] { return tab.model()->tests().size() == 2 && tab.model()->busy().isEmpty(); }));
        // The height is set so that the long list of cards fits into one picture.
        tab.resize(720, 1500);
        saveShot(tab, u"settings-providers"_s);
    }
    // Puts the light scheme back after the dark pass.
    useScheme(ColorScheme::light);
}

} // namespace
} // namespace parlane::test
