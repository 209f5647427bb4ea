// The list's selection and the window's destination: how each reads as the other.
#include "navigation/SidebarView.h"

#include <gtest/gtest.h>

using namespace parlane;

// Checks the two pure functions that translate between the selected row's value and the window's
// destination. No widget or server is needed, since both are static.
TEST(SidebarSelection, WritingASelectionMovesTheWindow) {
    const Destination current = Destination::chat(QStringLiteral("conv_here"));
    struct Case {
        const char* name;
        std::optional<QString> value;
        Destination expected;
    };
    // A "lib:" value counts as a library page only when the rest matches a section exactly,
    // including case. Otherwise the whole string, prefix included, is taken as a conversation id.
    const Case cases[] = {
        {"nothing keeps the destination", std::nullopt, current},
        {"a library row", QStringLiteral("lib:memory"), Destination::library(LibrarySection::memory)},
        {"an unknown section is a conversation id", QStringLiteral("lib:bogus"),
         Destination::chat(QStringLiteral("lib:bogus"))},
        {"the raw value is exact", QStringLiteral("lib:Memory"),
         Destination::chat(QStringLiteral("lib:Memory"))},
        {"a conversation row", QStringLiteral("conv_x"), Destination::chat(QStringLiteral("conv_x"))},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SidebarView::destinationFor(row.value, current), row.expected) << row.name;
    }
}

TEST(SidebarSelection, TheDestinationReadsAsTheSelectedRow) {
    // A new conversation has no id and so no row. As an absent selection keeps the destination,
    // clearing the selection for it does not move the window.
    EXPECT_EQ(SidebarView::selectionFor(Destination::chat()), std::nullopt);
    EXPECT_EQ(SidebarView::selectionFor(Destination::chat(QStringLiteral("conv_x"))),
              QStringLiteral("conv_x"));
    EXPECT_EQ(SidebarView::selectionFor(Destination::library(LibrarySection::constellation)),
              QStringLiteral("lib:constellation"));
}
