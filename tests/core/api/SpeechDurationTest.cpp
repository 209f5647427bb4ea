// The "durationSec" text of a dictation: the shortest decimal that reads back, never an exponent,
// always with a fraction, and nothing for a number that cannot be sent.
#include "api/SpeechEndpoints.h"

#include <gtest/gtest.h>

#include <limits>

using namespace parlane;
using namespace Qt::StringLiterals;

TEST(SpeechDuration, WritesTheShortestRoundTripWithAFraction) {
    const std::pair<double, std::optional<QString>> cases[] = {
        {3.0, u"3.0"_s},
        {2.5, u"2.5"_s},
        {0.1, u"0.1"_s},
        {12.345678901234567, u"12.345678901234567"_s},
        {1e21, u"1000000000000000000000.0"_s},
        {0.0000001, u"0.0000001"_s},
        {0.0, u"0.0"_s},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(SpeechEndpoints::durationText(seconds), text) << seconds;
    }
}
