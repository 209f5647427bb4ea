#include "shell/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace parlane {

bool makePrivateFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        return true;
    }
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makePrivateFolder(parent)) {
        return false;
    }
    // Created with its mode at once, so it is never readable by others, even for a moment.
    return QDir().mkdir(info.absoluteFilePath(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(folder).isDir();
}

} // namespace parlane
