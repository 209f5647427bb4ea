// Owner summary (lenient counts) and server health (strict).
#include "RecordTestSupport.h"
#include "models/HealthReport.h"
#include "models/OwnerSummary.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::parsed;

} // namespace

// Decodes the owner summary and the health report, two records that treat bad fields in opposite
// ways. OwnerSummary turns a count it cannot read into 0 and keeps the others, failing only when
// the root is not an object. HealthReport fails as a whole on one field of the wrong type.
// Whatever decodes must also survive encode and a second decode unchanged.
TEST(OwnerSummary, LenientCounts) {
    struct Case {
        const char* json;
        OwnerSummary expected;
    };
    // Digits sent as text are read as a number, so "1048576" gives 1048576. A word or a boolean
    // gives 0, and true does not become 1.
    const Case cases[] = {
        {R"({})", {0, 0, 0, 0, 0, 0}},
        {R"({"conversations":3,"messages":40,"projects":2,"memories":5,"files":1,"file_bytes":"1048576"})",
         {3, 40, 2, 5, 1, 1048576}},
        // The camelCase spelling is not the server's key.
        {R"({"fileBytes":1048576})", {0, 0, 0, 0, 0, 0}},
        {R"({"conversations":3,"messages":"beaucoup"})", {3, 0, 0, 0, 0, 0}},
        {R"({"conversations":3,"messages":true})", {3, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Result<OwnerSummary> summary = OwnerSummary::decode(parsed(c.json));
        ASSERT_TRUE(summary.ok()) << c.json;
        EXPECT_EQ(*summary, c.expected) << c.json;
        EXPECT_EQ(OwnerSummary::decode(summary->encode()).toOptional(), *summary) << c.json;
    }
    EXPECT_FALSE(OwnerSummary::decode(parsed("[]")).ok());
}

TEST(HealthReport, StrictFields) {
    struct Case {
        const char* json;
        std::optional<HealthReport> expected;
    };
    // Only ok is required, and it must be a real boolean. A null optional field equals a missing
    // one, while "12" or 1.5 where a whole number is expected refuses the report.
    const Case cases[] = {
        {R"({"ok":true})", HealthReport{true, {}, {}, {}, {}, {}}},
        {R"({"ok":false,"version":"2.4.1","modelsAvailable":212,"activeGenerations":0,"dbMs":3,"uptimeSec":86400})",
         HealthReport{false, "2.4.1", 212, 0, 3, 86400}},
        {R"({"ok":true,"version":null,"dbMs":null})", HealthReport{true, {}, {}, {}, {}, {}}},
        {R"({})", std::nullopt},
        {R"({"ok":"true"})", std::nullopt},
        {R"({"ok":true,"dbMs":"12"})", std::nullopt},
        {R"({"ok":true,"uptimeSec":1.5})", std::nullopt},
        {R"({"ok":true,"version":2})", std::nullopt},
        {R"(true)", std::nullopt},
    };
    for (const Case& c : cases) {
        const Result<HealthReport> report = HealthReport::decode(parsed(c.json));
        EXPECT_EQ(report.toOptional(), c.expected) << c.json;
        // A refused report has nothing to encode, so the round trip runs for accepted rows only.
        if (report.ok()) {
            EXPECT_EQ(HealthReport::decode(report->encode()).toOptional(), *report) << c.json;
        }
    }
}
