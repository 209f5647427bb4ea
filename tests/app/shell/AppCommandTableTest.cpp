// The menu bar's table: which items each state of the session, the window and its chat enables, the
// model items' labels, the text size steps and the last answer.
#include "shell/AppCommandTable.h"

#include "services/AppShortcuts.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

using C = MenuCommand;

// The states a window's menu bar meets.
const MenuContext signedOut{};
// Flags left out of the braces keep their defaults, so each context states only what sets it
// apart.
const MenuContext noWindow{.signedIn = true};
// A window that shows no chat: opening a conversation is possible, but the panels and the model
// items stay off.
const MenuContext library{.signedIn = true, .window = true};
// A chat that has no conversation yet: the panels and the model items are on, while the exports
// and opening in a new window wait for one.
const MenuContext newChat{.signedIn = true, .window = true, .chat = true};
const MenuContext idleChat{.signedIn = true,
                           .window = true,
                           .windowConversation = true,
                           .chat = true,
                           .chatDetail = true,
                           .chatIdle = true,
                           .chatAnswer = true};
// Differs from idleChat by chatIdle alone, so the last two columns of the table differ only for
// the items that depend on it: stop turns on and regenerate turns off.
const MenuContext busyChat{.signedIn = true,
                           .window = true,
                           .windowConversation = true,
                           .chat = true,
                           .chatDetail = true,
                           .chatIdle = false,
                           .chatAnswer = true};

// The expected answers for one menu item. Position i of `enabled` belongs to position i of the
// `states` array in the test below, so both must keep the same order.
struct Row {
    MenuCommand command;
    // signed out, signed in without a window, library, new chat, idle chat, busy chat
    std::array<bool, 6> enabled;
};

TEST(AppCommandTableTest, EveryItemIsEnabledByItsStateOnly) {
    // One-character names keep the table readable as a grid: `o` is enabled, `_` is disabled.
    constexpr bool o = true, _ = false;
    const QList<Row> rows{
        {C::newConversation, {_, o, o, o, o, o}},
        {C::newWindow, {o, o, o, o, o, o}},
        {C::openConversation, {_, _, o, o, o, o}},
        {C::openInNewWindow, {_, _, _, _, o, o}},
        {C::quickChat, {_, o, o, o, o, o}},
        {C::exportConversation, {_, _, _, _, o, o}},
        {C::exportMarkdown, {_, _, _, _, o, o}},
        {C::exportPdf, {_, _, _, _, o, o}},
        {C::exportJson, {_, _, _, _, o, o}},
        {C::closeWindow, {o, o, o, o, o, o}},
        {C::quit, {o, o, o, o, o, o}},
        {C::search, {_, o, o, o, o, o}},
        {C::palette, {_, o, o, o, o, o}},
        {C::settings, {o, o, o, o, o, o}},
        {C::textBigger, {o, o, o, o, o, o}},
        {C::textSmaller, {o, o, o, o, o, o}},
        {C::textActual, {o, o, o, o, o, o}},
        {C::showReasoning, {o, o, o, o, o, o}},
        {C::showDock, {o, o, o, o, o, o}},
        {C::fullScreen, {o, o, o, o, o, o}},
        {C::panelInspector, {_, _, _, o, o, o}},
        {C::panelTimeline, {_, _, _, o, o, o}},
        {C::panelLens, {_, _, _, o, o, o}},
        {C::panelBranches, {_, _, _, o, o, o}},
        {C::refresh, {_, o, o, o, o, o}},
        {C::focusComposer, {_, o, o, o, o, o}},
        {C::stop, {_, _, _, _, _, o}},
        {C::regenerate, {_, _, _, _, o, _}},
        {C::copyLastAnswer, {_, _, _, _, o, o}},
        {C::modelPicker, {_, _, _, o, o, o}},
        {C::model, {_, _, _, o, o, o}},
        {C::webSearch, {_, _, _, o, o, o}},
        {C::tools, {_, _, _, o, o, o}},
        {C::lensLastAnswer, {_, _, _, _, o, o}},
        {C::routing, {_, _, _, o, o, o}},
        {C::explorer, {_, o, o, o, o, o}},
        {C::arena, {_, o, o, o, o, o}},
        {C::constellation, {_, o, o, o, o, o}},
        {C::shortcuts, {o, o, o, o, o, o}},
        {C::help, {o, o, o, o, o, o}},
    };
    // A menu entry added without a row stops the test here. Only the counts are compared, so each
    // command must appear in the table exactly once.
    ASSERT_EQ(rows.size(), AppCommandTable::entries().size()) << "every item has its row";
    const std::array<MenuContext, 6> states{signedOut, noWindow, library, newChat, idleChat, busyChat};
    for (const Row& row : rows) {
        // The state number in a failure message is the column: 0 is signed out, 5 is the busy
        // chat.
        for (std::size_t state = 0; state < states.size(); ++state) {
            EXPECT_EQ(AppCommandTable::isEnabled(row.command, states[state]), row.enabled[state])
                << AppCommandTable::entry(row.command).objectName.toStdString() << " in state " << state;
        }
    }
}

TEST(AppCommandTableTest, AChatWithoutAnAnswerCannotRegenerateCopyOrLens) {
    // All three items are enabled in idleChat, so clearing this one flag shows that they depend on
    // there being an answer.
    MenuContext questionOnly = idleChat;
    questionOnly.chatAnswer = false;
    for (const MenuCommand command : {C::regenerate, C::copyLastAnswer, C::lensLastAnswer}) {
        EXPECT_FALSE(AppCommandTable::isEnabled(command, questionOnly));
    }
    // A chat published by a window that no longer shows its split view enables nothing of its own.
    MenuContext stale = busyChat;
    // The chat flags stay set and only the window goes. Stop is enabled for busyChat, so it must
    // be the missing window that turns it off.
    stale.window = false;
    EXPECT_FALSE(AppCommandTable::isEnabled(C::stop, stale));
}

TEST(AppCommandTableTest, NoTwoItemsShareAKey) {
    // Collects the keys seen so far across both loops, so a section key is checked against the
    // menu items as well as against the other sections. Items without a key are skipped, since
    // several empty sequences would otherwise count as a clash.
    QSet<QKeySequence> keys;
    for (const MenuEntry& entry : AppCommandTable::entries()) {
        if (!entry.key.isEmpty()) {
            EXPECT_FALSE(keys.contains(entry.key)) << entry.objectName.toStdString();
            keys.insert(entry.key);
        }
    }
    // Section positions start at 1 and include the last one.
    for (int position = 1; position <= AppCommandTable::sectionItemCount; ++position) {
        EXPECT_FALSE(keys.contains(AppShortcuts::sectionKey(position))) << position;
        keys.insert(AppShortcuts::sectionKey(position));
    }
}

TEST(AppCommandTableTest, AModelItemNamesItsRouteOnlyForTheExactRouteNames) {
    // The comparison is exact: "openrouter" and "local" add a suffix, while "OpenRouter", an empty
    // route and "direct" leave the bare display name.
    const struct {
        QString route;
        QString title;
    } cases[] = {
        {QStringLiteral("openrouter"), QStringLiteral("Llama · OpenRouter")},
        {QStringLiteral("local"), QStringLiteral("Llama · local")},
        {QStringLiteral("direct"), QStringLiteral("Llama")},
        {QStringLiteral("OpenRouter"), QStringLiteral("Llama")},
        {QString(), QStringLiteral("Llama")},
    };
    for (const auto& row : cases) {
        AIModel model;
        model.displayName = QStringLiteral("Llama");
        model.route = row.route;
        EXPECT_EQ(AppCommandTable::modelTitle(model), row.title) << row.route.toStdString();
    }
    // Qt reads a single ampersand in menu text as the mark of a mnemonic, so "Q&R" would lose it
    // and underline the R. Doubling it shows one literal ampersand.
    EXPECT_EQ(AppCommandTable::menuText(QStringLiteral("Q&R")), QStringLiteral("Q&&R"));
}

TEST(AppCommandTableTest, TextSizeStepsStayWithinTheirBounds) {
    EXPECT_DOUBLE_EQ(AppCommandTable::biggerTextScale(1.0), 1.1);
    // A full step of 0.1 would give 1.55, so the result stops at the upper bound of 1.5, where a
    // further step changes nothing.
    EXPECT_DOUBLE_EQ(AppCommandTable::biggerTextScale(1.45), 1.5);
    EXPECT_DOUBLE_EQ(AppCommandTable::biggerTextScale(1.5), 1.5);
    EXPECT_DOUBLE_EQ(AppCommandTable::smallerTextScale(1.0), 0.9);
    // The same at the lower end: 0.9 less 0.1 would be 0.8, below the bound of 0.85.
    EXPECT_DOUBLE_EQ(AppCommandTable::smallerTextScale(0.9), 0.85);
    EXPECT_DOUBLE_EQ(AppCommandTable::smallerTextScale(0.85), 0.85);
}

TEST(AppCommandTableTest, TheLastAnswerIsTheLastAssistantMessage) {
    // Sets only the id and the role, the two fields this test relies on.
    const auto message = [](const char* id, MessageRole role) {
        Message made;
        made.id = QString::fromLatin1(id);
        made.role = role;
        return made;
    };
    // An empty chat and one holding only a question both give no answer rather than an empty
    // message.
    EXPECT_FALSE(AppCommandTable::lastAnswer({}));
    EXPECT_FALSE(AppCommandTable::lastAnswer({message("q1", MessageRole::User)}));
    // The question after a2 does not hide it, and a2 wins over the earlier a1: the result is the
    // last message with the assistant's role, not the last message of the chat.
    const std::optional<Message> last = AppCommandTable::lastAnswer(
        {message("q1", MessageRole::User), message("a1", MessageRole::Assistant),
         message("a2", MessageRole::Assistant), message("q2", MessageRole::User)});
    // Must stop the test when nothing was found, because the next line dereferences the optional.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, QStringLiteral("a2"));
}

} // namespace
