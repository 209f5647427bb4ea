#include "models/CharacterCut.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace parlane {

namespace {

// Where the first `count` characters of `text` end, counting only boundaries before `limit`; none when
// fewer are found.
std::optional<qsizetype> endOfCharacters(QStringView text, qsizetype count, qsizetype limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype characters = 0; characters < count; ++characters) {
        end = finder.toNextBoundary();
        if (end == -1 || end >= limit) {
            return std::nullopt;
        }
    }
    return end;
}

} // namespace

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
        const QStringView beginning = QStringView(text).first(window);
        if (const std::optional<qsizetype> end = endOfCharacters(beginning, count, window - 1)) {
            return text.left(*end);
        }
    }
    const std::optional<qsizetype> end = endOfCharacters(text, count, text.size() + 1);
    return end ? text.left(*end) : text;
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
