/*
 * Stateless text checks: counting goes to the helpers of CharacterCut.h, the rest relies on Qt's
 * string and character functions.
 */
#include "library/EditorText.h"

#include "models/CharacterCut.h"


namespace parlane {

qsizetype EditorText::characterCount(const QString& text) {
    return parlane::characterCount(text);
}

bool EditorText::exceeds(const QString& text, qsizetype limit) {
    // More than the limit means at least one above it: with a limit of 120, 120 characters pass
    // and 121 exceed.
    return hasAtLeastCharacters(text, limit + 1);
}

QString EditorText::trimmed(const QString& text) {
    // QChar::isSpace covers the Unicode white space, line and paragraph separators and U+0085.
    return text.trimmed();
}

bool EditorText::isBlank(const QString& text) {
    // An empty text never enters the loop and so counts as blank.
    for (const QChar unit : text) {
        if (!unit.isSpace()) {
            return false;
        }
    }
    return true;
}

bool EditorText::canonicallyEqual(const QString& left, const QString& right) {
    // Identical texts skip the cost of normalising both.
    if (left == right) {
        return true;
    }
    return left.normalized(QString::NormalizationForm_C) == right.normalized(QString::NormalizationForm_C);
}

QString EditorText::lengthMessage(const QString& prefix, qsizetype limit) {
    return prefix + QString::number(limit) + QStringLiteral(" caractères au maximum.");
}

} // namespace parlane
