// ServerDate: the forms read, the form written and the decoding failures.
#include "models/ServerDate.h"

#include <gtest/gtest.h>

using namespace parlane;

// Runs ServerDate's reading and writing over tables of texts. parse gives an optional date and
// format turns a date back into UTC text with three millisecond digits, so an accepted row is
// checked by the text it writes. decode and encode carry the same dates through JSONValue, where a
// failure is a Result with a message.
TEST(ServerDate, ReadsTheServerForms) {
    struct Case {
        const char* text;
        const char* formatted; // nullptr: refused
    };
    // A text with a time must end in Z or an offset, while a bare day reads as midnight UTC.
    // Offsets are taken off to reach UTC: 14:05:09 at +0200 is 12:05:09Z, and at -05:00 it is
    // 19:05:09Z. A fraction is a decimal part and not a count of milliseconds, so .2 gives 200 ms.
    const Case cases[] = {
        {"2025-03-07T14:05:09Z", "2025-03-07T14:05:09.000Z"},
        {"2025-03-07T14:05:09.250Z", "2025-03-07T14:05:09.250Z"},
        {"2025-03-07T14:05:09.2Z", "2025-03-07T14:05:09.200Z"},
        {"2025-03-07T14:05:09.123456Z", "2025-03-07T14:05:09.123Z"},
        {"2025-03-07", "2025-03-07T00:00:00.000Z"},
        {"2025-03-07T14:05:09+0200", "2025-03-07T12:05:09.000Z"},
        {"2025-03-07T14:05:09-05:00", "2025-03-07T19:05:09.000Z"},
        {"2025-03-07 14:05:09", nullptr},
        {"2025-03-07T14:05:09", nullptr},
        {"07/03/2025", nullptr},
        {"2025-3-7", nullptr},
        {"2025-02-30", nullptr},
        {"2025-03-07T24:00:00Z", nullptr},
        {"2025-03-07T14:05:09.Z", nullptr},
        {"2025-03-07T14:05:09Zjunk", nullptr},
        {"1741356309", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> date = ServerDate::parse(QString::fromUtf8(c.text));
        if (c.formatted == nullptr) {
            EXPECT_FALSE(date.has_value()) << c.text;
        } else {
            // ASSERT leaves the whole test on failure, which keeps the next line from
            // dereferencing an empty optional.
            ASSERT_TRUE(date.has_value()) << c.text;
            EXPECT_EQ(ServerDate::format(*date), QString::fromUtf8(c.formatted)) << c.text;
        }
    }
}

TEST(ServerDate, FormatsInUTCWhateverTheDateZone) {
    // 09:05:09.007 at five hours behind UTC is 14:05:09.007Z. The 7 ms also show that the fraction
    // is padded to three digits.
    const QDateTime local(QDate(2025, 3, 7), QTime(9, 5, 9, 7), Qt::OffsetFromUTC, -5 * 3600);
    EXPECT_EQ(ServerDate::format(local), u"2025-03-07T14:05:09.007Z");
}

TEST(ServerDate, DecodeFailsOnOtherTypesAndUnreadableTexts) {
    EXPECT_FALSE(ServerDate::decode(JSONValue(1741356309)).ok());
    const Result<QDateTime> yesterday = ServerDate::decode(JSONValue("yesterday"));
    ASSERT_FALSE(yesterday.ok());
    EXPECT_EQ(yesterday.error().message, u"Invalid date yesterday");
    EXPECT_EQ(ServerDate::decode(ServerDate::encode(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::UTC)))
                  .value(),
              QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
}

// An offset may carry a date across year 1 or year 9999. Only instants inside those years are read,
// so that every date read writes a text that reads back to it (a record keeps its date through the
// cache).
TEST(ServerDate, DatesNearTheEndsOfTheCalendarRoundTripOrAreRefused) {
    struct Case {
        const char* text;
        const char* formatted; // nullptr: refused
    };
    // At +01:00, 00:59:59.999 on the first day of year 1 falls in year 0 in UTC, and one
    // millisecond later is the first instant accepted. The written year counts too: the last row
    // is 01:00 on 0001-01-01 in UTC, yet it is refused because its text says year 0.
    const Case cases[] = {
        {"0001-01-01T00:00:00+01:00", nullptr},
        {"0001-01-01T00:59:59.999+01:00", nullptr},
        {"0001-01-01T01:00:00+01:00", "0001-01-01T00:00:00.000Z"},
        {"0001-01-01T00:00:00-23:59", "0001-01-01T23:59:00.000Z"},
        {"0001-01-01", "0001-01-01T00:00:00.000Z"},
        {"9999-12-31T23:00:00-01:00", nullptr},
        {"9999-12-31T23:59:59.999-00:01", nullptr},
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
        {"9999-12-31T00:00:00+23:59", "9999-12-30T00:01:00.000Z"},
        {"0000-12-31T23:00:00-02:00", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> date = ServerDate::parse(QString::fromUtf8(c.text));
        if (c.formatted == nullptr) {
            EXPECT_FALSE(date.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.text;
        const QString formatted = ServerDate::format(*date);
        EXPECT_EQ(formatted, QString::fromUtf8(c.formatted)) << c.text;
        EXPECT_EQ(ServerDate::parse(formatted), date) << c.text;
    }
}
