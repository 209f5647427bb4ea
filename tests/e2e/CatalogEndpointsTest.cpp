// The catalogue, preset and prompt calls against the devserver: what goes on the wire, and what
// comes back from its data files and their malformed variants.
#include "EndpointFixture.h"

#include "api/CatalogEndpoints.h"
#include "api/PresetEndpoints.h"
#include "api/PromptEndpoints.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Drives the endpoint functions through the fixture's run and looks at both directions of the
// exchange: first the method, path, query and body that a call produces, then the decoded value or
// APIError that it yields. Answers come from the devserver's ordinary data unless answerNextWith
// or a scripted fault has replaced the one for a path, and that has to happen before the call it
// is meant for. codePreset supplies the preset for creation and update, so its fields recur in the
// expected bodies and its id in the expected paths. The exact counts and ids tie these tests to
// the devserver's data files.
class CatalogEndpointsTest : public EndpointFixture {};

// The id contains a slash and a space so that a path built from it shows whether both are escaped:
// a/b c has to travel as a%2Fb%20c. Fields left unset keep the defaults of Preset, which the
// expected body spells out as null, or as true for toolsEnabled.
Preset codePreset() {
    Preset preset;
    preset.id = u"a/b c"_s;
    preset.name = u"Code"_s;
    preset.routingMode = RoutingMode::manual;
    preset.modelId = u"claude-sonnet-4"_s;
    preset.effort = Effort::high;
    preset.temperature = 0.2;
    return preset;
}

} // namespace

// A row is a label, a call reduced by failure to its optional error, and the expected method,
// path, query and body.
TEST_F(CatalogEndpointsTest, SendsEachCallAsTheServerExpectsIt) {
    // Three ids more than the dock takes: the expected body stops at m8, so m9 to m11 are cut off
    // before sending and the order of the rest is kept.
    const QStringList elevenIds = {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s,  u"m5"_s, u"m6"_s,
                                   u"m7"_s, u"m8"_s, u"m9"_s, u"m10"_s, u"m11"_s};
    // Creation and update must send this same body. It carries no id, which on update travels in
    // the path alone, and unset optionals are written as explicit nulls, unlike the model and
    // prompt changes below, which leave unset keys out.
    const std::string presetBody =
        R"({"description":null,"effort":"high","icon":null,"maxOutputTokens":null,"modelId":"claude-sonnet-4",)"
        R"("name":"Code","routingMode":"manual","systemPrompt":null,"temperature":0.2,"toolNames":null,"toolsEnabled":true})";
    using namespace CatalogEndpoints;
    using namespace PresetEndpoints;
    using namespace PromptEndpoints;
    // For updateModel, std::nullopt drops the key while false is sent: the favourite row yields
    // just favorite and id, the row with every flag also carries hidden as false. Query values are
    // percent-encoded, so the plus in all+local goes out as %2B; a bare plus is commonly read as a
    // space. The refresh and the deletes have nothing to say but still send an empty object.
    checkRequests({
        {"catalogue, all routes",
         [&] { return failure(run<ModelCatalog>(models, true, u"all+local"_s)); },
         {"GET", "/api/models", "all=1&routes=all%2Blocal", ""}},
        {"catalogue, no query",
         [&] { return failure(run<ModelCatalog>(models, false, std::nullopt)); },
         {"GET", "/api/models", "", ""}},
        {"dock of eleven",
         [&] { return failure(run<void>(updateDock, elevenIds)); },
         {"PATCH", "/api/models", "", R"({"dock":["m1","m2","m3","m4","m5","m6","m7","m8"]})"}},
        {"empty dock",
         [&] { return failure(run<void>(updateDock, QStringList())); },
         {"PATCH", "/api/models", "", R"({"dock":[]})"}},
        {"favourite only",
         [&] { return failure(run<void>(updateModel, u"or:a/b c"_s, std::nullopt, true, std::nullopt)); },
         {"PATCH", "/api/models", "", R"({"favorite":true,"id":"or:a/b c"})"}},
        {"every flag",
         [&] { return failure(run<void>(updateModel, u"gpt-4.1"_s, false, false, true)); },
         {"PATCH", "/api/models", "", R"({"default":true,"favorite":false,"hidden":false,"id":"gpt-4.1"})"}},
        {"refresh",
         [&] { return failure(run<void>(refreshModels)); },
         {"POST", "/api/models/refresh", "", "{}"}},
        {"presets", [&] { return failure(run<QList<Preset>>(presets)); }, {"GET", "/api/presets", "", ""}},
        {"create preset",
         [&] { return failure(run<Preset>(createPreset, codePreset())); },
         {"POST", "/api/presets", "", presetBody}},
        {"update preset",
         [&] { return failure(run<Preset>(updatePreset, codePreset())); },
         {"PATCH", "/api/presets/a%2Fb%20c", "", presetBody}},
        {"delete preset",
         [&] { return failure(run<void>(deletePreset, u"a/b c"_s)); },
         {"DELETE", "/api/presets/a%2Fb%20c", "", "{}"}},
        {"prompts, search and tag",
         [&] { return failure(run<QList<Prompt>>(prompts, u"{{texte}} & co"_s, u"écriture"_s)); },
         {"GET", "/api/prompts", "q=%7B%7Btexte%7D%7D%20%26%20co&tag=%C3%A9criture", ""}},
        {"prompts, nothing",
         [&] { return failure(run<QList<Prompt>>(prompts, std::nullopt, std::nullopt)); },
         {"GET", "/api/prompts", "", ""}},
        {"create prompt without tags",
         [&] {
             // Creation writes the empty tag list and the false favourite explicitly, whereas a
             // patch mentions just the fields that were set.
             return failure(run<Prompt>(createPrompt, u"Titre"_s, u"Corps {{x}}"_s, QStringList(), false));
         },
         {"POST", "/api/prompts", "",
          R"({"body":"Corps {{x}}","favorite":false,"tags":[],"title":"Titre"})"}},
        {"mark prompt used",
         [&] { return failure(run<void>(updatePrompt, u"a/b c"_s, PromptPatch{.used = true})); },
         {"PATCH", "/api/prompts/a%2Fb%20c", "", R"({"used":true})"}},
        {"empty prompt patch",
         [&] { return failure(run<void>(updatePrompt, u"p1"_s, PromptPatch{})); },
         {"PATCH", "/api/prompts/p1", "", "{}"}},
        {"full prompt patch",
         [&] {
             // Title, body, tags and favourite are given by position, so reordering the members of
             // PromptPatch would change what this row sends. The trailing nullopt adds no key to
             // the body.
             return failure(
                 run<void>(updatePrompt, u"p1"_s,
                           PromptPatch{u"T"_s, u"B"_s, QStringList{u"a"_s, u"b"_s}, true, std::nullopt}));
         },
         {"PATCH", "/api/prompts/p1", "", R"({"body":"B","favorite":true,"tags":["a","b"],"title":"T"})"}},
        {"delete prompt",
         [&] { return failure(run<void>(deletePrompt, u"a/b c"_s)); },
         {"DELETE", "/api/prompts/a%2Fb%20c", "", "{}"}},
    });
}

// Such ids would alter the path instead of naming one segment of it: ".." means the parent, and an
// empty id would leave no segment after the collection.
TEST_F(CatalogEndpointsTest, RefusesIdsThatAreNoPathSegmentWithoutSendingAnything) {
    const APIError refused = APIError::invalidRequest(u"Identifiant invalide."_s);
    EXPECT_EQ(failure(run<void>(PresetEndpoints::deletePreset, u".."_s)), refused);
    EXPECT_EQ(failure(run<void>(PromptEndpoints::updatePrompt, u""_s, PromptEndpoints::PromptPatch{})),
              refused);
    // Shows that the refusal was made on the client's side; an error answered by the server would
    // have left a recorded request.
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(CatalogEndpointsTest, DecodesTheCatalogueAcrossItsThreeRoutes) {
    const auto catalog = run<ModelCatalog>(CatalogEndpoints::models, true, u"all"_s);
    // Has to be an ASSERT: the lines below reach into the catalogue, which exists only on success.
    ASSERT_TRUE(catalog.ok()) << catalog.error().message.toStdString();
    EXPECT_EQ(catalog->models.size(), 42);
    QMap<QString, int> routes;
    for (const AIModel& model : catalog->models) {
        ++routes[model.route];
    }
    // The counts add up to the 42 models above (17 + 8 + 17). Comparing the whole map also fails
    // if a fourth route name turns up.
    EXPECT_EQ(routes, (QMap<QString, int>{{u"direct"_s, 17}, {u"local"_s, 8}, {u"openrouter"_s, 17}}));
    EXPECT_EQ(catalog->defaultModel, u"claude-sonnet-4"_s);
    ASSERT_TRUE(catalog->openrouter && catalog->openrouter->catalog);
    EXPECT_EQ(catalog->openrouter->catalog->total, 318); // sent as the text "318"
    const auto free = catalog->model(u"or:meta-llama/llama-4-scout:free"_s);
    ASSERT_TRUE(free && free->catalog && free->catalog->prices);
    EXPECT_EQ(free->catalog->prices->value(u"prompt"_s), 0.0);
    const auto variable = catalog->model(u"or:openrouter/auto"_s);
    ASSERT_TRUE(variable && variable->catalog && variable->catalog->prices);
    // A negative price comes through decoding unchanged, neither clamped to zero nor dropped, so
    // code that reads prices has to expect values below zero.
    EXPECT_EQ(variable->catalog->prices->value(u"prompt"_s), -1.0);
}

// A bad model costs the catalogue that one entry and the call still succeeds. Preset and prompt
// lists follow the opposite rule, tested next: one bad element fails the whole list.
TEST_F(CatalogEndpointsTest, DropsOnlyTheMalformedModel) {
    answerNextWith("/api/models", "variants/models-malformed.json");
    const auto catalog = run<ModelCatalog>(CatalogEndpoints::models, false, std::nullopt);
    ASSERT_TRUE(catalog.ok());
    ASSERT_EQ(catalog->models.size(), 2);
    EXPECT_EQ(catalog->models[0].id, u"claude-sonnet-4"_s);
    const AIModel& odd = catalog->models[1];
    EXPECT_EQ(odd.id, u"or:odd/model"_s);
    EXPECT_EQ(odd.contextWindow, 32768);
    EXPECT_EQ(odd.maxOutputTokens, std::nullopt);
    // The kind is held as text, so a value like this passes through as it came instead of costing
    // the model its place.
    EXPECT_EQ(odd.kind, u"hologram"_s);
    EXPECT_EQ(odd.route, u"openrouter"_s);
    EXPECT_TRUE(catalog->dock.isEmpty());
}

TEST_F(CatalogEndpointsTest, ReadsPresetsAndPromptsAndFailsAListWithOneBadElement) {
    const auto presets = run<QList<Preset>>(PresetEndpoints::presets);
    ASSERT_TRUE(presets.ok()) << presets.error().message.toStdString();
    ASSERT_EQ(presets->size(), 4);
    EXPECT_EQ((*presets)[1].temperature, 0.2);
    EXPECT_EQ((*presets)[1].maxOutputTokens, 16000);
    EXPECT_EQ((*presets)[3].routingMode, RoutingMode::manual); // "hyperdrive" is kept aside, not lost
    // The set-aside value is filed under routing_mode, not under the routingMode spelling that
    // request bodies use.
    EXPECT_TRUE((*presets)[3].unreadValues.contains(u"routing_mode"_s));

    const auto prompts = run<QList<Prompt>>(PromptEndpoints::prompts, std::nullopt, std::nullopt);
    ASSERT_TRUE(prompts.ok());
    ASSERT_EQ(prompts->size(), 3);
    EXPECT_TRUE((*prompts)[0].body.contains(u"{{nombre}}"_s));
    EXPECT_EQ((*prompts)[1].useCount, 3);

    const auto created = run<Preset>(PresetEndpoints::createPreset, codePreset());
    ASSERT_TRUE(created.ok());
    // The server names the new preset and keeps what was sent.
    EXPECT_TRUE(created->id.startsWith(u"preset_"_s));
    EXPECT_EQ(created->name, u"Code"_s);
    EXPECT_EQ(created->temperature, 0.2);

    // The path is the plain one that answerNextWith takes, while the expected error names the path
    // as it was sent: the update row scripts /api/presets/a/b c and expects a%2Fb%20c in the
    // error.
    struct Case {
        const char* name;
        std::string path;
        std::string variant;
        std::function<std::optional<APIError>()> call;
        APIError expected;
    };
    const Case cases[] = {
        {"preset without id", "/api/presets", "variants/presets-bad-element.json",
         [&] { return failure(run<QList<Preset>>(PresetEndpoints::presets)); },
         unexpected(u"/api/presets"_s)},
        {"presets as a bare array", "/api/presets", "variants/presets-bare-array.json",
         [&] { return failure(run<QList<Preset>>(PresetEndpoints::presets)); },
         unexpected(u"/api/presets"_s)},
        {"preset update, unreadable", "/api/presets/a/b c", "variants/presets-bare-array.json",
         [&] { return failure(run<Preset>(PresetEndpoints::updatePreset, codePreset())); },
         unexpected(u"/api/presets/a%2Fb%20c"_s)},
        {"prompt with a numeric id", "/api/prompts", "variants/prompts-bad-element.json",
         [&] { return failure(run<QList<Prompt>>(PromptEndpoints::prompts, std::nullopt, std::nullopt)); },
         unexpected(u"/api/prompts"_s)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Set immediately before the call, so that the variant meets this row's request and not
        // another's.
        answerNextWith(row.path, row.variant);
        EXPECT_EQ(row.call(), row.expected);
    }
}

// Changing the dock uses the same path as reading the catalogue, with PATCH instead of GET, so the
// fault is scripted on /api/models. Status and request id both have to survive into the APIError.
TEST_F(CatalogEndpointsTest, PassesTheServersRefusalThrough) {
    server.state().script("/api/models", devserver::Fault::serverError(503, "req-7"));
    const auto result = run<void>(CatalogEndpoints::updateDock, QStringList{u"a"_s});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().httpStatus, 503);
    EXPECT_EQ(result.error().requestId, u"req-7"_s);
}
