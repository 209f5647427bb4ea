#include "models/CharacterCut.h"

#include <QTextBoundaryFinder>

namespace parlane {

QString leadingCharacters(const QString& text, qsizetype count) {
    // No text of `count` code units or fewer holds more than `count` characters.
    if (text.size() <= count) {
        return text;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (characters < count && finder.toNextBoundary() != -1) {
        ++characters;
    }
    return characters < count ? text : text.left(finder.position());
}

bool hasAtLeastCharacters(const QString& text, qsizetype count) {
    return count <= 0 || leadingCharacters(text, count - 1).size() < text.size();
}

qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        ++characters;
    }
    return characters;
}

} // namespace parlane
