/*
 * Checks identifiers and file names before they are used as paths, first by their characters and
 * then, for a name in a folder, against the file system.
 */
#include "platform/ConfinedPath.h"

#include <QDir>
#include <QFileInfo>

namespace parlane {

// Compares UTF-16 units with ASCII ranges, so accented letters and dots are refused; 64 units
// pass, 65 do not.
bool isSafeFileId(const QString& id) {
    constexpr qsizetype longest = 64;
    if (id.isEmpty() || id.size() > longest) {
        return false;
    }
    for (const QChar character : id) {
        const char16_t unit = character.unicode();
        const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                           (unit >= u'0' && unit <= u'9') || unit == u'_' || unit == u'-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::optional<QString> confinedPath(const QString& folder, const QString& name) {
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(QChar(0))) {
        return std::nullopt;
    }
    // Empty when the folder does not exist. Resolving its links here lets the parent comparison
    // below work on canonical forms.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty()) {
        return std::nullopt;
    }
    const QString path = QDir(canonicalFolder).filePath(name);
    // isSymLink examines the entry itself, so a link with a missing target is refused too, while a
    // name not yet in the folder passes.
    const QFileInfo entry(path);
    // A link planted under the name could send the write anywhere.
    if (entry.isSymLink()) {
        return std::nullopt;
    }
    if (QFileInfo(entry.absolutePath()).canonicalFilePath() != canonicalFolder) {
        return std::nullopt;
    }
    return path;
}

} // namespace parlane
