// Header names are lower-cased once; the first of two names differing by case wins.
#include "api/HTTPResponse.h"
#include "api/HTTPMethod.h"

#include <gtest/gtest.h>

using namespace parlane;

TEST(HTTPResponse, LowerCasesHeaderNamesOnce) {
    const HTTPResponse response(200, {{"Content-Type", "application/json; charset=utf-8"},
                                      {"content-type", "text/plain"},
                                      {"X-Request-ID", "r1"}});
    // Two of the three names differ only by case and share one entry.
    EXPECT_EQ(response.headers().size(), 2);
    EXPECT_EQ(response.header(QStringLiteral("CONTENT-TYPE")),
              QStringLiteral("application/json; charset=utf-8"));
    // The map holds lower-case keys, so a direct lookup must use lower case; header() accepts
    // other cases, as above.
    EXPECT_EQ(response.headers().value(QStringLiteral("x-request-id")), u"r1");
    EXPECT_TRUE(response.isJSON());
}

TEST(HTTPResponse, IsJSONIsACaseSensitiveSubstring) {
    // Only header names are lower-cased. The value keeps its case, so "Application/JSON" does not
    // contain the text looked for.
    EXPECT_FALSE(HTTPResponse(200, {{"Content-Type", "Application/JSON"}}).isJSON());
    EXPECT_FALSE(HTTPResponse(200, {}).isJSON());
    EXPECT_FALSE(HTTPResponse(200, {}).contentType().has_value());
}

TEST(HTTPMethod, NamesRoundTripAndOnlyUpperCaseReads) {
    for (HTTPMethod method :
         {HTTPMethod::Get, HTTPMethod::Post, HTTPMethod::Put, HTTPMethod::Patch, HTTPMethod::Delete}) {
        // Reading back what methodName() writes must give the same method, or the two mappings
        // have drifted apart.
        EXPECT_EQ(httpMethodFromName(QString::fromLatin1(methodName(method))), method);
    }
    EXPECT_FALSE(httpMethodFromName(u"get").has_value());
    EXPECT_FALSE(httpMethodFromName(u"HEAD").has_value());
}
