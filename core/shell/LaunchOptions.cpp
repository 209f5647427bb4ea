/*
 * Turns arguments and environment into one set of options and derives the run's paths from it.
 * fromProcess works only on what it is handed, which lets a caller try any launch;
 * fromCurrentProcess gathers the real values and passes them on. The path methods compute their
 * answer from the fields at each call.
 */
#include "shell/LaunchOptions.h"

#include "cache/CacheStore.h"
#include "platform/OwnedFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace parlane {

namespace {

// With home "/home/a" and current folder "/srv", "~/x/../y" becomes "/home/a/y" and "data" becomes
// "/srv/data". Only a bare "~" or "~/" is expanded; "~bob" is an ordinary relative name.
QString expandedPath(const QString& path, const QString& homePath, const QString& currentPath) {
    QString expanded = path;
    if (path == u"~") {
        expanded = homePath;
    } else if (path.startsWith(u"~/")) {
        expanded = homePath + path.mid(1);
    }
    return QDir::cleanPath(QDir(currentPath).absoluteFilePath(expanded));
}

} // namespace

LaunchOptions LaunchOptions::fromProcess(const QStringList& arguments, const Environment& environment,
                                         const QString& homePath, const QString& currentPath) {
    LaunchOptions options;
    const QString dataDir = QString::fromLatin1(dataDirFlag);
    // The program path is never a flag.
    const qsizetype flagAt = arguments.indexOf(dataDir, 1);
    // A flag that comes last has no path after it and is ignored; when it is repeated, the first
    // one counts.
    if (flagAt > 0 && flagAt + 1 < arguments.size()) {
        options.dataDirectory = expandedPath(arguments.at(flagAt + 1), homePath, currentPath);
    }
    options.inMemory = arguments.indexOf(QString::fromLatin1(inMemoryFlag), 1) > 0;
    // Runs after the flags, so a hosted test is in memory whatever the arguments say.
    if (environment.contains(QString::fromLatin1(hostedTestKey)) ||
        environment.contains(QString::fromLatin1(harnessKey))) {
        options.isHostedTest = true;
        options.inMemory = true;
    }
    return options;
}

LaunchOptions LaunchOptions::fromCurrentProcess() {
    Environment environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& key : system.keys()) {
        environment.insert(key, system.value(key));
    }
    return fromProcess(QCoreApplication::arguments(), environment, QDir::homePath(), QDir::currentPath());
}

bool LaunchOptions::hasAutoSignIn(const QStringList& arguments) {
    return arguments.indexOf(QString::fromLatin1(autoSignInFlag), 1) > 0;
}

QString LaunchOptions::dataDirectoryPath() const {
    if (dataDirectory) {
        return *dataDirectory;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Parlane");
}

std::optional<QString> LaunchOptions::cacheFilePath() const {
    // Looks at inMemory alone, so a run with only isUITest set still gets a file.
    if (inMemory) {
        return std::nullopt;
    }
    return dataDirectoryPath() + u'/' + CacheStore::fileName(server.baseURL());
}

QString LaunchOptions::attachmentFolder() const {
    return dataDirectoryPath() + QStringLiteral("/files");
}

QString LaunchOptions::copyFolder() const {
    // Keeps runs with different data directories from sharing copies, so emptying one folder
    // leaves the other's alone.
    if (dataDirectory) {
        return *dataDirectory + QStringLiteral("/copies");
    }
    return defaultCopyFolder();
}

} // namespace parlane
