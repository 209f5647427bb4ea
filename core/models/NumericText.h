#pragma once
// The numeric text rule: when a text counts as a number, whatever the process locale.
#include <QString>
#include <QStringView>

#include <optional>

namespace parlane {

// Reads `text` as the C library's strtod does in the C locale, requiring the whole text to be the
// number: no leading or trailing blank, no trailing garbage. Hexadecimal forms and the words for
// infinity and not-a-number read; a text that overflows a double does not.
std::optional<double> parseNumericText(QStringView text);

// A finite double truncated toward zero when it fits a signed 64-bit integer; absent otherwise.
std::optional<qint64> truncatedInt64(double value);

// The integer part of a finite number within the signed 64-bit range, in decimal digits; absent
// otherwise (never written approximately).
std::optional<QString> truncatedIntegerText(double value);

// A finite number as text: an integral value as a plain decimal integer (42.0 gives "42", with no
// exponent however large), any other value in the shortest form that reads back as the same double.
QString numberText(double value);

} // namespace parlane
