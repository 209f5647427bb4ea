#pragma once
// Plain text order by Unicode code points, case-sensitive and not localized ("Zeta" before "alpha").
// QString's own operator< compares UTF-16 units, which puts a character beyond U+FFFF (a surrogate
// pair) before U+E000–U+FFFF.
#include <QString>

namespace parlane {

bool beforeByCodePoints(const QString& left, const QString& right);

} // namespace parlane
