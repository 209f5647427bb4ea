// What a row of the explorer shows and offers: price cells, the spoken label, the status element and
// tags, the toggles and the context menu for each kind of model and state; and the rows' list, which
// redraws only the row a flag change touched.
#include "catalog/ExplorerRow.h"
#include "catalog/ExplorerListModel.h"
#include "catalog/ExplorerRowDelegate.h"
#include "core/catalog/CatalogTestModels.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using Action = ExplorerRowAction;

namespace {

// With neither price given, the pricing itself stays unset, which differs from a pricing whose
// values cannot be read. Being free is a matter of the "free" category, not of a zero price.
AIModel withPrices(std::optional<JSONValue> input, std::optional<JSONValue> output, bool free = false) {
    return chatModel(u"or:acme/m"_s, u"Modèle"_s, [&](AIModel& m) {
        if (input || output) {
            m.pricing = pricing(input, output);
        }
        if (free) {
            m.categories = {u"free"_s};
        }
    });
}

// Separators have no action and come out as empty values, so comparing the list also checks where
// they stand.
QList<std::optional<Action>> actionsOf(const QList<ExplorerRow::MenuEntry>& menu) {
    QList<std::optional<Action>> actions;
    for (const ExplorerRow::MenuEntry& entry : menu) {
        actions.append(entry.action);
    }
    return actions;
}

// The pointer refers into the list passed in, so that list has to outlive it; callers keep the
// menu in a variable. A separator never matches, since an empty optional differs from any action.
const ExplorerRow::MenuEntry* entryFor(const QList<ExplorerRow::MenuEntry>& menu, Action action) {
    for (const ExplorerRow::MenuEntry& entry : menu) {
        if (entry.action == action) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

TEST(ExplorerRow, PriceCellsAndTheSpokenLabel) {
    struct Row {
        const char* name;
        AIModel model;
        QString input;
        QString output;
        QString spokenEnd;
    };
    // The cases fix which rule wins. In the cells a negative price beats the free category, and
    // free beats the amounts; in the spoken label free comes first. The text "-1" counts as a
    // number, and zero without the category is shown as "0 $". If one price is unreadable, the
    // other keeps its cell, but the label falls back to the route.
    const QList<Row> rows = {
        {"both prices", withPrices(JSONValue(3.0), JSONValue(15.0)), u"3 $"_s, u"15 $"_s,
         u", 3 dollars en entrée, 15 dollars en sortie par million de jetons"_s},
        {"zero, not free", withPrices(JSONValue(0.0), JSONValue(0.0)), u"0 $"_s, u"0 $"_s,
         u", 0 dollars en entrée, 0 dollars en sortie par million de jetons"_s},
        {"free with prices", withPrices(JSONValue(0.5), JSONValue(1.0), true), u"gratuit"_s, u"gratuit"_s,
         u", gratuit"_s},
        {"one negative price", withPrices(JSONValue(2.0), JSONValue(-1.0), true), u"variable"_s,
         u"variable"_s, u", gratuit"_s},
        {"negative, not free", withPrices(JSONValue(u"-1"_s), JSONValue(2.0)), u"variable"_s, u"variable"_s,
         u", via OpenRouter"_s},
        {"no pricing", withPrices(std::nullopt, std::nullopt), u"—"_s, u"—"_s, u", via OpenRouter"_s},
        {"a price that is no number", withPrices(JSONValue(u"n/a"_s), JSONValue(0.075)), u"—"_s, u"0,075 $"_s,
         u", via OpenRouter"_s},
        {"grouped", withPrices(JSONValue(1234.5), JSONValue(2.25)), u"1\u00A0234,5 $"_s, u"2,25 $"_s,
         u", 1\u00A0234,5 dollars en entrée, 2,25 dollars en sortie par million de jetons"_s},
    };
    for (const Row& row : rows) {
        const ExplorerRow explorerRow(row.model, {});
        EXPECT_EQ(explorerRow.inputPriceText(), row.input) << row.name;
        EXPECT_EQ(explorerRow.outputPriceText(), row.output) << row.name;
        // Only the end is compared, because the start, with the name and the maker, is the same
        // for all cases and is covered by the default model below.
        EXPECT_TRUE(explorerRow.spokenLabel().endsWith(row.spokenEnd))
            << row.name << ": " << explorerRow.spokenLabel().toStdString();
        // None of these models sets a context window, so the cell shows the dash.
        EXPECT_EQ(explorerRow.contextText(), u"—"_s) << row.name;
    }
    AIModel defaultModel = chatModel(u"gpt-5"_s, u"GPT-5"_s, [](AIModel& m) {
        m.contextWindow = 400000;
        m.status = u"verified"_s;
    });
    ExplorerRowFlags isDefault;
    isDefault.isDefault = true;
    // For the default model, the label ends with that fact and speaks the context as shortened in
    // its cell: 400000 becomes "400k".
    EXPECT_EQ(ExplorerRow(defaultModel, isDefault).spokenLabel(),
              u"GPT-5, OpenAI, contexte 400k, modèle par défaut"_s);
    EXPECT_EQ(ExplorerRow(defaultModel, isDefault).contextText(), u"400k"_s);
}

TEST(ExplorerRow, StatusKindAndDimming) {
    struct Row {
        const char* name;
        QString status;
        QString kind;
        bool available;
        bool hidden;
        ExplorerRow::StatusElement status_;
        std::optional<QString> kindTag;
        qreal opacity;
    };
    using Kind = ExplorerRow::StatusElement::Kind;
    // Unavailable and hidden each dim the row to 0.55, but hiding adds no status text of its own.
    // An unknown status appears in lower case, "Beta" as "beta", and an unknown kind appears as it
    // is. A verified chat model, the ordinary case, has the default status element and no kind
    // tag.
    const QList<Row> rows = {
        {"verified chat", u"verified"_s, u"chat"_s, true, false, {}, std::nullopt, 1.0},
        {"catalogue image",
         u"catalog"_s,
         u"image"_s,
         true,
         false,
         {Kind::catalogNotice, {}, ColorRole::muted},
         u"image"_s,
         1.0},
        {"unavailable",
         u"unavailable"_s,
         u"chat"_s,
         false,
         false,
         {Kind::text, u"indisponible"_s, ColorRole::danger},
         std::nullopt,
         0.55},
        {"hidden, unknown kind and status",
         u"Beta"_s,
         u"rerank"_s,
         true,
         true,
         {Kind::text, u"beta"_s, ColorRole::muted},
         u"rerank"_s,
         0.55},
        {"search kind",
         u"untested"_s,
         u"search"_s,
         true,
         false,
         {Kind::text, u"non testé"_s, ColorRole::muted},
         u"recherche web"_s,
         1.0},
    };
    for (const Row& row : rows) {
        const AIModel model = chatModel(u"m"_s, u"M"_s, [&](AIModel& m) {
            m.status = row.status;
            m.kind = row.kind;
            m.available = row.available;
            m.hidden = row.hidden;
        });
        const ExplorerRow explorerRow(model, {});
        EXPECT_EQ(explorerRow.statusElement(), row.status_) << row.name;
        EXPECT_EQ(explorerRow.kindTag(), row.kindTag) << row.name;
        EXPECT_EQ(explorerRow.opacity(), row.opacity) << row.name;
    }
}

TEST(ExplorerRow, TogglesFollowHoverFlagsAndLimits) {
    const AIModel chat = chatModel(u"m"_s, u"Nova"_s);
    const AIModel image = chatModel(u"i"_s, u"Pixel"_s, [](AIModel& m) { m.kind = u"image"_s; });
    const AIModel favourite = chatModel(u"f"_s, u"Étoile"_s, [](AIModel& m) { m.favorite = true; });

    // At rest, nothing that is off shows.
    for (const RowToggle& toggle : ExplorerRow(chat, {}).toggles(false)) {
        EXPECT_FALSE(toggle.visible);
    }
    // The toggles come in a fixed order, compare, dock, favourite, and the checks below address
    // them by position.
    const QList<RowToggle> hovered = ExplorerRow(chat, {}).toggles(true);
    EXPECT_EQ(hovered[0], (RowToggle{RowToggle::Kind::compare, u"rectangle.stack.badge.plus"_s, false, true,
                                     u"Ajouter Nova à la comparaison"_s, true}));
    EXPECT_EQ(hovered[1], (RowToggle{RowToggle::Kind::dock, u"dock.rectangle"_s, false, true,
                                     u"Ajouter Nova au dock"_s, true}));
    EXPECT_EQ(hovered[2], (RowToggle{RowToggle::Kind::favorite, u"star"_s, false, true,
                                     u"Mettre Nova en favori"_s, true}));

    // Both limits are reached, yet the toggles stay enabled because the model is already in both
    // lists: a full list must still allow removal. They show without hover because they are on.
    // The favourite state comes from the model, not from the flags.
    ExplorerRowFlags on;
    on.compared = on.inDock = true;
    on.compareFull = on.dockFull = true;
    const QList<RowToggle> lit = ExplorerRow(favourite, on).toggles(false);
    EXPECT_EQ(lit[0], (RowToggle{RowToggle::Kind::compare, u"checkmark.rectangle.stack.fill"_s, true, true,
                                 u"Retirer Étoile de la comparaison"_s, true}));
    EXPECT_EQ(lit[1], (RowToggle{RowToggle::Kind::dock, u"dock.rectangle"_s, true, true,
                                 u"Retirer Étoile du dock"_s, true}));
    EXPECT_EQ(lit[2], (RowToggle{RowToggle::Kind::favorite, u"star.fill"_s, true, true,
                                 u"Retirer Étoile des favoris"_s, true}));

    // The same limits with a model that is in neither list: now adding is impossible, so both
    // toggles are disabled, and the dock's label gives the reason instead of the action.
    ExplorerRowFlags full;
    full.compareFull = full.dockFull = true;
    const QList<RowToggle> blocked = ExplorerRow(chat, full).toggles(true);
    EXPECT_FALSE(blocked[0].enabled);
    EXPECT_FALSE(blocked[1].enabled);
    EXPECT_EQ(blocked[1].label, u"Le dock contient déjà 8 modèles"_s);

    // A model that cannot chat never shows its dock toggle, even docked.
    ExplorerRowFlags docked;
    docked.inDock = true;
    const QList<RowToggle> imageToggles = ExplorerRow(image, docked).toggles(true);
    // The flag says docked, but the model's kind decides. The compare toggle is still there, since
    // comparing does not need a chat.
    EXPECT_FALSE(imageToggles[1].visible);
    EXPECT_FALSE(imageToggles[1].enabled);
    EXPECT_TRUE(imageToggles[0].visible);
}

TEST(ExplorerRow, TheMenuOffersEveryActionThatApplies) {
    using A = std::optional<Action>;
    const AIModel verified = chatModel(u"gpt-5"_s, u"GPT-5"_s, [](AIModel& m) { m.status = u"verified"_s; });
    const QList<ExplorerRow::MenuEntry> full = ExplorerRow(verified, {}).menu();
    // The empty values are the separators. This is the longest menu in the test, and the image
    // menu below is the same without start, dock and makeDefault.
    EXPECT_EQ(actionsOf(full),
              (QList<A>{Action::open, Action::start, std::nullopt, Action::favorite, Action::dock,
                        Action::compare, Action::hide, Action::makeDefault, std::nullopt, Action::copyId}));
    EXPECT_EQ(entryFor(full, Action::start)->title, u"Démarrer une conversation avec ce modèle"_s);
    EXPECT_EQ(entryFor(full, Action::makeDefault)->title, u"Définir par défaut"_s);

    ExplorerRowFlags isDefault;
    isDefault.isDefault = true;
    const QList<ExplorerRow::MenuEntry> defaultMenu = ExplorerRow(verified, isDefault).menu();
    // For the current default the entry stays and is disabled, whereas the routed model below has
    // no such entry at all.
    EXPECT_FALSE(entryFor(defaultMenu, Action::makeDefault)->enabled);

    // Through OpenRouter the same model cannot become the default.
    AIModel routed = verified;
    // The route is the one change from the verified model above, so the missing entry can have no
    // other cause.
    routed.route = u"openrouter"_s;
    const QList<ExplorerRow::MenuEntry> routedMenu = ExplorerRow(routed, {}).menu();
    EXPECT_EQ(entryFor(routedMenu, Action::makeDefault), nullptr);

    // An image model keeps only what does not need a chat.
    const AIModel image = chatModel(u"img"_s, u"Pixel"_s, [](AIModel& m) {
        m.kind = u"image"_s;
        m.status = u"verified"_s;
        m.hidden = true;
        m.favorite = true;
    });
    ExplorerRowFlags full4;
    // Full comparison, model not in it: the entry is disabled but keeps its "Ajouter" title. The
    // favourite and hide titles are reversed because the model is already a favourite and hidden.
    full4.compareFull = true;
    const QList<ExplorerRow::MenuEntry> imageMenu = ExplorerRow(image, full4).menu();
    EXPECT_EQ(actionsOf(imageMenu), (QList<A>{Action::open, std::nullopt, Action::favorite, Action::compare,
                                              Action::hide, std::nullopt, Action::copyId}));
    EXPECT_EQ(entryFor(imageMenu, Action::favorite)->title, u"Retirer des favoris"_s);
    EXPECT_EQ(entryFor(imageMenu, Action::hide)->title, u"Réafficher dans le sélecteur"_s);
    EXPECT_EQ(entryFor(imageMenu, Action::compare)->title, u"Ajouter à la comparaison"_s);
    EXPECT_FALSE(entryFor(imageMenu, Action::compare)->enabled);

    ExplorerRowFlags dockFull;
    // The menu keeps the action's name when the dock is full, unlike the row's toggle, whose label
    // then states the limit.
    dockFull.dockFull = true;
    const QList<ExplorerRow::MenuEntry> dockMenu = ExplorerRow(verified, dockFull).menu();
    const auto* dock = entryFor(dockMenu, Action::dock);
    EXPECT_EQ(dock->title, u"Ajouter au dock"_s);
    EXPECT_FALSE(dock->enabled);
}

TEST(ExplorerListModel, AFlagChangeRedrawsItsRowWithoutAReset) {
    const QList<AIModel> models = {chatModel(u"a"_s, u"A"_s), chatModel(u"b"_s, u"B"_s),
                                   chatModel(u"c"_s, u"C"_s)};
    const ModelSearchIndex index(models);
    ExplorerListModel rows;
    rows.update(index.search({}), {});
    // Three models and one footnote row after them make four rows. rowCount includes the footnote
    // and modelCount does not.
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_TRUE(rows.isFootnote(3));
    EXPECT_EQ(rows.data(rows.index(1), Qt::AccessibleTextRole).toString().left(3), u"B, "_s);

    // The spies start after the first fill, so they see just the later updates. Their counts
    // accumulate down to the end of the test.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    // The third member of the flags is the set of compared ids. The models are the same, so the
    // change must reach the view as one dataChanged for row 1, with the same row at both ends of
    // the range. A reset would cost the view its selection and current row.
    rows.update(index.search({}), {std::nullopt, {}, {u"b"_s}});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changes[0][1].toModelIndex().row(), 1);
    EXPECT_TRUE(rows.flagsAt(1).compared);

    // A new catalogue with one model changed: only that row.
    QList<AIModel> next = models;
    next[2].contextWindow = 128000;
    // The compared set is repeated so that row 1 does not change again; row 2 is then the one
    // difference. The index is a temporary, so the list must not depend on it once the update is
    // over, as reading modelAt(2) afterwards requires.
    rows.update(ModelSearchIndex(next).search({}), {std::nullopt, {}, {u"b"_s}});
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[1][0].toModelIndex().row(), 2);
    EXPECT_EQ(rows.modelAt(2)->contextWindow, 128000);

    // A new favourite rises to the top of the catalogue order: the rows move, the keyboard's row
    // follows its model.
    const QPersistentModelIndex keyboardRow = rows.index(1);
    // The order goes from a, b, c to c, a, b, so "b" moves from row 1 to row 2. A persistent index
    // follows such a move if the model updates it during the layout change; an ordinary index
    // would still say row 1.
    QSignalSpy moves(&rows, &QAbstractItemModel::layoutChanged);
    next[2].favorite = true;
    rows.update(ModelSearchIndex(next).search({}), {std::nullopt, {}, {u"b"_s}});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(rows.modelAt(0)->id, u"c"_s);
    EXPECT_EQ(keyboardRow.row(), 2);

    // Other models or another order: a reset.
    ModelQuery byName;
    byName.text = u"a"_s;
    // The text "a" leaves one model out of three. With a different set of models there is no row
    // to carry over, so this is the first reset in the whole test.
    rows.update(index.search(byName), {});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows.modelCount(), 1);
}

// Badges keep their width and the name gives way, but in a narrow window the status element leaves
// before the name is cut to a letter or two; a name too long for any width is cut with "…".
TEST(ExplorerRowDelegate, TheStatusGivesWayBeforeTheNameGetsTooShort) {
    // Both models have the same status and route, so the cases differ only in the length of the
    // name and the width of the cell.
    const AIModel listed = chatModel(u"or:deepseek/deepseek-r1"_s, u"DeepSeek R1"_s, [](AIModel& m) {
        m.status = u"catalog"_s;
        m.route = u"openrouter"_s;
    });
    const AIModel longName = chatModel(
        u"or:meta/llama"_s, u"Llama 3.3 70B Instruct with a very long display name to cut"_s, [](AIModel& m) {
            m.status = u"catalog"_s;
            m.route = u"openrouter"_s;
        });
    struct Case {
        const char* name;
        const AIModel* model;
        qreal width;
        bool cut;
        // Each name is tried at a wide and a narrow width. At 750 the status goes in both cases:
        // the short name then fits whole, while the long one is still cut. At 900 the long name is
        // cut although the status stays, so a cut name alone does not remove it.
        bool statusShown;
    } const cases[] = {
        {"wide, short name", &listed, 1100, false, true},
        {"narrow, short name", &listed, 750, false, false},
        {"wide, long name", &longName, 900, true, true},
        {"narrow, long name", &longName, 750, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is computed from the row and a rectangle alone, so no view or painting is
        // needed to test it.
        const ExplorerRowDelegate::ModelCellText text =
            ExplorerRowDelegate::modelCellText(ExplorerRow(*c.model, {}), QRectF(0, 0, c.width, 40));
        EXPECT_EQ(text.statusShown, c.statusShown);
        if (c.cut) {
            EXPECT_TRUE(text.name.endsWith(u'…'));
            // The size includes the "…", so at least eight characters of the name must remain in
            // front of it.
            EXPECT_GT(text.name.size(), 8);
        } else {
            EXPECT_EQ(text.name, c.model->displayName);
        }
    }
}
