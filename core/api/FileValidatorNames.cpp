// FileValidator::sanitizedFileName: names from outside made safe for the file system and headers.
#include "api/FileValidator.h"

#include <QTextBoundaryFinder>

namespace parlane::FileValidator {

namespace {

constexpr qsizetype maxCharacters = 150;
constexpr qsizetype maxNameBytes = 255;

bool isDropped(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || c == U'"' || c == U'/' ||
           c == U'\\';
}

bool isEdgeSpace(QChar c) {
    return c.category() == QChar::Separator_Space || c == u'\t';
}

// The first `count` grapheme clusters of `text`.
QString firstGraphemes(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count && (position = finder.toNextBoundary()) != -1) {
        ++seen;
    }
    return seen < count || position == -1 ? text : text.left(position);
}

// Drops whole grapheme clusters from the end until `text` fits `maxBytes` in UTF-8.
QString fitBytes(const QString& text, qsizetype maxBytes) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype end = text.size();
    while (end > 0 && text.left(end).toUtf8().size() > maxBytes) {
        end = finder.toPreviousBoundary();
    }
    return text.left(std::max<qsizetype>(end, 0));
}

const QString fallbackName = QStringLiteral("fichier");

bool isEdge(QChar c) {
    return isEdgeSpace(c) || c == u'.';
}

// Without trailing blanks and dots (a dot ending a name is dropped by some file systems).
QString trimmedEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isEdge(text[end - 1])) {
        --end;
    }
    return text.left(end);
}

// Leading dots would hide the file (or name "." and ".."): they go with the leading blanks.
QString trimmedEdges(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size() && isEdge(text[begin])) {
        ++begin;
    }
    return trimmedEnd(text.mid(begin));
}

} // namespace

QString sanitizedFileName(const QString& fileName) {
    QString kept;
    for (const char32_t c : fileName.toUcs4()) {
        if (!isDropped(c)) {
            kept += QString::fromUcs4(&c, 1);
        }
    }
    QString name = trimmedEdges(kept);
    if (name.isEmpty()) {
        return fallbackName;
    }
    // The cut may leave a blank or a dot at the end: trimmed again, so that cleaning a cleaned name
    // changes nothing.
    name = trimmedEnd(firstGraphemes(name, maxCharacters));
    if (name.toUtf8().size() > maxNameBytes) {
        // File systems refuse names over 255 bytes; shorten the stem, keep the extension. A stem
        // that is one cluster too long to fit gives way to the fallback name.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
        QString stem = trimmedEnd(
            fitBytes(name.left(name.size() - extension.size()), maxNameBytes - extension.toUtf8().size()));
        name = (stem.isEmpty() ? fallbackName : stem) + extension;
    }
    return name;
}

} // namespace parlane::FileValidator
