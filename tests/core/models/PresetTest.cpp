// Presets: lenient decoding, the cached form, and the request body that must never overwrite a
// server value this client could not read.
#include "models/Preset.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace parlane;

namespace {

using parlane::test::parsed;

// A failed decode is reported with its JSON and replaced by a default preset, so the caller's
// remaining checks still run and no empty result is dereferenced.
Preset decodedPreset(const char* json) {
    Result<Preset> preset = Preset::decode(parsed(json));
    EXPECT_TRUE(preset.ok()) << json;
    return preset.ok() ? *preset : Preset{};
}

// The fallback text is not valid JSON, so a body that cannot be encoded never equals an expected
// one.
QByteArray bodyText(const Preset& preset) {
    return preset.requestBody().encodedData().valueOr("<unencodable>");
}

} // namespace

TEST(Preset, OnlyTheIdIsRequired) {
    const Preset preset = decodedPreset(R"({"id":"p1"})");
    // Comparing with a Preset that has only its id set ties the decoder's fallbacks to the member
    // defaults. The literal checks below are still needed: if a default changed in the struct and
    // the decoder followed, the equality alone would still hold.
    Preset expected;
    expected.id = "p1";
    EXPECT_EQ(preset, expected);
    EXPECT_EQ(preset.name, u"Profil");
    EXPECT_EQ(preset.routingMode, RoutingMode::manual);
    EXPECT_TRUE(preset.toolsEnabled);
    EXPECT_EQ(preset.sortOrder, 100);

    // The id must be a text inside an object. The number 7 is not converted to "7", and a bare
    // "p1" is not taken as an id.
    const char* failing[] = {R"({})", R"({"id":7})", R"({"id":null})", R"([])", R"("p1")"};
    for (const char* json : failing) {
        EXPECT_FALSE(Preset::decode(parsed(json)).ok()) << json;
    }
}

TEST(Preset, LenientFields) {
    struct Case {
        const char* json;
        std::function<bool(const Preset&)> check;
    };
    // Enum words match exactly, so "Auto" falls back to manual. Numbers may come as text: "7"
    // gives 7, while "first" gives the default 100. Booleans may not, so "true" leaves builtin
    // false. One item that is not a text voids the whole tool_names list, whereas an empty list
    // stays a present, empty list, distinct from an absent one.
    const Case cases[] = {
        {R"({"id":"p","routing_mode":"Auto"})",
         [](const Preset& p) { return p.routingMode == RoutingMode::manual; }},
        {R"({"id":"p","routing_mode":"quality"})",
         [](const Preset& p) { return p.routingMode == RoutingMode::quality; }},
        {R"({"id":"p","effort":"extreme"})", [](const Preset& p) { return !p.effort; }},
        {R"({"id":"p","effort":null})", [](const Preset& p) { return !p.effort; }},
        {R"({"id":"p","effort":"xhigh"})", [](const Preset& p) { return p.effort == Effort::xhigh; }},
        {R"({"id":"p","tools_enabled":null})", [](const Preset& p) { return p.toolsEnabled; }},
        {R"({"id":"p","tools_enabled":false})", [](const Preset& p) { return !p.toolsEnabled; }},
        {R"({"id":"p","builtin":"true"})", [](const Preset& p) { return !p.builtin; }},
        {R"({"id":"p","sort_order":"7"})", [](const Preset& p) { return p.sortOrder == 7; }},
        {R"({"id":"p","sort_order":"first"})", [](const Preset& p) { return p.sortOrder == 100; }},
        {R"({"id":"p","max_output_tokens":"2048"})",
         [](const Preset& p) { return p.maxOutputTokens == 2048; }},
        {R"({"id":"p","temperature":"0.7"})", [](const Preset& p) { return p.temperature == 0.7; }},
        {R"({"id":"p","temperature":"nan"})", [](const Preset& p) { return !p.temperature; }},
        {R"({"id":"p","tool_names":["a",1]})", [](const Preset& p) { return !p.toolNames; }},
        {R"({"id":"p","tool_names":[]})", [](const Preset& p) { return p.toolNames == QStringList(); }},
        {R"({"id":"p","name":5})", [](const Preset& p) { return p.name == u"Profil"; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.check(decodedPreset(c.json))) << c.json;
    }
}

TEST(Preset, CachedFormDecodesToAnEqualPreset) {
    const char* servers[] = {
        R"({"id":"p","name":"Code","description":"d","icon":"hammer","builtin":true,"routing_mode":"fast",
            "model_id":"m","effort":"high","temperature":0.25,"max_output_tokens":4096,"tools_enabled":false,
            "tool_names":["web_search"],"system_prompt":"s","sort_order":3})",
        R"({"id":"p"})",
        // Values a newer server sends survive the cache, so a later save still sends them back.
        R"({"id":"p","routing_mode":"turbo","effort":{"level":9},"tool_names":["a",2],"sort_order":"x"})",
    };
    for (const char* json : servers) {
        const Preset preset = decodedPreset(json);
        // A failed decode becomes an empty optional here, which is unequal to any preset, so it
        // fails the comparison instead of stopping the loop.
        EXPECT_EQ(Preset::decode(preset.encode()).toOptional(), preset) << json;
    }
    // The cached form uses the server's snake_case keys and leaves absent values out, unlike the
    // request body, which uses camelCase and writes null for them. The comparison is by bytes, so
    // it also fixes the alphabetical key order.
    EXPECT_EQ(decodedPreset(R"({"id":"p"})").encode().encodedData().value(),
              QByteArray(R"({"builtin":false,"id":"p","name":"Profil","routing_mode":"manual",)"
                         R"("sort_order":100,"tools_enabled":true})"));
}

TEST(Preset, RequestBodyCarriesElevenKeysWithNullForAbsentValues) {
    // The id, builtin and sort_order are set in this preset but must not appear in the body, so a
    // save cannot send them.
    EXPECT_EQ(bodyText(decodedPreset(R"({"id":"p","builtin":true,"sort_order":4})")),
              QByteArray(R"({"description":null,"effort":null,"icon":null,"maxOutputTokens":null,)"
                         R"("modelId":null,"name":"Profil","routingMode":"manual","systemPrompt":null,)"
                         R"("temperature":null,"toolNames":null,"toolsEnabled":true})"));
    Preset preset;
    preset.id = "p";
    preset.name = "Rapide";
    preset.routingMode = RoutingMode::auto_;
    preset.effort = Effort::low;
    preset.temperature = 0.5;
    preset.maxOutputTokens = 4096;
    // An empty list is a choice of its own: it is sent as [], while an unset list is sent as null.
    preset.toolNames = QStringList();
    EXPECT_EQ(bodyText(preset),
              QByteArray(R"({"description":null,"effort":"low","icon":null,"maxOutputTokens":4096,)"
                         R"("modelId":null,"name":"Rapide","routingMode":"auto","systemPrompt":null,)"
                         R"("temperature":0.5,"toolNames":[],"toolsEnabled":true})"));
}

// Saving a preset read from a newer server must not replace the values this client did not
// understand with its own defaults.
TEST(Preset, RequestBodySendsUnreadValuesBackUnchanged) {
    // Each field after the id holds an unknown word or a value of the wrong kind. The typed
    // members take their fallbacks, and the body takes the raw value instead: max_output_tokens
    // true goes out as maxOutputTokens true, and the system_prompt object goes out whole.
    const Preset preset = decodedPreset(
        R"({"id":"p","routing_mode":"turbo","effort":"ultra","tool_names":["a",2],"temperature":"warm",)"
        R"("max_output_tokens":true,"system_prompt":{"parts":["x"]}})");
    EXPECT_EQ(preset.routingMode, RoutingMode::manual);
    EXPECT_FALSE(preset.effort.has_value());
    EXPECT_EQ(bodyText(preset),
              QByteArray(R"({"description":null,"effort":"ultra","icon":null,"maxOutputTokens":true,)"
                         R"("modelId":null,"name":"Profil","routingMode":"turbo",)"
                         R"("systemPrompt":{"parts":["x"]},"temperature":"warm","toolNames":["a",2],)"
                         R"("toolsEnabled":true})"));

    // A field the owner has since set is sent as set.
    Preset edited = preset;
    // These three fields still have unread entries behind them, so the new typed values must take
    // precedence over "turbo", "ultra" and ["a",2]. The temperature is left alone and must still
    // go out as "warm".
    edited.routingMode = RoutingMode::economy;
    edited.effort = Effort::max;
    edited.toolNames = QStringList{"web_search"};
    const JSONValue body = edited.requestBody();
    EXPECT_EQ(body[u"routingMode"_qs], JSONValue("economy"));
    EXPECT_EQ(body[u"effort"_qs], JSONValue("max"));
    EXPECT_EQ(body[u"toolNames"_qs], JSONValue(JSONValue::Array{"web_search"}));
    EXPECT_EQ(body[u"temperature"_qs], JSONValue("warm"));

    // Choosing the default on purpose: the editor drops the entry.
    edited.unreadValues.remove(u"temperature"_qs);
    // An unset temperature looks the same whether it was unreadable or cleared on purpose; only
    // the entry in unreadValues tells them apart. Once it is removed, the key is sent as null.
    EXPECT_EQ(edited.requestBody()[u"temperature"_qs], JSONValue());
}

TEST(Preset, NonFiniteTemperatureNeverReachesTheEncoder) {
    Preset preset;
    preset.id = "p";
    // JSON has no form for NaN or infinity, so one such value would make the whole document
    // impossible to encode. The typed member can still hold one, which means that both output
    // forms have to filter it.
    preset.temperature = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(preset.requestBody()[u"temperature"_qs], JSONValue());
    EXPECT_TRUE(preset.requestBody().encodedData().ok());
    preset.temperature = std::numeric_limits<double>::infinity();
    ASSERT_TRUE(preset.encode().encodedData().ok());
    // The cached form drops the key altogether, where the request body above keeps it with a null.
    EXPECT_FALSE(preset.encode()[u"temperature"_qs].has_value());
}
