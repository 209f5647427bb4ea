#include "catalog/SearchFolding.h"

#include <array>
#include <optional>

namespace parlane {
namespace {

bool isAscii(QStringView text) {
    for (const QChar character : text) {
        if (character.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

QString foldThroughUnicode(QStringView text);

// The characters folded through a table: Latin-1 and the Latin Extended blocks (French titles) and
// the General Punctuation block (dashes, quotes, ellipses). In these ranges case mapping needs no
// context and decompositions only add marks, which folding drops, so folding character by character
// gives the same text as folding the whole.
constexpr char16_t latinEnd = 0x250;
constexpr char16_t punctuationStart = 0x2000;
constexpr char16_t punctuationEnd = 0x2070;
constexpr size_t tableSize = latinEnd + (punctuationEnd - punctuationStart);
// A character whose folded form is not one code unit ("ß" folds to "ss", "µ" to a Greek letter).
constexpr char16_t noSingleUnit = 0xFFFF;

// The table's slot for `unit`, or tableSize when it has none.
size_t slotOf(char16_t unit) {
    if (unit < latinEnd) {
        return unit;
    }
    if (unit >= punctuationStart && unit < punctuationEnd) {
        return latinEnd + size_t(unit - punctuationStart);
    }
    return tableSize;
}

// Built once from the full folding itself.
const std::array<char16_t, tableSize>& foldTable() {
    static const std::array<char16_t, tableSize> table = [] {
        std::array<char16_t, tableSize> made{};
        for (char32_t code = 0; code < punctuationEnd; ++code) {
            const size_t slot = slotOf(char16_t(code));
            if (slot == tableSize) {
                continue;
            }
            const QChar character{char16_t(code)};
            const QString folded = foldThroughUnicode(QStringView(&character, 1));
            made[slot] = folded.size() == 1 ? folded.at(0).unicode() : noSingleUnit;
        }
        return made;
    }();
    return table;
}

// The text folded through the table, with one allocation; none when a character is not in it.
std::optional<QString> foldThroughTable(QStringView text) {
    const std::array<char16_t, tableSize>& table = foldTable();
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (const QChar character : text) {
        const size_t slot = slotOf(character.unicode());
        if (slot == tableSize || table[slot] == noSingleUnit) {
            return std::nullopt;
        }
        *out++ = QChar(table[slot]);
    }
    return folded;
}

QString foldThroughUnicode(QStringView text) {
    // Qt's toCaseFolded() is the simple folding ("ß" stays, "İ" stays upper-case); its upper- and
    // lower-casing apply the full special-casing rules ("ß" → "SS" → "ss", "İ" → "i" + dot above).
    // Case first, then decomposition, so that whatever the case mapping decomposes loses its marks too.
    const QString decomposed =
        text.toString().toUpper().toLower().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar unit = decomposed.at(i);
        char32_t codePoint = unit.unicode();
        const bool pair =
            unit.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate();
        if (pair) {
            codePoint = QChar::surrogateToUcs4(unit, decomposed.at(i + 1));
        }
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing) {
            folded.append(unit);
            if (pair) {
                folded.append(decomposed.at(i + 1));
            }
        }
        if (pair) {
            ++i;
        }
    }
    return folded;
}

} // namespace

QString foldForSearch(QStringView text) {
    // Most catalogue texts are ASCII, where folding is lower-casing: the index folds five texts per
    // model and every keystroke folds the query, so skip the Unicode tables when they cannot matter.
    if (isAscii(text)) {
        return text.toString().toLower();
    }
    if (std::optional<QString> folded = foldThroughTable(text)) {
        return *std::move(folded);
    }
    return foldThroughUnicode(text);
}

} // namespace parlane
