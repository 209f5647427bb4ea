// The fr_CA figures and dates of the side panels, as ICU writes them.
#include "design/LocaleFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlane;

// Pins the exact text that the formatters give for numbers, percentages and dates in fr_CA. The
// tests are tables of inputs and expected strings, with no shared state; the expected strings
// spell out no-break spaces as escapes, since they look like plain spaces on screen. Dates are
// given in UTC along with the zone to show them in, so results do not depend on the machine's own
// zone.
TEST(LocaleFormat, NumbersAndPercentages) {
    struct Row {
        const char* name;
        QString actual;
        QString expected;
    };
    // The number of decimals is chosen from the value before it is rounded. 9.96 is below 10, so
    // it keeps one digit and becomes "10,0", whereas 10 itself shows none; -3 is below 10 as well
    // and becomes "-3,0". An absent value and NaN both give a dash.
    const QList<Row> rows = {
        {"zero", formatPanelInteger(0), QStringLiteral("0")},
        {"grouped with no-break spaces", formatPanelInteger(1234567), QStringLiteral("1\u00A0234\u00A0567")},
        {"negative", formatPanelInteger(-4096), QStringLiteral("-4\u00A0096")},
        {"largest", formatPanelInteger(std::numeric_limits<qint64>::max()),
         QStringLiteral("9\u00A0223\u00A0372\u00A0036\u00A0854\u00A0775\u00A0807")},
        {"absent percentage", formatPanelPercent(std::nullopt), QStringLiteral("—")},
        {"not a number", formatPanelPercent(std::nan("")), QStringLiteral("—")},
        {"below 10: one digit", formatPanelPercent(9.5), QStringLiteral("9,5\u00A0%")},
        {"below 10, rounding up", formatPanelPercent(9.96), QStringLiteral("10,0\u00A0%")},
        {"10: none", formatPanelPercent(10), QStringLiteral("10\u00A0%")},
        {"85.4: none", formatPanelPercent(85.4), QStringLiteral("85\u00A0%")},
        {"over the window", formatPanelPercent(150), QStringLiteral("150\u00A0%")},
        {"negative: one digit", formatPanelPercent(-3), QStringLiteral("-3,0\u00A0%")},
        {"one message", messageCountText(1), QStringLiteral("1 message")},
        {"no message", messageCountText(0), QStringLiteral("0 messages")},
        {"many messages", messageCountText(1234), QStringLiteral("1\u00A0234 messages")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
}

TEST(LocaleFormat, DatesInTheGivenZone) {
    const QDateTime date(QDate(2024, 6, 10), QTime(6, 13, 20), Qt::UTC);
    const QTimeZone utc = QTimeZone::utc();
    const QTimeZone montreal("America/Toronto");
    // The zone comes from the system's time zone data; without it the rows below would be built
    // with an invalid zone, so the test stops here.
    ASSERT_TRUE(montreal.isValid());
    struct Row {
        const char* name;
        QString actual;
        QString expected;
    };
    // The zone is applied before the day is picked. In June it is four hours behind UTC, so 06:13
    // becomes 02:13 on the same day; in January it is five behind, so 02:00 on 1 January falls at
    // 21:00 on 31 December of the year before.
    const QList<Row> rows = {
        {"time", formatPanelTime(date, utc), QStringLiteral("06 h 13 min 20 s")},
        {"date and time", formatPanelDateTime(date, utc), QStringLiteral("10 juin, 06 h 13")},
        {"day", formatPanelDay(date, utc), QStringLiteral("10 juin 2024")},
        {"time, four hours west", formatPanelTime(date, montreal), QStringLiteral("02 h 13 min 20 s")},
        {"day before midnight west",
         formatPanelDay(QDateTime(QDate(2024, 1, 1), QTime(2, 0), Qt::UTC), montreal),
         QStringLiteral("31 déc. 2023")},
        {"invalid date", formatPanelDay(QDateTime(), utc), QString()},
        {"day and month", formatDayMonth(date, utc), QStringLiteral("10 juin")},
        {"day and month, before midnight west",
         formatDayMonth(QDateTime(QDate(2024, 9, 1), QTime(2, 0), Qt::UTC), montreal),
         QStringLiteral("31 août")},
        {"month and year", formatMonthYear(date, utc), QStringLiteral("juin 2024")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
}

// The catalogue screens' decimals and dates, pinned for ICU 72's fr_CA data.
TEST(LocaleFormat, DecimalsRoundHalfToEvenAndDropTrailingZeros) {
    struct Row {
        double value;
        int digits;
        QString expected;
    };
    // Ties are judged on the decimal digits, not on the stored binary value: the double nearest
    // 0.05 lies slightly above it and would otherwise give "0,1", but the tie goes to the even 0
    // and the trailing zero is dropped, leaving "0". NaN is written out here, unlike the dash of
    // the panel percentage.
    const QList<Row> rows = {
        {3.0, 1, QStringLiteral("3")},
        {2.5, 1, QStringLiteral("2,5")},
        {2.25, 1, QStringLiteral("2,2")}, // a tie goes to the even digit
        {2.35, 1, QStringLiteral("2,4")},
        {99.25, 1, QStringLiteral("99,2")},
        {0.7, 0, QStringLiteral("1")},
        {2.5, 0, QStringLiteral("2")},
        {-2.5, 1, QStringLiteral("-2,5")},
        {1234.5, 1, QStringLiteral("1\u00A0234,5")},
        {1234567.0, 1, QStringLiteral("1\u00A0234\u00A0567")},
        {0.05, 1, QStringLiteral("0")},
        {std::nan(""), 1, QStringLiteral("NaN")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatDecimal(row.value, row.digits), row.expected) << row.value << " / " << row.digits;
    }
}

TEST(LocaleFormat, CatalogueDatesWithAndWithoutTheTime) {
    const QDateTime date(QDate(2024, 6, 10), QTime(6, 13, 20), Qt::UTC);
    EXPECT_EQ(formatDateTime(date, QTimeZone::utc()), QStringLiteral("10 juin 2024, 06 h 13"));
    EXPECT_EQ(formatDate(date, QTimeZone::utc()), QStringLiteral("10 juin 2024"));
    const QTimeZone toronto("America/Toronto");
    ASSERT_TRUE(toronto.isValid());
    EXPECT_EQ(formatDate(QDateTime(QDate(2024, 1, 1), QTime(2, 0), Qt::UTC), toronto),
              QStringLiteral("31 déc. 2023"));
    // An invalid date gives an empty string instead of an error, as in the panel formats.
    EXPECT_EQ(formatDateTime(QDateTime(), QTimeZone::utc()), QString());
}
