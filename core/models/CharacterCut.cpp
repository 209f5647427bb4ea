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

QStringView leadingCodeUnits(QStringView text, qsizetype units) {
    if (units >= text.size()) {
        return text;
    }
    return text.first(units > 0 && text[units - 1].isHighSurrogate() ? units - 1 : std::max<qsizetype>(units, 0));
}

} // namespace parlane
