// The next turn's settings: the tools a turn names, the wire form with and without a preset, and the
// defaults of new chats from the preferences.
#include "chat/TurnSettings.h"

#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Turns the fields into JSON text so that a row can compare the whole wire form with one literal.
// If encoding fails, the placeholder matches no expected text and the row fails with a readable
// value. The literals write their keys in alphabetical order, so the comparison also depends on
// the encoder keeping that order.
std::string fieldsText(const TurnOptions& options) {
    return JSONValue(options.jsonFields())
        .encodedData()
        .valueOr(QByteArrayLiteral("<unencodable>"))
        .toStdString();
}

} // namespace

// An empty list and std::nullopt are different answers. With a set and both switches off the turn
// names an empty list, while without a set it names nothing at all. The names are expected sorted,
// calculator before run_code, because a QSet has no order of its own to compare.
TEST(TurnSettings, RequestedToolNames) {
    const QSet<QString> chosen = {QStringLiteral("run_code"), QStringLiteral("calculator")};
    struct Case {
        const char* name;
        std::optional<QSet<QString>> toolNames;
        bool tools;
        bool web;
        std::optional<QStringList> expected;
    };
    // Web search alone sets the chosen names aside. With a set it gives web_search only, and
    // without one it gives fetch_page and web_search. With the tools on and no set, the answer
    // stays std::nullopt even when web search is on too.
    const Case cases[] = {
        {"a set, tools on", chosen, true, false, QStringList{"calculator", "run_code"}},
        {"a set, tools and web on", chosen, true, true, QStringList{"calculator", "run_code", "web_search"}},
        {"a set, web only", chosen, false, true, QStringList{"web_search"}},
        {"a set, both off", chosen, false, false, QStringList{}},
        {"no set, tools on", std::nullopt, true, true, std::nullopt},
        {"no set, web only", std::nullopt, false, true, QStringList{"fetch_page", "web_search"}},
        {"no set, both off", std::nullopt, false, false, std::nullopt},
    };
    for (const Case& row : cases) {
        TurnSettings settings;
        settings.toolNames = row.toolNames;
        settings.toolsEnabled = row.tools;
        settings.webSearch = row.web;
        EXPECT_EQ(settings.requestedToolNames(), row.expected) << row.name;
    }
    // The web search chosen explicitly is named once.
    TurnSettings settings;
    // The tools switch keeps its default, which is on, so web_search arrives both from the set and
    // from the web switch and must still appear once.
    settings.toolNames = QSet<QString>{QStringLiteral("web_search")};
    settings.webSearch = true;
    EXPECT_EQ(settings.requestedToolNames(), QStringList{QStringLiteral("web_search")});
}

TEST(TurnSettings, TurnOptions) {
    // Each row starts from the same model, effort and temperature and writes only its difference.
    // The edit runs after the base values, so it could also replace them.
    const auto make = [](auto edit) {
        TurnSettings settings;
        settings.modelId = QStringLiteral("gpt-4.1");
        settings.effort = Effort::high;
        settings.temperature = 0.4;
        edit(settings);
        return fieldsText(settings.turnOptions());
    };
    struct Case {
        const char* name;
        std::string fields;
        const char* expected;
    };
    const Case cases[] = {
        {"defaults: tools on, no names", make([](TurnSettings&) {}),
         R"({"modelId":"gpt-4.1","routingMode":"manual","settings":{"effort":"high","temperature":0.4},"toolsEnabled":true})"},
        {"tools and web search off", make([](TurnSettings& s) { s.toolsEnabled = false; }),
         R"({"modelId":"gpt-4.1","routingMode":"manual","settings":{"effort":"high","temperature":0.4},"toolsEnabled":false})"},
        {"web search alone names its tools", make([](TurnSettings& s) {
             // The tools switch is off, yet the fields are expected to say toolsEnabled true, with
             // toolNames holding the turn to the two web tools. Compare the row before, where both
             // switches are off and toolsEnabled is false.
             s.toolsEnabled = false;
             s.webSearch = true;
         }),
         R"({"modelId":"gpt-4.1","routingMode":"manual","settings":{"effort":"high","temperature":0.4,"webSearch":true},"toolNames":["fetch_page","web_search"],"toolsEnabled":true})"},
        {"a preset keeps only itself and the web search", make([](TurnSettings& s) {
             // The base model, effort and temperature, and the run_code chosen here, must all be
             // missing from the fields once a preset is named. Only webSearch remains under
             // settings, and without it the settings object is left out altogether.
             s.presetId = QStringLiteral("preset_redaction");
             s.webSearch = true;
             s.toolNames = QSet<QString>{QStringLiteral("run_code")};
         }),
         R"({"presetId":"preset_redaction","settings":{"webSearch":true}})"},
        {"a preset without web search", make([](TurnSettings& s) { s.presetId = QStringLiteral("p"); }),
         R"({"presetId":"p"})"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.fields, row.expected) << row.name;
    }
}

TEST(TurnSettings, NewChatsStartFromThePreferences) {
    Preferences preferences(std::make_shared<MemorySettingsStore>());
    // An empty store must give the same settings as a default-built TurnSettings. The defaults are
    // then checked one by one, since this equality alone would still hold if both sides changed
    // together.
    EXPECT_EQ(TurnSettings::fromPreferences(preferences), TurnSettings());
    const TurnSettings defaults;
    EXPECT_EQ(defaults.routingMode, RoutingMode::manual);
    EXPECT_TRUE(defaults.toolsEnabled);
    EXPECT_FALSE(defaults.webSearch);

    // The routing mode and both switches are moved away from the defaults checked above, so a
    // preference that was not carried over would differ from the expected settings.
    preferences.setModelId(QStringLiteral("claude-sonnet-4"));
    preferences.setRoutingMode(RoutingMode::quality);
    preferences.setEffort(Effort::low);
    preferences.setToolsEnabled(false);
    preferences.setPresetId(QStringLiteral("p1"));
    preferences.setWebSearch(true);
    TurnSettings expected;
    expected.modelId = QStringLiteral("claude-sonnet-4");
    expected.routingMode = RoutingMode::quality;
    expected.effort = Effort::low;
    expected.toolsEnabled = false;
    expected.presetId = QStringLiteral("p1");
    expected.webSearch = true;
    // The preset is read next to the model, effort and tools without clearing them. They are
    // dropped only when the turn's fields are written, as the preset rows above show.
    EXPECT_EQ(TurnSettings::fromPreferences(preferences), expected);
}
