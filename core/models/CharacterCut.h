#pragma once
// Cutting a text after a number of user-perceived characters (extended grapheme clusters): a letter
// with its combining accents or an emoji sequence counts as one and is never split.
#include <QString>

namespace parlane {

// The first `count` characters of `text`; the whole text when it is not longer.
QString leadingCharacters(const QString& text, qsizetype count);
// Whether `text` holds `count` characters or more.
bool hasAtLeastCharacters(const QString& text, qsizetype count);
// The number of characters of `text`.
qsizetype characterCount(const QString& text);
// The first `units` UTF-16 code units of `text`, one fewer where the cut would split a surrogate pair.
QStringView leadingCodeUnits(QStringView text, qsizetype units);

} // namespace parlane
