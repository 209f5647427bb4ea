// The security tab's row texts and symbols.
#include "settings/SecurityModel.h"
#include "settings/SecuritySettings.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Each age in these tests is measured from this fixed UTC noon, which is passed in as an argument,
// so the expected texts do not depend on when the suite runs.
const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);

} // namespace

TEST(SecurityTexts, PasskeyRowsNameDateAndMarkTheirKey) {
    struct Row {
        Passkey passkey;
        QString name;
        QString symbol;
        QString caption;
    };
    // Each Passkey is filled by position, so the rows depend on the order of its fields. Only an
    // absent name gets the fallback "Clé d'accès"; the empty name of p3 stays empty. The ages
    // round to one unit: 20 s reads "à l'instant", 7200 s reads "2 h".
    const Row rows[] = {
        {{u"p1"_s, u"Portable"_s, now.addDays(-3), now.addSecs(-20), true, {}, {}, true},
         u"Portable"_s,
         u"icloud"_s,
         u"Créée 3 j · utilisée à l'instant · synchronisée"_s},
        {{u"p2"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {}, false},
         u"Clé d'accès"_s,
         u"key.horizontal"_s,
         u"Date de création inconnue · utilisée jamais"_s},
        {{u"p3"_s, u""_s, now.addSecs(-7200), std::nullopt, false, {}, {}, false},
         u""_s,
         u"key.horizontal"_s,
         u"Créée 2 h · utilisée jamais"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.passkey.id.toStdString());
        EXPECT_EQ(SecuritySettings::passkeyName(row.passkey), row.name);
        EXPECT_EQ(SecuritySettings::passkeySymbol(row.passkey), row.symbol);
        EXPECT_EQ(SecuritySettings::passkeyCaption(row.passkey, now), row.caption);
    }
    // With no name to quote, the title keeps its guillemets with two no-break spaces between them.
    // A third one before the question mark keeps it from wrapping onto a line of its own.
    Passkey unnamed;
    EXPECT_EQ(SecuritySettings::revocationTitle(unnamed), u"Révoquer «\u00A0\u00A0»\u00A0?"_s);
}

TEST(SecurityTexts, SessionRowsTellPhonesFromComputers) {
    struct Row {
        std::optional<QString> label;
        std::optional<QDateTime> lastSeen;
        std::optional<QString> ip;
        QString name;
        QString symbol;
        QString caption;
    };
    // The symbol follows the label, and case counts: "Mon iPhone 15" gets the phone, "iphone de
    // test" the computer. A missing label reads "Appareil" and also gets the computer. The address
    // is added after a separator only when there is one.
    const Row rows[] = {
        {u"iPhone de Camille"_s, now.addSecs(-3 * 3600), u"203.0.113.7"_s, u"iPhone de Camille"_s,
         u"iphone"_s, u"Vu 3 h · 203.0.113.7"_s},
        {u"Mon iPhone 15"_s, std::nullopt, std::nullopt, u"Mon iPhone 15"_s, u"iphone"_s,
         u"Dernière activité inconnue"_s},
        {u"iphone de test"_s, now, std::nullopt, u"iphone de test"_s, u"laptopcomputer"_s,
         u"Vu à l'instant"_s},
        {std::nullopt, std::nullopt, u"::1"_s, u"Appareil"_s, u"laptopcomputer"_s,
         u"Dernière activité inconnue · ::1"_s},
    };
    for (const Row& row : rows) {
        DeviceSession session;
        session.label = row.label;
        session.lastSeen = row.lastSeen;
        session.ip = row.ip;
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(SecuritySettings::sessionName(session), row.name);
        EXPECT_EQ(SecuritySettings::sessionSymbol(session), row.symbol);
        EXPECT_EQ(SecuritySettings::sessionCaption(session, now), row.caption);
    }
}

// The journal names what happened in French; a code the client does not know reads neutrally.
TEST(SecurityTexts, JournalEventsReadInFrench) {
    // Codes match exactly, so "LOGIN" falls to the neutral text although "login" is known.
    // "session_revoked" and "sessions_revoked" differ by one letter but name different events: one
    // device, or all the others.
    const std::pair<QString, QString> cases[] = {
        {u"login"_s, u"Connexion"_s},
        {u"login_failed"_s, u"Échec de connexion"_s},
        {u"reauth"_s, u"Identité confirmée"_s},
        {u"setup"_s, u"Compte configuré"_s},
        {u"passkey_registered"_s, u"Clé d'accès ajoutée"_s},
        {u"passkey_deleted"_s, u"Clé d'accès révoquée"_s},
        {u"session_revoked"_s, u"Appareil déconnecté"_s},
        {u"sessions_revoked"_s, u"Autres appareils déconnectés"_s},
        {u"recovery_codes_generated"_s, u"Codes de récupération générés"_s},
        {u"LOGIN"_s, u"Autre événement"_s},
        {u"webhook_rotated"_s, u"Autre événement"_s},
        {u"?"_s, u"Autre événement"_s},
    };
    for (const auto& [code, label] : cases) {
        EXPECT_EQ(SecuritySettings::eventLabel(code), label) << code.toStdString();
    }
}

TEST(SecurityTexts, UndatedEventsAndDefaultNames) {
    // Without a time the event shows a dash; the same event dated 600 s back then reads "10 min".
    AuthEvent event;
    EXPECT_EQ(SecuritySettings::eventDate(event, now), u"—"_s);
    event.at = now.addSecs(-600);
    EXPECT_EQ(SecuritySettings::eventDate(event, now), u"10 min"_s);
    EXPECT_EQ(SecurityModel::defaultPasskeyLabel(u"atelier"_s), u"atelier"_s);
    // A label made only of spaces counts as empty, like the null string below, and both give
    // "Ordinateur".
    EXPECT_EQ(SecurityModel::defaultPasskeyLabel(u"  "_s), u"Ordinateur"_s);
    EXPECT_EQ(SecurityModel::defaultPasskeyLabel(QString()), u"Ordinateur"_s);
}
