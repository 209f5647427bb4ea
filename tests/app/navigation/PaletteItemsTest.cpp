// The palette's list: the built-in actions (order, titles that follow the state, what they do), the
// entries of the five sources, the selection without a query and the ranked groups with one, and
// what choosing a prompt does to the composer.
#include "PaletteFixture.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "design/ModelTexts.h"
#include "palette/PaletteActions.h"
#include "palette/PaletteAvailability.h"
#include "panels/ContextPanel.h"
#include "services/AppShortcuts.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

namespace parlane::test {
namespace {

using Section = PaletteItem::Section;

// Both expected lists in the first test end with these ten ids. QStringList compares element by
// element, so their order here is part of the expectation.
const QStringList libraryIds = {"lib:projects", "lib:prompts",      "lib:presets", "lib:files",
                                "lib:memory",   "lib:usage",        "lib:compare", "lib:research",
                                "lib:images",   "lib:constellation"};

// Adds nothing to its base. GoogleTest builds a new fixture object for each test and runs the
// inherited SetUp first, so every test starts signed in, with the catalogue, prompts and
// conversations already loaded, and changes one test makes to the window or stores do not reach
// the next.
class PaletteItemsTest : public PaletteFixture {};

// Calls paletteActions directly instead of build, which checks the whole list before the palette's
// selection or caps shorten it: 13 + 10 = 23 entries without a chat, 20 + 10 = 30 with one.
TEST_F(PaletteItemsTest, ActionsComeInTheirOrderWithAndWithoutAChat) {
    showLibrary(LibrarySection::projects);
    // The entries that act on a chat's settings are absent here: web, tools, pick and the four
    // routes. Those seven are the whole difference from the list with a chat.
    QStringList withoutChat = {
        "new",        "search",         "arena",     "explorer", "panel.inspector", "panel.timeline",
        "panel.lens", "panel.branches", "reasoning", "dock",     "refresh",         "quick",
        "lock"};
    withoutChat += libraryIds;
    EXPECT_EQ(ids(paletteActions(context())), withoutChat);

    ChatViewModel& chat = showChat(QStringLiteral("conv_alpha"));
    QStringList withChat = {"new",
                            "search",
                            "web",
                            "tools",
                            "pick",
                            "arena",
                            "explorer",
                            "panel.inspector",
                            "panel.timeline",
                            "panel.lens",
                            "panel.branches",
                            "reasoning",
                            "dock",
                            "refresh",
                            "quick",
                            "lock",
                            "route:auto",
                            "route:fast",
                            "route:quality",
                            "route:economy"};
    withChat += libraryIds;
    // Kept in a named list because find returns a pointer into the list it is given, and the
    // checks below look up several entries in it.
    const QList<PaletteItem> actions = paletteActions(context(&chat));
    EXPECT_EQ(ids(actions), withChat);
    for (const PaletteItem& item : actions) {
        SCOPED_TRACE(item.id.toStdString());
        EXPECT_EQ(item.section, Section::actions);
        EXPECT_FALSE(item.model.has_value());
        // Keys are named as this desktop names them, never with the Mac's glyphs.
        EXPECT_FALSE(item.subtitle.contains(u'⌘') || item.subtitle.contains(u'⇧') ||
                     item.subtitle.contains(u'⌥'));
    }
    // The expected key text comes from AppShortcuts, not from a literal, so rebinding a shortcut
    // does not break the test as long as the palette reads the same source.
    EXPECT_EQ(find(actions, "new")->subtitle,
              AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::newConversation)));
    EXPECT_EQ(find(actions, "web")->subtitle,
              AppShortcuts::keyText(AppShortcuts::key(ShortcutAction::webSearch)) + " · prochain tour");
    EXPECT_EQ(find(actions, "lock")->title, "Se déconnecter de cet ordinateur");
    EXPECT_EQ(find(actions, "route:economy")->title, "Routage : Économie");
    EXPECT_EQ(find(actions, "lib:compare")->title, "Arena");
    // The number is taken from the loaded catalogue, so the check follows the devserver's data. It
    // counts the selectable models, which need not be the whole catalogue.
    EXPECT_EQ(find(actions, "explorer")->subtitle,
              QString::number(environment->catalog().selectableModels().size()) + " modèles");
}

TEST_F(PaletteItemsTest, TheArenaNamesTheChatsModelAndPreselectsItsId) {
    // One row per situation: what the chat is set to, the subtitle expected on the arena entry and
    // the ids expected in the window once it has run.
    struct Case {
        const char* name;
        std::optional<QString> modelId; // none: a library screen, no chat
        bool chat;
        QString subtitle;
        QStringList preselected;
    };
    // The dereference relies on the devserver's catalogue containing gpt-4.1. The copy supplies
    // both the id put into the chat and the short name expected in the subtitle.
    const AIModel known = *environment->catalog().model(QStringLiteral("gpt-4.1"));
    // The third row separates the two uses of the model id: "retired-model" has no catalogue entry
    // to take a name from, so the subtitle falls back to the general text, yet the id itself is
    // still preselected.
    const Case cases[] = {
        {"no chat", std::nullopt, false, "comparer des modèles", {}},
        {"known model", known.id, true, "avec " + known.shortName(), {known.id}},
        {"model the catalogue lacks",
         QStringLiteral("retired-model"),
         true,
         "comparer des modèles",
         {"retired-model"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ChatViewModel* chat = nullptr;
        if (test.chat) {
            chat = &showChat(QStringLiteral("conv_alpha"));
            // Settings are replaced as a whole, so the current ones are copied and one field is
            // changed. Starting from a blank TurnSettings would also reset the others.
            TurnSettings settings = chat->settings();
            settings.modelId = test.modelId;
            chat->setSettings(settings);
        } else {
            showLibrary(LibrarySection::usage);
        }
        // Copied out of the list, because the temporary list that find points into is gone at the
        // end of this statement and the item is still needed to run.
        const PaletteItem arena = *find(paletteActions(context(chat)), "arena");
        EXPECT_EQ(arena.subtitle, test.subtitle);
        arena.run();
        // The three cases share one window, so the last one also shows that a run replaces the
        // preselection: after {gpt-4.1} the expected list is {retired-model}, not both.
        EXPECT_EQ(window->arenaModelIds(), test.preselected);
        EXPECT_EQ(window->destination(), Destination::library(LibrarySection::compare));
    }
}

TEST_F(PaletteItemsTest, TogglesShowTheOppositeOfTheStateAndFlipItWhenRun) {
    ChatViewModel& chat = showChat(QStringLiteral("conv_alpha"));
    TurnSettings settings = chat.settings();
    // The starting state is set explicitly because the first expected title depends on it.
    settings.webSearch = false;
    chat.setSettings(settings);
    // Builds the list anew at each call, since an item's title reflects the state at the time it
    // was built. The lambda returns a copy of the title, which therefore outlives the temporary
    // list.
    const auto titleOf = [&](const char* id) { return find(paletteActions(context(&chat)), id)->title; };

    EXPECT_EQ(titleOf("web"), "Activer la recherche web");
    // Running through a pointer into a temporary list is valid here: the temporary lives until the
    // end of the full expression, and so until run has returned.
    find(paletteActions(context(&chat)), "web")->run();
    EXPECT_TRUE(chat.settings().webSearch);
    EXPECT_EQ(titleOf("web"), "Désactiver la recherche web");
    find(paletteActions(context(&chat)), "web")->run();
    EXPECT_FALSE(chat.settings().webSearch);

    // The preference is read, not set, so the test holds for either default. If it starts true,
    // the titles must go from "Masquer" to "Afficher"; if false, the other way round.
    const bool reasoning = environment->preferences().showReasoning();
    EXPECT_EQ(titleOf("reasoning"), reasoning ? "Masquer le raisonnement" : "Afficher le raisonnement");
    find(paletteActions(context(&chat)), "reasoning")->run();
    EXPECT_EQ(environment->preferences().showReasoning(), !reasoning);
    EXPECT_EQ(titleOf("reasoning"), reasoning ? "Afficher le raisonnement" : "Masquer le raisonnement");
}

TEST_F(PaletteItemsTest, ARouteEntryClearsThePresetThenSetsTheModeInTwoChanges) {
    ChatViewModel& chat = showChat(QStringLiteral("conv_alpha"));
    TurnSettings settings = chat.settings();
    // Both fields start away from their targets, a preset where none is wanted and manual where
    // fast is, so that each of the two changes shows in the record.
    settings.presetId = QStringLiteral("preset_redaction");
    settings.routingMode = RoutingMode::manual;
    chat.setSettings(settings);
    QList<std::pair<std::optional<QString>, RoutingMode>> seen;
    // Connected after the setup call to setSettings, so that change is not recorded. Sender and
    // receiver are the same object, which makes the call direct: each pair is the state at the
    // moment of its signal, not the final one twice.
    QObject::connect(&chat, &ChatViewModel::settingsChanged, &chat, [&] {
        seen.append({chat.settings().presetId, chat.settings().routingMode});
    });

    find(paletteActions(context(&chat)), "route:fast")->run();

    // Stops the test before seen[0] and seen[1] are read if fewer changes arrived, and also fails
    // if the entry made a third.
    ASSERT_EQ(seen.size(), 2);
    // In the first change the preset is gone while the mode is still manual; the second sets the
    // mode. In the reverse order this pair would hold the preset together with fast.
    EXPECT_EQ(seen[0], std::make_pair(std::optional<QString>(), RoutingMode::manual));
    EXPECT_EQ(seen[1], std::make_pair(std::optional<QString>(), RoutingMode::fast));
}

TEST_F(PaletteItemsTest, WithoutAQueryAShortSelectionIsOffered) {
    // gpt-4.1, a favourite, is also the latest model used: listed once, in its place among the
    // favourites (in the store's order), before the recent o3.
    ModelCatalog catalog = environment->catalog().models();
    for (AIModel& model : catalog.models) {
        if (model.id == "gpt-4.1") {
            model.lastUsedAt = QDateTime::currentDateTimeUtc();
        }
    }
    // The loop above edited a copy of the catalogue. The store sees the new date of use only once
    // the copy is applied.
    environment->catalog().apply(catalog);
    showLibrary(LibrarySection::projects);

    // Three forms of an empty query: a null string, ordinary spaces with a tab, and a no-break
    // space. Each must give the short selection, not a search for blanks.
    for (const QString& query : {QString(), QStringLiteral("  \t "), QStringLiteral("\u00a0")}) {
        SCOPED_TRACE(query.toStdString());
        const QList<PaletteItem> items = build(query);
        EXPECT_EQ(ids(inSection(items, Section::actions)),
                  QStringList({"new", "search", "arena", "explorer", "panel.inspector", "panel.timeline",
                               "panel.lens", "panel.branches"}));
        QStringList firstConversations;
        // The expected conversations are the first five in the store's order. mid stops at the end
        // of a shorter list, but the total below needs five.
        for (const Conversation& conversation : environment->conversations().items().mid(0, 5)) {
            firstConversations.append("conv:" + conversation.id);
        }
        EXPECT_EQ(ids(inSection(items, Section::conversations)), firstConversations);
        EXPECT_EQ(
            ids(inSection(items, Section::models)),
            QStringList({"model:claude-sonnet-4", "model:gemini-2.5-pro", "model:gpt-4.1", "model:o3"}));
        EXPECT_EQ(ids(inSection(items, Section::settings)),
                  QStringList({"settings:general", "settings:chat"}));
        EXPECT_TRUE(inSection(items, Section::projects).isEmpty());
        EXPECT_TRUE(inSection(items, Section::prompts).isEmpty());
        // The sum is 19: eight actions, five conversations, four models and two settings tabs. It
        // would catch an entry in a section not examined above, or one listed twice.
        EXPECT_EQ(items.size(), 8 + 5 + 4 + 2);
    }

    ChatViewModel& chat = showChat(QStringLiteral("conv_alpha"));
    // The limit of eight stays the same with a chat. Web, tools and pick take three places near
    // the top, which pushes the timeline, lens and branches panels off the end.
    EXPECT_EQ(ids(inSection(build(QString(), &chat), Section::actions)),
              QStringList({"new", "search", "web", "tools", "pick", "arena", "explorer", "panel.inspector"}));
}

TEST_F(PaletteItemsTest, AQueryRanksAndCapsEveryGroupInSectionOrder) {
    showLibrary(LibrarySection::projects);
    // The spaces around the letter are there to be ignored: the query must match as "e" would.
    const QList<PaletteItem> items = build(QStringLiteral(" e "));
    QList<Section> order;
    QHash<Section, int> counts;
    for (const PaletteItem& item : items) {
        // A section is noted each time it differs from the one before, so a group split in two
        // would appear twice. Actions, models, actions would give three entries and fail the
        // comparison below.
        if (order.isEmpty() || order.last() != item.section) {
            order.append(item.section);
        }
        ++counts[item.section];
    }
    EXPECT_EQ(order, allPaletteSections());
    // value gives 0 for a section with no entries, so an absent group fails as a wrong count.
    // Together the six groups make 30 entries.
    EXPECT_EQ(counts.value(Section::actions), 6);
    EXPECT_EQ(counts.value(Section::conversations), 6);
    EXPECT_EQ(counts.value(Section::models), 7);
    EXPECT_EQ(counts.value(Section::projects), 4); // every project has an "e"; there are four
    EXPECT_EQ(counts.value(Section::prompts), 3);
    EXPECT_EQ(counts.value(Section::settings), 4);

    // Models follow the catalogue's own search, not the titles' fuzzy ranking.
    ModelQuery query;
    query.text = QStringLiteral("gpt");
    // Asks the index for the same text the palette is given, so the expected order follows
    // whatever ranking the catalogue uses.
    const auto results = environment->catalog().index().search(query);
    QStringList searched;
    // The models group holds at most seven entries, so the expectation is cut there too. The
    // template argument is needed because size() returns qsizetype and 7 is an int, which std::min
    // cannot deduce as one type.
    for (qsizetype at = 0; at < std::min<qsizetype>(results.size(), 7); ++at) {
        searched.append("model:" + results[at].id);
    }
    EXPECT_EQ(ids(inSection(build(QStringLiteral("gpt")), Section::models)), searched);

    // Accents and case are ignored; the best title leads its group.
    EXPECT_EQ(ids(inSection(build(QStringLiteral("SECU")), Section::settings)).value(0), "settings:security");
}

TEST_F(PaletteItemsTest, EntriesOfTheSourcesShowTheirFacts) {
    // The reply is scripted before the refresh that is to receive it. Its three projects cover a
    // count of zero, no count and a count of five.
    server.state().script("/api/projects", devserver::Fault::json(R"({"projects":[
                              {"id":"proj_zero","name":"Vide","conversation_count":0},
                              {"id":"proj_none","name":"Sans compte"},
                              {"id":"proj_five","name":"Cinq","conversation_count":5}]})"));
    bool refreshed = false;
    environment->catalog().refreshProjects(&owner, [&] { refreshed = true; });
    // The refresh finishes through the event loop, which qWaitFor keeps running. Reading the
    // projects before the callback could show the ones loaded in SetUp.
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, patience(20'000)));
    // One instant serves both to date the conversation and as the palette's own time. Had the
    // context read the clock by itself, the age would depend on how long the test took.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Conversation quiet;
    quiet.id = QStringLiteral("conv_zebulon");
    quiet.title = QStringLiteral("Zébulon sans message");
    quiet.createdAt = now.addSecs(-3 * 3600);
    environment->conversations().upsert(quiet);
    showLibrary(LibrarySection::projects);

    PaletteContext at = context();
    // context() returns by value, so this changes only the local copy, which is then passed to the
    // builds whose result depends on the time.
    at.now = now;
    const QList<PaletteItem> projects =
        inSection(buildPaletteItems(QStringLiteral("dans"), at), Section::projects);
    // "dans" is part of the title given to a project's entry, so it finds every project whatever
    // its name. Three results also show that the scripted reply replaced the four projects loaded
    // earlier.
    ASSERT_EQ(projects.size(), 3);
    EXPECT_EQ(find(projects, "project:proj_zero")->title, "Nouvelle conversation dans « Vide »");
    EXPECT_EQ(find(projects, "project:proj_zero")->subtitle, "0 conversations");
    // A count that was not sent is kept apart from zero: proj_zero says "0 conversations", while
    // proj_none falls back to the general word.
    EXPECT_EQ(find(projects, "project:proj_none")->subtitle, "Projet");
    EXPECT_EQ(find(projects, "project:proj_five")->subtitle, "5 conversations");

    // Typed without its accent and in lower case, the query must still find "Zébulon".
    const QList<PaletteItem> found = buildPaletteItems(QStringLiteral("zebulon"), at);
    ASSERT_NE(find(found, "conv:conv_zebulon"), nullptr);
    EXPECT_EQ(find(found, "conv:conv_zebulon")->subtitle, "3 h"); // from its creation: no message yet

    const QList<PaletteItem> prompts = inSection(build(QStringLiteral("r")), Section::prompts);
    ASSERT_NE(find(prompts, "prompt:prompt_resume"), nullptr);
    EXPECT_EQ(find(prompts, "prompt:prompt_resume")->subtitle, "variables à remplir");

    const QList<PaletteItem> models = inSection(build(QStringLiteral("gpt-4.1")), Section::models);
    // Guards the index below, as the next check guards the optional before it is dereferenced.
    ASSERT_FALSE(models.isEmpty());
    ASSERT_TRUE(models[0].model.has_value());
    EXPECT_EQ(models[0].subtitle, priceSummary(*models[0].model));

    const QList<PaletteItem> settings = inSection(build(QStringLiteral("mémoire")), Section::settings);
    ASSERT_NE(find(settings, "settings:server"), nullptr);
    // The tab's identifier and its visible title differ: the entry found by "mémoire" has the id
    // "settings:server". A search on the identifier alone would miss it.
    EXPECT_EQ(find(settings, "settings:server")->title, "Réglages : Mémoire et dépenses");
    EXPECT_EQ(find(settings, "settings:server")->systemImage, "brain");
}

TEST_F(PaletteItemsTest, ChosenEntriesMoveTheWindowOrTheChat) {
    // A conversation.
    showLibrary(LibrarySection::usage);
    // Works without a query because the store's first conversation is among the five offered in
    // the short selection.
    find(build(QString()), "conv:" + environment->conversations().items()[0].id)->run();
    EXPECT_EQ(window->destination(), Destination::chat(environment->conversations().items()[0].id));

    // A model without a chat opens its page; with one it becomes the chat's next model, window unmoved.
    showLibrary(LibrarySection::usage);
    find(build(QStringLiteral("o3")), "model:o3")->run();
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::models));
    EXPECT_EQ(window->explorerModelId(), QStringLiteral("o3"));
    ChatViewModel& chat = showChat(QStringLiteral("conv_alpha"));
    // The same entry id as above with another effect: what run does is decided by the chat in the
    // context the list was built with, so a list must be built for the chat now shown.
    find(build(QStringLiteral("o3"), &chat), "model:o3")->run();
    EXPECT_EQ(chat.settings().modelId, QStringLiteral("o3"));
    EXPECT_EQ(window->destination(), Destination::chat(QStringLiteral("conv_alpha")));

    // A project starts a new chat filed under it.
    const QString oldKey = window->draftKey();
    // The new chat has no conversation id yet. The window's draft key tells it from other drafts,
    // so the key must be read again after the run to reach the view model that carries the
    // project.
    find(build(QStringLiteral("Cuisine")), "project:proj_cuisine")->run();
    EXPECT_NE(window->draftKey(), oldKey);
    EXPECT_EQ(window->destination(), Destination::chat(std::nullopt));
    EXPECT_EQ(environment->chatModel(std::nullopt, window->draftKey()).projectId(),
              QStringLiteral("proj_cuisine"));

    // A settings tab goes through the open-settings operation.
    find(build(QStringLiteral("Sécurité")), "settings:security")->run();
    // The fixture's openSettingsTab handler only records the tab, so the comparison shows one
    // request for the security tab and no other.
    EXPECT_EQ(openedTabs, QList<SettingsTab>({SettingsTab::security}));
}

// Choosing a prompt: "/" + title only starts the composer's command in an empty composer; with text
// already written, the fill sheet opens so that the text stays.
TEST_F(PaletteItemsTest, ChoosingAPromptNeverReplacesTheOwnersDraft) {
    server.state().script("/api/prompts", devserver::Fault::json(R"({"prompts":[
        {"id":"prompt_vars","title":"Résumer","body":"Résume {{texte}}"},
        {"id":"prompt_plain","title":"Remercier","body":"Merci beaucoup."}]})"));
    bool refreshed = false;
    environment->catalog().refreshPrompts(&owner, [&] { refreshed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, patience(20'000)));
    // The two lines below index the list, so its size is checked first. They also rely on the
    // store keeping the reply's order, with the prompt that has variables first.
    ASSERT_EQ(environment->catalog().prompts().size(), 2);
    // Copies, so the pointers in the cases stay valid whatever later happens to the store's own
    // list.
    const Prompt vars = environment->catalog().prompts()[0];
    const Prompt plain = environment->catalog().prompts()[1];

    // Expected results go to three places: draftAfter is the composer of the chat shown, filled
    // lists the prompts handed to the fill sheet, and pending is the text left in the environment
    // when there is no chat to receive it.
    struct Case {
        const char* name;
        const Prompt* prompt;
        bool chat;
        QString draft;
        QString draftAfter;
        QStringList filled;
        std::optional<QString> pending;
    };
    // Without a chat the body waits as it is, its {{texte}} still unfilled, and the fill sheet is
    // not asked for. With one, only the prompt that has variables treats an empty and a written
    // composer differently.
    const Case cases[] = {
        {"variables, empty composer", &vars, true, "", "/Résumer", {}, std::nullopt},
        {"variables, text written",
         &vars,
         true,
         "Mon brouillon",
         "Mon brouillon",
         {"prompt_vars"},
         std::nullopt},
        {"no variables, in a chat", &plain, true, "", "Merci beaucoup.", {}, std::nullopt},
        {"variables, no chat", &vars, false, "", "", {}, QStringLiteral("Résume {{texte}}")},
        {"no variables, no chat", &plain, false, "", "", {}, QStringLiteral("Merci beaucoup.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one window, environment and record, so each begins by clearing what the
        // last one left. Without this, the "prompt_vars" recorded by the second case would still
        // be there in the third.
        filledPrompts.clear();
        environment->setPendingComposerText(QString());
        window->newConversation();
        ChatViewModel* chat = nullptr;
        if (test.chat) {
            chat = &showChat(std::nullopt);
            chat->setDraft(test.draft);
        } else {
            showLibrary(LibrarySection::usage);
        }
        // Read once the screen is in place, so that only the choice itself can move the counter.
        // Each choice made in a chat must ask for the focus exactly once, even when the draft
        // stays unchanged.
        const qint64 focus = window->composerFocus();
        choosePrompt(*test.prompt, context(chat));
        if (chat != nullptr) {
            EXPECT_EQ(chat->draft(), test.draftAfter);
            EXPECT_EQ(window->composerFocus(), focus + 1);
        }
        EXPECT_EQ(filledPrompts, test.filled);
        // The reset above stores an empty string, so no pending text and an empty one are treated
        // as equal on both sides.
        EXPECT_EQ(environment->pendingComposerText().value_or(QString()), test.pending.value_or(QString()));
    }
    // Only the prompt inserted as it stands, in a chat, was counted as used.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !server.state().requestsTo("/api/prompts/prompt_plain").empty(); }, patience(10'000)));
    // The client counts a use as the prompt is chosen: what it sent is all there is.
    EXPECT_EQ(recording.sentTo("/api/prompts/prompt_plain").size(), 1u);
    // prompt_vars was chosen three times and prompt_plain twice, yet only one use was sent:
    // starting the command, opening the fill sheet and leaving text for later do not count.
    EXPECT_TRUE(recording.sentTo("/api/prompts/prompt_vars").empty());
}

TEST_F(PaletteItemsTest, ThePaletteOffersOnlyEntriesWhoseTargetExists) {
    PaletteItem item;
    // Reuses one item and sets only its id and section, which are therefore the only things that
    // vary between the answers checked here.
    const auto offered = [&item](const QString& id, Section section = Section::actions) {
        item.id = id;
        item.section = section;
        return PaletteAvailability::offers(item);
    };
    EXPECT_TRUE(offered("quick"));
    // The settings window lists every tab.
    for (SettingsTab tab : allSettingsTabs()) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        EXPECT_TRUE(offered("settings:" + rawValue(tab), Section::settings));
    }
    // The prefix and section alone are not enough: the rest of the id must name a tab that exists.
    EXPECT_FALSE(offered("settings:unknown", Section::settings));
    EXPECT_TRUE(offered("lock"));
    EXPECT_TRUE(offered("conv:conv_alpha", Section::conversations));
    for (PanelTab tab : allPanelTabs()) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        // Compares with the panel's own list, not with a fixed answer, so the test stays right
        // when a tab becomes available or is withdrawn.
        EXPECT_EQ(offered("panel." + rawValue(tab)), ContextPanel::availableTabs().contains(tab));
    }
    // The selection without a query fills its eight actions from those offered.
    showLibrary(LibrarySection::usage);
    PaletteContext offering = context();
    // The filter has to act before the cut to eight. Without a chat the first eight actions
    // include four panels; if one were removed only after the cut, seven would remain, whereas
    // filtering first lets a later action such as "reasoning" move up.
    offering.offers = &PaletteAvailability::offers;
    const QList<PaletteItem> items = buildPaletteItems(QString(), offering);
    EXPECT_EQ(inSection(items, Section::actions).size(), 8);
    EXPECT_EQ(ids(inSection(items, Section::settings)), QStringList({"settings:general", "settings:chat"}));
    // A query that names the memory-and-spending tab finds its entry.
    const QList<PaletteItem> memory = buildPaletteItems(QStringLiteral("mémoire"), offering);
    EXPECT_TRUE(ids(inSection(memory, Section::settings)).contains("settings:server"));
}

} // namespace
} // namespace parlane::test
