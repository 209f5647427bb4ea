// The two plain list operations: the recently used models and the models per maker.
#include "CatalogTestModels.h"
#include "catalog/MakerCount.h"
#include "catalog/RecentModels.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;

// The hidden, embedding and offline models carry the latest date of all, day plus nine, so a
// filter that stopped working would put them at the head of the list and fail the row with limit
// 2.
TEST(RecentModels, ChatUsableVisibleAndUsedMostRecentFirst) {
    const QDateTime day = utcSeconds(1'700'000'000);
    // The inner lambda captures by value, so it holds its own copy of the date and stays valid
    // after the temporary passed to usedAt is gone.
    const auto usedAt = [](const QDateTime& at) { return [=](AIModel& m) { m.lastUsedAt = at; }; };
    const QList<AIModel> models{
        chatModel(u"old"_qs, u"Old"_qs, usedAt(day)),
        chatModel(u"never"_qs, u"Never"_qs),
        chatModel(u"hidden"_qs, u"Hidden"_qs,
                  [&](AIModel& m) {
                      m.lastUsedAt = day.addDays(9);
                      m.hidden = true;
                  }),
        chatModel(u"embedding"_qs, u"Embedding"_qs,
                  [&](AIModel& m) {
                      m.lastUsedAt = day.addDays(9);
                      m.kind = u"embedding"_qs;
                  }),
        chatModel(u"offline"_qs, u"Offline"_qs,
                  [&](AIModel& m) {
                      m.lastUsedAt = day.addDays(9);
                      m.available = false;
                  }),
        chatModel(u"newest"_qs, u"Newest"_qs, usedAt(day.addDays(2))),
        chatModel(u"tie-first"_qs, u"Tie"_qs, usedAt(day.addDays(1))),
        chatModel(u"tie-second"_qs, u"Tie"_qs, usedAt(day.addDays(1))),
        chatModel(u"search"_qs, u"Search"_qs,
                  [&](AIModel& m) {
                      // One second after "old" is enough to rank before it, which shows that the
                      // order uses the exact time and not just the day.
                      m.lastUsedAt = day.addSecs(1);
                      m.kind = u"search"_qs;
                  }),
    };
    struct Row {
        qsizetype limit;
        QStringList ids;
    };
    // Zero and negative limits both give an empty list, and a limit above the number of usable
    // models gives them all. Limit 2 cuts between two models with the same name and time, so ties
    // must keep the order of the input.
    const Row rows[] = {
        {0, {}},
        {-1, {}},
        {2, {"newest", "tie-first"}},
        {6, {"newest", "tie-first", "tie-second", "search", "old"}},
        {100, {"newest", "tie-first", "tie-second", "search", "old"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(idsOf(recentModels(row.limit, models)), row.ids) << row.limit;
    }
    EXPECT_TRUE(recentModels(6, {}).isEmpty());
}

TEST(MakerCounts, MostModelsFirstThenNameInCodePointOrder) {
    // The captured pointers refer to string literals, which outlive the returned lambda. Without a
    // third argument the model has no logo.
    const auto maker = [](const char* slug, const char* name, std::optional<QString> logo = std::nullopt) {
        return [=](AIModel& m) {
            m.creator = QString::fromUtf8(slug);
            m.creatorName = QString::fromUtf8(name);
            m.logo = logo;
        };
    };
    // The three "acme" models differ in name and logo. The group keeps the name of its first
    // model, "Acme", and the first logo present, "acme-logo" from model 3, since model 1 has none.
    const QList<AIModel> models{
        chatModel(u"1"_qs, u"1"_qs, maker("acme", "Acme")),
        chatModel(u"2"_qs, u"2"_qs, maker("zeta", "zeta labs")),
        chatModel(u"3"_qs, u"3"_qs, maker("acme", "Acme Renamed", u"acme-logo"_qs)),
        chatModel(u"4"_qs, u"4"_qs, maker("acme", "Acme", u"later-logo"_qs)),
        chatModel(u"5"_qs, u"5"_qs, maker("omega", "Zeta Omega", u"omega"_qs)),
        // A name beyond U+FFFF sorts after one in U+E000–U+FFFF, unlike UTF-16 code unit order.
        chatModel(u"6"_qs, u"6"_qs, maker("emoji", "\xF0\x9F\x98\x80")),
        chatModel(u"7"_qs, u"7"_qs, maker("private", "\xEF\xBC\xA1")), // U+FF21, fullwidth A
    };
    // Acme leads with three models. The others have one each, so the name decides: Z (U+005A), z
    // (U+007A), U+FF21, then U+1F600. In UTF-16 the last one starts with the surrogate 0xD83D and
    // would come before 0xFF21.
    const QList<MakerCount> expected{
        {u"acme"_qs, u"Acme"_qs, u"acme-logo"_qs, 3},
        {u"omega"_qs, u"Zeta Omega"_qs, u"omega"_qs, 1}, // upper-case Z before lower-case z
        {u"zeta"_qs, u"zeta labs"_qs, std::nullopt, 1},
        {u"private"_qs, u"\uFF21"_qs, std::nullopt, 1},
        {u"emoji"_qs, u"\U0001F600"_qs, std::nullopt, 1},
    };
    EXPECT_EQ(makerCounts(models), expected);
    EXPECT_TRUE(makerCounts({}).isEmpty());
}
