// Server settings: each key decoded as a whole, strict tools and limits, and the cached form.
#include "models/ServerSettings.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace parlane;

namespace {

using parlane::test::parsed;

// Decodes JSON bodies into ServerSettings and ToolInfo and checks how far a bad value spreads. In
// ServerSettings a bad value resets its whole key to the default while decoding still succeeds;
// only a root that is not an object fails. ToolInfo is strict, so one bad field refuses the tool,
// and a refused tool in turn empties the list that holds it. The cached form is checked by
// decoding it again.
ServerSettings decodedSettings(const char* json) {
    Result<ServerSettings> settings = ServerSettings::decode(parsed(json));
    EXPECT_TRUE(settings.ok()) << json;
    // The failure is already recorded above. Returning default settings lets the calling test go
    // on without dereferencing a failed Result.
    return settings.ok() ? *settings : ServerSettings{};
}

} // namespace

TEST(ToolInfo, StrictFields) {
    struct Case {
        const char* json;
        std::optional<ToolInfo> expected;
    };
    // Only the name is required. A null description is the same as none, but a value of another
    // type, such as 3, refuses the tool.
    const Case cases[] = {
        {R"({"name":"web_search"})", ToolInfo{"web_search", {}, {}, {}}},
        {R"({"name":"t","description":null,"permission":"ask","category":"web"})",
         ToolInfo{"t", {}, "ask", "web"}},
        {R"({"name":"t","description":3})", std::nullopt},
        {R"({"name":"t","category":false})", std::nullopt},
        {R"({"description":"d"})", std::nullopt},
        {R"({"name":null})", std::nullopt},
        {R"("t")", std::nullopt},
    };
    for (const Case& c : cases) {
        // toOptional turns a failure into an empty optional, so one comparison covers both refused
        // and accepted rows.
        EXPECT_EQ(ToolInfo::decode(parsed(c.json)).toOptional(), c.expected) << c.json;
    }
}

TEST(ServerSettings, EachKeyFallsBackAsAWhole) {
    const ServerSettings empty = decodedSettings("{}");
    EXPECT_EQ(empty, ServerSettings());
    EXPECT_EQ(empty.limits, (ServerSettings::Limits{50, 20}));

    struct Case {
        const char* json;
        std::function<bool(const ServerSettings&)> check;
    };
    // Each check looks at the key its row damages. A limit of 10.5 or "5" is refused, not rounded
    // or converted, and brings both limits back to 50 and 20. One bad tool out of three leaves no
    // tools, where two good ones leave two.
    const Case cases[] = {
        // One limit alone is not enough: both take their defaults.
        {R"({"limits":{"maxUploadMb":10}})",
         [](const ServerSettings& s) {
             return s.limits == ServerSettings::Limits{50, 20};
         }},
        {R"({"limits":{"maxUploadMb":10,"maxFilesPerMessage":"5"}})",
         [](const ServerSettings& s) { return s.limits.maxUploadMb == 50; }},
        {R"({"limits":{"maxUploadMb":10.5,"maxFilesPerMessage":5}})",
         [](const ServerSettings& s) { return s.limits.maxUploadMb == 50; }},
        {R"({"limits":{"maxUploadMb":10,"maxFilesPerMessage":5}})",
         [](const ServerSettings& s) {
             return s.limits == ServerSettings::Limits{10, 5};
         }},
        {R"({"tools":[{"name":"a"},{"name":"b","description":1},{"name":"c"}]})",
         [](const ServerSettings& s) { return s.tools.isEmpty(); }},
        {R"({"tools":[{"name":"a"},{"name":"c"}]})",
         [](const ServerSettings& s) { return s.tools.size() == 2; }},
        {R"({"integrations":{"tavily":true,"x":"on"}})",
         [](const ServerSettings& s) { return s.integrations.isEmpty(); }},
        {R"({"integrations":{"tavily":true,"x":false}})",
         [](const ServerSettings& s) {
             // The size shows that an integration set to false stays in the map and is not dropped
             // as if it were absent.
             return s.integrations.value("tavily") && s.integrations.size() == 2;
         }},
        {R"({"settings":[1,2]})", [](const ServerSettings& s) { return s.settings.isEmpty(); }},
        {R"({"settings":{"a":null,"b":{"c":[1]}}})",
         [](const ServerSettings& s) { return s.settings.size() == 2 && s.settings["a"].isNull(); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.check(decodedSettings(c.json))) << c.json;
    }
    EXPECT_FALSE(ServerSettings::decode(parsed("[]")).ok());
}

TEST(ServerSettings, CachedFormDecodesToAnEqualValue) {
    const ServerSettings settings = decodedSettings(
        R"({"settings":{"theme":"dark","n":2.5,"list":[null,true]},"tools":[{"name":"web_search","permission":"auto"}],)"
        R"("limits":{"maxUploadMb":100,"maxFilesPerMessage":8},"integrations":{"tavily":true}})");
    EXPECT_EQ(ServerSettings::decode(settings.encode()).toOptional(), settings);
    // This compares exact bytes, with keys in alphabetical order and empty members written out. A
    // new key or a changed default in ServerSettings changes this text.
    EXPECT_EQ(ServerSettings().encode().encodedData().value(),
              QByteArray(R"({"integrations":{},"limits":{"maxFilesPerMessage":20,"maxUploadMb":50},)"
                         R"("settings":{},"tools":[]})"));
}
