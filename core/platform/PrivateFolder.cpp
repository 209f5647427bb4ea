#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace parlane {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

// An existing folder of this user that others may enter; a shared folder (sticky bit, like /tmp) is
// never one to narrow.
bool isOwnOpenFolder(const QString& folder) {
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder);
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
           (status.st_mode & S_ISVTX) == 0 && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

} // namespace

bool makePrivateFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        if (isOwnOpenFolder(info.absoluteFilePath())) {
            QFile::setPermissions(info.absoluteFilePath(), ownerOnlyFolder);
        }
        return true;
    }
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !QFileInfo(parent).isDir() && !makePrivateFolder(parent)) {
        return false;
    }
    // Created with its mode at once, so it is never readable by others, even for a moment.
    return QDir().mkdir(info.absoluteFilePath(), ownerOnlyFolder) || QFileInfo(folder).isDir();
}

void makePrivateFile(const QString& path) {
    makePrivateFolder(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.exists()) {
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile);
        return;
    }
    if ((file.permissions() & othersAccess) != 0) {
        file.setPermissions(ownerOnlyFile);
    }
}

} // namespace parlane
