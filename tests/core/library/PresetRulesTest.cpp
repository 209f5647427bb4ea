// The preset editor's rules (the tools that count, the ordered checks, the conversion into the preset
// sent) and the summary line of a preset's card.
#include "library/PresetDraft.h"
#include "library/PresetSummary.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Only the name is filled in, because these tests tell tools apart by name. The order of the names
// is kept and stands for the server's order.
QList<ToolInfo> toolsNamed(const QStringList& names) {
    QList<ToolInfo> tools;
    for (const QString& name : names) {
        tools.append(ToolInfo{name, std::nullopt, std::nullopt, std::nullopt});
    }
    return tools;
}

// Counting starts at 1, so numbered("t", 21) gives t1 to t21, all of them among the 25 names of a
// longer list with the same stem.
QStringList numbered(const QString& stem, int count) {
    QStringList names;
    for (int index = 1; index <= count; ++index) {
        names.append(stem + QString::number(index));
    }
    return names;
}

// The other fields keep the values of a new draft, which pass the checks, so a test that edits one
// field sees the effect of that field alone.
PresetDraft named(const QString& name) {
    PresetDraft draft = PresetDraft::makeNew();
    draft.name = name;
    return draft;
}

// The values are picked so that a lost one shows: sort order 7 where a new preset gets 100,
// builtin set, and gone_tool, a name that the server lists in these tests do not hold.
Preset stored() {
    Preset preset;
    preset.id = u"preset_code"_s;
    preset.name = u"Code"_s;
    preset.icon = u"hammer"_s;
    preset.builtin = true;
    preset.routingMode = RoutingMode::manual;
    preset.modelId = u"claude-sonnet-4"_s;
    preset.toolNames = QStringList{u"web_search"_s, u"gone_tool"_s};
    preset.sortOrder = 7;
    return preset;
}

// The message and the permission to save are checked separately, because a blank name forbids
// saving without giving any message.
TEST(PresetDraftTest, ChecksInOrderFirstBrokenWins) {
    // The server lists 25 tools so that 21 checked names can all be listed ones. The limit of 20
    // counts only checked names that are also in this list.
    const QList<ToolInfo> server = toolsNamed(numbered(u"t"_s, 25));
    struct Case {
        const char* name;
        std::function<void(PresetDraft&)> edit;
        std::optional<QString> message;
        bool canSave;
    };
    // The name is measured after trimming: 40 letters between two spaces pass. The description is
    // measured as typed: 200 letters and one space make 201 and break the limit.
    const Case cases[] = {
        {"name of 40 between spaces", [](PresetDraft& d) { d.name = u" "_s + u"n"_s.repeated(40) + u" "_s; },
         std::nullopt, true},
        {"name of 41", [](PresetDraft& d) { d.name = u"n"_s.repeated(41); },
         u"Nom : 40 caractères au maximum."_s, false},
        {"long name hides a long prompt",
         [](PresetDraft& d) {
             // Both texts are over their limits, 41 against 40 and 8001 against 8000, and the name
             // is checked first.
             d.name = u"n"_s.repeated(41);
             d.systemPrompt = u"p"_s.repeated(8001);
         },
         u"Nom : 40 caractères au maximum."_s, false},
        {"description of 200 and a space",
         [](PresetDraft& d) { d.description = u"d"_s.repeated(200) + u" "_s; },
         u"Description : 200 caractères au maximum."_s, false},
        {"system prompt of 8001", [](PresetDraft& d) { d.systemPrompt = u"p"_s.repeated(8001); },
         u"Prompt système : 8000 caractères au maximum."_s, false},
        {"tokens off, 0", [](PresetDraft& d) { d.maxTokens = 0; }, std::nullopt, true},
        {"tokens 255",
         [](PresetDraft& d) {
             // The range is read only while this switch is on. The row before leaves it off with 0
             // tokens and can be saved, while 255 with the switch on falls just under the lower
             // bound.
             d.useMaxTokens = true;
             d.maxTokens = 255;
         },
         u"Jetons de sortie : entre 256 et 128 000."_s, false},
        {"tokens 256",
         [](PresetDraft& d) {
             d.useMaxTokens = true;
             d.maxTokens = 256;
         },
         std::nullopt, true},
        {"tokens 128000",
         [](PresetDraft& d) {
             // Both bounds belong to the range: 256 and 128000 pass, 255 and 128001 do not.
             d.useMaxTokens = true;
             d.maxTokens = 128000;
         },
         std::nullopt, true},
        {"tokens 128001",
         [](PresetDraft& d) {
             d.useMaxTokens = true;
             d.maxTokens = 128001;
         },
         u"Jetons de sortie : entre 256 et 128 000."_s, false},
        {"21 listed tools",
         [](PresetDraft& d) {
             d.restrictTools = true;
             const QStringList names = numbered(u"t"_s, 21);
             d.toolNames = QSet<QString>(names.cbegin(), names.cend());
         },
         u"20 outils au maximum."_s, false},
        {"25 checked, 20 listed",
         [](PresetDraft& d) {
             // The set holds 25 names, but the five unknown ones are not in the server's list, so
             // 20 count and the limit is met exactly.
             d.restrictTools = true;
             const QStringList names = numbered(u"t"_s, 20) + numbered(u"unknown"_s, 5);
             d.toolNames = QSet<QString>(names.cbegin(), names.cend());
         },
         std::nullopt, true},
        {"blank name", [](PresetDraft& d) { d.name = u"  "_s; }, std::nullopt, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh draft with a valid name for each row keeps one row's edit from reaching the
        // next.
        PresetDraft draft = named(u"Profil"_s);
        row.edit(draft);
        EXPECT_EQ(draft.validationError(server), row.message);
        EXPECT_EQ(draft.canSave(server), row.canSave);
    }
}

TEST(PresetDraftTest, TemperatureIsRoundedToTwoDecimalsAndKeptInRange) {
    const std::pair<double, double> cases[] = {
        {0.125, 0.13}, {1.234, 1.23}, {-0.1, 0}, {2.5, 2}, {0.333, 0.33}};
    for (const auto& [typed, saved] : cases) {
        SCOPED_TRACE(typed);
        PresetDraft draft = named(u"T"_s);
        draft.useTemperature = true;
        draft.temperature = typed;
        // The comparison of doubles is exact, so the rounding must land on the very double written
        // as 0.13. A result that is off in its last bit would fail, and so would an absent
        // temperature.
        EXPECT_EQ(draft.toPreset({}).temperature, saved);
    }
    // A stored value between two steps is saved rounded even when untouched.
    Preset withTemperature = stored();
    withTemperature.temperature = 0.337;
    // Opening a preset that has a temperature must also turn on the draft's temperature switch, or
    // nothing would be saved here. The value passes through the same rounding, so 0.337 becomes
    // 0.34.
    EXPECT_EQ(PresetDraft::fromPreset(withTemperature).toPreset({}).temperature, 0.34);
}

// An absent list and an empty one mean different things in the saved preset: absent sets no
// restriction, while empty allows no tool although tools are enabled.
TEST(PresetDraftTest, ToolsAreSavedAsTheSwitchesSay) {
    const QList<ToolInfo> server = toolsNamed({u"web_search"_s, u"python"_s, u"fetch"_s});
    struct Case {
        const char* name;
        bool enabled;
        bool restrict;
        QStringList checked;
        std::optional<QStringList> saved;
    };
    // The checked names sit in a QSet without order, so the saved list follows the server's:
    // web_search before fetch, with the unlisted name left out. With tools disabled no list is
    // saved, even though the restriction is on and python is checked.
    const Case cases[] = {
        {"restricted, in the server's order",
         true,
         true,
         {u"fetch"_s, u"web_search"_s, u"other"_s},
         QStringList{u"web_search"_s, u"fetch"_s}},
        {"restricted, nothing checked", true, true, {}, QStringList{}},
        {"every tool", true, false, {u"python"_s}, std::nullopt},
        {"no tool", false, true, {u"python"_s}, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PresetDraft draft = named(u"T"_s);
        draft.toolsEnabled = row.enabled;
        draft.restrictTools = row.restrict;
        draft.toolNames = QSet<QString>(row.checked.cbegin(), row.checked.cend());
        const Preset preset = draft.toPreset(server);
        EXPECT_EQ(preset.toolNames, row.saved);
        EXPECT_EQ(preset.toolsEnabled, row.enabled);
    }
}

// Without a tool list from the server (settings not loaded, a failed fetch, one malformed tool), a
// restricted preset must not lose the owner's choice when it is saved for another reason.
TEST(PresetDraftTest, RestrictedToolsSurviveASaveWithoutServerTools) {
    PresetDraft draft = PresetDraft::fromPreset(stored());
    draft.name = u"Renommé"_s;
    // An empty server list is taken as not known rather than as no tools, so nothing is filtered
    // and the names keep their stored order. The extra parentheses are needed because the macro
    // would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ(draft.toPreset({}).toolNames, (QStringList{u"web_search"_s, u"gone_tool"_s}));
    // With a list, names it does not hold are dropped.
    EXPECT_EQ(draft.toPreset(toolsNamed({u"web_search"_s})).toolNames, QStringList{u"web_search"_s});
}

// The draft must carry along what the editor does not show. The id, icon, builtin flag and sort
// order come back from the original, as does the effort value that could not be read.
TEST(PresetDraftTest, ConversionKeepsTheOriginalsIdentityAndUnreadValues) {
    Preset original = stored();
    original.unreadValues.insert(u"effort"_s, JSONValue(u"ludicrous"_s));
    PresetDraft draft = PresetDraft::fromPreset(original);
    draft.routingMode = RoutingMode::auto_;
    // Texts are trimmed on conversion, and one that is blank after trimming is saved as absent,
    // not as an empty string.
    draft.description = u"  Pour le code  "_s;
    draft.systemPrompt = u"\n"_s;
    const Preset saved = draft.toPreset({});
    EXPECT_EQ(saved.id, original.id);
    EXPECT_EQ(saved.icon, original.icon);
    EXPECT_TRUE(saved.builtin);
    EXPECT_EQ(saved.sortOrder, 7);
    // The model belongs to manual routing only. It is left out of the saved preset but not cleared
    // from the draft, so that switching back to manual below brings it back.
    EXPECT_EQ(saved.modelId, std::nullopt) << "another routing mode saves no model";
    EXPECT_EQ(draft.modelId, u"claude-sonnet-4"_s) << "the draft keeps it";
    EXPECT_EQ(saved.description, u"Pour le code"_s);
    EXPECT_EQ(saved.systemPrompt, std::nullopt);
    const JSONValue body = saved.requestBody();
    // ASSERT ends the test here when the body is not an object. With EXPECT the next line would go
    // on to dereference a null pointer.
    ASSERT_NE(body.objectRef(), nullptr);
    // The unread value must reach the body sent, so that saving another change does not erase a
    // setting this code has no name for.
    EXPECT_EQ(body.objectRef()->value(u"effort"_s), JSONValue(u"ludicrous"_s));

    draft.routingMode = RoutingMode::manual;
    EXPECT_EQ(draft.toPreset({}).modelId, u"claude-sonnet-4"_s);

    // A draft without an original has no identity to keep: the id stays empty, and the routing
    // mode, sort order and builtin flag are those of a new preset.
    const Preset fresh = named(u" Nouveau "_s).toPreset({});
    EXPECT_EQ(fresh.id, QString());
    EXPECT_EQ(fresh.name, u"Nouveau"_s);
    EXPECT_EQ(fresh.routingMode, RoutingMode::auto_);
    EXPECT_EQ(fresh.sortOrder, 100);
    EXPECT_FALSE(fresh.builtin);
}

// An empty list has to open with the restriction on and nothing checked. Opened as unrestricted,
// it would be saved as an absent list and so turn no tool into every tool.
TEST(PresetDraftTest, FromPresetOpensAnEmptyToolListAsRestricted) {
    Preset preset = stored();
    preset.toolNames = QStringList{};
    const PresetDraft draft = PresetDraft::fromPreset(preset);
    EXPECT_TRUE(draft.restrictTools);
    EXPECT_TRUE(draft.toolNames.isEmpty());
    // The stored preset has no temperature, so the switch is off, but the draft still holds 0.7
    // and 4096 as starting values for when the fields are turned on.
    EXPECT_FALSE(draft.useTemperature);
    EXPECT_EQ(draft.temperature, 0.7);
    EXPECT_EQ(draft.maxTokens, 4096);
}

// The parts come in a fixed order: routing, model, effort, temperature, tokens, tools. Effort,
// temperature and tokens are left out when absent, and the model appears only under manual
// routing. The model's name is passed in by the caller, and without one the usual model is named.
TEST(PresetSummaryTest, Parts) {
    const QLocale french(QLocale::French, QLocale::Canada);
    struct Case {
        const char* name;
        std::function<void(Preset&)> edit;
        std::optional<QString> model;
        QString expected;
    };
    const Case cases[] = {
        {"manual without model", [](Preset&) {}, std::nullopt,
         u"Routage : manuel · modèle habituel · tous les outils"_s},
        {"manual with model", [](Preset&) {}, u"Claude"_s, u"Routage : manuel · Claude · tous les outils"_s},
        {"auto hides the model", [](Preset& p) { p.routingMode = RoutingMode::auto_; }, u"Claude"_s,
         u"Routage : automatique · tous les outils"_s},
        {"effort, temperature 0.75, tokens",
         [](Preset& p) {
             // The locale gives the decimal comma in 0,75, and 16000 tokens are shortened to 16k.
             // The rows after this one show that trailing zeros go, 1.0 becoming 1, and that 0.333
             // is cut to two decimals.
             p.routingMode = RoutingMode::quality;
             p.effort = Effort::xhigh;
             p.temperature = 0.75;
             p.maxOutputTokens = 16000;
         },
         std::nullopt,
         u"Routage : qualité · effort très élevé · température 0,75 · 16k jetons max. · tous les outils"_s},
        {"temperature 1.0", [](Preset& p) { p.temperature = 1.0; }, std::nullopt,
         u"Routage : manuel · modèle habituel · température 1 · tous les outils"_s},
        {"temperature 0.333", [](Preset& p) { p.temperature = 0.333; }, std::nullopt,
         u"Routage : manuel · modèle habituel · température 0,33 · tous les outils"_s},
        {"tools off",
         [](Preset& p) {
             // The switch wins over the list: one tool is named, yet the line says that there are
             // no tools. An empty list with the switch on gives a count of 0 instead, with the
             // noun in the singular as French wants.
             p.toolsEnabled = false;
             p.toolNames = QStringList{u"a"_s};
         },
         std::nullopt, u"Routage : manuel · modèle habituel · sans outils"_s},
        {"no tool", [](Preset& p) { p.toolNames = QStringList{}; }, std::nullopt,
         u"Routage : manuel · modèle habituel · 0 outil"_s},
        {"one tool", [](Preset& p) { p.toolNames = QStringList{u"a"_s}; }, std::nullopt,
         u"Routage : manuel · modèle habituel · 1 outil"_s},
        {"three tools",
         [](Preset& p) {
             p.toolNames = QStringList{u"a"_s, u"b"_s, u"c"_s};
         },
         std::nullopt, u"Routage : manuel · modèle habituel · 3 outils"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row edits a preset with default values, which the first row shows to mean manual
        // routing and every tool.
        Preset preset;
        preset.id = u"p"_s;
        row.edit(preset);
        EXPECT_EQ(PresetSummary::summary(preset, row.model, french), row.expected);
    }
}

} // namespace
