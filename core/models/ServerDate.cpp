/*
 * Parses the server's date text into UTC date-times and writes them back in one fixed form. Small
 * readers share a position that they advance past what they matched; parseDateTime chains them
 * from left to right and accepts the text only when the position ends exactly at its end. The JSON
 * decode adds a type check and error texts around the parser.
 */
#include "models/ServerDate.h"

namespace parlane::ServerDate {
namespace {

// Reads exactly `count` ASCII digits at `pos`, advancing it.
bool digits(QStringView text, qsizetype& pos, int count, int& out) {
    // Checking the length first keeps the indexing below in range. On failure `pos` stays where it
    // was, but `out` may already hold some digits, so it counts only after a true return.
    if (pos + count > text.size()) {
        return false;
    }
    out = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        out = out * 10 + (c - u'0');
    }
    pos += count;
    return true;
}

// Consumes `c` only when it comes next, so after a failed try the caller can test for another
// character at the same place.
bool expect(QStringView text, qsizetype& pos, char16_t c) {
    if (pos < text.size() && text[pos].unicode() == c) {
        ++pos;
        return true;
    }
    return false;
}

// The zone designator: Z, or an offset with or without a colon. Returns the offset in seconds.
std::optional<int> zone(QStringView text, qsizetype& pos) {
    if (expect(text, pos, u'Z')) {
        return 0;
    }
    int sign = 0;
    if (expect(text, pos, u'+')) {
        sign = 1;
    } else if (expect(text, pos, u'-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    int hours = 0;
    int minutes = 0;
    if (!digits(text, pos, 2, hours)) {
        return std::nullopt;
    }
    // The result is ignored on purpose: the colon is optional, so "+0530" and "+05:30" read alike.
    expect(text, pos, u':');
    if (!digits(text, pos, 2, minutes) || hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    // "+05:30" gives 19800 and "-0200" gives -7200.
    return sign * (hours * 3600 + minutes * 60);
}

std::optional<QDateTime> parseDateTime(QStringView text) {
    qsizetype pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, pos, 4, year) || !expect(text, pos, u'-') || !digits(text, pos, 2, month) ||
        !expect(text, pos, u'-') || !digits(text, pos, 2, day) || !expect(text, pos, u'T') ||
        !digits(text, pos, 2, hour) || !expect(text, pos, u':') || !digits(text, pos, 2, minute) ||
        !expect(text, pos, u':') || !digits(text, pos, 2, second)) {
        return std::nullopt;
    }
    int millis = 0;
    if (expect(text, pos, u'.')) {
        int fractionDigits = 0;
        while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
            // Only the first three digits count, but the later ones must still be consumed for the
            // zone to be found: ".123987" gives 123.
            if (fractionDigits < 3) {
                millis = millis * 10 + (text[pos].unicode() - u'0');
            }
            ++fractionDigits;
            ++pos;
        }
        if (fractionDigits == 0) {
            return std::nullopt;
        }
        // Short fractions are scaled up to milliseconds: ".5" was read as 5 and becomes 500.
        for (int i = fractionDigits; i < 3; ++i) {
            millis *= 10;
        }
    }
    const std::optional<int> offset = zone(text, pos);
    if (!offset || pos != text.size()) {
        return std::nullopt;
    }
    // The readers checked only the digits; the calendar and clock ranges are checked here, which
    // turns away 30 February, hour 24 or second 60.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millis);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // The offset is how far local time runs ahead of UTC, so it is subtracted: 01:00 on 1 January
    // at +02:00 becomes 23:00 UTC on 31 December.
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-*offset);
    // An offset can carry the instant out of the years format() writes; such a date would not read
    // back, so it is refused here and whatever is accepted round-trips.
    const int utcYear = utc.date().year();
    if (utcYear < 1 || utcYear > 9999) {
        return std::nullopt;
    }
    return utc;
}

} // namespace

std::optional<QDateTime> parse(QStringView text) {
    // The full form takes at least 20 characters, so a text of ten can only be a bare date. Ten
    // characters of anything else still fail in the parser.
    if (text.size() == 10) {
        return parseDateTime(text.toString() + QStringLiteral("T00:00:00Z"));
    }
    return parseDateTime(text);
}

Result<QDateTime> decode(const JSONValue& value) {
    const QString* text = value.stringRef();
    if (text == nullptr) {
        return Error{QStringLiteral("Type mismatch: expected a date string")};
    }
    if (std::optional<QDateTime> date = parse(*text)) {
        return *date;
    }
    return Error{QStringLiteral("Invalid date ") + *text};
}

// Converting to UTC first keeps the literal Z true for a date held in another time zone.
QString format(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

JSONValue encode(const QDateTime& date) {
    return JSONValue(format(date));
}

} // namespace parlane::ServerDate
