// The fr_CA figures and dates of the side panels, as ICU writes them.
#include "design/LocaleFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlane;

TEST(LocaleFormat, NumbersAndPercentages) {
    struct Row {
        const char* name;
        QString actual;
        QString expected;
    };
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
    ASSERT_TRUE(montreal.isValid());
    struct Row {
        const char* name;
        QString actual;
        QString expected;
    };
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
