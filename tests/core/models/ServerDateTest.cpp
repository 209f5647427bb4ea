// ServerDate: the forms read, the form written and the decoding failures.
#include "models/ServerDate.h"

#include <gtest/gtest.h>

using namespace parlane;

TEST(ServerDate, ReadsTheServerForms) {
    struct Case {
        const char* text;
        const char* formatted; // nullptr: refused
    };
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
            ASSERT_TRUE(date.has_value()) << c.text;
            EXPECT_EQ(ServerDate::format(*date), QString::fromUtf8(c.formatted)) << c.text;
        }
    }
}

TEST(ServerDate, FormatsInUTCWhateverTheDateZone) {
    const QDateTime local(QDate(2025, 3, 7), QTime(9, 5, 9, 7), Qt::OffsetFromUTC, -5 * 3600);
    EXPECT_EQ(ServerDate::format(local), u"2025-03-07T14:05:09.007Z");
}

TEST(ServerDate, DecodeFailsOnOtherTypesAndUnreadableTexts) {
    EXPECT_FALSE(ServerDate::decode(JSONValue(1741356309)).ok());
    const Result<QDateTime> yesterday = ServerDate::decode(JSONValue("yesterday"));
    ASSERT_FALSE(yesterday.ok());
    EXPECT_EQ(yesterday.error().message, u"Invalid date yesterday");
    EXPECT_EQ(ServerDate::decode(ServerDate::encode(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::UTC))).value(),
              QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
}
