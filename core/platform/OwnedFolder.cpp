/*
 * Writes local copies of data and files into a folder that is checked again for every write. Both
 * writers pass through one template: it makes and checks the folder, confines the name to it, then
 * fills a temporary file that takes the final name on commit. A failure at any step gives no path,
 * and nothing is remembered between calls.
 */
#include "platform/OwnedFolder.h"

#include "platform/ConfinedPath.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace parlane {

QString defaultCopyFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QDir(QFile::decodeName(runtime)).filePath(QStringLiteral("parlane"));
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("parlane-copies"));
}

bool makeOwnedFolder(const QString& folder) {
    // makePrivateFolder also answers true for a folder that already existed, whoever owns it, so
    // the checks below decide.
    if (folder.isEmpty() || !makePrivateFolder(folder)) {
        return false;
    }
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder);
    // lstat: a link in the folder's place is refused rather than followed.
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

void emptyFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists()) {
        return;
    }
    // Hidden and System are needed to list dot files, sockets and broken links too.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // isDir() follows links, so without the second test a link to a folder would have its
        // target emptied.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

namespace {

// Writes the entry `name` of the owned `folder` (0600) through `fill`, replacing an earlier copy
// atomically once `fill` succeeded.
template <typename Fill>
std::optional<QString> writeOwned(const QString& folder, const QString& name, Fill fill) {
    if (!makeOwnedFolder(folder)) {
        return std::nullopt;
    }
    const std::optional<QString> path = confinedPath(folder, name);
    if (!path) {
        return std::nullopt;
    }
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // When the fill fails, commit is never reached: the temporary file is dropped and an earlier
    // copy stays as it was.
    if (!fill(file) || !file.commit()) {
        return std::nullopt;
    }
    return path;
}

} // namespace

std::optional<QString> writeOwnedFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    return writeOwned(folder, name, [&bytes](QSaveFile& file) { return file.write(bytes) == bytes.size(); });
}

std::optional<QString> copyOwnedFile(const QString& folder, const QString& name, const QString& source) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return writeOwned(folder, name, [&input](QSaveFile& file) {
        constexpr qint64 slice = 1024 * 1024;
        while (!input.atEnd()) {
            const QByteArray bytes = input.read(slice);
            // An empty read before the end is a failure; stopping here also keeps the loop from
            // spinning. A 2.5 MiB source takes three rounds: 1, 1 and 0.5 MiB.
            if (bytes.isEmpty() || file.write(bytes) != bytes.size()) {
                return false;
            }
        }
        return input.error() == QFileDevice::NoError;
    });
}

} // namespace parlane
