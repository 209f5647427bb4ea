// The query value: its facet filter (one row per test and outcome), its filter counts, its equality,
// and how its text becomes folded tokens.
#include "catalog/ModelQuery.h"
#include "CatalogTestModels.h"
#include "catalog/ModelSearchIndex.h"
#include "catalog/SearchFolding.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

namespace {

// Passes every filter of the table below unless a row changes it.
AIModel filterSubject() {
    // The id sets the maker to "acme", and the route rows below expect "openrouter" from it, so
    // changing the id changes what those rows test.
    return chatModel(u"or:acme/m"_qs, u"M"_qs, [](AIModel& model) {
        model.capabilities.insert(u"vision"_qs, JSONValue(true));
        // This entry and the next two are present without being the boolean true; each has a row
        // showing that the capability filter then rejects the model.
        model.capabilities.insert(u"tools"_qs, JSONValue(false));
        model.capabilities.insert(u"audioInput"_qs, JSONValue(u"true"_qs));
        model.capabilities.insert(u"streaming"_qs, JSONValue(1));
        // The "free" entry is what lets the subject pass the free-only filter, for its output
        // price below is 2. The row that takes the entry away fails although the prices stay the
        // same.
        model.categories = {u"coding"_qs, u"free"_qs};
        model.pricing = pricing(JSONValue(0), JSONValue(2));
        // The context rows sit on both sides of this value: a floor of 128000 passes and 128001
        // does not.
        model.contextWindow = 128000;
    });
}

} // namespace

TEST(ModelQuery, FilterTestsOnePerRow) {
    using Q = std::function<void(ModelQuery&)>;
    using M = std::function<void(AIModel&)>;
    // Each row starts from a default query and a fresh subject and changes one or both. An empty
    // function means that side stays as it is.
    struct Row {
        const char* what;
        Q query;
        M model;
        bool passes;
    };
    // Most filters come as a passing and a failing row, with caps and floors tested at the exact
    // limit, where they still pass. Missing data fails a filter that needs it: a model without
    // pricing does not pass even a cap of 100.
    const Row rows[] = {
        {"default query", {}, {}, true},
        {"hidden", {}, [](AIModel& m) { m.hidden = true; }, false},
        {"hidden, non-chat included", [](ModelQuery& q) { q.includeNonChat = true; },
         [](AIModel& m) { m.hidden = true; }, true},
        {"unavailable", {}, [](AIModel& m) { m.available = false; }, false},
        {"unavailable, non-chat included", [](ModelQuery& q) { q.includeNonChat = true; },
         [](AIModel& m) { m.available = false; }, true},
        {"embedding kind", {}, [](AIModel& m) { m.kind = u"embedding"_qs; }, false},
        {"embedding kind, non-chat included", [](ModelQuery& q) { q.includeNonChat = true; },
         [](AIModel& m) { m.kind = u"embedding"_qs; }, true},
        {"chat-pro kind", {}, [](AIModel& m) { m.kind = u"chat-pro"_qs; }, true},
        {"search kind", {}, [](AIModel& m) { m.kind = u"search"_qs; }, true},
        {"maker listed",
         [](ModelQuery& q) {
             // Makers are alternatives: one listed maker that fits is enough, so "other" does no
             // harm here.
             q.makers = {u"other"_qs, u"acme"_qs};
         },
         {},
         true},
        {"maker not listed", [](ModelQuery& q) { q.makers = {u"other"_qs}; }, {}, false},
        {"maker in other case", [](ModelQuery& q) { q.makers = {u"Acme"_qs}; }, {}, false},
        {"route listed",
         [](ModelQuery& q) {
             // Routes are alternatives too, and a model has to fit just one of them.
             q.routes = {u"openrouter"_qs, u"local"_qs};
         },
         {},
         true},
        {"route not listed", [](ModelQuery& q) { q.routes = {u"direct"_qs}; }, {}, false},
        {"capability true", [](ModelQuery& q) { q.capabilities = {u"vision"_qs}; }, {}, true},
        {"capability false",
         [](ModelQuery& q) {
             // Capabilities add up instead: the subject has "vision", but its false "tools" is
             // enough to reject it.
             q.capabilities = {u"vision"_qs, u"tools"_qs};
         },
         {},
         false},
        {"capability as text true", [](ModelQuery& q) { q.capabilities = {u"audioInput"_qs}; }, {}, false},
        {"capability as number 1", [](ModelQuery& q) { q.capabilities = {u"streaming"_qs}; }, {}, false},
        {"capability absent", [](ModelQuery& q) { q.capabilities = {u"reasoning"_qs}; }, {}, false},
        {"capability, empty map", [](ModelQuery& q) { q.capabilities = {u"vision"_qs}; },
         [](AIModel& m) { m.capabilities = {}; }, false},
        {"all categories listed",
         [](ModelQuery& q) {
             // Categories are all required, in whatever order they are given; these are the
             // subject's two in reverse.
             q.categories = {u"free"_qs, u"coding"_qs};
         },
         {},
         true},
        {"one category missing",
         [](ModelQuery& q) {
             // "free" alone would pass; the absent "vision" fails the pair.
             q.categories = {u"free"_qs, u"vision"_qs};
         },
         {},
         false},
        {"category in other case", [](ModelQuery& q) { q.categories = {u"Free"_qs}; }, {}, false},
        {"price cap 0, input 0", [](ModelQuery& q) { q.maxInputPrice = 0; }, {}, true},
        {"price cap equal", [](ModelQuery& q) { q.maxInputPrice = 0.5; },
         [](AIModel& m) { m.pricing = pricing(JSONValue(0.5)); }, true},
        {"price above cap", [](ModelQuery& q) { q.maxInputPrice = 0.4; },
         [](AIModel& m) { m.pricing = pricing(JSONValue(0.5)); }, false},
        {"price as numeric text", [](ModelQuery& q) { q.maxInputPrice = 1; },
         [](AIModel& m) { m.pricing = pricing(JSONValue(u"0.75"_qs)); }, true},
        {"no pricing, price cap", [](ModelQuery& q) { q.maxInputPrice = 100; },
         [](AIModel& m) { m.pricing.reset(); }, false},
        {"variable price, price cap", [](ModelQuery& q) { q.maxInputPrice = 100; },
         [](AIModel& m) { m.pricing = pricing(JSONValue(-1)); }, false},
        {"output price only, price cap", [](ModelQuery& q) { q.maxInputPrice = 100; },
         [](AIModel& m) { m.pricing = pricing(std::nullopt, JSONValue(1)); }, false},
        {"context equal to floor", [](ModelQuery& q) { q.minContext = 128000; }, {}, true},
        {"context below floor", [](ModelQuery& q) { q.minContext = 128001; }, {}, false},
        {"no context, floor", [](ModelQuery& q) { q.minContext = 1; },
         [](AIModel& m) { m.contextWindow.reset(); }, false},
        {"free only", [](ModelQuery& q) { q.freeOnly = true; }, {}, true},
        {"free only, not free", [](ModelQuery& q) { q.freeOnly = true; },
         [](AIModel& m) { m.categories = {u"coding"_qs}; }, false},
        {"open weight only, closed", [](ModelQuery& q) { q.openWeightOnly = true; }, {}, false},
        {"open weight only, open", [](ModelQuery& q) { q.openWeightOnly = true; },
         [](AIModel& m) { m.categories.append(u"open-weight"_qs); }, true},
        {"favourites only, not one", [](ModelQuery& q) { q.favoritesOnly = true; }, {}, false},
        {"favourites only, favourite", [](ModelQuery& q) { q.favoritesOnly = true; },
         [](AIModel& m) { m.favorite = true; }, true},
    };
    for (const Row& row : rows) {
        ModelQuery query;
        // Calling an empty std::function throws std::bad_function_call, so a row without a change
        // must be skipped here, and likewise for the model below.
        if (row.query) {
            row.query(query);
        }
        // Built anew for each row, since the rows alter it and a change must not leak into the
        // next one.
        AIModel model = filterSubject();
        if (row.model) {
            row.model(model);
        }
        // The direct check on the query, which sets the expectation that the index has to meet
        // below.
        EXPECT_EQ(query.matches(model), row.passes) << row.what;
        // The index filters with facts taken once per model; it must agree, alone and among others
        // that give it more makers, routes, capabilities and categories to number.
        const AIModel other = chatModel(u"other"_qs, u"Other"_qs, [](AIModel& m) {
            m.capabilities.insert(u"reasoning"_qs, JSONValue(true));
            m.categories = {u"vision"_qs, u"open-weight"_qs};
        });
        // The other model goes in first, so the subject's facts are numbered after some that it
        // does not share.
        const ModelSearchIndex index({other, model});
        // Looks for the subject alone, because the other model may pass by itself: with the
        // open-weight filter it is found while the unchanged subject is not.
        EXPECT_EQ(index.search(query).toList().contains(model), row.passes) << row.what << " (index)";
    }
}

TEST(ModelQuery, FilterCountsLeaveTextScopeAndSortOut) {
    ModelQuery query;
    query.text = u"gpt"_qs;
    query.includeNonChat = true;
    query.sort = ModelSort::newest;
    // A text, a wider scope and a sort are set by now, and none of them counts as a filter.
    EXPECT_FALSE(query.hasFilters());
    EXPECT_EQ(query.activeFilterCount(), 0);

    query.makers = {u"a"_qs, u"b"_qs};
    query.routes = {u"local"_qs};
    query.capabilities = {u"vision"_qs};
    query.categories = {u"fast"_qs, u"free"_qs, u"coding"_qs};
    // Zero is a set value here, as is the context floor below; both have to count, which a test
    // for a non-zero number would miss.
    query.maxInputPrice = 0;
    query.minContext = 0;
    query.freeOnly = true;
    query.openWeightOnly = true;
    query.favoritesOnly = true;
    EXPECT_TRUE(query.hasFilters());
    // Sets count one per element (2 makers, 1 route, 1 capability, 3 categories); the price cap,
    // the context floor and the three switches add one each, 12 in all.
    EXPECT_EQ(query.activeFilterCount(), 2 + 1 + 1 + 3 + 5);

    query.clearFilters();
    ModelQuery expected;
    expected.text = u"gpt"_qs;
    expected.includeNonChat = true;
    expected.sort = ModelSort::newest;
    // Comparing whole queries shows both halves of the rule: every filter is back to its default,
    // and the text, scope and sort have survived.
    EXPECT_EQ(query, expected);

    // A price cap of zero is still a filter.
    ModelQuery capped;
    capped.maxInputPrice = 0;
    EXPECT_TRUE(capped.hasFilters());
    EXPECT_EQ(capped.activeFilterCount(), 1);
}

TEST(ModelQuery, EqualityComparesSetsAsSetsAndEveryField) {
    ModelQuery left;
    // The same three makers go into the two queries in different orders, so equality must not
    // depend on insertion order.
    left.makers.insert(u"a"_qs);
    left.makers.insert(u"b"_qs);
    left.makers.insert(u"c"_qs);
    ModelQuery right;
    right.makers.insert(u"c"_qs);
    right.makers.insert(u"a"_qs);
    right.makers.insert(u"b"_qs);
    EXPECT_EQ(left, right);

    // Each entry moves one field away from its default. A field added to ModelQuery needs an entry
    // here, or leaving it out of the comparison would go unnoticed.
    const std::function<void(ModelQuery&)> changes[] = {
        [](ModelQuery& q) { q.text = u"x"_qs; },         [](ModelQuery& q) { q.makers = {u"x"_qs}; },
        [](ModelQuery& q) { q.routes = {u"x"_qs}; },     [](ModelQuery& q) { q.capabilities = {u"x"_qs}; },
        [](ModelQuery& q) { q.categories = {u"x"_qs}; }, [](ModelQuery& q) { q.maxInputPrice = 0; },
        [](ModelQuery& q) { q.minContext = 0; },         [](ModelQuery& q) { q.freeOnly = true; },
        [](ModelQuery& q) { q.openWeightOnly = true; },  [](ModelQuery& q) { q.favoritesOnly = true; },
        [](ModelQuery& q) { q.includeNonChat = true; },  [](ModelQuery& q) { q.sort = ModelSort::name; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        ModelQuery changed;
        changes[i](changed);
        // The caps set to 0 must differ from unset ones. The message counts from 1, in the order
        // of the list above.
        EXPECT_NE(changed, ModelQuery()) << "field " << i + 1;
    }
    ModelQuery zero;
    zero.maxInputPrice = 0.0;
    ModelQuery negativeZero;
    negativeZero.maxInputPrice = -0.0;
    EXPECT_EQ(zero, negativeZero); // doubles compare as numbers
}

TEST(ModelQuery, TextBecomesFoldedTokensSplitAtSpacesAndTabs) {
    struct Row {
        QString text;
        QStringList tokens;
    };
    // Runs of separators, and those at either end, give no empty tokens, so "gpt  4o" yields two.
    // A repeated word stays twice, which matters because the index scores every token.
    const Row rows[] = {
        {"gpt  4o", {"gpt", "4o"}},
        {"", {}},
        {" \t  \t", {}},
        {"\tClaude\t Opus ", {"claude", "opus"}},
        {"a\nb", {"a\nb"}}, // a line break is not a separator
        {"ÉCLAIR Ça", {"eclair", "ca"}},
        {"x x", {"x", "x"}},
    };
    for (const Row& row : rows) {
        ModelQuery query;
        query.text = row.text;
        EXPECT_EQ(query.tokens(), row.tokens) << row.text.toStdString();
    }
}

// Latin and punctuation texts take a shortcut through a table; each of its characters must fold as it
// does beside a character that sends the whole text down the full Unicode path (a Cyrillic letter).
TEST(SearchFolding, TheTableShortcutFoldsLikeTheFullPath) {
    const QString beyond = u"\u0416"_qs;
    QList<char16_t> codes;
    // Covers U+0080 to U+024F, the accented Latin letters; with the 112 codes of the next loop,
    // 576 characters are tried.
    for (char16_t code = 0x80; code < 0x250; ++code) {
        codes.append(code);
    }
    // The general punctuation block, U+2000 to U+206F, which holds dashes, typographic quotes and
    // special spaces.
    for (char16_t code = 0x2000; code < 0x2070; ++code) {
        codes.append(code);
    }
    for (const char16_t code : codes) {
        const QString character(QChar{code});
        // Names the failing character by its code, as many of them are invisible or look alike in
        // a message.
        SCOPED_TRACE(int(code));
        // The letter is folded apart on the left and inside the text on the right, so both sides
        // end alike and a difference comes from the character under test or the É after it.
        EXPECT_EQ(foldForSearch(character + u"É"_qs) + foldForSearch(beyond),
                  foldForSearch(character + u"É"_qs + beyond));
    }
    EXPECT_EQ(foldForSearch(u"Réglages : Général — n° 3"_qs), u"reglages : general — n° 3"_qs);
    EXPECT_EQ(foldForSearch(u"µ"_qs), u"\u03BC"_qs); // leaves Latin-1: the full path
}

TEST(SearchFolding, CaseAndDiacriticsFoldAway) {
    struct Row {
        QString text;
        QString folded;
    };
    // Folding can change the length, as "Straße" grows from 6 to 7 characters, so a position in
    // the folded text is not a position in the original. Letters of other scripts and emoji stay,
    // lowered where they have a case.
    const Row rows[] = {
        {"GPT-4o Mini", "gpt-4o mini"},
        {"Éclair", "eclair"},
        {u"E\u0301CLAIR"_qs, "eclair"}, // decomposed input folds like the precomposed one
        {"naïve Ça Où", "naive ca ou"},
        {"Straße", "strasse"},
        {u"\u0130stanbul"_qs, "istanbul"},
        {"ΩMÉGA", "ωmega"},
        {"Łódź", "łodz"}, // a stroke is part of the letter, not a mark
        {u"\U0001F600 A"_qs, u"\U0001F600 a"_qs},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(foldForSearch(row.text), row.folded) << row.text.toStdString();
    }
}
