// The conversation list's filter: its stored raw value, its label and the one query item it adds.
#include "models/ConversationFilter.h"

#include <gtest/gtest.h>

using namespace parlane;

TEST(ConversationFilter, RawValuesLabelsAndQueryItems) {
    using Item = std::optional<std::pair<QString, QString>>;
    struct Case {
        ConversationFilter filter;
        const char* raw;
        QString label;
        Item item;
    };
    // The rows follow the order of allConversationFilters(), because the loop pairs the two by
    // index; a reordered list fails here.
    const Case cases[] = {
        {ConversationFilter::all, "all", QStringLiteral("Toutes"), std::nullopt},
        {ConversationFilter::favorites, "favorites", QStringLiteral("Favoris"), Item({"favorite", "1"})},
        {ConversationFilter::pinned, "pinned", QStringLiteral("Épinglées"), Item({"pinned", "1"})},
        {ConversationFilter::archived, "archived", QStringLiteral("Archives"), Item({"archived", "1"})},
    };
    // The loop reads both lists at 0 to 3, so a list of another length has to stop the test first.
    ASSERT_EQ(allConversationFilters().size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        const Case& row = cases[i];
        EXPECT_EQ(allConversationFilters()[i], row.filter) << row.raw;
        EXPECT_EQ(rawValue(row.filter), QLatin1String(row.raw));
        EXPECT_EQ(conversationFilterFromRawValue(QString::fromLatin1(row.raw)), row.filter);
        EXPECT_EQ(label(row.filter), row.label);
        EXPECT_EQ(queryItem(row.filter), row.item) << row.raw;
    }
    // The match is exact. A capital letter is refused, and so is "favorite", which is the query
    // item's key and not the raw value "favorites".
    EXPECT_EQ(conversationFilterFromRawValue(u"Favorites"), std::nullopt);
    EXPECT_EQ(conversationFilterFromRawValue(u"favorite"), std::nullopt);
}
