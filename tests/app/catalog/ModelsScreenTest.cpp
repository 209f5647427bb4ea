// The model explorer against the devserver: the four states of its main area, the category rules it
// fetches (or goes without), the registry refresh and the comparison it prunes, the row actions with
// their toasts and guards, the hand-off to the Arena, detail requests, and starting a chat.
#include "ExplorerFixture.h"

#include "DevData.h"
#include "areas/GeneratedCatalogue.h"
#include "catalog/ExplorerHeader.h"
#include "catalog/ExplorerRowDelegate.h"
#include "catalog/ExplorerTable.h"
#include "catalog/StartConversation.h"
#include "design/EmptyStateView.h"
#include "design/TextButton.h"

#include <QClipboard>
#include <QDialog>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Area = ModelsScreen::MainArea;

namespace {

// Ids come from the devserver's own `idOf`, so the tests and the generated catalogue cannot drift
// apart when the id format changes.
QString generatedId(int index) {
    return QString::fromStdString(devserver::GeneratedCatalogue::idOf(index));
}

// A catalogue applied straight to the store (no server involved).
ModelCatalog catalogueOf(const QList<AIModel>& models, const QStringList& dock = {}) {
    // Only the models and the dock are filled in. Everything else in the catalogue, the default
    // model included, keeps its default-constructed value.
    ModelCatalog catalog;
    catalog.models = models;
    catalog.dock = dock;
    return catalog;
}

// The display name equals the id and the model is available, so a test varies only the id and the
// kind. Any kind other than chat gives a model that the starting query leaves out of the results.
AIModel model(const QString& id, const QString& kind = u"chat"_s) {
    AIModel fields;
    fields.id = id;
    fields.displayName = id;
    fields.kind = kind;
    fields.available = true;
    return AIModel::make(fields);
}

// The empty subclass gives these tests their own suite name, while the helpers they call come from
// the shared fixture.
class ModelsScreenTest : public ExplorerFixture {};

} // namespace

TEST_F(ModelsScreenTest, LoadsAnUnloadedCatalogueAndShowsTheTable) {
    ModelsScreen& explorer = openScreen();
    // This has to be checked before the first wait: once the models arrive the area moves on to
    // the table and the loading state can no longer be seen.
    EXPECT_EQ(explorer.mainArea(), Area::loading);
    // The screen's own load fetches the models; the table follows without any action.
    ASSERT_TRUE(waitFor([&] { return explorer.mainArea() == Area::table; }));
    // Nothing is typed or filtered yet, so the results must be as many as the whole universe being
    // searched.
    EXPECT_EQ(explorer.explorer().universeCount(), int(explorer.explorer().results().size()));
    // Two counts of zero would satisfy the line above, so this one makes sure that rows really
    // arrived.
    EXPECT_GT(explorer.rows().modelCount(), 0);
    // The category rules come from the providers overview.
    ASSERT_TRUE(waitFor([&] { return !explorer.explorer().categoryRules().isEmpty(); }));
    EXPECT_EQ(explorer.explorer().categoryRules().value(u"reasoning"_s),
              u"Modèles qui raisonnent avant de répondre"_s);
}

TEST_F(ModelsScreenTest, AnEmptyCatalogueAndSearchesThatFindNothing) {
    // The scenario is chosen before the load, because the load is what fetches it.
    area().serve({"empty"});
    loadCatalogue();
    ModelsScreen& explorer = openScreen();
    EXPECT_EQ(explorer.mainArea(), Area::emptyCatalogue);

    // Only an image model: with nothing typed or filtered, the empty results offer no clearing.
    catalog().apply(catalogueOf({model(u"img"_s, u"image"_s)}));
    // The catalogue now holds one model, but the starting query leaves non-chat kinds out, so
    // there are no results while the catalogue is not empty. No wait is needed: the screen follows
    // the store within the call to `apply`.
    EXPECT_EQ(explorer.mainArea(), Area::noResults);
    // `isVisibleTo` asks whether the button would show if the screen itself were shown, so the
    // answer does not depend on the window being on screen.
    EXPECT_FALSE(explorer.clearSearchButton()->isVisibleTo(&explorer));
    EXPECT_EQ(explorer.noResultsView()->messageLabel()->text(),
              u"Active «\u00A0Tous les types\u00A0» pour chercher aussi parmi les modèles d'image, de voix, "
              u"d'embedding et les modèles masqués."_s);

    // The query mixes what the clear button must drop (the text and the free-only filter) with
    // what it must keep (the non-chat kinds and the sort).
    ModelQuery query;
    query.text = u"zzz"_s;
    query.includeNonChat = true;
    query.sort = ModelSort::name;
    query.freeOnly = true;
    explorer.explorer().setQuery(query);
    EXPECT_EQ(explorer.mainArea(), Area::noResults);
    EXPECT_EQ(explorer.noResultsView()->messageLabel()->text(),
              u"Aucune ligne du catalogue ne répond à cette recherche et à ces filtres."_s);
    ASSERT_TRUE(explorer.clearSearchButton()->isVisibleTo(&explorer));
    explorer.clearSearchButton()->click();
    // Whole queries are compared, starting from a default one, so a leftover of any compared field
    // would fail the test. With "zzz" and the free-only filter gone and non-chat kinds still
    // included, the single image model matches again and the table returns.
    ModelQuery kept;
    kept.includeNonChat = true;
    kept.sort = ModelSort::name;
    EXPECT_EQ(explorer.explorer().query(), kept);
    EXPECT_EQ(explorer.mainArea(), Area::table);
}

TEST_F(ModelsScreenTest, GoesWithoutCategoryRulesWhenTheServerHasNone) {
    struct Row {
        const char* name;
        devserver::Fault fault;
    };
    // The first two rows are answers with a body the rules cannot be read from, the last two are
    // failed requests. All four must end the same way: no rules and no message to the user.
    const QList<Row> rows = {
        {"no rules", devserver::DevData::answer("variants/providers-no-rules.json")},
        {"wrong types", devserver::DevData::answer("variants/providers-malformed.json")},
        {"server error", devserver::Fault::serverError(500, "req-p")},
        {"not JSON", devserver::Fault::notJSON()},
    };
    // One load serves all the rounds, since only the providers request differs between them. Each
    // round opens a screen again, and it is the opening that sends that request.
    loadCatalogue();
    for (const Row& row : rows) {
        // The fault must be in place before the screen opens, because opening is what triggers the
        // request.
        server.state().script("/api/providers", row.fault);
        // The request log keeps growing from round to round, so from the second round on it
        // already holds earlier requests. The wait therefore looks for growth past this count, not
        // for a non-empty log.
        const size_t asked = server.state().requestsTo("/api/providers").size();
        ModelsScreen& explorer = openScreen();
        // The rules are also empty before any answer comes. The test first waits for the request
        // to arrive and then for the exchange to end, otherwise the checks below would pass
        // without proving anything.
        ASSERT_TRUE(waitFor([&] { return server.state().requestsTo("/api/providers").size() > asked; }))
            << row.name;
        ASSERT_TRUE(recording.waitOver("/api/providers")) << row.name;
        EXPECT_TRUE(explorer.explorer().categoryRules().isEmpty()) << row.name;
        EXPECT_FALSE(toast().has_value()) << row.name;
    }
}

TEST_F(ModelsScreenTest, ARegistryRefreshPrunesComparedModelsTheCatalogueLost) {
    area().serve({"generated", 60});
    loadCatalogue();
    ModelsScreen& explorer = openScreen();
    const QString kept = generatedId(1);
    const QString lost = generatedId(2);
    // The model about to be lost is added first, so the pruning has to remove that very id; merely
    // cutting the end of the list would leave the wrong one.
    ASSERT_TRUE(explorer.explorer().toggleCompare(lost));
    ASSERT_TRUE(explorer.explorer().toggleCompare(kept));
    ExplorerHeader& header = *explorer.header();

    // The next catalogue is the same one without the lost id. It is set up before the click
    // because the refresh leads to it being fetched.
    area().serveNext({"generated", 60, {lost.toStdString()}});
    // The delay keeps the refresh under way long enough for the checks on the disabled button and
    // the progress indicator.
    server.state().script("/api/models/refresh", devserver::Fault::delay(300));
    header.refreshButton()->click();
    ASSERT_TRUE(catalog().isRefreshingCatalog());
    EXPECT_FALSE(header.refreshButton()->isEnabled());
    EXPECT_TRUE(header.refreshProgress()->isVisibleTo(&header));
    ASSERT_TRUE(waitFor([&] { return toast() == u"Registre actualisé"_s; }));
    EXPECT_FALSE(toastIsError());
    // The success toast comes only once the new catalogue is in the store, so the comparison can
    // be checked without another wait.
    EXPECT_EQ(explorer.explorer().compare(), QStringList{kept});
    EXPECT_TRUE(header.refreshButton()->isEnabled());
    EXPECT_FALSE(header.refreshProgress()->isVisibleTo(&header));

    // Failures are error toasts; the catalogue stays.
    server.state().script("/api/models/refresh", devserver::Fault::serverError(502, "req-r"));
    explorer.refreshRegistry();
    ASSERT_TRUE(waitFor([&] { return toastIsError(); }));
    // A neutral toast replaces the error left by the first failure. Without it the next wait would
    // be met at once by the old toast, and the second failure would go untested.
    environment->toasts().show(u"—"_s);
    // Here the answer starts as JSON and breaks off after the first key, so the failure shows up
    // in the middle of the body and not as a status code.
    server.state().script("/api/models/refresh", devserver::Fault::drop("application/json", "{\"ok\":"));
    explorer.refreshRegistry();
    ASSERT_TRUE(waitFor([&] { return toastIsError(); }));
    EXPECT_EQ(explorer.explorer().compare(), QStringList{kept});
}

TEST_F(ModelsScreenTest, HandsTwoOrMoreComparedModelsToTheArena) {
    loadCatalogue();
    ModelsScreen& explorer = openScreen();
    const Destination before = window->destination();
    // One model is below the minimum of two, so `openArena` must return without setting ids or
    // moving the window.
    explorer.explorer().setCompare({u"o3"_s});
    explorer.openArena();
    EXPECT_TRUE(window->arenaModelIds().isEmpty());
    EXPECT_EQ(window->destination(), before);

    const QStringList three = {u"o3"_s, u"gpt-4.1"_s, u"claude-sonnet-4"_s};
    explorer.explorer().setCompare(three);
    explorer.openArena();
    // The lists are compared in order, so the Arena receives the models in the order they were
    // compared. The last check shows that the hand-off leaves the comparison itself as it was.
    EXPECT_EQ(window->arenaModelIds(), three);
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::compare));
    EXPECT_EQ(explorer.explorer().compare(), three);
}

TEST_F(ModelsScreenTest, DetailRequestsWaitForTheDetailSheetThenOpenIt) {
    loadCatalogue();
    window->setExplorerModelId(u"o3"_s);
    {
        ModelsScreen& explorer = openScreen();
        // With no detail sheet set, the screen leaves the request on the window for later, and the
        // row's open action does nothing.
        EXPECT_EQ(window->explorerModelId(), u"o3"_s);
        explorer.perform(u"o3"_s, ExplorerRowAction::open);
        EXPECT_FALSE(explorer.detail().has_value());
    }
    QStringList shownIds;
    // The sheet is set on the class, not on one screen, so it serves screens opened afterwards.
    // The factory holds `shownIds` by reference, and the dialog it returns has the screen as
    // parent, which then owns it.
    ModelsScreen::setDetailSheet([&](ModelsScreen& host, const QString& id) {
        shownIds.append(id);
        return new QDialog(&host);
    });
    ModelsScreen& explorer = openScreen();
    // Opening the screen takes the waiting request, shows it and clears it from the window, so the
    // same request is not shown twice.
    EXPECT_FALSE(window->explorerModelId().has_value());
    ASSERT_TRUE(explorer.detail().has_value());
    EXPECT_EQ(explorer.detail()->id, u"o3"_s);
    explorer.closeDetail();
    window->setExplorerModelId(u"gpt-4.1"_s);
    // The second request arrives while the screen is open and is taken at once. "o3" appears a
    // single time, so the open action refused earlier was dropped and not queued.
    EXPECT_EQ(shownIds, (QStringList{u"o3"_s, u"gpt-4.1"_s}));
    EXPECT_FALSE(window->explorerModelId().has_value());
}

TEST_F(ModelsScreenTest, RowActionsReportThroughToastsAndRespectTheirGuards) {
    area().serve({"generated", 60});
    loadCatalogue();
    ModelsScreen& explorer = openScreen();
    // The test leans on the generated catalogue: model 18 must be a verified, direct chat model
    // and model 1 must not be. A change to how models are generated can break these two choices.
    const QString verifiedDirect = generatedId(18);
    const QString openRouter = generatedId(1);

    // Default: only a verified, direct chat model; anything else does nothing at all.
    const size_t asked = recording.exchanges().size();
    explorer.perform(openRouter, ExplorerRowAction::makeDefault);
    EXPECT_EQ(recording.exchanges().size(), asked);
    EXPECT_FALSE(toast().has_value());
    explorer.perform(verifiedDirect, ExplorerRowAction::makeDefault);
    // The store changes at once, before the server has answered; only the toast further down has
    // to be waited for.
    EXPECT_EQ(catalog().models().defaultModel, verifiedDirect);
    EXPECT_TRUE(explorer.rows().flagsAt(explorer.rows().rowOf(verifiedDirect)).isDefault);
    const QString name = shown(verifiedDirect)->displayName;
    ASSERT_TRUE(waitFor([&] { return toast() == name + u" est le modèle par défaut"_s; }));

    // The comparison's limit.
    for (int index : {1, 2, 3, 4}) {
        explorer.perform(generatedId(index), ExplorerRowAction::compare);
    }
    // Models 1 to 4 have filled the comparison, so the fifth is refused. The limit is checked
    // locally, which is why the toast can be read without a wait.
    explorer.perform(generatedId(5), ExplorerRowAction::compare);
    EXPECT_EQ(toast(), u"La comparaison est limitée à 4 modèles."_s);
    EXPECT_TRUE(toastIsError());
    EXPECT_EQ(explorer.explorer().compare().size(), 4);

    // A ninth docked model: the store's refusal, the dock unchanged.
    QStringList dock;
    // Indexes 30 to 37 give exactly eight ids, a full dock. Model 18 is not among them, so the
    // dock action below is an addition and not a removal.
    for (int index = 30; index < 38; ++index) {
        dock.append(generatedId(index));
    }
    // The current catalogue is copied and only its dock replaced, so the models and the default
    // set above stay in place.
    ModelCatalog full = catalog().models();
    full.dock = dock;
    catalog().apply(full);
    explorer.perform(verifiedDirect, ExplorerRowAction::dock);
    ASSERT_TRUE(waitFor([&] { return toast() == u"Le dock contient déjà 8 modèles."_s; }));
    EXPECT_EQ(catalog().models().dock, dock);

    // Copying the id replaces whatever the clipboard held.
    QGuiApplication::clipboard()->setText(u"avant"_s);
    explorer.perform(openRouter, ExplorerRowAction::copyId);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), openRouter);
}

TEST_F(ModelsScreenTest, FlagChangesFollowTheRowAsShownAndRollBackWhenRefused) {
    loadCatalogue();
    ModelsScreen& explorer = openScreen();
    // claude-sonnet-4 is a favourite in the demo catalogue.
    explorer.perform(u"claude-sonnet-4"_s, ExplorerRowAction::favorite);
    // The flag is already off before the server answers, and the toast follows once it has.
    EXPECT_FALSE(shown(u"claude-sonnet-4"_s)->favorite);
    ASSERT_TRUE(waitFor([&] { return toast() == u"Retiré des favoris"_s; }));

    refuse("o3");
    const int row = explorer.rows().rowOf(u"o3"_s);
    ASSERT_GE(row, 0);
    explorer.perform(u"o3"_s, ExplorerRowAction::favorite);
    // No event has been processed since the action, so this sees the change made ahead of the
    // answer. The refusal then brings the error toast and the old value back.
    EXPECT_TRUE(shown(u"o3"_s)->favorite) << "shown at once";
    ASSERT_TRUE(waitFor([&] { return toastIsError(); }));
    EXPECT_EQ(toast(), u"Modification refusée."_s);
    EXPECT_FALSE(shown(u"o3"_s)->favorite) << "put back";

    // A hidden model, listed with every kind: the toast follows the state at the tap.
    ModelQuery all;
    // Including non-chat kinds also lists hidden models, which gives "gemini-1.5-pro" a row to act
    // on.
    all.includeNonChat = true;
    explorer.explorer().setQuery(all);
    ASSERT_TRUE(shown(u"gemini-1.5-pro"_s)->hidden);
    explorer.perform(u"gemini-1.5-pro"_s, ExplorerRowAction::hide);
    ASSERT_TRUE(waitFor([&] { return toast() == u"Modèle réaffiché dans le sélecteur"_s; }));
    explorer.perform(u"o3"_s, ExplorerRowAction::dock);
    ASSERT_TRUE(waitFor([&] { return toast() == u"Ajouté au dock"_s; }));
    EXPECT_TRUE(catalog().models().dock.contains(u"o3"_s));
}

TEST_F(ModelsScreenTest, StartsAChatOnlyWithAUsableModel) {
    loadCatalogue();
    ModelsScreen& explorer = openScreen();
    // The window starts somewhere other than the chat, so that an unwanted move to the chat would
    // be noticed.
    window->setDestination(Destination::library(LibrarySection::models));
    const QString draftKey = window->draftKey();
    // Unknown, non-chat (an image and an embedding model) and unavailable models change nothing.
    for (const QString& id : {u"nope"_s, u"gpt-image-1"_s, u"local:nomic-embed-text"_s, u"grok-3"_s}) {
        // Each id fails for its own reason, and the refusal must come before the draft, the
        // destination or the live chats are touched.
        EXPECT_FALSE(startConversation(*window, id, *environment)) << id.toStdString();
    }
    EXPECT_EQ(window->draftKey(), draftKey);
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::models));
    EXPECT_TRUE(environment->liveChats().isEmpty());

    // `composerFocus` is a counter, so comparing it with the old value plus one proves exactly one
    // focus request.
    const qint64 focus = window->composerFocus();
    explorer.perform(u"o3"_s, ExplorerRowAction::start);
    EXPECT_NE(window->draftKey(), draftKey);
    EXPECT_EQ(window->destination(), Destination::chat());
    EXPECT_EQ(window->composerFocus(), focus + 1);
    // The new conversation has no id yet, so its settings are looked up through the new draft key.
    const TurnSettings settings = environment->chatModel(std::nullopt, window->draftKey()).settings();
    EXPECT_EQ(settings.modelId, u"o3"_s);
    // Manual routing without a preset is what makes the chosen model stick. The effort still comes
    // from the preferences, so it is compared with them and not with a fixed value.
    EXPECT_EQ(settings.routingMode, RoutingMode::manual);
    EXPECT_FALSE(settings.presetId.has_value());
    EXPECT_EQ(settings.effort, TurnSettings::fromPreferences(environment->preferences()).effort);
}

TEST_F(ModelsScreenTest, TheTableOpensRowsHitsVisibleTogglesAndOffersItsMenuToTheKeyboard) {
    loadCatalogue();
    QStringList opened;
    ModelsScreen::setDetailSheet([&](ModelsScreen& host, const QString& id) {
        opened.append(id);
        return new QDialog(&host);
    });
    ModelsScreen& explorer = openScreen();
    ModelQuery all;
    all.includeNonChat = true;
    explorer.explorer().setQuery(all);
    QListView* list = explorer.table()->listView();
    // The list must have laid out its rows after the query change before their rectangles are
    // read.
    QApplication::processEvents();
    const auto rowRect = [&](const QString& id) {
        // `visualRect` is in viewport coordinates, which is why the clicks below go to the
        // viewport and not to the list.
        return list->visualRect(explorer.rows().index(explorer.rows().rowOf(id)));
    };
    const auto toggleCentre = [&](const QString& id, int toggle) {
        // The rectangles come from the delegate itself, so the clicks follow its layout. Index 0
        // is the comparison toggle and index 1 the dock toggle.
        return ExplorerRowDelegate::toggleRects(QRectF(rowRect(id)))[size_t(toggle)].center().toPoint();
    };

    // A click on the data opens the row's detail.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(u"o3"_s).topLeft() + QPoint(120, 20));
    EXPECT_EQ(opened, QStringList{u"o3"_s});
    explorer.closeDetail();

    // The comparison toggle acts; the dock toggle of an image model is invisible and takes no click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, toggleCentre(u"o3"_s, 0));
    EXPECT_EQ(explorer.explorer().compare(), QStringList{u"o3"_s});
    const QStringList dockBefore = catalog().models().dock;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, toggleCentre(u"gpt-image-1"_s, 1));
    EXPECT_EQ(catalog().models().dock, dockBefore);
    // The click on the invisible toggle is swallowed: it neither docks the model nor falls through
    // to the row and opens its detail.
    EXPECT_EQ(opened, QStringList{u"o3"_s});

    // The Menu key opens the keyboard row's menu.
    list->setFocus();
    // The keyboard event below carries no useful position, so the menu has to take its row from
    // the current index.
    list->setCurrentIndex(explorer.rows().index(explorer.rows().rowOf(u"o3"_s)));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(list, &menuKey);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    EXPECT_EQ(menu->actions().first()->text(), u"Ouvrir la fiche"_s);
    // The action is triggered directly, then the menu is closed so that no popup stays active. The
    // second "o3" in the list comes from this action.
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(opened, (QStringList{u"o3"_s, u"o3"_s}));
}
