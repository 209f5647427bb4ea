#pragma once
// LaunchOptions: how this run of the application was launched, read once from the process's arguments
// and environment before anything else is built. The root object graph keeps an unchanging copy;
// nothing else reads the process arguments again (except the launch routine's "-ParlaneAutoSignIn").
//
// Flags are whole arguments, compared exactly and case-sensitively. `injectedSessionCookie`,
// `isUITest`, `forceSync`, `autoSend`, `autoOpen` and `debug` are never read from the process: only
// code that builds the options itself (tests) sets them. A session cookie on the command line would
// be readable by every local user.
#include "api/ServerConfiguration.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct LaunchOptions {
    using Environment = QMap<QString, QString>;

    // The argument naming the data directory; the next argument is taken as a path, whatever it is.
    static constexpr const char* dataDirFlag = "-ParlaneDataDir";
    // Nothing persists beyond the run.
    static constexpr const char* inMemoryFlag = "-ParlaneInMemory";
    // Read by the launch routine only: start the passkey sign-in when still signed out.
    static constexpr const char* autoSignInFlag = "-ParlaneAutoSignIn";
    // Environment keys marking a run hosted by a test harness (any value, even empty): the one the
    // macOS harness sets, and the one our own test main sets.
    static constexpr const char* hostedTestKey = "XCTestConfigurationFilePath";
    static constexpr const char* harnessKey = "PARLANE_HOSTED_TEST";

    ServerConfiguration server = ServerConfiguration::defaultConfiguration();
    // An absolute folder path ("~" expanded); absent means the default location.
    std::optional<QString> dataDirectory;
    // Handed to the cookie jar as if the server had set it, before the first request.
    std::optional<QString> injectedSessionCookie;
    // In-memory secrets, throw-away preferences and an in-memory cache.
    bool inMemory = false;
    // In-memory secrets and throw-away preferences, but the cache stays on disk.
    bool isUITest = false;
    // No launch work, no windows of its own, no sync.
    bool isHostedTest = false;
    // Lets live sync start even in a hosted test.
    bool forceSync = false;
    std::optional<QString> autoSend;
    std::optional<QString> autoOpen;
    QMap<QString, QString> debug;

    // `arguments` as the system passes them, the program first. `homePath` expands a leading "~" and
    // `currentPath` anchors a relative data directory.
    static LaunchOptions fromProcess(const QStringList& arguments, const Environment& environment,
                                     const QString& homePath, const QString& currentPath);
    // The running process's own arguments and environment (QCoreApplication must exist).
    static LaunchOptions fromCurrentProcess();
    static bool hasAutoSignIn(const QStringList& arguments);

    // Secrets in memory and throw-away preferences.
    bool keepsSecretsInMemory() const { return inMemory || isUITest; }
    // `dataDirectory`, else the folder "Parlane" in the user's data folder ($XDG_DATA_HOME).
    QString dataDirectoryPath() const;
    // The cache file in the data directory ("cache-<host>[-<port>].sqlite"); absent when in memory.
    std::optional<QString> cacheFilePath() const;
    // The folder "files" in the data directory, in every mode.
    QString attachmentFolder() const;
    // The private folder of local copies (previews, artifacts opened in the browser): "copies" in a
    // data directory given at launch (tests, a second profile), else the user's runtime folder.
    QString copyFolder() const;
};

} // namespace parlane
