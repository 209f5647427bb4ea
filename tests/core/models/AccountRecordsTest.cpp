// Account and security records: the strict five fail as wholes, the journal entry never does, and
// an entry without a readable time stays undated.
#include "RecordTestSupport.h"
#include "models/AuthEvent.h"
#include "models/AuthState.h"
#include "models/DeviceSession.h"
#include "models/PasskeyOverview.h"
#include "models/ServerDate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::utc;

using parlane::test::parsedOrNull;

// Reads account/<name> and parses it. The emptiness check matters most for fixtures that must be
// refused: without it, a file that could not be read might pass for the expected refusal. It is an
// EXPECT, so the test carries on and text that does not parse becomes a default JSONValue.
JSONValue fixture(const char* name) {
    const QByteArray bytes = test::readFixture(u"account/"_qs + QString::fromUtf8(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return JSONValue::parse(bytes).value_or(JSONValue());
}

} // namespace

TEST(AuthState, StrictFields) {
    // toOptional() turns a failed decode into an empty optional, so a refusal shows up as a
    // mismatch here instead of as a read of a value that is not there.
    EXPECT_EQ(AuthState::decode(fixture("auth-state.json")).toOptional(),
              (AuthState{"chat.example.org", true, false, "open"}));
    struct Case {
        const char* json;
        bool decodes;
    };
    // Of the keys tried here, enrolment alone may be missing or null, but a number in its place
    // still refuses the record. A required flag must be a JSON boolean: the text "true" does not
    // count.
    const Case cases[] = {
        {R"({"rpId":"r","configOk":true,"signedIn":true})", true},
        {R"({"rpId":"r","configOk":true,"signedIn":true,"enrolment":null})", true},
        {R"({"rpId":"r","configOk":true,"signedIn":true,"enrolment":1})", false},
        {R"({"rpId":"r","configOk":true})", false},
        {R"({"rpId":"r","configOk":"true","signedIn":true})", false},
        {R"({"rpId":null,"configOk":true,"signedIn":true})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AuthState::decode(parsedOrNull(c.json)).ok(), c.decodes) << c.json;
    }
}

TEST(PasskeyOverview, DecodesTheRecordedAnswer) {
    const Result<PasskeyOverview> overview = PasskeyOverview::decode(fixture("passkey-overview.json"));
    // Fatal on purpose, since the lines below read through overview.
    ASSERT_TRUE(overview.ok()) << overview.error().message.toStdString();
    // pk_2 pins down what happens to unknown facts: they stay nullopt. Its first flag is therefore
    // unknown rather than false, while the last one has a plain value.
    const QList<Passkey> passkeys{
        {"pk_1", "Portable", utc("2025-01-10T09:00:00Z"), utc("2025-03-07T14:05:09.250Z"), true,
         "multiDevice", "setup", true},
        {"pk_2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    EXPECT_EQ(overview->passkeys, passkeys);
    EXPECT_EQ(overview->recovery, (PasskeyOverview::Recovery{8, utc("2025-01-10")}));
    EXPECT_FALSE(overview->recentAuth);
    EXPECT_EQ(overview->rpId, u"chat.example.org");
    EXPECT_EQ(PasskeyOverview::decode(overview->encode()).toOptional(), *overview);
}

TEST(PasskeyOverview, OneDefectFailsTheWhole) {
    // A bad passkey is not skipped and a bad recovery block is not left out: either one refuses
    // the overview, so callers never get a shortened passkey list.
    const char* failing[] = {
        "passkey-overview-passkey-without-current.json", "passkey-overview-synced-as-text.json",
        "passkey-overview-without-recovery.json",        "passkey-overview-recovery-without-remaining.json",
        "passkey-overview-remaining-as-text.json",
    };
    for (const char* name : failing) {
        EXPECT_FALSE(PasskeyOverview::decode(fixture(name)).ok()) << name;
    }
}

TEST(DeviceSession, StrictFields) {
    const JSONValue sessions = fixture("sessions.json");
    // Must hold before the elements are dereferenced below.
    ASSERT_TRUE(sessions.isArray());
    const Result<DeviceSession> first = DeviceSession::decode(*sessions[0]);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*first,
              (DeviceSession{"sess_1", "Firefox sur Linux", utc("2025-03-01T08:00:00Z"),
                             utc("2025-03-07T14:00:00Z"), utc("2025-04-01T08:00:00Z"), "192.0.2.10", true}));
    EXPECT_EQ(DeviceSession::decode(first->encode()).toOptional(), *first);
    // Everything but the id and the flag may be unset in a session.
    EXPECT_EQ(DeviceSession::decode(*sessions[1]).toOptional(),
              (DeviceSession{"sess_2", {}, {}, {}, {}, {}, false}));

    // Unset and unreadable differ here: sess_2 decodes without its times, whereas a time that is
    // present but unreadable refuses the session. In the same way ip may be unset, but the number
    // 4 is an error.
    EXPECT_FALSE(DeviceSession::decode(fixture("session-unreadable-last-seen.json")).ok());
    EXPECT_FALSE(DeviceSession::decode(parsedOrNull(R"({"id":"s"})")).ok());
    EXPECT_FALSE(DeviceSession::decode(parsedOrNull(R"({"id":"s","current":true,"ip":4})")).ok());
}

TEST(AuthEvent, LenientFieldsAndNoInventedTime) {
    const JSONValue events = fixture("auth-events.json");
    ASSERT_TRUE(events.isArray());
    QList<AuthEvent> decoded;
    // Each entry has to decode by itself; the order is kept because the list is compared and
    // indexed by position below.
    for (const JSONValue& event : *events.arrayRef()) {
        const Result<AuthEvent> result = AuthEvent::decode(event);
        ASSERT_TRUE(result.ok());
        decoded.append(*result);
    }
    // The detail is free-form JSON kept as it came, mixed array and null included. The last
    // expected entry carries a bare string in the same field.
    const JSONValue detail =
        parsedOrNull(R"({"passkey":"pk_1","userAgent":"Parlane/1.0","flags":[1,true,null]})");
    const QList<AuthEvent> expected{
        {41, utc("2025-03-07T14:05:09Z"), "login", "192.0.2.10", detail},
        // An unreadable time stays unknown rather than becoming "just now".
        {42, std::nullopt, "?", std::nullopt, std::nullopt},
        {0, std::nullopt, "?", std::nullopt, std::nullopt},
        {43, utc("2025-03-07"), "recovery_used", std::nullopt, JSONValue("plain text")},
    };
    EXPECT_EQ(decoded, expected);
    for (const AuthEvent& event : decoded) {
        EXPECT_EQ(AuthEvent::decode(event.encode()).toOptional(), event);
    }
    // An undated event writes no "at" at all, so reading it back cannot produce a time.
    EXPECT_FALSE(decoded[2].encode()[u"at"_qs].has_value());

    // Details compare whole.
    AuthEvent other = decoded[0];
    // Differs from the first event only in pk_2 against pk_1, one level down inside the detail.
    other.detail = parsedOrNull(R"({"passkey":"pk_2","userAgent":"Parlane/1.0","flags":[1,true,null]})");
    EXPECT_NE(other, decoded[0]);
    // The leniency covers the fields of an entry, not its shape: an array is refused.
    EXPECT_FALSE(AuthEvent::decode(parsedOrNull("[]")).ok());
}
