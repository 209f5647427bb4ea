// Sort orders and facet tables: raw values, labels, list order, and the fallbacks of the lookups.
#include "catalog/ModelFacet.h"
#include "catalog/ModelQuery.h"
#include "catalog/ModelSort.h"

#include <gtest/gtest.h>

using namespace parlane;

// Three lists run in parallel by index, so a new sort needs its enumerator, raw value and label at
// the same position in each.
TEST(ModelSort, RawValuesLabelsAndOrder) {
    const QList<ModelSort> expected{ModelSort::relevance,       ModelSort::name,    ModelSort::priceAscending,
                                    ModelSort::priceDescending, ModelSort::context, ModelSort::newest,
                                    ModelSort::recentlyUsed};
    // Checked before the loop and as a whole, so a missing, extra or moved sort fails here even if
    // its own strings are right.
    EXPECT_EQ(allModelSorts(), expected);
    const QStringList raws{"relevance", "name",   "priceAscending", "priceDescending",
                           "context",   "newest", "recentlyUsed"};
    const QStringList labels{"Pertinence", "Nom",          "Prix croissant",    "Prix décroissant",
                             "Contexte",   "Plus récents", "Utilisés récemment"};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rawValue(expected[i]), raws[i]);
        EXPECT_EQ(label(expected[i]), labels[i]);
        // Reads the raw value back, so two sorts that shared one raw value would fail for at least
        // one of them.
        EXPECT_EQ(modelSortFromRawValue(raws[i]), expected[i]);
        // The JSON form must survive a round trip as well, since it goes through Encode and Decode
        // and not through the lookup above.
        EXPECT_EQ(Decode<ModelSort>::from(Encode<ModelSort>::to(expected[i])).toOptional(), expected[i]);
    }
    // A query that nobody has touched sorts by relevance.
    EXPECT_EQ(ModelQuery().sort, ModelSort::relevance);
}

// Reading neither trims nor ignores case, and a prefix such as "price" does not select one of the
// two price sorts.
TEST(ModelSort, OnlyTheExactRawValueReads) {
    for (const char* text : {"price", "Relevance", "RELEVANCE", " name", "name ", "", "recentlyused"}) {
        EXPECT_FALSE(modelSortFromRawValue(QString::fromUtf8(text)).has_value()) << text;
        // The decoder must refuse the same texts as the lookup; it reports a failure and does not
        // fall back to a default sort.
        EXPECT_FALSE(Decode<ModelSort>::from(JSONValue(text)).ok()) << text;
    }
    // A number is refused even where it would be a valid position in the list: 2 is not read as
    // priceAscending.
    EXPECT_FALSE(Decode<ModelSort>::from(JSONValue(2)).ok());
}

TEST(ModelFacet, CategoriesInScreenOrderWithLabelsAndSymbols) {
    struct Row {
        QString id;
        QString label;
        QString symbol;
    };
    // The row order is part of the test, because the ids collected from it are compared with the
    // category list below.
    const Row rows[] = {
        {"reasoning", "Raisonnement", "brain"},
        {"vision", "Vision", "eye"},
        {"multimodal", "Multimodal", "waveform"},
        {"long-context", "Long contexte", "text.justify.leading"},
        {"tools", "Outils", "wrench.and.screwdriver"},
        {"coding", "Code", "chevron.left.forwardslash.chevron.right"},
        {"research", "Recherche", "books.vertical"},
        {"creative-writing", "Écriture créative", "pencil.and.outline"},
        {"fast", "Rapide", "bolt"},
        {"local", "Local", "desktopcomputer"},
        {"open-weight", "Poids ouverts", "lock.open"},
        {"free", "Gratuit", "gift"},
        {"image-generation", "Génération d'images", "photo"},
    };
    QStringList ids;
    for (const Row& row : rows) {
        ids.append(row.id);
        EXPECT_EQ(ModelFacet::categoryLabel(row.id), row.label) << row.id.toStdString();
        EXPECT_EQ(ModelFacet::categorySymbol(row.id), row.symbol) << row.id.toStdString();
    }
    // Comparing the whole list catches a category that was added without a row here, which the
    // loop alone would not notice.
    EXPECT_EQ(ModelFacet::categories(), ids);
}

// Same scheme as for the categories, but with capability keys, which are written in camel case
// ("longContext") where category ids use hyphens ("long-context").
TEST(ModelFacet, CapabilitiesInScreenOrderWithLabelsAndSymbols) {
    struct Row {
        QString key;
        QString label;
        QString symbol;
    };
    const Row listed[] = {
        {"vision", "Vision", "eye"},
        {"tools", "Outils", "wrench.and.screwdriver"},
        {"reasoning", "Raisonnement", "brain"},
        {"audioInput", "Entrée audio", "mic"},
        {"imageGeneration", "Génération d'images", "photo"},
        {"structuredOutput", "Sortie structurée", "curlybraces"},
        {"longContext", "Long contexte", "text.justify.leading"},
    };
    QStringList keys;
    for (const Row& row : listed) {
        keys.append(row.key);
        EXPECT_EQ(ModelFacet::capabilityLabel(row.key), row.label) << row.key.toStdString();
        EXPECT_EQ(ModelFacet::capabilitySymbol(row.key), row.symbol) << row.key.toStdString();
    }
    // Holds just the seven keys above, in this order; a key that has a label is not listed for
    // that reason alone.
    EXPECT_EQ(ModelFacet::capabilities(), keys);
    // Known but not offered as filters.
    const Row unlisted[] = {
        {"text", "Texte", "circle"},
        {"audioOutput", "Sortie audio", "speaker.wave.2"},
        {"streaming", "Streaming", "dot.radiowaves.left.and.right"},
    };
    // These keys must keep their own label and symbol, because a model can carry them although no
    // filter offers them.
    for (const Row& row : unlisted) {
        EXPECT_FALSE(ModelFacet::capabilities().contains(row.key));
        EXPECT_EQ(ModelFacet::capabilityLabel(row.key), row.label);
        EXPECT_EQ(ModelFacet::capabilitySymbol(row.key), row.symbol);
    }
}

// The two label lookups fall back differently: an unknown category has its words capitalised and
// the rest lowered ("ROLE-play" becomes "Role-play"), while an unknown capability key comes back
// unchanged.
TEST(ModelFacet, UnknownIdsFallBackAndMatchingIsExact) {
    struct Row {
        QString id;
        QString categoryLabel;
        QString capabilityLabel;
    };
    const Row rows[] = {
        {"deep research", "Deep Research", "deep research"},
        {"Vision", "Vision", "Vision"}, // not "vision": a fallback that happens to read the same
        {"ROLE-play", "Role-play", "ROLE-play"},
        {"long-context", "Long contexte", "long-context"}, // a category id, not a capability key
        {"longContext", "Longcontext", "Long contexte"},   // a capability key, not a category id
        {"", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ModelFacet::categoryLabel(row.id), row.categoryLabel) << row.id.toStdString();
        EXPECT_EQ(ModelFacet::capabilityLabel(row.id), row.capabilityLabel) << row.id.toStdString();
    }
    // The symbol shows that "Vision" really is unknown: the known id "vision" gives "eye", and the
    // fallback for categories is "tag".
    EXPECT_EQ(ModelFacet::categorySymbol(u"Vision"_qs), "tag");
    EXPECT_EQ(ModelFacet::categorySymbol(u"longContext"_qs), "tag");
    // Capabilities have a fallback symbol of their own, "circle", which the known key "text" also
    // uses, so the symbol alone does not tell the two apart.
    EXPECT_EQ(ModelFacet::capabilitySymbol(u"Vision"_qs), "circle");
    EXPECT_EQ(ModelFacet::capabilitySymbol(u"long-context"_qs), "circle");
    // The two spellings name one idea in two tables, and their symbols must stay the same.
    EXPECT_EQ(ModelFacet::categorySymbol(u"long-context"_qs),
              ModelFacet::capabilitySymbol(u"longContext"_qs));
}
