// The explorer's state without widgets: a query write recomputes once and only when the query
// changes, toggles and clears end in one write, the universe and its makers ignore the text and the
// facets, variable prices leave a capped search and sink under the price orders, the comparison keeps
// its order and its limit, and fields announce only real changes.
#include "catalog/ExplorerModel.h"
#include "core/catalog/CatalogTestModels.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace parlane {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// that encloses the type; inside the anonymous namespace below it would not be found. A missing
// logo prints as "-".
inline void PrintTo(const ExplorerModel::MakerFacet& maker, std::ostream* out) {
    *out << maker.slug.toStdString() << "/" << maker.name.toStdString() << "/"
         << maker.logo.value_or(QStringLiteral("-")).toStdString() << "/" << maker.count;
}
} // namespace parlane

namespace {

// The id doubles as the name, which keeps failures readable. A price of -1 marks a variable price,
// not an amount.
AIModel priced(const QString& id, double input, double output) {
    return chatModel(id, id, [&](AIModel& m) { m.pricing = pricing(JSONValue(input), JSONValue(output)); });
}

QStringList makerSlugs(const QList<ExplorerModel::MakerFacet>& makers) {
    QStringList slugs;
    for (const ExplorerModel::MakerFacet& maker : makers) {
        slugs.append(maker.slug);
    }
    return slugs;
}

class ExplorerModelTest : public ::testing::Test {
protected:
    // The two calls belong together: setting the index changes no result until a recompute runs.
    // Tests that count signals create their spies after this call, so the first fill is not
    // counted.
    void use(const QList<AIModel>& models) {
        explorer.setIndex(ModelSearchIndex(models));
        explorer.recompute();
    }
    ExplorerModel explorer;
};

} // namespace

TEST_F(ExplorerModelTest, StartsEmptyAndRecomputesOnlyWhenTheQueryChanges) {
    EXPECT_EQ(explorer.query(), ModelQuery());
    EXPECT_TRUE(explorer.results().isEmpty());
    EXPECT_EQ(explorer.universeCount(), 0);
    EXPECT_TRUE(explorer.compare().isEmpty());
    use({chatModel(u"or:acme/a"_s, u"Alpha"_s), chatModel(u"or:acme/b"_s, u"Beta"_s)});

    QSignalSpy queries(&explorer, &ExplorerModel::queryChanged);
    QSignalSpy results(&explorer, &ExplorerModel::resultsChanged);
    ModelQuery query;
    query.text = u"alp"_s;
    explorer.setQuery(query);
    EXPECT_EQ(idsOf(explorer.results()), QStringList{u"or:acme/a"_s});
    // The index is replaced silently: a recompute would now find nothing.
    explorer.setIndex(ModelSearchIndex());
    // The query equals the current one, so the write must return early. With the empty index now
    // in place, the surviving "Alpha" result proves that nothing was recomputed, which the signal
    // counts alone would not show.
    explorer.setQuery(query);
    EXPECT_EQ(idsOf(explorer.results()), QStringList{u"or:acme/a"_s});
    EXPECT_EQ(queries.count(), 1);
    EXPECT_EQ(results.count(), 1);
}

TEST_F(ExplorerModelTest, TogglesAndClearsAreOneWriteEach) {
    use({chatModel(u"or:acme/a"_s, u"Alpha"_s), chatModel(u"or:zeta/b"_s, u"Beta"_s)});
    // Sets exactly the three parts that clearing the filters must leave alone: the text, the sort
    // and the non-chat switch.
    ModelQuery start;
    start.text = u"a"_s;
    start.sort = ModelSort::name;
    start.includeNonChat = true;
    explorer.setQuery(start);
    QSignalSpy queries(&explorer, &ExplorerModel::queryChanged);

    explorer.toggleMaker(u"acme"_s);
    EXPECT_EQ(explorer.query().makers, QSet<QString>{u"acme"_s});
    EXPECT_EQ(idsOf(explorer.results()), QStringList{u"or:acme/a"_s});
    // A second toggle takes the maker out again and brings the query back to its start. Two
    // toggles make two writes, hence two signals.
    explorer.toggleMaker(u"acme"_s);
    EXPECT_EQ(explorer.query(), start);
    EXPECT_EQ(queries.count(), 2);

    explorer.toggleRoute(u"openrouter"_s);
    explorer.toggleCapability(u"vision"_s);
    explorer.toggleCategory(u"coding"_s);
    // The copy already holds the three toggles; the remaining filters are added to it and written
    // at once. Together they cover every filter but the makers.
    ModelQuery filtered = explorer.query();
    filtered.maxInputPrice = 3;
    filtered.minContext = 128000;
    filtered.freeOnly = filtered.openWeightOnly = filtered.favoritesOnly = true;
    explorer.setQuery(filtered);
    // Resets the spy so that the next count covers the clear alone. Eight filters are active at
    // this point, and one signal is expected for all of them.
    queries.clear();

    explorer.clearFilters();
    EXPECT_EQ(queries.count(), 1);
    EXPECT_EQ(explorer.query(), start) << "text, sort and non-chat switch kept";
    // Adds a filter back, so that the next clear has both a text and a filter to remove.
    explorer.toggleRoute(u"local"_s);
    explorer.clearSearchAndFilters();
    // The expected query is the start without its text: the sort and the non-chat switch outlive
    // even the wider clear.
    ModelQuery cleared = start;
    cleared.text.clear();
    EXPECT_EQ(explorer.query(), cleared);
    // Clearing what is already clear writes nothing.
    queries.clear();
    explorer.clearSearchAndFilters();
    EXPECT_EQ(queries.count(), 0);
}

TEST_F(ExplorerModelTest, VariablePricesLeaveACappedSearchAndSinkUnderPriceOrders) {
    // One negative side is enough to make a price variable, so the list has a model with a
    // negative input and another with a negative output.
    use({priced(u"or:x/cheap"_s, 0.5, 2), priced(u"or:x/var-in"_s, -1, 4), priced(u"or:x/dear"_s, 10, 30),
         priced(u"or:x/var-out"_s, 0.2, -1), priced(u"or:x/mid"_s, 2, 8)});
    for (const ModelSort sort : allModelSorts()) {
        ModelQuery query;
        query.sort = sort;
        // The cap lies far above the dearest input price, 10, so no fixed price is lost: 5 models
        // minus the 2 variable ones leaves 3. The model with input 0.2 fits under the cap and
        // still drops out, because its output price is variable.
        query.maxInputPrice = 100;
        explorer.setQuery(query);
        const QStringList ids = idsOf(explorer.results());
        EXPECT_EQ(ids.size(), 3) << rawValue(sort).toStdString();
        EXPECT_FALSE(ids.contains(u"or:x/var-in"_s) || ids.contains(u"or:x/var-out"_s))
            << rawValue(sort).toStdString();
    }
    ModelQuery ascending;
    ascending.sort = ModelSort::priceAscending;
    explorer.setQuery(ascending);
    // Without a cap all five stay. Read as a plain number, -1 would come before 0.5 in ascending
    // order, so the variable models need a rule of their own to end up last.
    const QStringList up = idsOf(explorer.results());
    ASSERT_EQ(up.size(), 5);
    EXPECT_EQ(up.mid(0, 3), (QStringList{u"or:x/cheap"_s, u"or:x/mid"_s, u"or:x/dear"_s}));
    // The variable ones come last, in the order the search gave them.
    QStringList variable;
    // The expected tail is taken from the index's own search with the same query, not written out,
    // so the test fixes that the explorer keeps that order without fixing what the order is.
    for (const QString& id : idsOf(explorer.index().search(ascending))) {
        if (id.startsWith(u"or:x/var"_s)) {
            variable.append(id);
        }
    }
    EXPECT_EQ(up.mid(3), variable);
    ModelQuery descending;
    descending.sort = ModelSort::priceDescending;
    explorer.setQuery(descending);
    const QStringList down = idsOf(explorer.results());
    EXPECT_EQ(down.mid(0, 3), (QStringList{u"or:x/dear"_s, u"or:x/mid"_s, u"or:x/cheap"_s}));
    // The tail is compared as a set here: for the descending order the test requires just that
    // both variable models come after the fixed prices.
    EXPECT_EQ(QSet<QString>(down.begin() + 3, down.end()),
              (QSet<QString>{u"or:x/var-in"_s, u"or:x/var-out"_s}));
}

TEST_F(ExplorerModelTest, TheUniverseAndItsMakersIgnoreTextAndFacets) {
    // The maker's slug is cut out of the id: "or:zeta/a" gives "or:zeta" before the slash, then
    // "zeta" once the first three characters are gone. The extra change runs last, so it can
    // override what was set before it.
    const auto maker = [](const char* id, const char* name, std::optional<QString> logo = std::nullopt,
                          std::function<void(AIModel&)> more = {}) {
        return chatModel(QString::fromUtf8(id), QString::fromUtf8(id), [&](AIModel& m) {
            m.creator = QString::fromUtf8(id).section(u'/', 0, 0).mid(3);
            m.creatorName = QString::fromUtf8(name);
            m.logo = logo;
            if (more) {
                more(m);
            }
        });
    };
    // Zeta is put first so that the expected order cannot come from the input order, and Anthropic
    // has its logo on its second model only.
    use({
        maker("or:zeta/a", "Zeta", u"zeta"_s),
        maker("or:openai/a", "OpenAI"),
        maker("or:anthropic/a", "Anthropic", std::nullopt),
        maker("or:anthropic/b", "Anthropic", u"anthropic"_s),
        maker("or:openai/b", "OpenAI", std::nullopt, [](AIModel& m) { m.hidden = true; }),
        maker("or:openai/c", "OpenAI", std::nullopt, [](AIModel& m) { m.kind = u"image"_s; }),
    });
    EXPECT_EQ(explorer.universeCount(), 4);
    // The hidden and the image model are outside the universe; OpenAI and Zeta tie at one and go by
    // name; a logo found on a later model of the maker is kept.
    EXPECT_EQ(explorer.makers(),
              (QList<ExplorerModel::MakerFacet>{{u"anthropic"_s, u"Anthropic"_s, u"anthropic"_s, 2},
                                                {u"openai"_s, u"OpenAI"_s, std::nullopt, 1},
                                                {u"zeta"_s, u"Zeta"_s, u"zeta"_s, 1}}));
    // No model meets both the text and the route, so the results are empty while the universe
    // stays at 4 and lists the same makers.
    ModelQuery narrow;
    narrow.text = u"zeta"_s;
    narrow.routes = {u"direct"_s};
    explorer.setQuery(narrow);
    EXPECT_TRUE(explorer.results().isEmpty());
    EXPECT_EQ(explorer.universeCount(), 4);
    EXPECT_EQ(makerSlugs(explorer.makers()), (QStringList{u"anthropic"_s, u"openai"_s, u"zeta"_s}));

    ModelQuery everything;
    everything.includeNonChat = true;
    explorer.setQuery(everything);
    // The switch lets in the hidden model as well as the image one: 4 + 2 = 6. Both are OpenAI's,
    // so that maker rises from 1 to 3 and passes Anthropic's 2.
    EXPECT_EQ(explorer.universeCount(), 6);
    EXPECT_EQ(explorer.makers().first(),
              (ExplorerModel::MakerFacet{u"openai"_s, u"OpenAI"_s, std::nullopt, 3}));
}

TEST_F(ExplorerModelTest, TheComparisonKeepsItsOrderAndItsLimit) {
    QSignalSpy changes(&explorer, &ExplorerModel::compareChanged);
    // No index is set in this test: the comparison stores ids as given and does not look for them
    // among the models.
    for (const QString& id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s}) {
        EXPECT_TRUE(explorer.toggleCompare(id));
    }
    // A refused id returns false, leaves the list as it was and sends no signal.
    EXPECT_FALSE(explorer.toggleCompare(u"e"_s));
    EXPECT_EQ(explorer.compare(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(ExplorerModel::compareLimitMessage(), u"La comparaison est limitée à 4 modèles."_s);
    // Removal works on a full list; the others keep their order.
    EXPECT_TRUE(explorer.toggleCompare(u"b"_s));
    EXPECT_TRUE(explorer.toggleCompare(u"b"_s));
    // "b" left from the second place and came back at the end. The six signals are four additions,
    // one removal and one new addition.
    EXPECT_EQ(explorer.compare(), (QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s}));
    EXPECT_EQ(changes.count(), 6);

    // Writing back the current list must stay silent, which the unchanged count of 6 below
    // confirms. The category rules behave the same: two equal writes, one signal.
    explorer.setCompare(explorer.compare());
    QMap<QString, QString> rules{{u"free"_s, u"Sans frais"_s}};
    QSignalSpy ruleChanges(&explorer, &ExplorerModel::categoryRulesChanged);
    explorer.setCategoryRules(rules);
    explorer.setCategoryRules(rules);
    EXPECT_EQ(changes.count(), 6);
    EXPECT_EQ(ruleChanges.count(), 1);
}
