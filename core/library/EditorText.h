#pragma once
// The text rules of the library's editors: lengths in user-perceived characters (extended grapheme
// clusters, so a decomposed accent or a ZWJ emoji counts once), trimming of white space and line
// breaks at both ends, comparison under canonical equivalence, and the French length message.
#include <QString>

namespace parlane {

class EditorText {
public:
    // The number of user-perceived characters of `text`.
    static qsizetype characterCount(const QString& text);
    // Whether `text` holds more than `limit` characters (exactly the limit is allowed). Stops counting
    // past the limit, so a long text costs no more than the limit.
    static bool exceeds(const QString& text, qsizetype limit);
    // `text` without white space and line breaks at either end.
    static QString trimmed(const QString& text);
    // Whether `text` is empty once trimmed.
    static bool isBlank(const QString& text);
    // Whether the two texts are equal once both are in normalisation form C.
    static bool canonicallyEqual(const QString& left, const QString& right);
    // "Nom : 120 caractères au maximum.": the field's prefix, the limit in plain digits, the ending.
    static QString lengthMessage(const QString& prefix, qsizetype limit);
};

} // namespace parlane
