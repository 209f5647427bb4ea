#include "models/NumericText.h"

#include <QByteArray>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace parlane {
namespace {

// One C locale handle for the process: strtod_l never consults the process locale, which the
// application sets to French (decimal comma).
locale_t cLocale() {
    static const locale_t handle = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return handle;
}

bool isRefusedFirstCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u == 0 || (u >= 9 && u <= 13) || u == 32;
}

} // namespace

std::optional<double> parseNumericText(QStringView text) {
    if (text.isEmpty() || isRefusedFirstCharacter(text.front())) {
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    const char* begin = utf8.constData();
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(begin, &end, cLocale());
    // An embedded NUL stops the conversion early, so it also fails the end check.
    if (end != begin + utf8.size()) {
        return std::nullopt;
    }
    if (errno == ERANGE && std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> truncatedInt64(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double truncated = std::trunc(value);
    // 2^63 is exactly representable; the valid range is [-2^63, 2^63).
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) {
        return std::nullopt;
    }
    return qint64(truncated);
}

std::optional<QString> truncatedIntegerText(double value) {
    const std::optional<qint64> whole = truncatedInt64(value);
    if (!whole) {
        return std::nullopt;
    }
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, *whole);
    return QString::fromLatin1(digits, written.ptr - digits);
}

QString numberText(double value) {
    char buffer[400]; // the longest fixed form of a finite double is 309 digits and a sign
    const std::to_chars_result written =
        value == std::trunc(value) ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                   : std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

} // namespace parlane
