// The WebAuthn options readers, the credential JSON and the label rule.
#include "api/AssertionRequest.h"
#include "api/Base64URL.h"
#include "api/PasskeyAssertion.h"
#include "api/PasskeyRegistration.h"
#include "api/RegistrationRequest.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Covers both directions of a passkey exchange. The server's options are read into request
// structs, or into nothing when a required part is missing or unreadable. The bytes of an
// assertion or a registration are written back as credential JSON, and base64url carries the
// binary values both ways. The tests feed literals through the small helpers and compare whole
// structs or whole encoded texts. A literal that does not parse becomes a default JSONValue rather
// than stopping the test.
JSONValue json(const char* text) {
    return JSONValue::parse(QByteArray(text)).value_or(JSONValue());
}

// A value that cannot be encoded yields a placeholder, which then shows up in the failed
// comparison.
QString encoded(const JSONValue& value) {
    return QString::fromUtf8(value.encodedData().valueOr("<not encodable>"));
}

struct AssertionCase {
    const char* name;
    const char* options;
    // Empty when the options must be refused as a whole.
    std::optional<AssertionRequest> expected;
};

class AssertionOptions : public ::testing::TestWithParam<AssertionCase> {};

TEST_P(AssertionOptions, ReadAsTheServerMeantThem) {
    EXPECT_EQ(AssertionRequest::fromOptions(json(GetParam().options)), GetParam().expected)
        << GetParam().name;
}

// The relying party id and the challenge are strict: if either is missing, of another type or not
// clean base64url, nothing is returned. The credential list is lenient: a number, an entry without
// id, an id with a space and a numeric id are skipped one by one, and the request stands with an
// empty list. "AQID" decodes to the bytes 1, 2, 3 and "BAU" to 4, 5.
INSTANTIATE_TEST_SUITE_P(
    Table, AssertionOptions,
    ::testing::Values(
        AssertionCase{
            "complete",
            R"({"rpId":"ex.com","challenge":"AQID","allowCredentials":[{"type":"public-key","id":"BAU"}]})",
            AssertionRequest{"ex.com", QByteArray("\x01\x02\x03"), {QByteArray("\x04\x05")}}},
        AssertionCase{
            "unusable descriptors are skipped",
            R"({"rpId":"ex.com","challenge":"AQID","allowCredentials":[1,{"type":"public-key"},{"id":"a b"},{"id":7}]})",
            AssertionRequest{"ex.com", QByteArray("\x01\x02\x03"), {}}},
        AssertionCase{"allowCredentials not an array",
                      R"({"rpId":"ex.com","challenge":"AQID","allowCredentials":{}})",
                      AssertionRequest{"ex.com", QByteArray("\x01\x02\x03"), {}}},
        AssertionCase{"padding restored", R"({"rpId":"r","challenge":"AQ"})",
                      AssertionRequest{"r", QByteArray("\x01"), {}}},
        AssertionCase{"no rpId", R"({"challenge":"AQID"})", std::nullopt},
        AssertionCase{"challenge a number", R"({"rpId":"r","challenge":5})", std::nullopt},
        AssertionCase{"challenge not base64url", R"({"rpId":"r","challenge":"AQ.D"})", std::nullopt},
        AssertionCase{"challenge with whitespace", R"({"rpId":"r","challenge":"AQ ID"})", std::nullopt},
        AssertionCase{"empty object", R"({})", std::nullopt}, AssertionCase{"array", R"([1])", std::nullopt},
        AssertionCase{"string", R"("x")", std::nullopt}));

TEST(RegistrationOptions, FallBackForNamesAndRequireIds) {
    const auto full = RegistrationRequest::fromOptions(json(
        R"({"rp":{"id":"ex.com","name":"Ex"},"user":{"id":"AQ","name":"moi"},"challenge":"Ag","excludeCredentials":[{"id":"Aw"},3]})"));
    ASSERT_TRUE(full);
    // The challenge "Ag" is byte 2, the user id "AQ" byte 1 and the excluded id "Aw" byte 3. The
    // stray 3 in the list is skipped, and an entry needs no "type" to be kept.
    EXPECT_EQ(*full, (RegistrationRequest{"ex.com", "Ex", "\x02", "\x01", "moi", {"\x03"}}));

    const auto bare = RegistrationRequest::fromOptions(
        json(R"({"rp":{"id":"ex.com"},"user":{"id":"AQ"},"challenge":"Ag"})"));
    ASSERT_TRUE(bare);
    // Only the names have fallbacks: the relying party's is its id, the user's a fixed word.
    EXPECT_EQ(bare->rpName, QStringLiteral("ex.com"));
    EXPECT_EQ(bare->userName, QStringLiteral("proprietaire"));

    // In turn: no user id, no relying party id, a challenge of one character, whose 6 bits cannot
    // fill a byte, and nothing at all.
    for (const char* unusable : {R"({"rp":{"id":"ex.com"},"user":{},"challenge":"Ag"})",
                                 R"({"rp":{},"user":{"id":"AQ"},"challenge":"Ag"})",
                                 R"({"rp":{"id":"ex.com"},"user":{"id":"AQ"},"challenge":"A"})", R"({})"}) {
        EXPECT_FALSE(RegistrationRequest::fromOptions(json(unusable))) << unusable;
    }
}

TEST(CredentialJSON, AssertionCarriesUserHandleOnlyWhenItHasBytes) {
    // These three bytes encode to "-__-", which uses both characters that differ from plain
    // base64, where the text would be "+//+".
    PasskeyAssertion assertion{QByteArray("\xfb\xff\xfe", 3), "{}", "ad", "sig", std::nullopt, "platform"};
    const QString withoutHandle = encoded(assertion.verifyBody());
    // verifyBody wraps the credential in an outer "response", and the credential has a "response"
    // of its own, so the key appears at two levels.
    EXPECT_EQ(
        withoutHandle,
        QStringLiteral(
            R"({"response":{"authenticatorAttachment":"platform","clientExtensionResults":{},)"
            R"("id":"-__-","rawId":"-__-","response":{"authenticatorData":"YWQ","clientDataJSON":"e30",)"
            R"("signature":"c2ln"},"type":"public-key"}})"));
    // An engaged but empty handle must give the same text as an absent one.
    assertion.userHandle = QByteArray();
    EXPECT_EQ(encoded(assertion.verifyBody()), withoutHandle);
    assertion.userHandle = QByteArray("u");
    EXPECT_TRUE(encoded(assertion.credentialJSON()).contains(QStringLiteral(R"("userHandle":"dQ")")));
}

TEST(CredentialJSON, RegistrationListsTransportsInOrder) {
    // The transports are not in alphabetical order, so sorting them would break the expected text.
    const PasskeyRegistration registration{"id", "{}", "att", {"usb", "nfc"}, "cross-platform"};
    EXPECT_EQ(encoded(registration.credentialJSON()),
              QStringLiteral(
                  R"({"authenticatorAttachment":"cross-platform","clientExtensionResults":{},"id":"aWQ",)"
                  R"("rawId":"aWQ","response":{"attestationObject":"YXR0","clientDataJSON":"e30",)"
                  R"("transports":["usb","nfc"]},"type":"public-key"})"));
}

TEST(CredentialJSON, LabelIsSentUntrimmedCutAtSixtyCharactersAndNeverBlank) {
    struct Case {
        std::optional<QString> label;
        std::optional<QString> sent;
    };
    const QString seventy = QString(70, u'a');
    // One visible character made of three emoji and two joiners, 8 UTF-16 units in all. Cutting by
    // units would split it.
    const QString family = QStringLiteral("👨‍👩‍👧");
    // Spaces, tabs and no-break spaces alone count as blank and send no label, but a lone newline
    // is kept. The limit counts visible characters: 61 families are cut to 60, which is 480 UTF-16
    // units.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(" \t\u00a0 "), std::nullopt},
        {QStringLiteral("\n"), QStringLiteral("\n")},
        {QStringLiteral(" Portable"), QStringLiteral(" Portable")},
        {seventy, seventy.left(60)},
        {family.repeated(61), family.repeated(60)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasskeyRegistration::usableLabel(c.label), c.sent)
            << c.label.value_or("<absent>").toStdString();
    }
    // A blank label leaves its key out altogether, so the body has a single member.
    EXPECT_EQ(PasskeyRegistration{}.verifyBody(QStringLiteral("  ")).objectRef()->size(), 1);
}

TEST(Base64URL, EncodesWithoutPaddingAndDecodesStrictly) {
    // 0xfb 0xff is split into the 6-bit values 62, 63 and 60, written "-", "_" and "8"; the "="
    // that would fill the group of four is left off.
    EXPECT_EQ(base64URLEncode(QByteArray("\xfb\xff", 2)), QStringLiteral("-_8"));
    EXPECT_EQ(base64URLDecode(QStringLiteral("-_8")), QByteArray("\xfb\xff", 2));
    // Padding is never written but is accepted when reading.
    EXPECT_EQ(base64URLDecode(QStringLiteral("-_8=")), QByteArray("\xfb\xff", 2));
    EXPECT_FALSE(base64URLDecode(QStringLiteral("A")));
    // Characters outside the alphabet make the whole text fail instead of being skipped, even a
    // trailing newline.
    EXPECT_FALSE(base64URLDecode(QStringLiteral("AQ\n")));
    EXPECT_FALSE(base64URLDecode(QStringLiteral("AQé")));
}

} // namespace
