#include "text/CharacterSequence.h"

#include <QChar>
#include <QTextBoundaryFinder>

namespace parlane {

namespace {

// Below U+0300 there are no combining marks, joiners or other extenders: two such code units always
// have a grapheme boundary between them (CR LF is cut on purpose, see the header).
constexpr char16_t firstExtending = 0x0300;

bool guaranteedBreak(QStringView text, qsizetype at) {
    return text[at - 1].unicode() < firstExtending && text[at].unicode() < firstExtending;
}

} // namespace

CharacterSequence::CharacterSequence(QStringView source)
    : text(source) {
    const qsizetype length = text.size();
    for (qsizetype unit = 0; unit < length; ++unit) {
        if (text[unit].unicode() >= firstExtending) {
            simple = false;
            break;
        }
    }
    if (simple) {
        count = length;
        return;
    }
    bounds.reserve(length + 1);
    qsizetype start = 0;
    while (start < length) {
        // Cut the text at guaranteed boundaries and let the boundary finder handle only the pieces
        // between them: most text never reaches it.
        qsizetype end = start + 1;
        while (end < length && !guaranteedBreak(text, end)) {
            ++end;
        }
        if (end == start + 1) {
            bounds.append(start);
        } else {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data() + start, end - start);
            qsizetype boundary = 0;
            while (boundary >= 0 && boundary < end - start) {
                bounds.append(start + boundary);
                boundary = finder.toNextBoundary();
            }
        }
        start = end;
    }
    bounds.append(length);
    count = bounds.size() - 1;
}

bool CharacterSequence::matches(qsizetype index, QStringView literal) const {
    const qsizetype length = literal.size();
    if (index < 0 || index + length > count) {
        return false;
    }
    if (simple) {
        return text.sliced(index, length) == literal;
    }
    for (qsizetype position = 0; position < length; ++position) {
        if (!is(index + position, literal[position].unicode())) {
            return false;
        }
    }
    return true;
}

qsizetype CharacterSequence::findFirstOf(qsizetype from, QStringView units) const {
    // A bit set of the wanted units below U+0080 keeps the scan to one test per character.
    quint64 wanted[2] = {0, 0};
    bool onlyAscii = true;
    for (QChar unit : units) {
        if (unit.unicode() < 0x80) {
            wanted[unit.unicode() >> 6] |= quint64(1) << (unit.unicode() & 63);
        } else {
            onlyAscii = false;
        }
    }
    auto isWanted = [&](char16_t unit) {
        return unit < 0x80 ? (wanted[unit >> 6] >> (unit & 63)) & 1
                           : !onlyAscii && units.contains(QChar(unit));
    };
    if (simple) {
        const QChar* data = text.data();
        for (qsizetype index = from; index < count; ++index) {
            if (isWanted(data[index].unicode())) {
                return index;
            }
        }
        return count;
    }
    for (qsizetype index = from; index < count; ++index) {
        if (bounds[index + 1] == bounds[index] + 1 && isWanted(text[bounds[index]].unicode())) {
            return index;
        }
    }
    return count;
}

char32_t CharacterSequence::firstCodePoint(qsizetype index) const {
    const qsizetype start = offset(index);
    const QChar unit = text[start];
    if (unit.isHighSurrogate() && start + 1 < text.size() && text[start + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(unit, text[start + 1]);
    }
    return unit.unicode();
}

// ASCII is answered here: Qt's classifiers look most ASCII characters up in the Unicode tables.
bool CharacterSequence::isWhitespace(qsizetype index) const {
    const char32_t point = firstCodePoint(index);
    return point < 0x80 ? point == u' ' || (point >= u'\t' && point <= u'\r') : QChar::isSpace(point);
}

bool CharacterSequence::isNumeric(qsizetype index) const {
    const char32_t point = firstCodePoint(index);
    return point < 0x80 ? point >= u'0' && point <= u'9' : QChar::isNumber(point);
}

bool CharacterSequence::isLetter(qsizetype index) const {
    const char32_t point = firstCodePoint(index);
    return point < 0x80 ? (point | 0x20) >= u'a' && (point | 0x20) <= u'z' : QChar::isLetter(point);
}

bool CharacterSequence::isUppercase(qsizetype index) const {
    const char32_t point = firstCodePoint(index);
    return point < 0x80 ? point >= u'A' && point <= u'Z' : QChar::isUpper(point);
}

QString CharacterSequence::normalizedLineEnds(const QString& text) {
    if (!text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

} // namespace parlane
