// The constellation request: the limit brought within what the server accepts, the project only
// when one is chosen.
#include "api/ConstellationEndpoints.h"

#include <gtest/gtest.h>

#include <limits>

using namespace parlane;
using namespace Qt::StringLiterals;

// Limits are held between 10 and 300: -3 becomes 10, 160 passes and 1000 becomes 300. The smallest
// 64-bit value is there to show that the clamp does not overflow. Without a project the query item
// remains, but with no value.
TEST(ConstellationRequest, ClampsTheLimitAndSendsTheProjectOnlyWhenChosen) {
    struct Case {
        qint64 limit;
        const char* sent;
    };
    const Case cases[] = {
        {0, "10"},    {5, "10"},    {-3, "10"},    {10, "10"},
        {160, "160"}, {300, "300"}, {1000, "300"}, {std::numeric_limits<qint64>::min(), "10"}};
    for (const Case& c : cases) {
        const APIRequest request = ConstellationEndpoints::constellationRequest(c.limit, std::nullopt);
        EXPECT_EQ(request.method, HTTPMethod::Get);
        EXPECT_EQ(request.path, u"/api/constellation"_s);
        EXPECT_EQ(request.query,
                  (QueryItems{{u"limit"_s, QString::fromLatin1(c.sent)}, {u"project"_s, std::nullopt}}))
            << c.limit;
    }
    // An empty project is not the same as none: it keeps its empty text and is not turned into an
    // absent value.
    EXPECT_EQ(ConstellationEndpoints::constellationRequest(80, u""_s).query.value(u"project"_s), u""_s);
}
