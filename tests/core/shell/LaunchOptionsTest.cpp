// What a launch's arguments and environment turn into.
#include "shell/LaunchOptions.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Turns argument lists and environments into LaunchOptions and compares the fields, then checks
// the paths and the secrets rule derived from them. The home and current folders are fixed here
// and passed in, so expansion of "~" and of relative paths does not depend on the machine. Most
// tests go through parse, while the program path test calls fromProcess directly because the first
// argument is its subject.
const QString kHome = QStringLiteral("/home/owner");
const QString kCurrent = QStringLiteral("/work/here");

LaunchOptions parse(QStringList arguments, LaunchOptions::Environment environment = {}) {
    // fromProcess does not look for flags in the first argument, so without this program path a
    // row's first flag would be missed.
    arguments.prepend(QStringLiteral("/usr/bin/parlane"));
    return LaunchOptions::fromProcess(arguments, environment, kHome, kCurrent);
}

} // namespace

TEST(LaunchOptions, ReadsTheFlagsOfTheArgumentsAndEnvironment) {
    // An unset dataDirectory means that no usable flag and value pair was given.
    struct Case {
        const char* name;
        QStringList arguments;
        LaunchOptions::Environment environment;
        std::optional<QString> dataDirectory;
        bool inMemory;
        bool isHostedTest;
    };
    const QString dir = QStringLiteral("-ParlaneDataDir");
    const QString mem = QStringLiteral("-ParlaneInMemory");
    // The argument after the data directory flag is taken as its value whatever it looks like.
    // With "-ParlaneDataDir -ParlaneInMemory" the second word becomes the relative path
    // "/work/here/-ParlaneInMemory" and still switches on the in-memory mode. When the flag comes
    // last there is no value and no directory. For a hosted test the variable's presence counts,
    // even with a null value, and it implies inMemory.
    const Case cases[] = {
        {"nothing", {}, {}, std::nullopt, false, false},
        {"data dir last", {dir}, {}, std::nullopt, false, false},
        {"data dir absolute", {dir, QStringLiteral("/srv/p")}, {}, QStringLiteral("/srv/p"), false, false},
        {"first of two",
         {dir, QStringLiteral("/a"), dir, QStringLiteral("/b")},
         {},
         QStringLiteral("/a"),
         false,
         false},
        {"tilde slash",
         {dir, QStringLiteral("~/Parlane Data")},
         {},
         QStringLiteral("/home/owner/Parlane Data"),
         false,
         false},
        {"tilde alone", {dir, QStringLiteral("~")}, {}, kHome, false, false},
        {"relative", {dir, QStringLiteral("data/x")}, {}, QStringLiteral("/work/here/data/x"), false, false},
        {"flag as path, also counted",
         {dir, mem},
         {},
         QStringLiteral("/work/here/-ParlaneInMemory"),
         true,
         false},
        {"in memory alone", {mem}, {}, std::nullopt, true, false},
        {"prefix is not the flag",
         {QStringLiteral("-ParlaneInMemoryX"), QStringLiteral("-ParlaneDataDirX"), QStringLiteral("/x")},
         {},
         std::nullopt,
         false,
         false},
        {"other case is not the flag",
         {QStringLiteral("-parlaneinmemory"), QStringLiteral("-PARLANEDATADIR"), QStringLiteral("/x")},
         {},
         std::nullopt,
         false,
         false},
        {"hosted test, empty value",
         {},
         {{QStringLiteral("XCTestConfigurationFilePath"), QString()}},
         std::nullopt,
         true,
         true},
        {"our harness marker",
         {},
         {{QStringLiteral("PARLANE_HOSTED_TEST"), QStringLiteral("1")}},
         std::nullopt,
         true,
         true},
        {"unrelated environment",
         {},
         {{QStringLiteral("XCTEST"), QStringLiteral("1")}},
         std::nullopt,
         false,
         false},
    };
    for (const Case& row : cases) {
        // Failures inside the loop carry the row's name, as the expectations alone would not tell
        // which row failed.
        SCOPED_TRACE(row.name);
        const LaunchOptions options = parse(row.arguments, row.environment);
        EXPECT_EQ(options.dataDirectory, row.dataDirectory);
        EXPECT_EQ(options.inMemory, row.inMemory);
        EXPECT_EQ(options.isHostedTest, row.isHostedTest);
        // No row can change the fields from here on, so they are held to their defaults after
        // every parse.
        EXPECT_FALSE(options.isUITest);
        EXPECT_FALSE(options.forceSync);
        EXPECT_FALSE(options.injectedSessionCookie.has_value());
        EXPECT_FALSE(options.autoSend.has_value());
        EXPECT_FALSE(options.autoOpen.has_value());
        EXPECT_TRUE(options.debug.isEmpty());
        EXPECT_EQ(options.server, ServerConfiguration::defaultConfiguration());
    }
}

TEST(LaunchOptions, NoArgumentSetsTheCodeOnlyFields) {
    // Whatever a local user could put on the command line, the cookie and test switches stay unset.
    const LaunchOptions options =
        parse({QStringLiteral("-injectedSessionCookie"), QStringLiteral("pln_session=abc"),
               QStringLiteral("-ParlaneForceSync"), QStringLiteral("-isUITest")},
              {{QStringLiteral("PARLANE_SESSION_COOKIE"), QStringLiteral("pln_session=abc")}});
    EXPECT_FALSE(options.injectedSessionCookie.has_value());
    EXPECT_FALSE(options.forceSync);
    EXPECT_FALSE(options.isUITest);
    EXPECT_FALSE(options.inMemory);
}

TEST(LaunchOptions, TheProgramPathIsNeverAFlag) {
    // The in-memory flag stands in the program's place and is ignored. That leaves the data
    // directory flag as the last argument, without a value, so the directory stays unset as well.
    const LaunchOptions options = LaunchOptions::fromProcess(
        {QStringLiteral("-ParlaneInMemory"), QStringLiteral("-ParlaneDataDir")}, {}, kHome, kCurrent);
    EXPECT_FALSE(options.inMemory);
    EXPECT_FALSE(options.dataDirectory.has_value());
    EXPECT_FALSE(LaunchOptions::hasAutoSignIn({QStringLiteral("-ParlaneAutoSignIn")}));
    EXPECT_TRUE(
        LaunchOptions::hasAutoSignIn({QStringLiteral("parlane"), QStringLiteral("-ParlaneAutoSignIn")}));
}

TEST(LaunchOptions, DerivesTheDataPlaces) {
    LaunchOptions options = parse({QStringLiteral("-ParlaneDataDir"), QStringLiteral("/srv/p")});
    // The server is assigned after parsing because no argument in these tests sets it. Paths are
    // worked out when asked for, so the change shows in the cache file's name.
    options.server = *ServerConfiguration::fromText(QStringLiteral("https://chat.example.com:8443"));
    EXPECT_EQ(options.dataDirectoryPath(), QStringLiteral("/srv/p"));
    // Host and port are both part of the name, which keeps a separate cache for each server. The
    // attachment folder has no such part.
    EXPECT_EQ(options.cacheFilePath(), QStringLiteral("/srv/p/cache-chat.example.com-8443.sqlite"));
    EXPECT_EQ(options.attachmentFolder(), QStringLiteral("/srv/p/files"));

    // In memory: no cache file, but attachments still go to the data directory's folder.
    options.inMemory = true;
    // The unset path is how in-memory mode says that there is no cache file, so callers must check
    // it before use.
    EXPECT_FALSE(options.cacheFilePath().has_value());
    EXPECT_EQ(options.attachmentFolder(), QStringLiteral("/srv/p/files"));
    EXPECT_TRUE(options.keepsSecretsInMemory());

    const LaunchOptions plain = parse({});
    // Without the flag the data directory is derived from the platform's generic data location,
    // not from the home folder passed to parse.
    EXPECT_EQ(plain.dataDirectoryPath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Parlane"));
    EXPECT_FALSE(plain.keepsSecretsInMemory());
    LaunchOptions uiTest = plain;
    // Secrets stay in memory for an interface test or an in-memory launch, but the interface test
    // switch alone does not take the cache file away.
    uiTest.isUITest = true;
    EXPECT_TRUE(uiTest.keepsSecretsInMemory());
    EXPECT_TRUE(uiTest.cacheFilePath().has_value());
}
