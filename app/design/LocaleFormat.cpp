/*
 * Turns numbers and dates into French Canadian text with ICU formatters that are built once and
 * looked up again on later calls. Dates go through `formatBySkeleton`, which gets a formatter for
 * the wanted fields and zone from `dateFormat`; numbers take a formatter from one of the small
 * caches and write into a stack buffer that `fromBuffer` checks. An empty text from that check
 * means ICU failed, and the caller then falls back to Qt or to plain digits. The caches are
 * function statics without a lock, so calls must stay on one thread.
 */
#include "design/LocaleFormat.h"

#include <QHash>
#include <QLocale>

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/unum.h>

#include <array>
#include <charconv>
#include <cmath>

namespace parlane {

namespace {

constexpr char kLocale[] = "fr_CA";

// The pointer refers to `text`'s own storage: it holds only while that string lives unchanged, so
// pass a named string and not a temporary that ends before ICU reads it.
const UChar* utf16(const QString& text) {
    return reinterpret_cast<const UChar*>(text.utf16());
}

QString fromBuffer(const std::array<UChar, 128>& buffer, int32_t length, UErrorCode status) {
    // On overflow ICU reports the length it would have needed, which may exceed the buffer; that
    // case must not reach the copy below. A text of exactly 128 units has no terminator but
    // passes, since the length is given explicitly.
    if (U_FAILURE(status) || length <= 0 || length > int32_t(buffer.size())) {
        return {};
    }
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

// A number format of the locale with fixed fraction digits; null when ICU cannot build it. Kept for
// the process's life.
UNumberFormat* openNumberFormat(UNumberFormatStyle style, int fractionDigits) {
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(style, nullptr, 0, kLocale, nullptr, &status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Equal minimum and maximum give a fixed count: with 1, a value of 3 is written "3,0".
    unum_setAttribute(format, UNUM_MIN_FRACTION_DIGITS, fractionDigits);
    unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, fractionDigits);
    return format;
}

const UNumberFormat* integerFormat() {
    static UNumberFormat* const format = openNumberFormat(UNUM_DECIMAL, 0);
    return format;
}

// A decimal format with no minimum and `maxFractionDigits` maximum fraction digits, rounding half to
// even (ICU's default); one per maximum, kept.
const UNumberFormat* decimalFormat(int maxFractionDigits) {
    // A failed build is stored as null too, so it is not tried again on each call.
    static auto* formats = new QHash<int, UNumberFormat*>;
    if (auto found = formats->constFind(maxFractionDigits); found != formats->constEnd()) {
        return *found;
    }
    UNumberFormat* format = openNumberFormat(UNUM_DECIMAL, 0);
    if (format != nullptr) {
        // The format was opened with both limits at 0; raising only the maximum leaves the minimum
        // at 0, which drops trailing zeros: 2.5 with a maximum of 3 gives "2,5".
        unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, maxFractionDigits);
    }
    formats->insert(maxFractionDigits, format);
    return format;
}

QString shortestPlainText(double value) {
    std::array<char, 64> buffer{};
    // Without a precision, `to_chars` writes the fewest digits that read back as the same double.
    // It adds no terminator, so the length comes from `end`.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data()) : QString();
}

const UNumberFormat* percentFormat(int fractionDigits) {
    static UNumberFormat* const oneDigit = openNumberFormat(UNUM_PERCENT, 1);
    static UNumberFormat* const noDigit = openNumberFormat(UNUM_PERCENT, 0);
    // Two formats are kept, and a count other than 1 gets the one without fraction digits.
    return fractionDigits == 1 ? oneDigit : noDigit;
}

// The locale's pattern for a set of fields (an ICU skeleton), in `zone`; null when ICU fails. One
// formatter per skeleton and zone, kept: the zone changes only when the desktop's does.
const UDateFormat* dateFormat(const QString& skeleton, const QTimeZone& zone) {
    static auto* formats = new QHash<QString, UDateFormat*>;
    const QString zoneId = QString::fromUtf8(zone.id());
    // Both parts belong in the key, because a formatter carries its zone: the same skeleton in two
    // zones needs two entries.
    const QString key = skeleton + u'|' + zoneId;
    if (auto found = formats->constFind(key); found != formats->constEnd()) {
        return *found;
    }
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(kLocale, &status);
    std::array<UChar, 128> pattern{};
    // ICU calls do nothing once `status` holds a failure, so a generator that could not be opened
    // is caught by the single check after this chain.
    const int32_t patternLength = udatpg_getBestPattern(generator, utf16(skeleton), int32_t(skeleton.size()),
                                                        pattern.data(), int32_t(pattern.size()), &status);
    udatpg_close(generator);
    UDateFormat* format = nullptr;
    if (U_SUCCESS(status)) {
        // Without a zone id ICU takes its own default zone, which is the desktop's.
        format =
            udat_open(UDAT_PATTERN, UDAT_PATTERN, kLocale, zoneId.isEmpty() ? nullptr : utf16(zoneId),
                      zoneId.isEmpty() ? 0 : int32_t(zoneId.size()), pattern.data(), patternLength, &status);
        if (U_FAILURE(status)) {
            udat_close(format);
            format = nullptr;
        }
    }
    // Null is stored as well: a skeleton and zone that failed once go straight to the fallback of
    // `formatBySkeleton` afterwards.
    formats->insert(key, format);
    return format;
}

QString formatBySkeleton(const QDateTime& date, const QString& skeleton, const QTimeZone& zone) {
    if (!date.isValid()) {
        return {};
    }
    if (const UDateFormat* format = dateFormat(skeleton, zone)) {
        UErrorCode status = U_ZERO_ERROR;
        std::array<UChar, 128> buffer{};
        // ICU receives only the instant, in milliseconds since the Unix epoch; the zone comes from
        // the formatter, and the one carried by `date` plays no part.
        const int32_t length = udat_format(format, UDate(date.toMSecsSinceEpoch()), buffer.data(),
                                           int32_t(buffer.size()), nullptr, &status);
        if (QString text = fromBuffer(buffer, length, status); !text.isEmpty()) {
            return text;
        }
    }
    // Qt writes a date in the zone it carries, so it is converted first to show the same local
    // time as ICU would.
    return QLocale(QLocale::French, QLocale::Canada).toString(date.toTimeZone(zone), QLocale::ShortFormat);
}

} // namespace

QString formatPanelInteger(qint64 value) {
    const UNumberFormat* format = integerFormat();
    if (format == nullptr) {
        return QString::number(value);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::array<UChar, 128> buffer{};
    // The 64-bit call keeps every digit; going through a double would round integers beyond 2^53.
    const int32_t length =
        unum_formatInt64(format, value, buffer.data(), int32_t(buffer.size()), nullptr, &status);
    const QString text = fromBuffer(buffer, length, status);
    return text.isEmpty() ? QString::number(value) : text;
}

QString formatPanelPercent(std::optional<double> percent) {
    if (!percent || !std::isfinite(*percent)) {
        return QStringLiteral("—");
    }
    // The choice uses the value before rounding and with its sign: 9.5 keeps one digit, 10 none,
    // and a negative value always keeps one.
    const int fractionDigits = *percent < 10 ? 1 : 0;
    const UNumberFormat* format = percentFormat(fractionDigits);
    QString text;
    if (format != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        std::array<UChar, 128> buffer{};
        // The percent style multiplies by 100, so the 0–100 figure is divided first: 85 is passed
        // as 0.85 and written "85 %".
        const int32_t length = unum_formatDouble(format, *percent / 100, buffer.data(),
                                                 int32_t(buffer.size()), nullptr, &status);
        text = fromBuffer(buffer, length, status);
    }
    if (text.isEmpty()) {
        const QLocale locale(QLocale::French, QLocale::Canada);
        // Qt's plain number format does not multiply, so here the figure is used as it is and the
        // sign added after a no-break space.
        text = locale.toString(*percent, 'f', fractionDigits) + QStringLiteral("\u00A0%");
    }
    return text;
}

QString formatPanelTime(const QDateTime& date, const QTimeZone& zone) {
    // A skeleton names the wanted fields, not their order; "j" stands for the hour in the cycle
    // the locale prefers.
    return formatBySkeleton(date, QStringLiteral("jms"), zone);
}

QString formatPanelDateTime(const QDateTime& date, const QTimeZone& zone) {
    return formatBySkeleton(date, QStringLiteral("dMMMjm"), zone);
}

QString formatPanelDay(const QDateTime& date, const QTimeZone& zone) {
    return formatBySkeleton(date, QStringLiteral("dMMMy"), zone);
}

QString formatDecimal(double value, int maxFractionDigits) {
    // NaN is not whole; std::round rounds halves away from zero.
    const bool whole = std::isfinite(value) && value == std::round(value);
    // A negative maximum counts as 0. Whole values share the formatter for 0 whatever maximum was
    // asked.
    const UNumberFormat* format = decimalFormat(whole ? 0 : std::max(0, maxFractionDigits));
    if (format != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        std::array<UChar, 128> buffer{};
        const int32_t length =
            unum_formatDouble(format, value, buffer.data(), int32_t(buffer.size()), nullptr, &status);
        if (QString text = fromBuffer(buffer, length, status); !text.isEmpty()) {
            return text;
        }
    }
    return shortestPlainText(value);
}

QString formatSignificant(double value, int maxSignificantDigits) {
    static auto* formats = new QHash<int, UNumberFormat*>;
    const int digits = std::max(1, maxSignificantDigits);
    UNumberFormat* format = formats->value(digits, nullptr);
    // `value` gives null both for a count not yet tried and for one whose build failed; `contains`
    // tells them apart, so a failure is not repeated.
    if (format == nullptr && !formats->contains(digits)) {
        format = openNumberFormat(UNUM_DECIMAL, 0);
        if (format != nullptr) {
            // Once significant digits are in use they replace the fraction limits set at opening.
            // They also round the integer part: 1234.5 with 3 digits becomes 1230.
            unum_setAttribute(format, UNUM_SIGNIFICANT_DIGITS_USED, 1);
            unum_setAttribute(format, UNUM_MIN_SIGNIFICANT_DIGITS, 1);
            unum_setAttribute(format, UNUM_MAX_SIGNIFICANT_DIGITS, digits);
        }
        formats->insert(digits, format);
    }
    if (format != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        std::array<UChar, 128> buffer{};
        const int32_t length =
            unum_formatDouble(format, value, buffer.data(), int32_t(buffer.size()), nullptr, &status);
        if (QString text = fromBuffer(buffer, length, status); !text.isEmpty()) {
            return text;
        }
    }
    return shortestPlainText(value);
}

QString formatDateTime(const QDateTime& date, const QTimeZone& zone) {
    return formatBySkeleton(date, QStringLiteral("yMMMdjm"), zone);
}

QString formatLongDateTime(const QDateTime& date, const QTimeZone& zone) {
    return formatBySkeleton(date, QStringLiteral("yMMMMdjm"), zone);
}

QString formatDate(const QDateTime& date, const QTimeZone& zone) {
    // Delegating keeps both names giving the same text.
    return formatPanelDay(date, zone);
}

QString formatDayMonth(const QDateTime& date, const QTimeZone& zone) {
    return formatBySkeleton(date, QStringLiteral("dMMM"), zone);
}

QString formatMonthYear(const QDateTime& date, const QTimeZone& zone) {
    // Four "M" ask for the full month name, three for the abbreviated one.
    return formatBySkeleton(date, QStringLiteral("yMMMM"), zone);
}

QString messageCountText(qint64 count) {
    // Only exactly 1 is singular; 0 takes the plural.
    return count == 1 ? QStringLiteral("1 message") : formatPanelInteger(count) + QStringLiteral(" messages");
}

} // namespace parlane
