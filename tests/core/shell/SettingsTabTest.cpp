/*
 * Holds every settings tab to one table of position, raw value, French title, symbol name and
 * hash, then checks that near misses of a raw value find no tab. The raw value links the checks:
 * lookup starts from it, and a tab's hash must equal the hash of that text.
 */
#include "shell/SettingsTab.h"

#include <QSet>
#include <gtest/gtest.h>
#include <iterator>

namespace parlane {
namespace {

TEST(SettingsTabTest, TheSevenTabsInOrderWithTheirTitlesAndSymbols) {
    struct Row {
        SettingsTab tab;
        const char* raw;
        const char* title;
        const char* symbol;
    };
    const Row rows[] = {
        {SettingsTab::general, "general", "Général", "gearshape"},
        {SettingsTab::chat, "chat", "Conversation", "bubble.left.and.bubble.right"},
        {SettingsTab::assistant, "assistant", "Assistant", "sparkles"},
        {SettingsTab::providers, "providers", "Fournisseurs", "key.horizontal"},
        {SettingsTab::server, "server", "Mémoire et dépenses", "brain"},
        {SettingsTab::security, "security", "Sécurité", "lock.shield"},
        {SettingsTab::data, "data", "Données", "externaldrive"},
    };
    // Stops the test on a mismatch, because the loop runs over the tab list but indexes rows, and
    // a longer list would read past the table.
    ASSERT_EQ(allSettingsTabs().size(), qsizetype(std::size(rows)));
    for (qsizetype at = 0; at < allSettingsTabs().size(); ++at) {
        const Row& row = rows[at];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(allSettingsTabs()[at], row.tab);
        EXPECT_EQ(rawValue(row.tab), QString::fromUtf8(row.raw));
        EXPECT_EQ(title(row.tab), QString::fromUtf8(row.title));
        EXPECT_EQ(symbol(row.tab), QString::fromUtf8(row.symbol));
        EXPECT_EQ(settingsTabFromRawValue(QString::fromUtf8(row.raw)), row.tab);
        EXPECT_EQ(qHash(row.tab), qHash(QString::fromUtf8(row.raw)));
    }
}

TEST(SettingsTabTest, OnlyTheExactRawValueNamesATab) {
    // Letter case, a blank on either side, empty text and a word that is no raw value are each
    // refused.
    for (const char* text : {"General", " general", "general ", "", "réglages", "Security"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(settingsTabFromRawValue(QString::fromUtf8(text)).has_value());
    }
}

} // namespace
} // namespace parlane
