/*
 * Maps file names and artifact types to symbol names through two constant hash tables, each with a
 * default for unknown keys. File names are first reduced to a lower-cased extension, whereas
 * artifact types are looked up unchanged.
 */
#include "text/FileSymbols.h"

#include <QHash>

namespace parlane {

namespace {

// The extension as the platform's path rules read it: after the last dot of the last component.
QString pathExtension(const QString& fileName) {
    // Without a slash this is -1, so the name below starts at 0 and covers the whole string.
    const qsizetype slash = fileName.lastIndexOf(u'/');
    const QStringView name = QStringView(fileName).mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Cutting at the slash first keeps dots in folder names out: "notes.pdf/readme" has no
    // extension. "a.tar.gz" gives "gz", ".pdf" gives "pdf", and a trailing dot gives an empty
    // string.
    return dot < 0 ? QString() : name.mid(dot + 1).toString();
}

} // namespace

QString attachmentSymbol(const QString& fileName) {
    // Built once, on the first call, even when threads arrive together, and only read afterwards.
    // Keys must be lower case, since the lookup lower-cases the extension; a key such as "PDF"
    // would never match.
    static const QHash<QString, QString> byExtension = {
        {QStringLiteral("pdf"), QStringLiteral("doc.richtext")},
        {QStringLiteral("doc"), QStringLiteral("doc.text")},
        {QStringLiteral("docx"), QStringLiteral("doc.text")},
        {QStringLiteral("xls"), QStringLiteral("tablecells")},
        {QStringLiteral("xlsx"), QStringLiteral("tablecells")},
        {QStringLiteral("csv"), QStringLiteral("tablecells")},
        {QStringLiteral("mp3"), QStringLiteral("waveform")},
        {QStringLiteral("m4a"), QStringLiteral("waveform")},
        {QStringLiteral("wav"), QStringLiteral("waveform")},
        {QStringLiteral("ogg"), QStringLiteral("waveform")},
        {QStringLiteral("webm"), QStringLiteral("waveform")},
        {QStringLiteral("png"), QStringLiteral("photo")},
        {QStringLiteral("jpg"), QStringLiteral("photo")},
        {QStringLiteral("jpeg"), QStringLiteral("photo")},
        {QStringLiteral("gif"), QStringLiteral("photo")},
        {QStringLiteral("webp"), QStringLiteral("photo")},
        {QStringLiteral("heic"), QStringLiteral("photo")},
        {QStringLiteral("json"), QStringLiteral("doc.plaintext")},
        {QStringLiteral("md"), QStringLiteral("doc.plaintext")},
        {QStringLiteral("txt"), QStringLiteral("doc.plaintext")},
    };
    return byExtension.value(pathExtension(fileName).toLower(), QStringLiteral("doc"));
}

QString artifactSymbol(const QString& type) {
    // Keys must match the type's exact spelling: "HTML" misses "html" and gets the default.
    static const QHash<QString, QString> byType = {
        {QStringLiteral("html"), QStringLiteral("safari")},
        {QStringLiteral("svg"), QStringLiteral("square.on.circle")},
        {QStringLiteral("react"), QStringLiteral("atom")},
        {QStringLiteral("mermaid"), QStringLiteral("point.3.connected.trianglepath.dotted")},
        {QStringLiteral("python"), QStringLiteral("terminal")},
        {QStringLiteral("markdown"), QStringLiteral("doc.richtext")},
    };
    return byType.value(type, QStringLiteral("curlybraces"));
}

} // namespace parlane
