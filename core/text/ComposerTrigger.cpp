#include "text/ComposerTrigger.h"

#include "models/CharacterCut.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace parlane {

namespace {

// The number of boundaries strictly inside `text`, stopping once it passes `limit`. Grapheme rules
// look back and at the next code point only, so for a window of whole code points these are exactly
// the boundaries of the full text at the same places.
qsizetype innerBoundaries(QStringView text, qsizetype limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    for (qsizetype position = finder.toNextBoundary();
         position != -1 && position < text.size() && count <= limit; position = finder.toNextBoundary()) {
        ++count;
    }
    return count;
}

// Whether `text` holds at most `limit` characters. The characters are counted over a window of the
// text's first code units that starts at `limit` + 1 units and doubles until it holds more than `limit`
// characters or the whole text: an ordinary draft is decided by its first `limit` + 1 units, however
// long it is, and only a start made of very long clusters (stacks of combining marks) is read further.
bool hasAtMostCharacters(QStringView text, qsizetype limit) {
    // No text of `limit` code units or fewer holds more than `limit` characters.
    if (text.size() <= limit) {
        return true;
    }
    for (qsizetype length = limit + 1;; length *= 2) {
        const QStringView window = leadingCodeUnits(text, length);
        if (window.size() == text.size()) {
            return innerBoundaries(text, limit) + 1 <= limit;
        }
        // n inner boundaries make n + 1 characters, the last one possibly running on past the window.
        if (innerBoundaries(window, limit) + 1 > limit) {
            return false;
        }
    }
}

// Whether the draft's first character is exactly "/" (not "/" carrying a combining mark).
bool startsWithSlash(const QString& text) {
    if (!text.startsWith(u'/')) {
        return false;
    }
    if (text.size() == 1) {
        return true;
    }
    const QStringView start = leadingCodeUnits(text, 3);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, start.data(), start.size());
    finder.setPosition(1);
    return finder.isAtBoundary();
}

bool isMentionStop(QChar unit) {
    return unit == u' ' || unit == u'\n';
}

ComposerTrigger detectMention(const QString& text) {
    const qsizetype length = text.size();
    const qsizetype lowest = std::max<qsizetype>(0, length - ComposerTrigger::maximumMentionQuery - 1);
    for (qsizetype position = length - 1; position >= lowest; --position) {
        const QChar unit = text[position];
        if (isMentionStop(unit)) {
            return ComposerTrigger::none();
        }
        if (unit == u'@') {
            // An "@" inside a word (an address) is no mention, and an earlier "@" is never considered.
            if (position > 0 && !isMentionStop(text[position - 1])) {
                return ComposerTrigger::none();
            }
            return ComposerTrigger::mention(text.sliced(position + 1), position, length - position);
        }
    }
    return ComposerTrigger::none();
}

} // namespace

ComposerTrigger ComposerTrigger::detect(const QString& text) {
    if (startsWithSlash(text) && hasAtMostCharacters(text, maximumCommandCharacters) &&
        !text.contains(u'\n')) {
        return command(text.sliced(1));
    }
    return detectMention(text);
}

} // namespace parlane
