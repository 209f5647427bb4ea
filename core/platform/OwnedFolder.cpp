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
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.absoluteFilePath()).removeRecursively();
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

std::optional<QString> writeOwnedFile(const QString& folder, const QString& name, const QByteArray& bytes) {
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
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        return std::nullopt;
    }
    return path;
}

} // namespace parlane
