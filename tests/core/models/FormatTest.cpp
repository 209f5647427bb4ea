// Format: the French display texts, pinned exactly, also under a comma-decimal process locale.
#include "models/Format.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace parlane;

namespace {

// Kept apart from its test so that the same tables can run under two process locales. It uses only
// EXPECT checks, so it always returns to the caller, which has a locale to restore.
void expectNumberFormats() {
    // From 1000 there is one decimal, rounded, so 9999 gives "10.0k". From 10000 the thousands are
    // cut, not rounded: 15999 gives "15k" and 999999 gives "999k". Millions go back to one
    // decimal.
    const struct {
        std::optional<qint64> count;
        const char* text;
    } tokenCases[] = {
        {{}, "—"},      {-5, "-5"},       {999, "999"},      {1000, "1.0k"},
        {1049, "1.0k"}, {1050, "1.1k"},   {9999, "10.0k"},   {10000, "10k"},
        {15999, "15k"}, {999999, "999k"}, {1000000, "1.0M"}, {2549999, "2.5M"},
    };
    for (const auto& c : tokenCases) {
        EXPECT_EQ(Format::tokens(c.count), QString::fromUtf8(c.text)) << c.text;
    }

    // Zero of either sign is written without decimals. Other amounts below 0.01 use the requested
    // decimals, and from 0.01 up there are always two, so 0.01 asked with 6 gives "0.01 $". The
    // negative -2.0 is also below 0.01 and so gets its four.
    const struct {
        std::optional<double> amount;
        qint64 decimals;
        const char* text;
    } costCases[] = {
        {{}, 4, "—"},
        {0.0, 4, "0 $"},
        {-0.0, 4, "0 $"},
        {0.004, 4, "0.0040 $"},
        {0.004, 2, "0.00 $"},
        {0.00123456, 6, "0.001235 $"},
        {0.01, 2, "0.01 $"},
        {0.01, 6, "0.01 $"},
        {3.5, 4, "3.50 $"},
        {-2.0, 4, "-2.0000 $"},
        {1234.5678, 4, "1234.57 $"},
    };
    for (const auto& c : costCases) {
        EXPECT_EQ(Format::cost(c.amount, c.decimals), QString::fromUtf8(c.text)) << c.text;
    }
    // Not-a-number fails both comparisons and takes the two-decimal form, as printf writes it.
    EXPECT_EQ(Format::cost(std::numeric_limits<double>::quiet_NaN(), 4), QStringLiteral("nan $"));

    // 1250 ms is exactly 1.25 s, a tie that goes to the even digit, hence 1.2. There is no minutes
    // form: 61000 ms stays in seconds.
    const struct {
        std::optional<qint64> ms;
        const char* text;
    } durationCases[] = {
        {{}, "—"}, {0, "0 ms"}, {999, "999 ms"}, {1000, "1.0 s"}, {1250, "1.2 s"}, {61000, "61.0 s"},
    };
    for (const auto& c : durationCases) {
        EXPECT_EQ(Format::duration(c.ms), QString::fromUtf8(c.text)) << c.text;
    }

    // A missing size gives an empty text, not the dash used above. The unit is chosen before
    // rounding, so 1048575 bytes give "1024 Ko" and 10485759 give "10.0 Mo"; one byte more drops
    // the decimal. Whole Ko are rounded: 1535 gives 1 and 1536 gives 2.
    const struct {
        std::optional<qint64> size;
        const char* text;
    } byteCases[] = {
        {{}, ""},       {0, "0 o"},           {1023, "1023 o"},    {1024, "1 Ko"},        {1535, "1 Ko"},
        {1536, "2 Ko"}, {1048575, "1024 Ko"}, {1048576, "1.0 Mo"}, {10485759, "10.0 Mo"}, {10485760, "10 Mo"},
        {-1, "-1 o"},
    };
    for (const auto& c : byteCases) {
        EXPECT_EQ(Format::bytes(c.size), QString::fromUtf8(c.text)) << c.text;
    }

    // 0.125 and 1.5 are exact in binary, so they are true ties and go to the even digit: 0.12 and
    // 2. A negative value that rounds to zero keeps its sign.
    const struct {
        double value;
        int decimals;
        const char* text;
    } decimalCases[] = {
        {1.5, 2, "1.50"}, {20, 0, "20"}, {0.125, 2, "0.12"}, {1.5, 0, "2"}, {-0.004, 0, "-0"}};
    for (const auto& c : decimalCases) {
        EXPECT_EQ(Format::decimal(c.value, c.decimals), QString::fromUtf8(c.text)) << c.text;
    }
}

} // namespace

TEST(Format, NumbersUseAFullStopAndNoGrouping) {
    expectNumberFormats();
}

// The application sets a French process locale; printf would then write "1,0k".
TEST(Format, NumbersIgnoreACommaDecimalProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The first call only queries the locale. Its text may be overwritten by the next setlocale(),
    // so it is copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale() leaves the locale as it was, so the skip has nothing to restore.
    if (std::setlocale(LC_ALL, "fr_CA.UTF-8") == nullptr) {
        GTEST_SKIP() << "fr_CA.UTF-8 locale is not installed (scripts/setup.sh generates it)";
    }
    expectNumberFormats();
    // The locale belongs to the whole process; left in place, it would change number output in
    // tests that run later.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Format, RelativeSteps) {
    const QDateTime now = test::fixedNow();
    // Each step rounds to the nearest unit before the next is tried: 30 seconds make 1 min, 90
    // minutes make 2 h, and 23 h 30 rounds to 24 hours and so becomes 1 j. At 155 hours, 6.46 days
    // round to 6 j.
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {0, "à l'instant"},
        {29, "à l'instant"},
        {-3600, "à l'instant"}, // a date in the future
        {30, "1 min"},
        {59 * 60 + 29, "59 min"},
        {59 * 60 + 30, "1 h"}, // 60 rounded minutes
        {89 * 60, "1 h"},
        {90 * 60, "2 h"},
        {23 * 3600 + 29 * 60, "23 h"},
        {23 * 3600 + 30 * 60, "1 j"},
        {35 * 3600, "1 j"},
        {36 * 3600, "2 j"},
        {155 * 3600, "6 j"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::relative(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text))
            << c.secondsAgo;
    }
}

TEST(Format, RelativeFallsBackToDayAndFrenchMonth) {
    // Noon UTC keeps the calendar day the same in every time zone of the Americas and Europe.
    const QDateTime now = test::fixedNow();
    const QDateTime date = *ServerDate::parse(u"2025-03-07T12:00:00Z");
    EXPECT_EQ(Format::relative(date, now), QStringLiteral("7 mars"));
    // 156 hours are 6.5 days and round to 7, the first value shown as a date. The 160-hour text
    // must match it, which holds only while both moments fall on the same calendar day.
    EXPECT_EQ(Format::relative(now.addSecs(-156 * 3600), now),
              Format::relative(now.addSecs(-160 * 3600), now));
    EXPECT_NE(Format::relative(now.addSecs(-156 * 3600), now), QStringLiteral("7 j"));
}

// The month abbreviations come from Qt's fr_CA locale data; a Qt update that changes one shows here.
TEST(Format, RelativePinsTheTwelveFrCAMonthAbbreviations) {
    // In month order, read with month - 1. Short names such as "mars" and "mai" have no full stop.
    const char* expected[] = {"janv.",  "févr.", "mars",  "avr.", "mai",  "juin",
                              "juill.", "août",  "sept.", "oct.", "nov.", "déc."};
    // Even the latest date tried, 15 December 2029, is more than 16 days earlier, so each month
    // takes the day-and-month form.
    const QDateTime now = *ServerDate::parse(u"2030-01-01T00:00:00Z");
    for (int month = 1; month <= 12; ++month) {
        const QDateTime date(QDate(2029, month, 15), QTime(12, 0), Qt::UTC);
        EXPECT_EQ(Format::relative(date, now), QStringLiteral("15 ") + QString::fromUtf8(expected[month - 1]))
            << month;
    }
}
