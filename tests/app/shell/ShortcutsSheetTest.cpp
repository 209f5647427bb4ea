// The shortcuts sheet: 23 rows whose key texts come from the action table, and Return closes it.
#include "shell/ShortcutsSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

TEST(ShortcutsSheet, ShowsTheRowsInOrderWithKeysFromTheActionTable) {
    const QList<AppShortcuts::SheetRow> rows = AppShortcuts::sheetRows();
    ASSERT_EQ(rows.size(), 23);
    ShortcutsSheet sheet(rows);
    for (int i = 0; i < rows.size(); ++i) {
        const auto* keys = sheet.findChild<QLabel*>(QStringLiteral("shortcut-keys-%1").arg(i + 1));
        const auto* label = sheet.findChild<QLabel*>(QStringLiteral("shortcut-label-%1").arg(i + 1));
        ASSERT_TRUE(keys && label) << i;
        EXPECT_EQ(keys->text(), rows[i].keys);
        EXPECT_EQ(label->text(), rows[i].label);
    }
    EXPECT_EQ(rows.front().label, QStringLiteral("Nouvelle conversation"));
    EXPECT_EQ(rows.front().keys, AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::newConversation)));
    EXPECT_EQ(rows[19].label, QStringLiteral("Chat rapide"));
    EXPECT_EQ(rows[19].keys, AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::quickChat)));
    EXPECT_EQ(rows.back().label, QStringLiteral("Plein écran"));
    EXPECT_EQ(rows.back().keys, AppShortcuts::keyText(QKeySequence(Qt::Key_F11)));
    EXPECT_EQ(sheet.width(), ShortcutsSheet::sheetWidth);
}

TEST(ShortcutsSheet, RowsAreDistinctAndCompositeRowsJoinTheirKeys) {
    const QList<AppShortcuts::SheetRow> rows = AppShortcuts::sheetRows();
    QSet<QString> keys;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.keys.isEmpty()) << row.label.toStdString();
        keys.insert(row.keys);
    }
    EXPECT_EQ(keys.size(), rows.size());
    const QString panels = rows[15].keys;
    for (const auto action : {ShortcutAction::panelInspector, ShortcutAction::panelTimeline,
                              ShortcutAction::panelLens, ShortcutAction::panelBranches}) {
        EXPECT_TRUE(panels.contains(AppShortcuts::keyText(AppShortcuts::key(action))))
            << panels.toStdString();
    }
    EXPECT_TRUE(rows[21].keys.startsWith(AppShortcuts::keyText(AppShortcuts::sectionKey(1))));
    EXPECT_TRUE(rows[21].keys.endsWith(QStringLiteral("…9")));
    EXPECT_EQ(rows[12].keys, QStringLiteral("/ et @"));
}

TEST(ShortcutsSheet, KeepsClearOfCommonDesktopKeys) {
    // Ctrl+Alt with T, L, D, Delete or arrows belongs to desktops (terminal, lock, show desktop…).
    const QList<QKeySequence> taken = {
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)};
    QSet<QString> seen;
    for (int a = int(ShortcutAction::newConversation); a <= int(ShortcutAction::refresh); ++a) {
        const QKeySequence key = AppShortcuts::key(ShortcutAction(a));
        EXPECT_FALSE(key.isEmpty()) << a;
        EXPECT_FALSE(taken.contains(key)) << key.toString().toStdString();
        EXPECT_FALSE(seen.contains(key.toString())) << "twice: " << key.toString().toStdString();
        seen.insert(key.toString());
    }
    for (int p = 1; p <= 9; ++p) {
        EXPECT_FALSE(seen.contains(AppShortcuts::sectionKey(p).toString()));
    }
}

TEST(ShortcutsSheet, ReturnClosesIt) {
    ShortcutsSheet sheet(AppShortcuts::sheetRows());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const auto* close = sheet.findChild<QPushButton*>(QStringLiteral("shortcuts-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isDefault());
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

} // namespace
