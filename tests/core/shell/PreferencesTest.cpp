// Preferences over the settings store: the defaults of an empty store, the clamps and fallbacks of
// stored raw values, and the write-through and change rules of assignments.
#include "shell/Preferences.h"
#include "shell/MemorySettingsStore.h"
#include "shell/QSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Runs Preferences over an in-memory store and over real settings files. Building a Preferences
// loads its values from the store, where missing keys give defaults and odd texts go through
// clamps and fallbacks; each setter then writes through to the store. Two signals are watched: the
// store's changed for every write, and the property's own signal for a real change. Persistence is
// checked by building a second Preferences over the same store or path, and the last tests look at
// the settings file itself.
TEST(Preferences, AnEmptyStoreLoadsTheDefaultsAndWritesNothing) {
    auto store = QSettingsStore::throwAway();
    // The spy is attached before Preferences is built, so a write made while loading would be
    // counted.
    QSignalSpy writes(store.get(), &SettingsStore::changed);
    Preferences preferences(store);

    EXPECT_TRUE(preferences.sendWithReturn());
    EXPECT_EQ(preferences.appearance(), AppearanceMode::system);
    EXPECT_EQ(preferences.textScale(), 1.0);
    EXPECT_TRUE(preferences.showReasoning());
    EXPECT_FALSE(preferences.showMenuBarIcon());
    EXPECT_FALSE(preferences.quickChatHotKey());
    EXPECT_FALSE(preferences.notifyOnCompletion());
    EXPECT_TRUE(preferences.compressImages());
    EXPECT_EQ(preferences.ttsVoice(), u"alloy"_s);
    EXPECT_EQ(preferences.dictationLanguage(), QString());
    EXPECT_TRUE(preferences.semanticSearch());
    EXPECT_EQ(preferences.modelId(), std::nullopt);
    EXPECT_EQ(preferences.routingMode(), RoutingMode::manual);
    EXPECT_EQ(preferences.effort(), std::nullopt);
    EXPECT_TRUE(preferences.toolsEnabled());
    EXPECT_EQ(preferences.presetId(), std::nullopt);
    EXPECT_EQ(preferences.listFilter(), ConversationFilter::all);
    EXPECT_FALSE(preferences.inspectorVisible());
    EXPECT_FALSE(preferences.webSearch());
    EXPECT_TRUE(preferences.suggestModel());
    EXPECT_TRUE(preferences.showDock());
    EXPECT_EQ(preferences.syncSeq(), 0);

    // Defaults live in the code and are not copied into the store.
    EXPECT_TRUE(store->keys().isEmpty());
    EXPECT_EQ(writes.count(), 0);
}

// One stored text and what the property it feeds loads as.
struct StoredValueCase {
    const char* name;
    QString key;
    QString stored;
    // Returning a QVariant lets one table cover booleans, numbers and texts.
    std::function<QVariant(const Preferences&)> read;
    QVariant expected;
};

QVariant appearanceOf(const Preferences& p) {
    return rawValue(p.appearance());
}
QVariant routingOf(const Preferences& p) {
    return rawValue(p.routingMode());
}
QVariant effortOf(const Preferences& p) {
    // The marker gives an unset effort a value of its own to compare with, distinct from an empty
    // text.
    return p.effort() ? rawValue(*p.effort()) : u"<none>"_s;
}
QVariant filterOf(const Preferences& p) {
    return rawValue(p.listFilter());
}
QVariant scaleOf(const Preferences& p) {
    return p.textScale();
}
QVariant seqOf(const Preferences& p) {
    return p.syncSeq();
}
QVariant sendOf(const Preferences& p) {
    return p.sendWithReturn();
}
QVariant webOf(const Preferences& p) {
    return p.webSearch();
}
QVariant voiceOf(const Preferences& p) {
    return p.ttsVoice();
}

class StoredValues : public testing::TestWithParam<StoredValueCase> {};

TEST_P(StoredValues, LoadThroughTheClampsAndFallbacks) {
    const StoredValueCase& row = GetParam();
    auto store = std::make_shared<MemorySettingsStore>();
    // The text is stored before Preferences is built, so it passes through loading and not through
    // a setter.
    store->setString(row.key, row.stored);
    Preferences preferences(store);
    EXPECT_EQ(row.read(preferences), row.expected);
    // Loading never rewrites what it could not use.
    EXPECT_EQ(store->text(row.key), row.stored);
}

// A textScale that is not a finite number loads as the lower bound 0.85, not as the default 1.0,
// while 2 is cut to 1.5. A boolean that cannot be read is false even where the default is true, as
// "oui" shows for sendWithReturn. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
// whole syncSeq must not pass through one; "12.9" still gives 12. Enum texts must match exactly,
// including case and spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoredValues,
    testing::Values(
        StoredValueCase{"appearanceDark", u"appearance"_s, u"dark"_s, appearanceOf, u"dark"_s},
        StoredValueCase{"appearanceOtherCase", u"appearance"_s, u"Dark"_s, appearanceOf, u"system"_s},
        StoredValueCase{"appearanceUnknown", u"appearance"_s, u"sombre"_s, appearanceOf, u"system"_s},
        StoredValueCase{"routingAuto", u"routingMode"_s, u"auto"_s, routingOf, u"auto"_s},
        StoredValueCase{"routingUnknown", u"routingMode"_s, u"smart"_s, routingOf, u"manual"_s},
        StoredValueCase{"effortXhigh", u"effort"_s, u"xhigh"_s, effortOf, u"xhigh"_s},
        StoredValueCase{"effortOtherCase", u"effort"_s, u"HIGH"_s, effortOf, u"<none>"_s},
        StoredValueCase{"effortEmpty", u"effort"_s, u""_s, effortOf, u"<none>"_s},
        StoredValueCase{"filterPinned", u"listFilter"_s, u"pinned"_s, filterOf, u"pinned"_s},
        StoredValueCase{"filterTrailingSpace", u"listFilter"_s, u"pinned "_s, filterOf, u"all"_s},
        StoredValueCase{"scaleInRange", u"textScale"_s, u"1.2"_s, scaleOf, 1.2},
        StoredValueCase{"scaleTooLarge", u"textScale"_s, u"2"_s, scaleOf, 1.5},
        StoredValueCase{"scaleTooSmall", u"textScale"_s, u"0.5"_s, scaleOf, 0.85},
        StoredValueCase{"scaleNotANumber", u"textScale"_s, u"grand"_s, scaleOf, 0.85},
        StoredValueCase{"scaleNaN", u"textScale"_s, u"nan"_s, scaleOf, 0.85},
        StoredValueCase{"scaleInfinite", u"textScale"_s, u"inf"_s, scaleOf, 0.85},
        StoredValueCase{"scaleDecimalComma", u"textScale"_s, u"1,2"_s, scaleOf, 0.85},
        StoredValueCase{"boolZero", u"sendWithReturn"_s, u"0"_s, sendOf, false},
        StoredValueCase{"boolGarbage", u"sendWithReturn"_s, u"oui"_s, sendOf, false},
        StoredValueCase{"boolFalse", u"sendWithReturn"_s, u"false"_s, sendOf, false},
        StoredValueCase{"unregisteredBoolOne", u"webSearch"_s, u"1"_s, webOf, true},
        StoredValueCase{"seqInteger", u"syncSeq"_s, u"42"_s, seqOf, qint64(42)},
        StoredValueCase{"seqBeyondDoublePrecision", u"syncSeq"_s, u"9007199254740993"_s, seqOf,
                        qint64(9007199254740993LL)},
        StoredValueCase{"seqFraction", u"syncSeq"_s, u"12.9"_s, seqOf, qint64(12)},
        StoredValueCase{"seqGarbage", u"syncSeq"_s, u"douze"_s, seqOf, qint64(0)},
        StoredValueCase{"voiceEmptyIsKept", u"ttsVoice"_s, u""_s, voiceOf, u""_s}),
    [](const testing::TestParamInfo<StoredValueCase>& row) { return std::string(row.param.name); });

TEST(Preferences, TheClampAppliesToLoadingOnly) {
    auto store = std::make_shared<MemorySettingsStore>();
    store->setDouble(u"textScale"_s, 2.0);
    Preferences preferences(store);
    EXPECT_EQ(preferences.textScale(), 1.5);
    // The clamped 1.5 is not written back, so the store still holds what was put there.
    EXPECT_EQ(store->text(u"textScale"_s), u"2"_s);

    // 1.7 is above the loading limit, yet the setter keeps and stores it unchanged. A later load
    // of that text would be cut to 1.5.
    preferences.setTextScale(1.7);
    EXPECT_EQ(preferences.textScale(), 1.7);
    EXPECT_EQ(store->text(u"textScale"_s), u"1.7"_s);
}

TEST(Preferences, EveryAssignmentWritesButOnlyAChangeIsAnnounced) {
    auto store = std::make_shared<MemorySettingsStore>();
    Preferences preferences(store);
    // Attached after construction, so the counts below belong to the setters.
    QSignalSpy writes(store.get(), &SettingsStore::changed);
    QSignalSpy hotKey(&preferences, &Preferences::quickChatHotKeyChanged);
    QSignalSpy routing(&preferences, &Preferences::routingModeChanged);

    // False is already the loaded default, so nothing is announced, but the key now exists in the
    // store.
    preferences.setQuickChatHotKey(false);
    EXPECT_EQ(hotKey.count(), 0);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(store->text(u"quickChatHotKey"_s), u"false"_s);

    preferences.setQuickChatHotKey(true);
    EXPECT_EQ(hotKey.count(), 1);
    EXPECT_EQ(writes.count(), 2);
    // The store's signal carries the key that was written as its first argument.
    EXPECT_EQ(writes.last().first().toString(), u"quickChatHotKey"_s);

    preferences.setRoutingMode(RoutingMode::auto_);
    preferences.setRoutingMode(RoutingMode::auto_);
    // The first call moves the mode from manual to auto and the second changes nothing, hence one
    // signal for two assignments.
    EXPECT_EQ(routing.count(), 1);
    EXPECT_EQ(store->text(u"routingMode"_s), u"auto"_s);
}

TEST(Preferences, AssigningNoneRemovesTheKey) {
    auto store = std::make_shared<MemorySettingsStore>();
    {
        // The scope ends this object before the reload, so the second one can only know what the
        // store holds.
        Preferences preferences(store);
        preferences.setModelId(u"gpt-x"_s);
        preferences.setPresetId(u"preset_1"_s);
        preferences.setEffort(Effort::high);
        EXPECT_EQ(store->text(u"effort"_s), u"high"_s);
        preferences.setModelId(std::nullopt);
        preferences.setPresetId(std::nullopt);
        preferences.setEffort(std::nullopt);
    }
    // None is stored as a missing key, not as an empty text, so loading finds nothing and gives
    // nullopt again.
    EXPECT_TRUE(store->keys().isEmpty());
    Preferences reloaded(store);
    EXPECT_EQ(reloaded.modelId(), std::nullopt);
    EXPECT_EQ(reloaded.presetId(), std::nullopt);
    EXPECT_EQ(reloaded.effort(), std::nullopt);
}

TEST(Preferences, ValuesSurviveTheSettingsFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"Parlane.ini"_s);
    {
        auto store = QSettingsStore::atPath(path);
        Preferences preferences(store);
        preferences.setAppearance(AppearanceMode::dark);
        preferences.setTextScale(1.1);
        // A leading "@", a comma and double quotes all have a meaning in the QSettings INI format,
        // so this voice name comes back intact only if they are escaped.
        preferences.setTtsVoice(u"@nova, \"lente\""_s);
        // 2^53 + 1 would come back as 9007199254740992 if it were saved as a double.
        preferences.setSyncSeq(9007199254740993LL);
        preferences.setShowDock(false);
        // QSettings may hold writes back, so they are flushed before the permissions are read and
        // the file is loaded again.
        store->sync();
    }
    // Only the owner may read the file, and it stays so when QSettings rewrites it.
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions.testAnyFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther));
    // A new store on the same path takes its values from the file.
    Preferences reloaded(QSettingsStore::atPath(path));
    EXPECT_EQ(reloaded.appearance(), AppearanceMode::dark);
    EXPECT_EQ(reloaded.textScale(), 1.1);
    EXPECT_EQ(reloaded.ttsVoice(), u"@nova, \"lente\""_s);
    EXPECT_EQ(reloaded.syncSeq(), 9007199254740993LL);
    EXPECT_FALSE(reloaded.showDock());
}

// QSettings rewrites its whole file (a new file put in place) for any write, and flushes it to disk on
// the window's thread: a value equal to the stored one, or the removal of an absent key, leaves the
// file alone, while still announcing the write.
TEST(QSettingsStore, AnEqualValueLeavesTheFileAlone) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"Parlane.ini"_s);
    // A rewrite puts a new file in place and so changes the inode number, which makes the number a
    // test for rewriting that does not depend on timestamps. Zero stands for a failed stat.
    const auto inode = [&path] {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    auto store = QSettingsStore::atPath(path);
    Preferences preferences(store);
    preferences.setWebSearch(true);
    preferences.setRoutingMode(RoutingMode::fast);
    store->sync();
    const ino_t written = inode();
    // Without this check a file that was never created would give zero both times and pass as left
    // alone.
    ASSERT_NE(written, ino_t(0));

    QSignalSpy writes(store.get(), &SettingsStore::changed);
    preferences.setWebSearch(true);
    preferences.setRoutingMode(RoutingMode::fast);
    // Assigning nullopt asks for the key's removal, and this key was never there.
    store->setString(u"absent"_s, std::nullopt);
    store->sync();
    EXPECT_EQ(inode(), written) << "the file was rewritten";
    // Two equal assignments and one removal make three announcements, though none of them touched
    // the file.
    EXPECT_EQ(writes.count(), 3);

    preferences.setWebSearch(false);
    store->sync();
    // The counterpart of the check above: it shows that the inode does move when a value really
    // changes.
    EXPECT_NE(inode(), written) << "a changed value is written";
    EXPECT_FALSE(Preferences(QSettingsStore::atPath(path)).webSearch());
}

TEST(QSettingsStore, AThrowAwayStoreLivesInAPrivateFolderThatGoesWithIt) {
    QString fileName;
    {
        auto store = QSettingsStore::throwAway();
        // The file's name belongs to QSettingsStore and not to the general store interface, hence
        // the cast, and the assertion before the pointer is used.
        auto* fileStore = dynamic_cast<QSettingsStore*>(store.get());
        ASSERT_NE(fileStore, nullptr);
        fileName = fileStore->fileName();
        EXPECT_FALSE(fileName.startsWith(QSettingsStore::standardFileName()));
        Preferences preferences(store);
        preferences.setNotifyOnCompletion(true);
        // The flush puts the file on disk, so its absence later proves a removal and not a file
        // that was never written.
        fileStore->sync();
        EXPECT_TRUE(QFileInfo::exists(fileName));
    }
    // Both the store and the Preferences that shares it are gone by now. The check is on the
    // folder, not just the file, so an empty folder left behind would fail too.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(fileName).absolutePath()));
}

} // namespace
