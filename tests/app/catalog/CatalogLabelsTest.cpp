// The catalogue's display labels: statuses with their colours and symbols, efforts, price units in
// display order, price texts, kinds and bench tests; a key no table holds shows as it stands.
#include "catalog/CatalogLabels.h"
#include "core/catalog/CatalogTestModels.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

// Feeds catalogue keys and prices to the label functions and compares the French texts, colours
// and symbols that come back. A status is checked through a whole model because its label can
// depend on the route too, while the other functions take a bare key, table or number. Keys match
// exactly, case included. The table sizes are pinned, so adding or removing an entry means
// changing the count here.
TEST(CatalogLabels, StatusByExactValueAndRoute) {
    struct Row {
        QString status;
        QString route;
        ModelStatusLabel expected;
    };
    // Of these statuses, catalog is the one tried with several routes: local has its own text and
    // symbol, while openrouter and direct share one label. "Verified" with a capital matches no
    // entry, so it keeps its raw text, muted, with the question-mark symbol.
    const QList<Row> rows = {
        {u"verified"_s, u"direct"_s, {u"Vérifié par le banc"_s, ColorRole::ok, u"checkmark.seal"_s}},
        {u"catalog"_s,
         u"local"_s,
         {u"Orchane AI (local) · non testé par le banc"_s, ColorRole::muted, u"desktopcomputer"_s}},
        {u"catalog"_s,
         u"openrouter"_s,
         {u"Catalogue OpenRouter · non testé par le banc"_s, ColorRole::muted, u"books.vertical"_s}},
        {u"catalog"_s,
         u"direct"_s,
         {u"Catalogue OpenRouter · non testé par le banc"_s, ColorRole::muted, u"books.vertical"_s}},
        {u"unavailable"_s, u"direct"_s, {u"Indisponible"_s, ColorRole::danger, u"nosign"_s}},
        {u"unsupported"_s, u"direct"_s, {u"Non pris en charge"_s, ColorRole::warn, u"questionmark.circle"_s}},
        {u"untested"_s, u"direct"_s, {u"Non testé"_s, ColorRole::muted, u"questionmark.circle"_s}},
        {u"Verified"_s, u"direct"_s, {u"Verified"_s, ColorRole::muted, u"questionmark.circle"_s}},
        {u"error"_s, u"direct"_s, {u"error"_s, ColorRole::muted, u"questionmark.circle"_s}},
    };
    for (const Row& row : rows) {
        const AIModel model = chatModel(u"m"_s, u"M"_s, [&](AIModel& m) {
            m.status = row.status;
            m.route = row.route;
        });
        EXPECT_EQ(modelStatusLabel(model), row.expected)
            << row.status.toStdString() << " " << row.route.toStdString();
    }
}

TEST(CatalogLabels, EffortsUnitsKindsAndTests) {
    EXPECT_EQ(effortLabel(u"xhigh"_s), u"très élevé"_s);
    EXPECT_EQ(effortLabel(u"low"_s), u"faible"_s);
    EXPECT_EQ(effortLabel(u"max"_s), u"maximal"_s);
    EXPECT_EQ(effortLabel(u"XHIGH"_s), u"XHIGH"_s);
    EXPECT_EQ(effortLabel(QString()), QString());

    EXPECT_EQ(priceUnitOrder().size(), 12);
    for (const QString& key : priceUnitOrder()) {
        // A label equal to its key would mean that the display order lists a unit the label table
        // does not hold.
        EXPECT_NE(priceUnitLabel(key), key) << key.toStdString();
    }
    EXPECT_EQ(priceUnitLabel(u"cacheWrite1h"_s), u"Écriture du cache (1 h)"_s);
    EXPECT_EQ(priceUnitLabel(u"tiers"_s), u"tiers"_s);

    EXPECT_EQ(kindLabels().size(), 13);
    EXPECT_EQ(kindLabel(u"search"_s), u"Recherche web"_s);
    EXPECT_EQ(kindLabel(u"rerank"_s), u"rerank"_s);
    EXPECT_EQ(benchTestLabels().size(), 18);
    // Two spellings of the key lead to one label, and both count in the 18 entries above.
    EXPECT_EQ(benchTestLabel(u"longctx"_s), u"Long contexte"_s);
    EXPECT_EQ(benchTestLabel(u"long_context"_s), u"Long contexte"_s);
    EXPECT_EQ(benchTestLabel(u"latency"_s), u"latency"_s);
}

TEST(CatalogLabels, PriceUnitsInDisplayOrder) {
    JSONValue::Object table;
    table.insert(u"output"_s, JSONValue(15.0));
    table.insert(u"input"_s, JSONValue(3.0));
    table.insert(u"tiers"_s, JSONValue(JSONValue::Array{JSONValue(1.0)}));
    table.insert(u"zeta"_s, JSONValue(1.0));
    table.insert(u"Alpha"_s, JSONValue(u"2.5"_s));
    table.insert(u"notes"_s, JSONValue(u"par requête"_s));
    // Insertion order plays no part: known units come first in display order, then the others by
    // name. "tiers" is dropped because it holds an array and "notes" because its text is no
    // number, while the text "2.5" counts as a price and keeps "Alpha".
    EXPECT_EQ(orderedPriceUnits(table), (QStringList{u"input"_s, u"output"_s, u"Alpha"_s, u"zeta"_s}));

    JSONValue::Object perMinute;
    perMinute.insert(u"perMinute"_s, JSONValue(0.006));
    EXPECT_EQ(orderedPriceUnits(perMinute), QStringList{u"perMinute"_s});
    EXPECT_TRUE(orderedPriceUnits({}).isEmpty());
}

TEST(CatalogLabels, PriceTexts) {
    // A negative price stands for one that varies, whereas zero is a real figure and is written as
    // such.
    EXPECT_EQ(priceText(-1), u"variable"_s);
    EXPECT_EQ(priceText(0), u"0 $"_s);
    EXPECT_EQ(priceText(0.5), u"0,5 $"_s);
    EXPECT_EQ(priceText(0.075), u"0,075 $"_s);
    EXPECT_EQ(priceText(15), u"15 $"_s);
}
