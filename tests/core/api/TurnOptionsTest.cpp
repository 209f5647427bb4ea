// The settings of a turn as its body carries them: which keys appear, the nesting under "settings"
// and the clamps. Compared as encoded JSON text (sorted keys).
#include "api/TurnOptions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace parlane;

namespace {

// Each row of the table builds a TurnOptions, turns its jsonFields into a JSON object and compares
// the encoded text with the expected one. Comparing whole texts also catches a key that should
// have been left out. Should the encoding fail, a placeholder takes the place of the text, so the
// row fails with a readable difference. The rows share nothing but the model name.
std::string fieldsText(const TurnOptions& options) {
    return JSONValue(options.jsonFields())
        .encodedData()
        .valueOr(QByteArrayLiteral("<unencodable>"))
        .toStdString();
}

} // namespace

TEST(TurnOptions, JSONFields) {
    // Starts from default options, so a row sets only what it is about and every other field stays
    // unset.
    const auto make = [](auto edit) {
        TurnOptions options;
        edit(options);
        return options;
    };
    const QString model = QStringLiteral("claude-sonnet");
    struct Case {
        const char* name;
        TurnOptions options;
        // "settings" appears only when something is in it; a lone NaN temperature therefore gives
        // "{}" and not an empty nested object.
        std::string json;
    };
    // Out-of-range numbers are moved to the nearest bound: 100 tokens become 256 and 200000 become
    // 128000, while temperature -0.5 becomes 0 and 3.7 becomes 2. Infinity follows the same rule
    // and gives 2, but NaN has no nearest bound and is dropped. Of the two switches under
    // "settings", webSearch is sent only when true, reasoningSummary also when false.
    const Case cases[] = {
        {"nothing", {}, "{}"},
        {"auto routing drops the model", make([&](TurnOptions& o) {
             o.routingMode = RoutingMode::auto_;
             // Set as well, so that its absence from the text is due to the routing mode.
             o.modelId = model;
         }),
         R"({"routingMode":"auto"})"},
        {"economy routing drops the model", make([&](TurnOptions& o) {
             o.routingMode = RoutingMode::economy;
             o.modelId = model;
         }),
         R"({"routingMode":"economy"})"},
        {"manual routing keeps it", make([&](TurnOptions& o) {
             o.routingMode = RoutingMode::manual;
             // With manual routing the caller's choice counts, so the model is sent beside the
             // mode.
             o.modelId = model;
         }),
         R"({"modelId":"claude-sonnet","routingMode":"manual"})"},
        {"no routing keeps it", make([&](TurnOptions& o) { o.modelId = model; }),
         R"({"modelId":"claude-sonnet"})"},
        {"tokens raised", make([](TurnOptions& o) { o.maxOutputTokens = 100; }),
         R"({"settings":{"maxOutputTokens":256}})"},
        {"tokens lowered", make([](TurnOptions& o) { o.maxOutputTokens = 200000; }),
         R"({"settings":{"maxOutputTokens":128000}})"},
        {"tokens kept", make([](TurnOptions& o) { o.maxOutputTokens = 4096; }),
         R"({"settings":{"maxOutputTokens":4096}})"},
        {"temperature raised", make([](TurnOptions& o) { o.temperature = -0.5; }),
         R"({"settings":{"temperature":0}})"},
        {"temperature lowered", make([](TurnOptions& o) { o.temperature = 3.7; }),
         R"({"settings":{"temperature":2}})"},
        {"temperature kept", make([](TurnOptions& o) { o.temperature = 0.7; }),
         R"({"settings":{"temperature":0.7}})"},
        {"infinite temperature clamps",
         make([](TurnOptions& o) { o.temperature = std::numeric_limits<double>::infinity(); }),
         R"({"settings":{"temperature":2}})"},
        {"NaN temperature left out",
         make([](TurnOptions& o) { o.temperature = std::numeric_limits<double>::quiet_NaN(); }), "{}"},
        {"web search off sends nothing", make([](TurnOptions& o) { o.webSearch = false; }), "{}"},
        {"web search on", make([](TurnOptions& o) { o.webSearch = true; }),
         R"({"settings":{"webSearch":true}})"},
        {"reasoning summary off is sent", make([](TurnOptions& o) { o.reasoningSummary = false; }),
         R"({"settings":{"reasoningSummary":false}})"},
        {"tools off at the top level, empty list kept", make([](TurnOptions& o) {
             o.toolsEnabled = false;
             // An engaged but empty list is not the same as an unset one: it is sent as [], where
             // an unset list leaves the key out.
             o.toolNames = QStringList();
         }),
         R"({"toolNames":[],"toolsEnabled":false})"},
        {"everything", make([&](TurnOptions& o) {
             o.modelId = model;
             o.routingMode = RoutingMode::manual;
             o.presetId = QStringLiteral("p1");
             // Goes under "settings", while the preset, the routing and both tool fields stay at
             // the top level.
             o.effort = Effort::xhigh;
             o.toolsEnabled = true;
             o.toolNames = QStringList{QStringLiteral("web"), QStringLiteral("code")};
         }),
         R"({"modelId":"claude-sonnet","presetId":"p1","routingMode":"manual","settings":{"effort":"xhigh"},"toolNames":["web","code"],"toolsEnabled":true})"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(fieldsText(row.options), row.json) << row.name;
    }
}
