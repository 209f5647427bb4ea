// The shortcuts sheet: 23 rows, one keycap line per key, whose keys come from the action table and
// are named as French keyboards name them; Return closes it.
#include "shell/ShortcutsSheet.h"

#include "design/KeyCaps.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

TEST(ShortcutsSheet, ShowsTheRowsInOrderWithOneKeycapLinePerKey) {
    const QList<AppShortcuts::SheetRow> rows = AppShortcuts::sheetRows();
    // Fatal, because the fixed indexes further down rely on this count.
    ASSERT_EQ(rows.size(), 23);
    ShortcutsSheet sheet(rows);
    for (int i = 0; i < rows.size(); ++i) {
        // Object names count from 1 while the list counts from 0, so row 0 is looked up as
        // "shortcut-keys-1".
        const auto* keys = sheet.findChild<QWidget*>(QStringLiteral("shortcut-keys-%1").arg(i + 1));
        const auto* label = sheet.findChild<QLabel*>(QStringLiteral("shortcut-label-%1").arg(i + 1));
        ASSERT_TRUE(keys && label) << i;
        // The accessible name carries the row's whole key text, while the keycap lines hold the
        // same keys split into parts.
        EXPECT_EQ(keys->accessibleName(), rows[i].keys);
        EXPECT_EQ(label->text(), rows[i].label);
        const QList<KeyCaps*> lines = keys->findChildren<KeyCaps*>();
        // Fatal on a mismatch, as the loop indexes both lists together. findChildren() follows the
        // object tree, so the sheet must add its lines in row order.
        ASSERT_EQ(lines.size(), rows[i].lines.size()) << i;
        for (int line = 0; line < lines.size(); ++line) {
            EXPECT_EQ(lines[line]->keys(), rows[i].lines[line].keys) << i << " " << line;
        }
    }
    EXPECT_EQ(rows.front().label, QStringLiteral("Nouvelle conversation"));
    EXPECT_EQ(rows.front().keys, AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::newConversation)));
    EXPECT_EQ(rows[19].label, QStringLiteral("Chat rapide"));
    EXPECT_EQ(rows[19].keys, AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::quickChat)));
    EXPECT_EQ(rows.back().label, QStringLiteral("Plein écran"));
    // Full screen is compared with F11 itself, unlike the two rows above, whose keys are looked up
    // by action.
    EXPECT_EQ(rows.back().keys, AppShortcuts::keyText(QKeySequence(Qt::Key_F11)));
    EXPECT_EQ(sheet.width(), ShortcutsSheet::sheetWidth);
}

TEST(ShortcutsSheet, EachKeyOfACompositeRowHasItsOwnLineNamingWhatItDoes) {
    const QList<AppShortcuts::SheetRow> rows = AppShortcuts::sheetRows();
    QSet<QString> keys;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.keys.isEmpty()) << row.label.toStdString();
        EXPECT_FALSE(row.lines.isEmpty()) << row.label.toStdString();
        keys.insert(row.keys);
    }
    // A set drops duplicates, so equal sizes mean that no two rows show the same key text.
    EXPECT_EQ(keys.size(), rows.size());
    using A = ShortcutAction;
    // Row numbers count from 0. Actions and hints run in parallel, one pair per keycap line, and
    // an empty hint means the line shows its keys alone.
    const struct {
        int row;
        QList<A> actions;
        QStringList hints;
    } composites[] = {
        {5, {A::send, A::sendAlternate}, {QString(), QString()}},
        {15,
         {A::panelInspector, A::panelTimeline, A::panelLens, A::panelBranches},
         {u"contexte"_s, u"chronologie"_s, u"Lens"_s, u"branches"_s}},
        {16, {A::explorer, A::arena, A::constellation}, {u"Explorateur"_s, u"Arena"_s, u"Constellation"_s}},
        {17, {A::exportMarkdown, A::exportPdf}, {u"Markdown"_s, u"PDF"_s}},
        {20, {A::textBigger, A::textSmaller, A::textActual}, {QString(), QString(), QString()}},
    };
    for (const auto& composite : composites) {
        const AppShortcuts::SheetRow& row = rows[composite.row];
        ASSERT_EQ(row.lines.size(), composite.actions.size()) << row.label.toStdString();
        for (int i = 0; i < row.lines.size(); ++i) {
            // Expected keys are read from the action table, so rebinding an action needs no change
            // here, whereas moving a row or reordering its lines does.
            EXPECT_EQ(row.lines[i].keys, AppShortcuts::keyNames(AppShortcuts::key(composite.actions[i])));
            EXPECT_EQ(row.lines[i].hint, composite.hints[i]);
            EXPECT_TRUE(row.keys.contains(AppShortcuts::keyText(AppShortcuts::key(composite.actions[i]))));
        }
    }
    EXPECT_EQ(rows[21].lines.size(), 1);
    // One keycap stands for the whole range of nine section keys, so the row has one line instead
    // of nine.
    EXPECT_EQ(rows[21].lines[0].keys.last(), u"1…9"_s);
    // Dropping the last character removes the digit of section 1 and leaves the part that all nine
    // section keys share, which must open the row's text.
    EXPECT_TRUE(rows[21].keys.startsWith(AppShortcuts::keyText(AppShortcuts::sectionKey(1)).chopped(1)));
    EXPECT_EQ(rows[12].keys, QStringLiteral("/ et @"));
    EXPECT_EQ(rows[12].lines[0].keys, (QStringList{u"/"_s, u"@"_s}));
    // The separator is the word placed between the two keycaps, which is how "/" and "@" become "/
    // et @" in the row's text.
    EXPECT_EQ(rows[12].lines[0].separator, u"et"_s);
}

TEST(ShortcutsSheet, KeysAreNamedAsAFrenchKeyboardNamesThem) {
    // The tests load Qt's French texts as the application does; Return is "Entrée" there too.
    const struct {
        QKeySequence key;
        QStringList names;
    } cases[] = {
        {QKeySequence(Qt::SHIFT | Qt::Key_Return), {u"Maj"_s, u"Entrée"_s}},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), {u"Ctrl"_s, u"Entrée"_s}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space), {u"Ctrl"_s, u"Maj"_s, u"Espace"_s}},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), {u"Ctrl"_s, u"Alt"_s, u"I"_s}},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), {u"Ctrl"_s, u"+"_s}},
        {QKeySequence(Qt::Key_F11), {u"F11"_s}},
    };
    // Modifiers come first and the key last, one name per keycap: Ctrl+Shift+Space gives "Ctrl",
    // "Maj", "Espace".
    for (const auto& c : cases) {
        EXPECT_EQ(AppShortcuts::keyNames(c.key), c.names) << c.key.toString().toStdString();
    }
    // The first plus joins the names and the second is the key itself, so splitting this text on
    // "+" would not give the names back.
    EXPECT_EQ(AppShortcuts::keyText(QKeySequence(Qt::CTRL | Qt::Key_Plus)), u"Ctrl++"_s);
    EXPECT_EQ(AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::newLine)), u"Maj+Entrée"_s);
}

TEST(ShortcutsSheet, KeepsClearOfCommonDesktopKeys) {
    // Ctrl+Alt with T, L, D, Delete or arrows belongs to desktops (terminal, lock, show desktop…).
    const QList<QKeySequence> taken = {
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)};
    QSet<QString> seen;
    // Walks the enumeration by number, so its values must be contiguous from newConversation to
    // refresh. An action placed outside that span would not be checked.
    for (int a = int(ShortcutAction::newConversation); a <= int(ShortcutAction::refresh); ++a) {
        const QKeySequence key = AppShortcuts::key(ShortcutAction(a));
        EXPECT_FALSE(key.isEmpty()) << a;
        EXPECT_FALSE(taken.contains(key)) << key.toString().toStdString();
        EXPECT_FALSE(seen.contains(key.toString())) << "twice: " << key.toString().toStdString();
        seen.insert(key.toString());
    }
    // Section keys are not part of the enumeration, so they are compared with the actions' keys
    // once all of those have been collected.
    for (int p = 1; p <= 9; ++p) {
        EXPECT_FALSE(seen.contains(AppShortcuts::sectionKey(p).toString()));
    }
}

TEST(ShortcutsSheet, RowsScrollOnAScreenTooShortForThem) {
    ShortcutsSheet sheet(AppShortcuts::sheetRows());
    auto* rows = sheet.findChild<QScrollArea*>(QStringLiteral("shortcuts-rows"));
    ASSERT_NE(rows, nullptr);
    // Far taller than the list needs, so the sheet takes its natural height, which serves as the
    // reference for the short screen below.
    sheet.fitToScreen(100'000);
    const int full = sheet.height();
    EXPECT_EQ(rows->height(), rows->widget()->height()) << "the whole list, without scrolling";
    EXPECT_EQ(rows->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    sheet.fitToScreen(600);
    EXPECT_LE(sheet.height(), 600);
    // Holds only while the natural height exceeds 600. If the list ever became shorter than that,
    // this check would need a smaller screen.
    EXPECT_LT(sheet.height(), full);
    EXPECT_EQ(rows->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The width stays fixed even though the scroll bar now appears.
    EXPECT_EQ(sheet.width(), ShortcutsSheet::sheetWidth);
}

TEST(ShortcutsSheet, ReturnClosesIt) {
    ShortcutsSheet sheet(AppShortcuts::sheetRows());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    const auto* close = sheet.findChild<QPushButton*>(QStringLiteral("shortcuts-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isDefault());
    // The key goes to the sheet, not to the button. QDialog passes Return on to its default
    // button, which is why the button must be the default one for this to close the sheet.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

} // namespace
