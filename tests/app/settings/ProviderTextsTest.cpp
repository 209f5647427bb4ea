// The providers tab's texts: health, key and usage facts, the kind, the test message, the logos line.
#include "settings/ProviderCard.h"
#include "settings/ProvidersPane.h"
#include "settings/ProvidersSettings.h"

#include "design/LocaleFormat.h"
#include "models/ServerDate.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Meant for literals known to be valid JSON: the result of the parse is unwrapped without a check.
JSONValue parsed(const char* json) {
    return JSONValue::parse(QByteArray(json)).value();
}

} // namespace

// Health holds the state, recent failures, seconds before the next try, and calls in progress.
// Counts of zero leave their part out, and one failure takes the singular.
TEST(ProviderCardTexts, HealthReadsItsStateFailuresAndCallsInProgress) {
    struct Row {
        ProviderInfo::Health health;
        QString text;
        ColorRole role;
    };
    // The wait is shown for "open" alone: the "half-open" row carries 5 seconds and does not
    // mention them. Both spellings of half-open read as degraded. States are matched exactly, so
    // "OK" is unknown, and an unknown state such as "warming" still reports its failures.
    const Row rows[] = {
        {{u"ok"_s, 0, 0, 0}, u"Service en état"_s, ColorRole::ok},
        {{u"open"_s, 0, 0, 0}, u"Suspendu après des échecs"_s, ColorRole::danger},
        {{u"open"_s, 7, 42, 0},
         u"Suspendu après des échecs · nouvel essai dans 42 s · 7 échecs récents"_s,
         ColorRole::danger},
        {{u"degraded"_s, 1, 0, 0}, u"Dégradé · 1 échec récent"_s, ColorRole::warn},
        {{u"half-open"_s, 3, 5, 2}, u"Dégradé · 3 échecs récents · 2 en cours"_s, ColorRole::warn},
        {{u"half_open"_s, 0, 0, 1}, u"Dégradé · 1 en cours"_s, ColorRole::warn},
        {{u"unknown"_s, 0, 0, 0}, u"État inconnu"_s, ColorRole::muted},
        {{u"warming"_s, 2, 0, 0}, u"État inconnu · 2 échecs récents"_s, ColorRole::muted},
        {{u"OK"_s, 0, 0, 0}, u"État inconnu"_s, ColorRole::muted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.health.state.toStdString());
        // Text and colour role are compared together, so a right sentence in the wrong colour
        // fails too.
        EXPECT_EQ(ProviderCard::healthText(row.health), (ProviderCard::HealthText{row.text, row.role}));
    }
}

TEST(ProviderCardTexts, UsageFactsReadOnlyTheUsableMembersOfAnObject) {
    struct Row {
        const char* name;
        // An absent value, a JSON null and a value that is not an object are separate cases, and
        // each gives an empty list.
        std::optional<JSONValue> info;
        QList<Fact> facts;
    };
    const QDateTime checked = *ServerDate::parse(u"2026-12-15T06:00:00.000Z");
    // Amounts take two decimals, but tiny ones take four: 12.5 reads "12.50 $" and 0.004 reads
    // "0.0040 $", where two decimals would show nothing but zeros. Zero itself is "0 $". The rows
    // follow a fixed order, not that of the JSON: checkedAt comes first in the text and last in
    // the list. A member of the wrong type is dropped without losing the others.
    const Row rows[] = {
        {"absent", std::nullopt, {}},
        {"not an object", JSONValue(u"quota inconnu"_s), {}},
        {"null", JSONValue(), {}},
        {"amounts as numbers and numeric texts; other texts skipped",
         parsed(
             R"({"usage":"12.5","usageDaily":0.004,"usageMonthly":0,"limit":"beaucoup","limitRemaining":-0.001})"),
         {{u"Consommation totale"_s, u"12.50 $"_s},
          {u"Aujourd'hui"_s, u"0.0040 $"_s},
          {u"Ce mois-ci"_s, u"0 $"_s},
          {u"Reste du plafond"_s, u"-0.0010 $"_s}}},
        {"the free tier only as a Boolean", parsed(R"({"isFreeTier":"false"})"), {}},
        {"every member, in order",
         parsed(
             R"({"checkedAt":"2026-12-15T06:00:00.000Z","expiresAt":"2027-06-30","isFreeTier":true,"limit":50})"),
         {{u"Plafond de la clé"_s, u"50.00 $"_s},
          {u"Palier gratuit"_s, u"oui"_s},
          {u"Expiration de la clé"_s, formatDate(*ServerDate::parse(u"2027-06-30"))},
          {u"Vérifié le"_s, formatDateTime(checked)}}},
        {"unreadable dates skipped", parsed(R"({"expiresAt":"bientôt","checkedAt":12})"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProviderCard::usageFacts(row.info), row.facts);
    }
}

TEST(ProviderCardTexts, KeyFactsFollowTheProvidersState) {
    ProviderInfo bare;
    bare.id = u"mistral"_s;
    // Without a key there is still one row, which says so; the other rows appear as their data
    // does.
    EXPECT_EQ(ProviderCard::keyFacts(bare), (QList<Fact>{{u"Clé"_s, u"Aucune clé"_s}}));

    ProviderInfo full = bare;
    full.keySource = u"stored"_s;
    full.keyHint = u"sk-…7Qx2"_s;
    full.validatedAt = *ServerDate::parse(u"2026-12-14T21:03:11.512Z");
    // The first count is the registry's, the second the chat models'.
    full.models = ProviderInfo::Counts{318, 296};
    full.catalog = parsed(R"({"syncedAt":"2026-12-15T06:00:00.000Z"})");
    full.manageable = true;
    // The hint is appended to the key's origin. The expected synchronisation date is written
    // without milliseconds, unlike the one in the catalogue: both name the same instant and must
    // format alike.
    EXPECT_EQ(ProviderCard::keyFacts(full),
              (QList<Fact>{
                  {u"Clé"_s, u"Clé enregistrée sur le serveur (chiffrée) · sk-…7Qx2"_s},
                  {u"Validée le"_s, formatDateTime(*full.validatedAt)},
                  {u"Modèles"_s, u"318 au registre · 296 de chat"_s},
                  {u"Catalogue synchronisé"_s, formatDateTime(*ServerDate::parse(u"2026-12-15T06:00:00Z"))},
                  {u"Gestion"_s, u"Clé modifiable depuis les apps"_s}}));

    full.catalog = parsed(R"({"syncedAt":"hier"})");
    // Five rows less the unreadable date: the row is left out, not shown empty, and the others
    // stay.
    EXPECT_EQ(ProviderCard::keyFacts(full).size(), 4); // an unreadable sync date gives no row
}

TEST(ProviderCardTexts, KindsMessagesAndTitles) {
    EXPECT_EQ(ProviderCard::kindLabel(u"tool"_s), u"outil"_s);
    EXPECT_EQ(ProviderCard::kindLabel(u"models"_s), u"modèles"_s);
    EXPECT_EQ(ProviderCard::kindLabel(u"aggregator"_s), u"agrégateur"_s);
    EXPECT_EQ(ProviderCard::kindLabel(u"rerank"_s), u"rerank"_s); // a kind nobody named stays as sent
    // The members are the result, the server's message and the extra information. A message given
    // by the server wins; when it is empty, the sentence is chosen from the result.
    EXPECT_EQ(ProviderCard::testMessage({true, {}, {}}), u"Clé acceptée."_s);
    EXPECT_EQ(ProviderCard::testMessage({false, {}, {}}), u"Le test a échoué."_s);
    EXPECT_EQ(ProviderCard::testMessage({false, u"Clé refusée (401)."_s, {}}), u"Clé refusée (401)."_s);

    ProviderInfo provider;
    provider.id = u"local"_s;
    provider.name = u"Orchane"_s;
    // The title depends on whether a key source is set, while the revocation texts use the
    // provider's name, not its id: here the id is "local" and "Orchane" is what the owner reads.
    EXPECT_EQ(ProviderCard::setKeyTitle(provider), u"Définir une clé…"_s);
    provider.keySource = u"stored"_s;
    EXPECT_EQ(ProviderCard::setKeyTitle(provider), u"Remplacer la clé…"_s);
    EXPECT_EQ(ProvidersSettings::revocationTitle(provider), u"Révoquer la clé Orchane\u00A0?"_s);
    EXPECT_TRUE(
        ProvidersSettings::revocationMessage(provider).contains(u"sinon Orchane n'est plus disponible"_s));
}

// Credits that are absent and credits present with both fields empty give the same empty line. The
// licence is set first here, yet the source is written before it once both are known, and the
// separator appears between two parts only.
TEST(ProviderCardTexts, TheLogosLineNamesTheCreditsThatAreSet) {
    ProvidersOverview overview;
    EXPECT_EQ(ProvidersPane::logosLine(overview), QString());
    overview.logos = LogoRegistryInfo{};
    EXPECT_EQ(ProvidersPane::logosLine(overview), QString());
    overview.logos->license = u"MIT"_s;
    EXPECT_EQ(ProvidersPane::logosLine(overview), u"Logos\u00A0: MIT"_s);
    overview.logos->source = u"lobehub/icons"_s;
    EXPECT_EQ(ProvidersPane::logosLine(overview), u"Logos\u00A0: lobehub/icons · MIT"_s);
}
