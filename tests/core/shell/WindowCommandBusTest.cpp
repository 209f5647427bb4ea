// The window-command channel: ids compared whole, requests reaching the key window only, exports
// broadcast, and the open-main-window action.
#include "shell/WindowCommandBus.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

TEST(WindowCommand, IdsAreComparedWhole) {
    // The fixed count makes a command added to or dropped from the list fail here, which the loop
    // below would not notice.
    ASSERT_EQ(allWindowCommands().size(), 12);
    for (WindowCommand command : allWindowCommands()) {
        // The round trip also catches two commands sharing an id, since the lookup can return only
        // one of them.
        EXPECT_EQ(windowCommandFromId(commandId(command)), command);
    }
    EXPECT_EQ(windowCommandFromId(u"panelLens"), WindowCommand::panelLens);
    // Near misses of real ids: changed case, a blank after or before, a bare prefix and empty
    // text. None may be trimmed, folded or completed into a command.
    for (QStringView refused : {u"PanelLens", u"panelLens ", u" search", u"panel", u"", u"newconversation"}) {
        EXPECT_EQ(windowCommandFromId(refused), std::nullopt) << refused.toString().toStdString();
    }
    EXPECT_EQ(exportFormatFromId(u"markdown"), ExportFormat::markdown);
    for (QStringView refused : {u"md", u"PDF", u"Markdown", u"json "}) {
        EXPECT_EQ(exportFormatFromId(refused), std::nullopt) << refused.toString().toStdString();
    }
}

// Two windows on one bus; `keyIndex` says which one is key (-1: none).
struct TwoWindows {
    // Declared before the targets because they take it by reference: members are built in this
    // order and destroyed in reverse, so both targets are gone before the bus is.
    WindowCommandBus bus;
    int keyIndex = 0;
    // The lambda reads keyIndex when it is called, not when the target is built, so a test moves
    // the key window just by assigning the index.
    WindowCommandTarget first{bus, [this] { return keyIndex == 0; }};
    WindowCommandTarget second{bus, [this] { return keyIndex == 1; }};
};

TEST(WindowCommandBus, ACommandReachesTheKeyWindowAndNoOther) {
    TwoWindows windows;
    QSignalSpy first(&windows.first, &WindowCommandTarget::commandRequested);
    QSignalSpy second(&windows.second, &WindowCommandTarget::commandRequested);

    windows.keyIndex = 1;
    windows.bus.post(WindowCommandBus::windowCommandName(), u"search"_s);
    ASSERT_EQ(second.count(), 1);
    EXPECT_EQ(second.first().first().value<WindowCommand>(), WindowCommand::search);
    EXPECT_EQ(first.count(), 0);

    windows.keyIndex = 0;
    windows.bus.postCommand(WindowCommand::arena);
    EXPECT_EQ(first.count(), 1);
    // Still the one signal from the search post above; the spies count from their creation and are
    // not reset.
    EXPECT_EQ(second.count(), 1);

    // No key window: the request is lost, not kept for later.
    windows.keyIndex = -1;
    windows.bus.postCommand(WindowCommand::palette);
    windows.keyIndex = 0;
    // The one signal is arena. Palette was posted while both targets answered false, and becoming
    // key afterwards does not bring it back.
    EXPECT_EQ(first.count(), 1);
}

TEST(WindowCommandBus, ObjectsThatAreNoIdsAskForNothing) {
    TwoWindows windows;
    QSignalSpy commands(&windows.first, &WindowCommandTarget::commandRequested);
    QSignalSpy exports(&windows.first, &WindowCommandTarget::exportRequested);
    QSignalSpy broadcast(&windows.bus, &WindowCommandBus::exportPosted);
    // The first window is key here by default, so a count of zero means the object was refused,
    // not that no window could take it.
    windows.bus.post(WindowCommandBus::windowCommandName(), u"Search"_s);
    windows.bus.post(WindowCommandBus::windowCommandName(), u"search "_s);
    windows.bus.post(WindowCommandBus::windowCommandName(), std::nullopt);
    windows.bus.post(WindowCommandBus::exportName(), u"md"_s);
    windows.bus.post(WindowCommandBus::exportName(), u"PDF"_s);
    // A valid command id under a foreign name must not get through either.
    windows.bus.post(u"parlane.other"_s, u"search"_s);
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(exports.count(), 0);
    EXPECT_EQ(broadcast.count(), 0);

    // The counterpart to the refusals: one accepted export is signalled twice, by the bus itself
    // and by the key window's target.
    windows.bus.post(WindowCommandBus::exportName(), u"markdown"_s);
    ASSERT_EQ(broadcast.count(), 1);
    EXPECT_EQ(broadcast.first().first().value<ExportFormat>(), ExportFormat::markdown);
    EXPECT_EQ(exports.count(), 1);
}

TEST(WindowCommandBus, ShortcutsIgnoreTheObjectAndReachTheKeyWindow) {
    TwoWindows windows;
    windows.keyIndex = 1;
    QSignalSpy first(&windows.first, &WindowCommandTarget::shortcutsRequested);
    QSignalSpy second(&windows.second, &WindowCommandTarget::shortcutsRequested);
    windows.bus.post(WindowCommandBus::shortcutsName());
    windows.bus.post(WindowCommandBus::shortcutsName(), u"anything"_s);
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(second.count(), 2);
}

TEST(WindowCommandBus, AClosedWindowLeavesTheBus) {
    WindowCommandBus bus;
    auto closing = std::make_unique<WindowCommandTarget>(bus, [] { return true; });
    WindowCommandTarget remaining(bus, [] { return true; });
    // Destroying the target is all it takes to unregister it. Its predicate would still answer
    // true, so a bus that kept it would call into a dead object on the next post.
    closing.reset();
    QSignalSpy spy(&remaining, &WindowCommandTarget::commandRequested);
    bus.postCommand(WindowCommand::newConversation);
    EXPECT_EQ(spy.count(), 1);
}

TEST(WindowCommandBus, OpenMainWindowRunsTheLastInstalledAction) {
    WindowCommandBus bus;
    // With no action installed the call does nothing and says so by returning false.
    EXPECT_FALSE(bus.openMainWindow());
    int first = 0;
    int second = 0;
    bus.setOpenMainWindow([&] { ++first; });
    // Installing replaces the earlier action rather than adding to it, so only the second counter
    // moves.
    bus.setOpenMainWindow([&] { ++second; });
    EXPECT_TRUE(bus.openMainWindow());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

} // namespace
