// The numeric text rule, also under a comma-decimal process locale.
#include "models/NumericText.h"

#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace parlane;

namespace {

// An empty expected value means the text must be refused. Because whole optionals are compared, a
// refusal differs from a parsed zero: "1e-400" underflows to 0.0 and is accepted, while "1e400"
// overflows and must give nothing.
struct NumericCase {
    const char* text;
    std::optional<double> expected;
};

const NumericCase kCases[] = {
    {"12", 12},      {"-3.5", -3.5}, {"1e3", 1000},    {".5", 0.5},      {"+2", 2},
    {"0x1A", 26},    {"0x1p4", 16},  {"12abc", {}},    {" 12", {}},      {"12 ", {}},
    {"\t1", {}},     {"1,5", {}},    {"", {}},         {"1e400", {}},    {"-1e400", {}},
    {"1e-400", 0.0}, {"abc", {}},    {"1.5.5", {}},
};

// Both locale tests run this same table, so a result that depends on the locale shows up as a
// failure in only one of them. A failed ASSERT returns from this function only, and the calling
// test goes on.
void expectRule() {
    for (const NumericCase& c : kCases) {
        EXPECT_EQ(parseNumericText(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    // Spelled-out infinities are values, although an overflowing number is refused, so an infinite
    // result alone cannot serve as the sign of overflow.
    for (const char* word : {"inf", "INF", "infinity", "-Infinity"}) {
        const std::optional<double> value = parseNumericText(QString::fromUtf8(word));
        ASSERT_TRUE(value.has_value()) << word;
        EXPECT_TRUE(std::isinf(*value)) << word;
    }
    // NaN is unequal even to itself, so these words cannot sit in the table compared with
    // EXPECT_EQ.
    for (const char* word : {"nan", "NaN"}) {
        const std::optional<double> value = parseNumericText(QString::fromUtf8(word));
        ASSERT_TRUE(value.has_value()) << word;
        EXPECT_TRUE(std::isnan(*value)) << word;
    }
    // An embedded NUL ends strtod's reading early, which must not pass as the whole text.
    EXPECT_FALSE(parseNumericText(QStringView(u"12\0" u"3", 4)).has_value());
}

} // namespace

TEST(NumericText, ReadsOnlyWholeNumbers) {
    expectRule();
}

TEST(NumericText, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text is copied at once because a later setlocale call may overwrite the string behind
    // the returned pointer.
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "fr_CA.UTF-8") == nullptr) {
        GTEST_SKIP() << "fr_CA.UTF-8 locale is not installed (scripts/setup.sh generates it)";
    }
    EXPECT_EQ(parseNumericText(u"2.5"), 2.5);
    EXPECT_FALSE(parseNumericText(u"2,5").has_value());
    expectRule();
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // run afterwards.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumericText, TruncatesToInt64OnlyInRange) {
    EXPECT_EQ(truncatedInt64(2.9), 2);
    EXPECT_EQ(truncatedInt64(-2.9), -2);
    EXPECT_EQ(truncatedInt64(-0.5), 0);
    EXPECT_EQ(truncatedInt64(9223372036854775807.0), std::nullopt); // rounds up to 2^63
    // -2^63 is exactly representable as a double and is the lowest qint64, so this bound is
    // included while 2^63 is not.
    EXPECT_EQ(truncatedInt64(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(truncatedInt64(NAN), std::nullopt);
    EXPECT_EQ(truncatedInt64(INFINITY), std::nullopt);
}
