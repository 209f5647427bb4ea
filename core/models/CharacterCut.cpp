#include "models/CharacterCut.h"

#include <QTextBoundaryFinder>

namespace parlane {

QString leadingCharacters(const QString& text, qsizetype count) {
    // No text of `count` code units or fewer holds more than `count` characters.
    if (text.size() <= count) {
        return text;
    }
    // A character is seldom more than a few code units: the text's beginning is looked at first, so a
    // title of a million characters is not read whole to keep its first two hundred. A boundary
    // found in the window is one of the whole text when the character after it lies whole in the
    // window too (a boundary depends on what precedes it and that character); the window's end is not.
    const qsizetype window = count < text.size() / 8 ? count * 4 + 16 : text.size();
    if (window < text.size()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QStringView(text).first(window));
        qsizetype characters = 0;
        qsizetype end = 0;
        while (characters < count) {
            const qsizetype next = finder.toNextBoundary();
            if (next == -1 || next + 1 >= window) {
                break;
            }
            end = next;
            ++characters;
        }
        if (characters == count) {
            return text.left(end);
        }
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
