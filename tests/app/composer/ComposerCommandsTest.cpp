// The entries of the "/" and "@" lists over the devserver's catalogue: sections and caps, ranking,
// the web-search entry, and what running each kind of entry does to the chat.
#include "ComposerCommandsFixture.h"

#include "chat/ComposerCommands.h"
#include "design/ModelTexts.h"

#include <QSet>

using namespace parlane;
using namespace parlane::test;

namespace {

// Builds the entries of the "/" and "@" lists straight from a trigger, without the list widget,
// and checks them against the catalogue and the chat. build() joins the trigger with the chat, the
// catalogue and the API; the helpers then reduce the entries to ids or section sizes, or pick one
// out to run. Running an entry changes the chat's settings or draft, or hands a prompt to the
// callback, which records its id in place of opening a sheet. Entries reflect the settings at the
// time they are built, so tests build them again after a change.
class ComposerCommandsTest : public ComposerCommandsFixture {
protected:
    QList<ComposerCommand> build(const ComposerTrigger& trigger) {
        return composerCommands(trigger, chat(), catalog(), environment->api(),
                                [this](const Prompt& prompt) { prompted.append(prompt.id); });
    }
    static QStringList ids(const QList<ComposerCommand>& entries) {
        QStringList list;
        for (const ComposerCommand& entry : entries) {
            list.append(entry.id);
        }
        return list;
    }
    static QList<int> sectionSizes(const QList<ComposerCommand>& entries) {
        // A new count starts whenever the kind differs from the entry before, so three prompts and
        // then two models give {3, 2}. A kind that came back later would count as another section,
        // which exposes entries that are not grouped.
        QList<int> sizes;
        for (qsizetype at = 0; at < entries.size(); ++at) {
            if (at == 0 || entries[at].kind != entries[at - 1].kind) {
                sizes.append(0);
            }
            ++sizes.last();
        }
        return sizes;
    }
    // The result points into the list passed in, or is null when no id matches. It is valid only
    // while that list lives and is not changed.
    const ComposerCommand* find(const QList<ComposerCommand>& entries, const QString& id) {
        for (const ComposerCommand& entry : entries) {
            if (entry.id == id) {
                return &entry;
            }
        }
        return nullptr;
    }

    // The ids of the prompts handed over for filling, in order; build() adds to it and nothing
    // clears it within a test.
    QStringList prompted;
};

} // namespace

TEST_F(ComposerCommandsTest, ASlashAloneListsCappedSectionsInStoreOrder) {
    useCommandData();
    const QList<ComposerCommand> entries = build(ComposerTrigger::command(QStringLiteral("  \t")));
    EXPECT_EQ(sectionSizes(entries), (QList<int>{5, 4, 4, 2})) << "spaces and tabs alone are no query";
    EXPECT_EQ(ids(entries).mid(0, 5),
              (QStringList{"prompt:prompt_resume", "prompt:prompt_bonjour", "prompt:prompt_traduire",
                           "prompt:prompt_plan", "prompt:prompt_revue"}));
    // The sections before the tools hold 5 + 4 + 4 entries, so the tools begin at index 13.
    EXPECT_EQ(ids(entries).mid(13), (QStringList{"tool:web", "tool:all"}));

    // Favourites first, each model once (a favourite in the dock keeps its favourite's place).
    const QList<AIModel> favourites = catalog().favoriteModels();
    ASSERT_FALSE(favourites.isEmpty());
    // Index 9 is the first model, after five prompts and four presets.
    EXPECT_EQ(entries[9].id, QStringLiteral("model:") + favourites.first().id);
    const QList<ComposerCommand> mention = build(ComposerTrigger::mention(QString(), 0, 1));
    EXPECT_EQ(mention.size(), 8);
    const QStringList mentionIds = ids(mention);
    // A set drops duplicates, so equal sizes mean that no model is listed twice.
    EXPECT_EQ(QSet<QString>(mentionIds.cbegin(), mentionIds.cend()).size(), mentionIds.size());
    for (const ComposerCommand& entry : mention) {
        EXPECT_EQ(entry.kind, ComposerCommand::Kind::model);
        ASSERT_TRUE(entry.model);
        EXPECT_EQ(entry.subtitle, priceSummary(*entry.model));
        EXPECT_FALSE(entry.isOn);
    }

    // Subtitles: the variables of a template, else the first 70 characters of the body.
    EXPECT_EQ(entries[0].subtitle, "variables : nombre, public, texte");
    EXPECT_EQ(entries[1].subtitle.size(), 70);
    EXPECT_EQ(entries[2].subtitle, "variables : langue, texte") << "one variable written twice";
}

TEST_F(ComposerCommandsTest, AQueryRanksEachSectionAndNeverListsTheWebSearchToolTwice) {
    useCommandData();
    // The spaces are trimmed, which leaves the query "e". It matches widely, yet web_search must
    // appear only as the tool:web entry and not a second time under its own name.
    const QList<ComposerCommand> matched = build(ComposerTrigger::command(QStringLiteral(" e ")));
    EXPECT_FALSE(find(matched, QStringLiteral("tool:web_search")));
    EXPECT_TRUE(find(matched, QStringLiteral("tool:web")));
    EXPECT_TRUE(find(matched, QStringLiteral("tool:fetch_page")));
    EXPECT_LE(matched.size(), 20);

    // Equal scores keep the store's order; a better score comes first.
    const QList<ComposerCommand> conv = build(ComposerTrigger::command(QStringLiteral("conv")));
    ASSERT_FALSE(conv.isEmpty());
    EXPECT_EQ(conv.first().id, "prompt:prompt_conv");
    const QList<ComposerCommand> tools = build(ComposerTrigger::command(QStringLiteral("o")));
    QStringList toolIds;
    // Other kinds can match "o" as well, so the tools are filtered out in list order before their
    // ranking is compared.
    for (const ComposerCommand& entry : tools) {
        if (entry.kind == ComposerCommand::Kind::tool) {
            toolIds.append(entry.id);
        }
    }
    // "Outils" starts with the query; "Python" beats the longer name of the unknown tool.
    EXPECT_EQ(toolIds.mid(0, 3), (QStringList{"tool:all", "tool:python", "tool:meteo_locale"}));

    const QList<ComposerCommand> none = build(ComposerTrigger::command(QStringLiteral("qqqqzzzz")));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ComposerCommandsTest, RunningEntriesChangesOnlyTheirSetting) {
    useCommandData();
    TurnSettings start = chat().settings();
    // No set of names means that every tool is allowed. Fixing the start values makes the result
    // of each later toggle known.
    start.toolNames.reset();
    start.presetId.reset();
    start.webSearch = false;
    chat().setSettings(start);
    // The entries are built anew for each run, so an action starts from the present settings. The
    // list stays alive until run() has returned, because entry points into it. A failed assertion
    // leaves only this lambda, not the whole test.
    auto run = [&](const QString& query, const QString& id) {
        const QList<ComposerCommand> entries = build(ComposerTrigger::command(query));
        const ComposerCommand* entry = find(entries, id);
        ASSERT_TRUE(entry) << id.toStdString();
        entry->run();
    };
    // The python switch from "every tool" and back.
    run(QStringLiteral("python"), QStringLiteral("tool:python"));
    // Switching python off from "every tool" writes out the three other names. Switching it on
    // again makes the set complete, and it goes back to no set instead of four names.
    EXPECT_EQ(chat().settings().toolNames, (QSet<QString>{"web_search", "fetch_page", "meteo_locale"}));
    run(QStringLiteral("python"), QStringLiteral("tool:python"));
    EXPECT_EQ(chat().settings().toolNames, std::nullopt);

    // A preset: set, replaced, cleared; nothing else changes.
    const TurnSettings before = chat().settings();
    run(QString(), QStringLiteral("preset:preset_code"));
    EXPECT_EQ(chat().settings().presetId, "preset_code");
    // The temporary list lives until the end of this full expression, so the pointer from find()
    // can be read here but must not be kept.
    EXPECT_TRUE(
        find(build(ComposerTrigger::command(QString())), QStringLiteral("preset:preset_code"))->isOn == true);
    run(QString(), QStringLiteral("preset:preset_quick"));
    EXPECT_EQ(chat().settings().presetId, "preset_quick");
    // Running the active preset again clears it. Comparing the whole settings with the earlier
    // copy shows that nothing else moved on the way.
    run(QString(), QStringLiteral("preset:preset_quick"));
    EXPECT_EQ(chat().settings(), before);

    run(QString(), QStringLiteral("tool:web"));
    EXPECT_TRUE(chat().settings().webSearch);
    run(QString(), QStringLiteral("tool:all"));
    // The start value is not fixed above, so the toggle is checked against the copy taken before.
    EXPECT_EQ(chat().settings().toolsEnabled, !before.toolsEnabled);

    // A prompt with variables goes to the fill sheet; one without goes into the draft and is marked used.
    run(QString(), QStringLiteral("prompt:prompt_resume"));
    EXPECT_EQ(prompted, QStringList{"prompt_resume"});
    EXPECT_EQ(chat().draft(), QString());
    // Clears the log so that the count below covers only this run.
    server.state().clearRequests();
    run(QString(), QStringLiteral("prompt:prompt_bonjour"));
    EXPECT_TRUE(chat().draft().startsWith(QStringLiteral("Merci pour ton aide")));
    ASSERT_TRUE(waitFor([&] { return !server.state().requestsTo("/api/prompts/prompt_bonjour").empty(); }));
    const auto marks = server.state().requestsTo("/api/prompts/prompt_bonjour");
    // Exactly one request is allowed, so a use is not counted twice; the check also guards the
    // front() calls below.
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front().method, "PATCH");
    // The body is compared as raw text, so even an added space would fail.
    EXPECT_EQ(marks.front().body, R"({"used":true})");
}

TEST_F(ComposerCommandsTest, AMentionChoosesAModel) {
    useCommandData();
    const QList<ComposerCommand> found = build(ComposerTrigger::mention(QStringLiteral("gemini"), 0, 7));
    ASSERT_FALSE(found.isEmpty());
    EXPECT_LE(found.size(), 8);
    found.first().run();
    ASSERT_TRUE(found.first().model);
    EXPECT_EQ(chat().settings().modelId, found.first().model->id);
    // Choosing a model also switches to manual routing, whatever mode was set before.
    EXPECT_EQ(chat().settings().routingMode, RoutingMode::manual);
}

TEST(ComposerCommandTexts, ToolLabelsAndSymbolsMatchExactNames) {
    EXPECT_EQ(toolLabel(QStringLiteral("web_search")), "Recherche web");
    EXPECT_EQ(toolLabel(QStringLiteral("generate_image")), "Génération d'image");
    EXPECT_EQ(toolLabel(QStringLiteral("code_interpreter")), "Interpréteur de code");
    EXPECT_EQ(toolLabel(QStringLiteral("image_generation")), "Génération d'image");
    EXPECT_EQ(toolSymbol(QStringLiteral("image_generation")), "photo");
    // With a capital letter this is not the known tool name. An unknown name is its own label and
    // gets the general wrench symbol, as PYTHON does below.
    EXPECT_EQ(toolLabel(QStringLiteral("Python")), "Python") << "the name itself";
    EXPECT_EQ(toolSymbol(QStringLiteral("python")), "terminal");
    EXPECT_EQ(toolSymbol(QStringLiteral("PYTHON")), "wrench.and.screwdriver");
    // Trimming removes the leading tab and the trailing space and no-break space, but leaves the
    // space between the letters.
    EXPECT_EQ(ComposerCommands::trimmedQuery(QStringLiteral("\t a b \u00a0")), "a b");
}
