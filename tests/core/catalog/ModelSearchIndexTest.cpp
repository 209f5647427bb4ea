// The search index: what it folds once, the points each rule scores, and the order of the results
// under every sort with its tie-break.
#include "catalog/ModelSearchIndex.h"
#include "CatalogTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace parlane;
using namespace parlane::test;

namespace {

// Sets just the text and the sort; the rest stays at its default, so hidden, unavailable and
// non-chat models are left out unless a test widens the scope.
ModelQuery queryFor(const QString& text, ModelSort sort = ModelSort::relevance) {
    ModelQuery query;
    query.text = text;
    query.sort = sort;
    return query;
}

// The order the public comparator gives, for checking the index's precomputed ranks against it.
QStringList sortedByComparator(const ModelSearchIndex& index, const ModelQuery& query) {
    QList<ScoredModel> results = index.scoredResults(query);
    // Taken from the tokens and not from the text, because a text of blanks is not empty and yet
    // yields no token.
    const bool hadTokens = !query.tokens().isEmpty();
    // std::sort does not keep the order of equal elements, so the comparator has to settle every
    // tie itself for this list to be repeatable.
    std::sort(results.begin(), results.end(), [&](const ScoredModel& left, const ScoredModel& right) {
        return areInIncreasingOrder(query.sort, left, right, hadTokens);
    });
    QStringList ids;
    for (const ScoredModel& result : results) {
        ids.append(result.model.id);
    }
    return ids;
}

} // namespace

TEST(ModelSearchIndex, FoldsNameAndHaystackOncePerModel) {
    // Capitals and accents are put into the id, the maker name and the slug, so that each part of
    // the haystack shows whether it was folded.
    const AIModel withSlug = chatModel(u"or:Acme/Modèle-X"_qs, u"Modèle X"_qs, [](AIModel& m) {
        m.creatorName = u"Acmé Labs"_qs;
        m.catalog = CatalogInfo();
        m.catalog->slug = u"acme/MODÈLE-x"_qs;
    });
    const AIModel withoutSlug = chatModel(u"gpt-4o"_qs, u"GPT-4o"_qs);
    const ModelSearchIndex index({withSlug, withoutSlug});
    // Stops the test here if the count is wrong, before the entries are read by index.
    ASSERT_EQ(index.count(), 2);
    EXPECT_EQ(index.entries()[0].model, withSlug);
    EXPECT_EQ(index.entries()[0].name, "modele x");
    // The parts are joined by single spaces in a fixed order: display name, id, maker name, maker,
    // catalogue slug.
    EXPECT_EQ(index.entries()[0].haystack, "modele x or:acme/modele-x acme labs acme acme/modele-x");
    // No catalogue record: the haystack ends with the separator before the empty slug.
    EXPECT_EQ(index.entries()[1].haystack, "gpt-4o gpt-4o openai openai ");
}

TEST(ModelSearchIndex, EmptyIndexFindsNothing) {
    // A default-built index and one built from an empty list must behave alike.
    for (const ModelSearchIndex& index : {ModelSearchIndex(), ModelSearchIndex(QList<AIModel>())}) {
        EXPECT_EQ(index.count(), 0);
        EXPECT_TRUE(index.entries().isEmpty());
        // A default query accepts any chat model, so an empty answer here comes from the index and
        // not from a filter.
        EXPECT_TRUE(index.search(ModelQuery()).isEmpty());
        EXPECT_TRUE(index.search(queryFor(u"gpt"_qs)).isEmpty());
    }
}

TEST(ModelSearchIndex, EachTokenScoresTheFirstRuleThatHolds) {
    // Each field carries a word that the name lacks ("2024" in the id, "Labs" in the maker name,
    // "snowflake" in the slug), so a row can reach one field at a time.
    const AIModel mini = chatModel(u"openai-gpt-4o-mini-2024"_qs, u"GPT-4o mini"_qs, [](AIModel& m) {
        m.creator = u"openai"_qs;
        m.creatorName = u"Open Labs"_qs;
        m.catalog = CatalogInfo();
        m.catalog->slug = u"vendor/snowflake"_qs;
    });
    const AIModel accented = chatModel(u"or:acme/ete"_qs, u"Modèle Été"_qs);
    struct Row {
        // Points at one of the two models above, which outlive the table.
        const AIModel* model;
        QString text;
        std::optional<int> score; // absent: the model is dropped
    };
    // A token earns 40 at the start of the name, 25 at a later word start, 15 elsewhere in the
    // name and 6 when only the haystack has it. The first that holds counts once: "mini" is in the
    // name and the id and still gets 25. The tokens are added up, so "gpt mini" gives 40 + 25 =
    // 65, and one token without a match drops the model.
    const Row rows[] = {
        {&mini, "gpt  4o", 40 + 25},
        {&mini, "gpt mini", 40 + 25},
        {&mini, "4o", 25},   // after a hyphen
        {&mini, "mini", 25}, // after a space
        {&mini, "pt", 15},
        {&mini, "o", 15},
        {&mini, "2024", 6},      // id only
        {&mini, "labs", 6},      // maker name only
        {&mini, "openai", 6},    // maker slug (and id)
        {&mini, "snowflake", 6}, // catalogue slug only
        {&mini, "GPT", 40},
        {&mini, "gpt gpt", 80}, // a repeated token counts twice
        {&mini, "gpt zzz", std::nullopt},
        {&mini, "4o\nmini", std::nullopt}, // one token across the line break
        {&mini, "", 0},
        {&accented, "ete", 25},
        {&accented, "ÉTÉ", 25},
        {&accented, "modele", 40},
        {&accented, "MODÈLE ete", 65},
    };
    for (const Row& row : rows) {
        // An index of one model, so that an empty result can only mean that this model was
        // dropped.
        const QList<ScoredModel> results = ModelSearchIndex({*row.model}).scoredResults(queryFor(row.text));
        // Tests whether a score is expected, not its value: the row that expects 0 takes this
        // branch and must find the model.
        if (row.score) {
            // Has to stop the test on failure, because the next check reads the first result.
            ASSERT_EQ(results.size(), 1) << row.text.toStdString();
            EXPECT_EQ(results[0].score, *row.score) << row.text.toStdString();
        } else {
            EXPECT_TRUE(results.isEmpty()) << row.text.toStdString();
        }
    }
    // The reverse of the accent rows: a plain query finds an accented name and an accented query a
    // plain one.
    const AIModel plain = chatModel(u"or:acme/plain"_qs, u"Modele Ete"_qs);
    EXPECT_EQ(ModelSearchIndex::search({plain}, queryFor(u"modèle été"_qs)).size(), 1);
}

TEST(ModelSearchIndex, FilterRunsBeforeTheText) {
    const AIModel hidden = chatModel(u"or:acme/hidden"_qs, u"Hidden"_qs, [](AIModel& m) { m.hidden = true; });
    const AIModel embedding =
        chatModel(u"or:acme/embed"_qs, u"Embed"_qs, [](AIModel& m) { m.kind = u"embedding"_qs; });
    const AIModel chat = chatModel(u"or:acme/chat"_qs, u"Chat"_qs);
    const ModelSearchIndex index({hidden, embedding, chat});
    // The text fits the hidden model's name exactly, but the filter has already removed it.
    EXPECT_EQ(idsOf(index.search(queryFor(u"hidden"_qs))), QStringList());
    // All three models have "acme" in their id, so the text would keep them all and only the
    // filter tells them apart.
    EXPECT_EQ(idsOf(index.search(queryFor(u"acme"_qs))), QStringList{"or:acme/chat"});
    // With the scope widened all three appear. Sorting by name makes the order plain: Chat, Embed,
    // Hidden.
    ModelQuery everything = queryFor(u"acme"_qs, ModelSort::name);
    everything.includeNonChat = true;
    EXPECT_EQ(idsOf(index.search(everything)),
              (QStringList{"or:acme/chat", "or:acme/embed", "or:acme/hidden"}));
}

TEST(ModelSearchIndex, RelevanceOrdersByScoreThenCatalogueOrder) {
    const auto favourite = [](AIModel& m) { m.favorite = true; };
    const QList<AIModel> models{
        chatModel(u"or:acme/b"_qs, u"Mini Beta"_qs, favourite), // starts the name: 40
        chatModel(u"or:acme/a"_qs, u"Alpha mini"_qs),           // after a space: 25
        chatModel(u"or:acme/c"_qs, u"Mini"_qs),                 // 40, but not a favourite
        chatModel(u"or:acme/d"_qs, u"Gemini"_qs),               // inside the name: 15
        chatModel(u"or:acme/e"_qs, u"Other"_qs, favourite),     // no match
    };
    const ModelSearchIndex index(models);
    // Two models tie at 40, and the favourite "Mini Beta" goes ahead of "Mini". The favourite
    // "Other" is absent, since being a favourite does not replace a match.
    EXPECT_EQ(idsOf(index.search(queryFor(u"mini"_qs))),
              (QStringList{"or:acme/b", "or:acme/c", "or:acme/a", "or:acme/d"}));
    // The public comparator must give the same order as the index, whose ranks are worked out
    // beforehand.
    EXPECT_EQ(sortedByComparator(index, queryFor(u"mini"_qs)),
              (QStringList{"or:acme/b", "or:acme/c", "or:acme/a", "or:acme/d"}));
    // Without tokens every score is 0 and the order is the catalogue's: favourites, then by name.
    EXPECT_EQ(idsOf(index.search(queryFor(u" \t "_qs))),
              (QStringList{"or:acme/b", "or:acme/e", "or:acme/a", "or:acme/d", "or:acme/c"}));
}

// One fixture for the sorts of one criterion each: all models share a maker and a rank, so every tie
// falls to the display name.
TEST(ModelSearchIndex, EverySortWithItsTieBreak) {
    const QDateTime early = utcSeconds(1'700'000'000);
    const QList<AIModel> models{
        chatModel(u"or:acme/a"_qs, u"Alpha"_qs,
                  [&](AIModel& m) {
                      // The two sides add up to 2, the same total as Delta's 1.5 + 0.5, so the
                      // price sorts need the name to separate them.
                      m.pricing = pricing(JSONValue(1), JSONValue(1));
                      m.contextWindow = 200000;
                      m.catalog = CatalogInfo();
                      m.catalog->created = 1'700'000'000;
                      // The latest verification in the fixture: if it counted, Alpha would come
                      // second under newest instead of tying with Echo.
                      m.lastVerifiedAt = utcSeconds(1'900'000'000); // the creation time wins over it
                      m.lastUsedAt = early.addSecs(10);
                  }),
        chatModel(u"or:acme/b"_qs, u"Bravo"_qs,
                  [&](AIModel& m) {
                      // One side is a number and the other numeric text; they must add up to 1,
                      // the lowest total here.
                      m.pricing = pricing(JSONValue(0.5), JSONValue(u"0.5"_qs));
                      m.contextWindow = 128000;
                      // Bravo has no catalogue record, so this date places it under newest, ahead
                      // of Delta's earlier one.
                      m.lastVerifiedAt = utcSeconds(1'704'067'200);
                      m.lastUsedAt = early.addSecs(30);
                  }),
        chatModel(u"or:acme/c"_qs, u"Charlie"_qs,
                  [&](AIModel& m) {
                      m.pricing = pricing(JSONValue(0.1)); // input only: unpriced
                  }),
        chatModel(u"or:acme/d"_qs, u"Delta"_qs,
                  [&](AIModel& m) {
                      m.pricing = pricing(JSONValue(1.5), JSONValue(0.5));
                      m.contextWindow = 200000;
                      m.catalog = CatalogInfo(); // a record without a creation time: the verification counts
                      m.lastVerifiedAt = utcSeconds(1'701'388'800);
                      m.lastUsedAt = early.addSecs(10);
                  }),
        chatModel(u"or:acme/e"_qs, u"Echo"_qs,
                  [&](AIModel& m) {
                      m.contextWindow = 8000;
                      m.catalog = CatalogInfo();
                      // The same creation time as Alpha's, so under newest the name puts Alpha
                      // before Echo.
                      m.catalog->created = 1'700'000'000;
                  }),
        chatModel(u"or:acme/f"_qs, u"Foxtrot"_qs,
                  [&](AIModel& m) {
                      m.pricing = pricing(JSONValue(-1), JSONValue(1)); // variable: unpriced
                      m.catalog = CatalogInfo();
                      // The largest possible count of seconds: turning it into milliseconds would
                      // wrap round, and Foxtrot would lose its first place under newest.
                      m.catalog->created = std::numeric_limits<qint64>::max(); // must not overflow
                      // The earliest use in the fixture, yet it still ranks ahead of Charlie and
                      // Echo, which have none.
                      m.lastUsedAt = early;
                  }),
    };
    struct Row {
        ModelSort sort;
        QStringList ids;
    };
    // Models without the sorted value come last, by name, in both price directions: c, e and f end
    // either list. Reversing the price does not reverse the ties, so a stays before d.
    const Row rows[] = {
        {ModelSort::relevance, {"a", "b", "c", "d", "e", "f"}},
        {ModelSort::priceAscending, {"b", "a", "d", "c", "e", "f"}},
        {ModelSort::priceDescending, {"a", "d", "b", "c", "e", "f"}},
        {ModelSort::context, {"a", "d", "b", "e", "c", "f"}},
        {ModelSort::newest, {"f", "b", "d", "a", "e", "c"}},
        {ModelSort::recentlyUsed, {"b", "a", "d", "f", "c", "e"}},
        {ModelSort::name, {"a", "b", "c", "d", "e", "f"}},
    };
    const ModelSearchIndex index(models);
    for (const Row& row : rows) {
        QStringList expected;
        for (const QString& letter : row.ids) {
            expected.append(u"or:acme/"_qs + letter);
        }
        // Checked twice, through the index and through the comparator, so that a rule changed in
        // one of them alone shows up.
        EXPECT_EQ(idsOf(index.search(queryFor({}, row.sort))), expected) << rawValue(row.sort).toStdString();
        EXPECT_EQ(sortedByComparator(index, queryFor({}, row.sort)), expected)
            << rawValue(row.sort).toStdString();
    }
}

TEST(ModelSearchIndex, NameSortIsNaturalAndIgnoresTheCatalogueRank) {
    // The favourite and the verified model would rank higher in the catalogue order; here neither
    // status may move them.
    const QList<AIModel> models{
        chatModel(u"or:acme/z10"_qs, u"Zeta 10"_qs),
        chatModel(u"or:acme/z9"_qs, u"Zeta 9"_qs),
        chatModel(u"or:acme/z2"_qs, u"Zeta 2"_qs, [](AIModel& m) { m.favorite = true; }),
        chatModel(u"or:acme/same-b"_qs, u"Same"_qs, [](AIModel& m) { m.status = u"verified"_qs; }),
        chatModel(u"or:acme/same-a"_qs, u"Same"_qs),
        chatModel(u"or:acme/alpha"_qs, u"alpha"_qs),
    };
    // Numbers compare by value, so 2, 9, 10 and not 10, 2, 9. Case is ignored, or "alpha" would
    // follow the capitals. The two models named "Same" fall back to their ids.
    const QStringList expected{"or:acme/alpha", "or:acme/same-a", "or:acme/same-b",
                               "or:acme/z2",    "or:acme/z9",     "or:acme/z10"};
    const ModelSearchIndex index(models);
    EXPECT_EQ(idsOf(index.search(queryFor({}, ModelSort::name))), expected);
    EXPECT_EQ(sortedByComparator(index, queryFor({}, ModelSort::name)), expected);
}

TEST(ModelSearchIndex, OneShotSearchEqualsTheIndexSearch) {
    const QList<AIModel> models{chatModel(u"or:acme/b"_qs, u"Beta"_qs),
                                chatModel(u"or:acme/a"_qs, u"Alpha"_qs)};
    // The index is a temporary that is gone after this statement, so the results must stay usable
    // without it; the checks below read them afterwards.
    const ModelSearchIndex::Results results = ModelSearchIndex(models).search(queryFor(u"a"_qs));
    EXPECT_EQ(ModelSearchIndex::search(models, queryFor(u"a"_qs)), results.toList());
    ASSERT_EQ(results.size(), 2);
    // Both accessors must refer to the same stored model and not hand out copies.
    EXPECT_EQ(&results[0], &results.at(0));
    // "a" starts "Alpha" (40) but lies inside "Beta" (15), so the first model of the input comes
    // second.
    EXPECT_EQ(results.at(1), models[0]);
    EXPECT_EQ(idsOf(ModelSearchIndex::search(models, ModelQuery())), (QStringList{"or:acme/a", "or:acme/b"}));
}

// Indexes are built and searched from several threads at once (the shared collators included).
TEST(ModelSearchIndex, BuildsAndSearchesFromSeveralThreads) {
    QList<AIModel> models;
    for (int i = 0; i < 200; ++i) {
        // The names repeat after 37 models while the ids do not, so the name sort has to settle
        // many ties by id.
        models.append(chatModel(u"or:acme/m%1"_qs.arg(i), u"Modèle %1"_qs.arg(i % 37), [&](AIModel& m) {
            m.favorite = i % 5 == 0;
            m.creatorName = i % 2 ? u"Acme"_qs : u"acme"_qs;
        }));
    }
    // Two tokens, so the threads also score and drop models, and the name sort brings the
    // collators into use.
    const ModelQuery query = queryFor(u"mod 1"_qs, ModelSort::name);
    // The threads start first: run alone, this test has them race to the collators' first use.
    std::vector<QStringList> found(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < found.size(); ++t) {
        // The loop variable is captured by value because it changes while the threads run. Each
        // thread writes to its own element of a vector that no longer grows, and the models and
        // the query are only read, so no lock is needed.
        threads.emplace_back([&, t] { found[t] = idsOf(ModelSearchIndex(models).search(query)); });
    }
    // Every thread has to finish before its list is read, and destroying a thread that was not
    // joined would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Worked out after the threads, since doing it earlier would already have used the collators
    // on this thread.
    const QStringList expected = idsOf(ModelSearchIndex(models).search(query));
    // Without this check, four empty lists would equal an empty expectation and the test would
    // pass without having compared a result.
    ASSERT_FALSE(expected.isEmpty());
    for (const QStringList& ids : found) {
        EXPECT_EQ(ids, expected);
    }
}
