// The per-window state: initial values, announcements only on a real change, and its two operations.
#include "shell/WindowModel.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

TEST(WindowModel, StartsOnANewChatWithAnUpperCaseDraftKey) {
    WindowModel model;
    EXPECT_EQ(model.destination(), Destination::chat());
    // The anchors and the upper-case class refuse braces, lower-case digits and any text around
    // the identifier.
    static const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(uuid.match(model.draftKey()).hasMatch()) << model.draftKey().toStdString();
    // A second model must draw its own key, so two windows do not share a draft.
    EXPECT_NE(model.draftKey(), WindowModel().draftKey());
    EXPECT_EQ(model.searchText(), QString());
    EXPECT_FALSE(model.showPalette());
    EXPECT_EQ(model.composerFocus(), 0);
    EXPECT_EQ(model.searchFocus(), 0);
    EXPECT_EQ(model.modelPickerToken(), 0);
    EXPECT_EQ(model.panelTab(), PanelTab::inspector);
    EXPECT_EQ(model.lensMessageId(), std::nullopt);
    EXPECT_EQ(model.explorerModelId(), std::nullopt);
    EXPECT_EQ(model.arenaComparisonId(), std::nullopt);
    EXPECT_TRUE(model.arenaModelIds().isEmpty());
}

TEST(WindowModel, NewConversationAnnouncesTheDestinationOnlyWhenItMoves) {
    WindowModel model;
    QSignalSpy destination(&model, &WindowModel::destinationChanged);
    QSignalSpy composer(&model, &WindowModel::composerFocusChanged);
    const QString firstKey = model.draftKey();

    model.newConversation();
    EXPECT_NE(model.draftKey(), firstKey);
    // The model already stands on the empty chat, so there is no move to announce; the new draft
    // key and the focus counter are what show that something happened.
    EXPECT_EQ(destination.count(), 0);
    EXPECT_EQ(composer.count(), 1);
    EXPECT_EQ(model.composerFocus(), 1);

    model.setDestination(Destination::library(LibrarySection::usage));
    model.newConversation();
    // One announcement for going to the library and one for newConversation() coming back to the
    // chat.
    EXPECT_EQ(destination.count(), 2);
    EXPECT_EQ(model.destination(), Destination::chat());
    EXPECT_EQ(model.composerFocus(), 2);
}

TEST(WindowModel, OpenPanelAlwaysWritesTheVisibilityPreference) {
    auto store = std::make_shared<MemorySettingsStore>();
    Preferences preferences(store);
    // Set before the spies exist, so the counts below belong to openPanel() alone.
    preferences.setInspectorVisible(true);
    WindowModel model;
    QSignalSpy tab(&model, &WindowModel::panelTabChanged);
    QSignalSpy writes(store.get(), &SettingsStore::changed);
    QSignalSpy visible(&preferences, &Preferences::inspectorVisibleChanged);

    model.openPanel(PanelTab::inspector, preferences);
    EXPECT_EQ(tab.count(), 0);
    // The preference was already true, yet the store is written again. The store reports that
    // write, while Preferences stays silent because its value did not change.
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(visible.count(), 0);

    model.openPanel(PanelTab::lens, preferences);
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(model.panelTab(), PanelTab::lens);
}

TEST(WindowModel, EqualValuesAreStoredSilently) {
    WindowModel model;
    QSignalSpy arena(&model, &WindowModel::arenaModelIdsChanged);
    QSignalSpy lens(&model, &WindowModel::lensMessageIdChanged);
    QSignalSpy destination(&model, &WindowModel::destinationChanged);

    model.setArenaModelIds({u"a"_s, u"b"_s});
    model.setArenaModelIds({u"a"_s, u"b"_s});
    model.setArenaModelIds({u"b"_s, u"a"_s});
    // The first list and the reordered one count, the repeat does not: order is part of the value,
    // so a,b and b,a differ.
    EXPECT_EQ(arena.count(), 2);

    model.setLensMessageId(std::nullopt);
    model.setLensMessageId(u"msg_1"_s);
    model.setLensMessageId(u"msg_1"_s);
    // The id starts out as nullopt, so setting nullopt is no change, and the second msg_1 is none
    // either. Only the step from nullopt to msg_1 is announced.
    EXPECT_EQ(lens.count(), 1);

    model.setDestination(Destination::chat(u"conv_a"_s));
    model.setDestination(Destination::chat(u"conv_a"_s));
    model.setDestination(Destination::chat());
    // A chat with a conversation id and the chat without one are different destinations, which
    // makes two changes out of three calls.
    EXPECT_EQ(destination.count(), 2);
}

TEST(WindowModel, EveryRequestIsAnnounced) {
    WindowModel model;
    QSignalSpy picker(&model, &WindowModel::modelPickerTokenChanged);
    QSignalSpy search(&model, &WindowModel::searchFocusChanged);
    model.requestModelPicker();
    model.requestModelPicker();
    model.requestSearchFocus();
    // These are counters rather than flags, so a second request in a row is a new value and is
    // announced too.
    EXPECT_EQ(picker.count(), 2);
    EXPECT_EQ(search.count(), 1);
}

} // namespace
