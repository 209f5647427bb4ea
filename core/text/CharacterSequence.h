#pragma once
// A text read as user-perceived characters (extended grapheme clusters), indexed from 0, over a view
// of the caller's string (which must outlive it). A character equals a literal only when the whole
// cluster is that one code unit, so "$" followed by a combining accent is not a dollar; character
// classes (letter, digit, white space) are read from a cluster's first code point. A CR LF pair is read
// as two characters, CR then LF, so that every line-based rule sees the line end.
#include <QList>
#include <QString>
#include <QStringView>

namespace parlane {

class CharacterSequence {
public:
    explicit CharacterSequence(QStringView text);

    qsizetype size() const { return count; }
    // Offset in code units of character `index`; offset(size()) is the text's length.
    qsizetype offset(qsizetype index) const { return simple ? index : bounds[index]; }
    QStringView at(qsizetype index) const { return slice(index, index + 1); }
    // Characters [from, to).
    QStringView slice(qsizetype from, qsizetype to) const {
        return text.sliced(offset(from), offset(to) - offset(from));
    }
    // True when character `index` exists and is exactly the code unit `unit`.
    bool is(qsizetype index, char16_t unit) const {
        if (index < 0 || index >= count) {
            return false;
        }
        const qsizetype start = offset(index);
        return text[start].unicode() == unit && (simple || bounds[index + 1] == start + 1);
    }
    // The code unit of character `index` when it is a single unit, else 0.
    char16_t singleUnit(qsizetype index) const {
        const qsizetype start = offset(index);
        return simple || bounds[index + 1] == start + 1 ? text[start].unicode() : u'\0';
    }
    // True when the characters from `index` spell `literal`, one code unit per character.
    bool matches(qsizetype index, QStringView literal) const;
    char32_t firstCodePoint(qsizetype index) const;
    // The index of the first character from `from` that is one of `units`, or size().
    qsizetype findFirstOf(qsizetype from, QStringView units) const;

    bool isWhitespace(qsizetype index) const;
    bool isNumeric(qsizetype index) const;
    bool isLetter(qsizetype index) const;
    bool isUppercase(qsizetype index) const;

    // CR LF pairs become LF, so that the Markdown rules and the parser see plain line feeds.
    static QString normalizedLineEnds(const QString& text);

private:
    QStringView text;
    bool simple = true;
    QList<qsizetype> bounds;
    qsizetype count = 0;
};

} // namespace parlane
