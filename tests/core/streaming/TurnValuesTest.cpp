// The values a turn is asked for and reported with: base64url, endpoints, phases
// and the equality of updates.
#include "api/Base64URL.h"
#include "streaming/GenerationPhase.h"
#include "streaming/GenerationUpdate.h"
#include "streaming/TurnEndpoint.h"

#include <gtest/gtest.h>

namespace parlane {
namespace {

TEST(Base64URLTest, EncodesAndDecodes) {
    // These bytes split into the six-bit values 62, 63, 62, 63, the two for which base64url uses
    // "-" and "_" in place of "+" and "/".
    EXPECT_EQ(base64URLEncode(QByteArray("\xFB\xFF\xBF", 3)), u"-_-_");
    EXPECT_EQ(base64URLDecode(u"-_-_"), QByteArray("\xFB\xFF\xBF", 3));
    EXPECT_EQ(base64URLDecode(u""), QByteArray());
    // One byte gives two characters and no "=" padding; decoding accepts the unpadded form.
    EXPECT_EQ(base64URLEncode("a"), u"YQ");
    EXPECT_EQ(base64URLDecode(u"YQ"), QByteArray("a"));
    // Five characters or one leave a single character over, which can't hold a full byte. The
    // others contain a blank, text after the padding, or a letter outside the alphabet.
    const char* invalid[] = {"YWJjZ", "Y", "Y Q", "YQ==x", "é"};
    for (const char* text : invalid) {
        EXPECT_EQ(base64URLDecode(QString::fromUtf8(text)), std::nullopt) << text;
    }
    // Lengths 0 to 39 cover each remainder of a division by three, and so each shape of the last
    // group. The byte formula wraps past 255, which brings in high and low values.
    for (int length = 0; length < 40; ++length) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i) {
            bytes.append(char(i * 37 + 250));
        }
        EXPECT_EQ(base64URLDecode(base64URLEncode(bytes)), bytes) << length;
    }
}

TEST(TurnValuesTest, EndpointsAndPhasesByExactWireValue) {
    EXPECT_EQ(turnEndpointPath(TurnEndpoint::Regenerate), u"/api/chat/regenerate");
    EXPECT_EQ(turnEndpointFromPath(u"/api/chat/approve"), TurnEndpoint::Approve);
    // Matching is exact down to the letter case, so a capital is enough to be refused.
    EXPECT_EQ(turnEndpointFromPath(u"/api/Chat"), std::nullopt);
    EXPECT_EQ(generationPhaseFromWire(u"reconnecting"), GenerationPhase::Reconnecting);
    EXPECT_EQ(generationPhaseFromWire(u"Streaming"), std::nullopt);
    EXPECT_EQ(generationPhaseWire(GenerationPhase::Idle), u"idle");
}

TEST(TurnValuesTest, UpdatesCompareByCaseAndPayload) {
    const APIError offline = APIError::network(true, QStringLiteral("Hors ligne"));
    // Differs from the first error in the request id alone, so the comparison has to reach into
    // the payload.
    APIError otherId = offline;
    otherId.requestId = QStringLiteral("r");
    EXPECT_EQ(GenerationUpdate::ended(GenerationEnd::NotSent{offline}),
              GenerationUpdate::ended(GenerationEnd::NotSent{offline}));
    EXPECT_NE(GenerationUpdate::ended(GenerationEnd::NotSent{offline}),
              GenerationUpdate::ended(GenerationEnd::NotSent{otherId}));
    // The same error in another case must not be equal.
    EXPECT_NE(GenerationUpdate::ended(GenerationEnd::NotSent{offline}),
              GenerationUpdate::ended(GenerationEnd::Refused{offline}));
    // Neither case is given a payload here, so only the case can tell them apart.
    EXPECT_NE(GenerationUpdate::ended(GenerationEnd::Completed{}),
              GenerationUpdate::ended(GenerationEnd::RunGone{}));
}

} // namespace
} // namespace parlane
