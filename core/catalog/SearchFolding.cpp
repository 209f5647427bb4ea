#include "catalog/SearchFolding.h"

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

} // namespace

QString foldForSearch(QStringView text) {
    // Most catalogue texts are ASCII, where folding is lower-casing: the index folds five texts per
    // model and every keystroke folds the query, so skip the Unicode tables when they cannot matter.
    if (isAscii(text)) {
        return text.toString().toLower();
    }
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

} // namespace parlane
