/*
 * Derives a file extension from an artifact's type and builds both the suggested save name and the
 * media type on that one mapping, so the two agree.
 */
#include "text/ArtifactFiles.h"

#include "models/CharacterCut.h"

#include <QMimeDatabase>
#include <QStringList>

namespace parlane {

QString artifactFileExtension(const Artifact& artifact) {
    const QString& type = artifact.type;
    if (type == u"html" || type == u"svg") {
        return type;
    }
    if (type == u"mermaid") {
        return QStringLiteral("mmd");
    }
    if (type == u"react") {
        return artifact.language == QStringLiteral("jsx") ? QStringLiteral("jsx") : QStringLiteral("tsx");
    }
    if (type == u"python") {
        return QStringLiteral("py");
    }
    if (type == u"typescript") {
        return QStringLiteral("ts");
    }
    if (type == u"markdown") {
        return QStringLiteral("md");
    }
    return QStringLiteral("txt");
}

QString artifactSaveName(const Artifact& artifact) {
    constexpr qsizetype longest = 100;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString cleaned = artifact.title;
    for (QChar& character : cleaned) {
        const QChar::Category category = character.category();
        if (forbidden.contains(character) || category == QChar::Other_Control ||
            category == QChar::Other_Format) {
            character = u' ';
        }
    }
    // Splitting and joining also drops spaces at both ends: "a/ b" has become "a  b" here and
    // leaves as "a b".
    QString name = cleaned.split(u' ', Qt::SkipEmptyParts).join(u' ');
    // Spaces are removed along with dots because taking off one dot can expose a space and then
    // another dot: ". .x" ends as "x".
    while (name.startsWith(u'.') || name.startsWith(u' ')) {
        name.remove(0, 1);
    }
    // The cut can fall right after a space, hence the trim. The limit covers the title alone; the
    // extension comes on top.
    name = leadingCharacters(name, longest).trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("Artefact");
    }
    return name + u'.' + artifactFileExtension(artifact);
}

QString artifactSaveType(const Artifact& artifact) {
    // Matching by extension looks at the name only, so no such file has to exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("artefact.") + artifactFileExtension(artifact), QMimeDatabase::MatchExtension);
    return type.isDefault() ? QStringLiteral("text/plain") : type.name();
}

bool isWebArtifact(const QString& type) {
    return type == u"html" || type == u"svg" || type == u"react" || type == u"mermaid";
}

} // namespace parlane
