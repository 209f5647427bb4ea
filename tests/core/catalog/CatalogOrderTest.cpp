// The catalogue's fixed order, and a proof over a fixture with duplicate ids that it and every sort
// comparator is a strict weak order (std::sort's precondition): irreflexive, asymmetric, transitive,
// with transitive incomparability.
#include "catalog/CatalogOrder.h"
#include "CatalogTestModels.h"
#include "catalog/ModelSearchIndex.h"
#include "catalog/ModelSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace parlane;
using namespace parlane::test;

namespace {

// Checks the catalogue comparator in two ways: by exact results on small lists, and by testing the
// ordering laws over each pair and triple of a fixture full of near-duplicates. The law checker
// takes a size and a predicate on indices, so the same code serves the fixed order and each
// selectable sort, with and without tokens. For the sorts, the comparator then acts as the
// reference for the search index: a list sorted with it must give the same ids as the index does
// from shuffled input.
QStringList idsInCatalogueOrder(QList<AIModel> models) {
    std::sort(models.begin(), models.end(), catalogOrder);
    return idsOf(models);
}

// Checks the four properties on every pair and triple; returns the first violation found.
QString strictWeakOrderViolation(qsizetype size, const std::function<bool(qsizetype, qsizetype)>& less) {
    // The predicate is called once per ordered pair and its answers are kept, because the loops
    // below read them again for each triple: with the fixture's 12 models that is 144 calls for
    // 1,728 triples.
    std::vector<std::vector<char>> before(static_cast<size_t>(size),
                                          std::vector<char>(static_cast<size_t>(size)));
    for (qsizetype i = 0; i < size; ++i) {
        for (qsizetype j = 0; j < size; ++j) {
            before[i][j] = less(i, j);
        }
    }
    // Two elements tie when neither comes before the other. They needn't be equal: models that
    // differ in a field the comparator ignores tie as well.
    const auto tie = [&](qsizetype i, qsizetype j) { return !before[i][j] && !before[j][i]; };
    for (qsizetype i = 0; i < size; ++i) {
        // An element placed before itself is what a comparator written with <= instead of < would
        // produce.
        if (before[i][i]) {
            return QStringLiteral("irreflexivity at %1").arg(i);
        }
        for (qsizetype j = 0; j < size; ++j) {
            if (before[i][j] && before[j][i]) {
                return QStringLiteral("asymmetry at %1, %2").arg(i).arg(j);
            }
            for (qsizetype k = 0; k < size; ++k) {
                // If i comes before j and j before k, i must come before k; a cycle such as a, b,
                // c, a is caught here.
                if (before[i][j] && before[j][k] && !before[i][k]) {
                    return QStringLiteral("transitivity at %1, %2, %3").arg(i).arg(j).arg(k);
                }
                // Catches comparators that treat close values as equal: with a tolerance of 1, the
                // values 1 and 2 tie, 2 and 3 tie, yet 1 comes before 3.
                if (tie(i, j) && tie(j, k) && !tie(i, k)) {
                    return QStringLiteral("transitive ties at %1, %2, %3").arg(i).arg(j).arg(k);
                }
            }
        }
    }
    // An empty string stands for "no violation"; the callers test for exactly that.
    return {};
}

// Duplicate ids (identical, and with different flags, prices, dates or maker-name case), equal names
// under different ids, equal prices, windows and dates, and absent values of each.
QList<ScoredModel> duplicatesFixture() {
    // One instant shared by several models, so that their dates tie; others lie 1 ms after it or 5
    // s before it, to test neighbours that must not tie.
    const QDateTime day = utcSeconds(1'700'000'000);
    const auto priced = [](double input, double output) {
        // Captures by copy, since the lambda outlives this call and the two prices are parameters
        // of it.
        return [=](AIModel& m) { m.pricing = pricing(JSONValue(input), JSONValue(output)); };
    };
    // The prices 1 + 1 and 0.5 + 1.5 both add up to 2 from different parts, so these models tie on
    // the sum but not on input or output alone. The first two entries are identical in all fields
    // and must tie under any order.
    QList<AIModel> models{
        chatModel(u"or:acme/a"_qs, u"Model 9"_qs, priced(1, 1)),
        chatModel(u"or:acme/a"_qs, u"Model 9"_qs, priced(1, 1)),
        chatModel(u"or:acme/a"_qs, u"Model 9"_qs, [](AIModel& m) { m.favorite = true; }),
        chatModel(u"or:acme/a"_qs, u"Model 9"_qs, [](AIModel& m) { m.creatorName = u"ACME"_qs; }),
        chatModel(u"or:acme/b"_qs, u"Model 9"_qs, priced(0.5, 1.5)),
        chatModel(u"or:acme/c"_qs, u"Model 10"_qs,
                  [&](AIModel& m) {
                      m.lastUsedAt = day;
                      m.contextWindow = 8000;
                  }),
        chatModel(u"or:acme/c"_qs, u"model 10"_qs,
                  [&](AIModel& m) {
                      m.lastUsedAt = day;
                      m.contextWindow = 8000;
                  }),
        chatModel(u"local:d"_qs, u"Local"_qs,
                  [&](AIModel& m) {
                      m.lastVerifiedAt = day;
                      m.contextWindow = 8000;
                  }),
        chatModel(u"or:zed/e"_qs, u"Verified"_qs,
                  [&](AIModel& m) {
                      m.status = u"verified"_qs;
                      m.catalog = CatalogInfo();
                      // The same number of seconds as the shared instant above, but held in the
                      // catalogue entry instead of a date member.
                      m.catalog->created = 1'700'000'000;
                  }),
        chatModel(u"or:zed/e"_qs, u"Verified"_qs,
                  [&](AIModel& m) {
                      m.status = u"verified"_qs;
                      m.lastVerifiedAt = day.addMSecs(1);
                  }),
        chatModel(u"or:beta/f"_qs, u"Écho"_qs,
                  [&](AIModel& m) {
                      m.creatorName = u"beta"_qs;
                      m.lastUsedAt = day.addSecs(-5);
                  }),
        chatModel(u"or:alpha/g"_qs, u"echo"_qs,
                  [&](AIModel& m) {
                      m.creatorName = u"Alpha"_qs;
                      // Gives an input price and no output price, a half-filled case between the
                      // priced models and those without any price.
                      m.pricing = pricing(JSONValue(2));
                  }),
    };
    QList<ScoredModel> results;
    // Matched to the models by position, so the two lists must keep the same length: a model added
    // without a score would make the loop read past the end of this array. The repeated values 40,
    // 25, 6 and 0 create ties on score between different models.
    const int scores[] = {40, 40, 65, 6, 0, 25, 25, 15, 40, 6, 80, 0};
    for (qsizetype i = 0; i < models.size(); ++i) {
        results.append({models[i], scores[i]});
    }
    return results;
}

} // namespace

TEST(CatalogOrder, RanksFavouritesThenVerifiedThenLocal) {
    const auto with = [](bool favorite, const char* status) {
        return [=](AIModel& m) {
            m.favorite = favorite;
            m.status = QString::fromUtf8(status);
            m.creatorName = u"Acme"_qs; // one maker name, so only the rank and the name order them
        };
    };
    const QList<AIModel> models{
        chatModel(u"or:x/other"_qs, u"F other"_qs, with(false, "untested")),
        chatModel(u"local:l"_qs, u"E local"_qs, with(false, "catalog")),
        chatModel(u"local:vl"_qs, u"D verified local"_qs, with(false, "verified")),
        chatModel(u"or:x/v"_qs, u"C verified"_qs, with(false, "verified")),
        chatModel(u"or:x/fo"_qs, u"B fav other"_qs, with(true, "untested")),
        chatModel(u"local:fl"_qs, u"A fav local"_qs, with(true, "untested")),
        chatModel(u"or:x/fv"_qs, u"Z fav verified"_qs, with(true, "verified")),
    };
    // Listed in the order of the models above. Favourites take 0 to 2 and the others 4 to 6; a
    // verified model gets 4 whether it is local or not, so "C verified" and "D verified local" are
    // separated by name.
    const int ranks[] = {6, 5, 4, 4, 2, 1, 0};
    for (qsizetype i = 0; i < models.size(); ++i) {
        EXPECT_EQ(catalogRank(models[i]), ranks[i]) << models[i].id.toStdString();
    }
    // The names run against a purely alphabetical result: "Z fav verified" comes first because its
    // rank is 0, ahead of "A fav local" with rank 1.
    EXPECT_EQ(idsInCatalogueOrder(models),
              (QStringList{"or:x/fv", "local:fl", "or:x/fo", "or:x/v", "local:vl", "local:l", "or:x/other"}));
}

TEST(CatalogOrder, SameRankByMakerNameIgnoringCaseThenNaturalNameThenId) {
    const auto maker = [](const char* name) {
        return [=](AIModel& m) { m.creatorName = QString::fromUtf8(name); };
    };
    struct Row {
        const char* what;
        // Must come before the second model. In most rows a later criterion would say the
        // opposite, so the row fails if the deciding one is skipped: "Model 9" has the larger id,
        // and plain text order would put "Model 10" ahead of it.
        AIModel first;
        AIModel second;
    };
    const Row rows[] = {
        // Plain code unit order would put "Beta" before "alpha".
        {"maker name, case ignored", chatModel(u"or:a/z"_qs, u"Z"_qs, maker("alpha")),
         chatModel(u"or:b/a"_qs, u"A"_qs, maker("Beta"))},
        {"maker names equal but for case", chatModel(u"or:o/z"_qs, u"A"_qs, maker("OpenAI")),
         chatModel(u"or:o/a"_qs, u"B"_qs, maker("openai"))},
        {"numbers in names", chatModel(u"or:a/z"_qs, u"Model 9"_qs, maker("Acme")),
         chatModel(u"or:a/a"_qs, u"Model 10"_qs, maker("Acme"))},
        {"same name, by id", chatModel(u"or:a/a"_qs, u"Same"_qs, maker("Acme")),
         chatModel(u"or:a/b"_qs, u"Same"_qs, maker("Acme"))},
        {"a verified model before a local one",
         chatModel(u"or:z/v"_qs, u"Z"_qs, [](AIModel& m) { m.status = u"verified"_qs; }),
         chatModel(u"local:a"_qs, u"A"_qs)},
    };
    for (const Row& row : rows) {
        // Both directions are needed: a tie answers false twice and fails here, and a comparator
        // that answers true both ways fails on the next line.
        EXPECT_TRUE(catalogOrder(row.first, row.second)) << row.what;
        EXPECT_FALSE(catalogOrder(row.second, row.first)) << row.what;
    }
    const AIModel model = chatModel(u"or:a/a"_qs, u"Same"_qs);
    // A model compared with itself must give false, even after all criteria down to the id have
    // been exhausted.
    EXPECT_FALSE(catalogOrder(model, model));
}

TEST(CatalogOrder, CatalogueOrderIsAStrictWeakOrder) {
    const QList<ScoredModel> fixture = duplicatesFixture();
    // Works on positions rather than ids, so the copies sharing an id are compared with each other
    // as separate elements.
    const QString violation = strictWeakOrderViolation(fixture.size(), [&](qsizetype i, qsizetype j) {
        return catalogOrder(fixture[i].model, fixture[j].model);
    });
    EXPECT_TRUE(violation.isEmpty()) << violation.toStdString();
}

TEST(CatalogOrder, EverySortIsAStrictWeakOrderAndTheIndexAgreesWithIt) {
    const QList<ScoredModel> fixture = duplicatesFixture();
    QList<AIModel> models;
    for (const ScoredModel& result : fixture) {
        models.append(result.model);
    }
    for (const ModelSort sort : allModelSorts()) {
        // The flag is an input of the comparator that can change its answers, so the laws are
        // checked again for each value.
        for (const bool hadTokens : {false, true}) {
            const QString violation = strictWeakOrderViolation(fixture.size(), [&](qsizetype i, qsizetype j) {
                return areInIncreasingOrder(sort, fixture[i], fixture[j], hadTokens);
            });
            EXPECT_TRUE(violation.isEmpty())
                << rawValue(sort).toStdString() << (hadTokens ? " with" : " without")
                << " tokens: " << violation.toStdString();
        }
        // The index sorts by precomputed ranks; from any starting order it must list the ids as
        // the comparator does (models that tie share their id, so the id list is determined).
        ModelQuery query;
        // Nothing but the sort is set, so the query carries no search words; the reference sort
        // below passes false for the token flag to match.
        query.sort = sort;
        QList<ScoredModel> expected = fixture;
        for (ScoredModel& result : expected) {
            // The index is given bare models and never sees the fixture's scores; left in place, a
            // score such as 80 could order the reference list by something the index doesn't know.
            result.score = 0;
        }
        std::sort(expected.begin(), expected.end(), [&](const ScoredModel& left, const ScoredModel& right) {
            return areInIncreasingOrder(sort, left, right, false);
        });
        QStringList expectedIds;
        for (const ScoredModel& result : expected) {
            expectedIds.append(result.model.id);
        }
        // The fixed seed makes a failing order come back on the next run.
        std::mt19937 shuffler(7);
        for (int round = 0; round < 5; ++round) {
            // Each round shuffles the order left by the one before, so the index starts from a
            // different arrangement while the expected list stays the same.
            std::shuffle(models.begin(), models.end(), shuffler);
            EXPECT_EQ(idsOf(ModelSearchIndex::search(models, query)), expectedIds)
                << rawValue(sort).toStdString();
        }
    }
}
