// The picker's groups: which models each group lists, in which order, and what a search shows.
#include "picker/ModelPickerGroups.h"
#include "PickerTestModels.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::pickerModel;

namespace {

// The lists as the catalogue store derives them: route and favourite filters of the selectable list.
ModelPickerLists listsOf(const QList<AIModel>& selectable) {
    // The search index is built from the same selectable list as the groups. Routes exclude one
    // another, so a model lands in at most one route list, while being a favourite is tested
    // separately and may add it to a second list. Keeping favourites out of the route groups is
    // thus left to build().
    ModelPickerLists lists;
    lists.selectable = selectable;
    lists.index = ModelSearchIndex(selectable);
    for (const AIModel& model : selectable) {
        if (model.favorite) {
            lists.favorites.append(model);
        }
        if (model.isDirect()) {
            lists.direct.append(model);
        } else if (model.isLocal()) {
            lists.local.append(model);
        } else if (model.isOpenRouter()) {
            lists.openRouter.append(model);
        }
    }
    return lists;
}

QStringList ids(const QList<AIModel>& models) {
    QStringList result;
    for (const AIModel& model : models) {
        result.append(model.id);
    }
    return result;
}

QStringList groupIds(const QList<ModelPickerGroup>& groups) {
    QStringList result;
    for (const ModelPickerGroup& group : groups) {
        result.append(group.id);
    }
    return result;
}

// Each route has a favourite and at least one other model. Three models have been used, one of
// them also a favourite, so the overlaps between groups can be checked.
QList<AIModel> sampleCatalogue() {
    return {
        pickerModel({.id = QStringLiteral("alpha"), .favorite = true, .usedMinutesAgo = 1}),
        pickerModel({.id = QStringLiteral("bravo"), .usedMinutesAgo = 2}),
        pickerModel({.id = QStringLiteral("charlie")}),
        pickerModel(
            {.id = QStringLiteral("local:delta"), .route = QStringLiteral("local"), .favorite = true}),
        pickerModel({.id = QStringLiteral("local:echo"), .route = QStringLiteral("local")}),
        pickerModel({.id = QStringLiteral("or:x/foxtrot"),
                     .route = QStringLiteral("openrouter"),
                     .usedMinutesAgo = 3,
                     .status = QStringLiteral("catalog")}),
        pickerModel(
            {.id = QStringLiteral("or:x/golf"), .route = QStringLiteral("openrouter"), .favorite = true}),
        pickerModel({.id = QStringLiteral("or:x/hotel"), .route = QStringLiteral("openrouter")}),
    };
}

} // namespace

TEST(ModelPickerGroups, WithoutSearchListsFixedGroupsAndFavouritesOnlyOnce) {
    const QList<ModelPickerGroup> groups = ModelPickerGroups::build(QString(), listsOf(sampleCatalogue()));
    // Asserted so that the indexing below cannot run past a shorter list. It also fixes the order
    // of the groups.
    ASSERT_EQ(groupIds(groups), QStringList({"fav", "recent", "direct", "local", "or"}));
    // Favourites from all routes share one group and keep the order of the catalogue.
    EXPECT_EQ(ids(groups[0].models), QStringList({"alpha", "local:delta", "or:x/golf"}));
    // alpha is recent too, but a favourite: listed once, under "Favoris".
    EXPECT_EQ(ids(groups[1].models), QStringList({"bravo", "or:x/foxtrot"}));
    // bravo is listed here as well as under recents: it is favourites that are withheld from the
    // other groups, not recent models. foxtrot likewise appears both in recents and under
    // OpenRouter.
    EXPECT_EQ(ids(groups[2].models), QStringList({"bravo", "charlie"}));
    EXPECT_EQ(ids(groups[3].models), QStringList({"local:echo"}));
    EXPECT_EQ(ids(groups[4].models), QStringList({"or:x/foxtrot", "or:x/hotel"}));

    EXPECT_EQ(groups[0].title, "Favoris");
    EXPECT_EQ(groups[0].note, std::nullopt);
    EXPECT_EQ(groups[1].title, "Récents");
    EXPECT_EQ(groups[2].title, "Modèles vérifiés");
    EXPECT_EQ(groups[2].note, "accès direct · testés par le banc");
    EXPECT_EQ(groups[3].title, "Local (Orchane)");
    EXPECT_EQ(groups[3].note, "ton service d'inférence · 0 $");
    EXPECT_EQ(groups[4].title, "OpenRouter");
    // Counts the OpenRouter models shown, not the favourite one listed under "Favoris".
    EXPECT_EQ(groups[4].note, "2 modèles · catalogue non testé");
}

TEST(ModelPickerGroups, RecentCapAppliesBeforeFavouritesLeave) {
    // Usage times grow with the number, so m1 is the most recent and m8 the oldest.
    QList<AIModel> catalogue;
    for (int minutes = 1; minutes <= 8; ++minutes) {
        // The two most recent are favourites; the seventh and eighth fall beyond the cap.
        catalogue.append(pickerModel(
            {.id = QStringLiteral("m%1").arg(minutes), .favorite = minutes <= 2, .usedMinutesAgo = minutes}));
    }
    const QList<ModelPickerGroup> groups = ModelPickerGroups::build(QString(), listsOf(catalogue));
    ASSERT_EQ(groupIds(groups), QStringList({"fav", "recent", "direct"}));
    // The cap of six first keeps m1 to m6, then the favourites m1 and m2 leave, and four remain.
    // Removing favourites first would instead have filled the group with m3 to m8.
    EXPECT_EQ(ids(groups[1].models), QStringList({"m3", "m4", "m5", "m6"}));
}

TEST(ModelPickerGroups, EmptyListsGiveNoGroup) {
    EXPECT_TRUE(ModelPickerGroups::build(QString(), listsOf({})).isEmpty());
    // A query of blanks counts as no search, and here too empty lists give no empty groups.
    EXPECT_TRUE(ModelPickerGroups::build(QStringLiteral("  "), listsOf({})).isEmpty());
}

TEST(ModelPickerGroups, SearchGivesOneGroupOfResults) {
    const ModelPickerLists lists = listsOf(sampleCatalogue());
    struct Case {
        QString query;
        QStringList groups;
        QString title;
        qsizetype count;
    };
    // Queries are trimmed: blanks alone give the usual five groups, whose first holds the three
    // favourites, and " charlie " finds what "charlie" does. "or:x" matches foxtrot, golf and
    // hotel, so golf is found although it is a favourite. The title is singular for one result and
    // plural for three.
    const Case cases[] = {
        {QStringLiteral("   "), {"fav", "recent", "direct", "local", "or"}, QStringLiteral("Favoris"), 3},
        {QStringLiteral("charlie"), {"results"}, QStringLiteral("1 résultat"), 1},
        {QStringLiteral(" charlie "), {"results"}, QStringLiteral("1 résultat"), 1},
        {QStringLiteral("or:x"), {"results"}, QStringLiteral("3 résultats"), 3},
        {QStringLiteral("xyz"), {}, QString(), 0},
    };
    for (const Case& row : cases) {
        const QList<ModelPickerGroup> groups = ModelPickerGroups::build(row.query, lists);
        EXPECT_EQ(groupIds(groups), row.groups) << row.query.toStdString();
        // A search with no match gives no group at all, so there is no first group to read; that
        // row's title and count are not compared.
        if (!groups.isEmpty()) {
            EXPECT_EQ(groups[0].title, row.title) << row.query.toStdString();
            EXPECT_EQ(groups[0].models.size(), row.count) << row.query.toStdString();
        }
    }
}

TEST(ModelPickerGroups, SearchResultsKeepFavouritesAndIndexOrder) {
    const QList<ModelPickerGroup> groups =
        ModelPickerGroups::build(QStringLiteral("alpha"), listsOf(sampleCatalogue()));
    ASSERT_EQ(groups.size(), 1);
    // alpha is a favourite, yet it stays in the results: the rule that lists favourites apart does
    // not apply to a search.
    EXPECT_EQ(ids(groups[0].models), QStringList({"alpha"}));
    EXPECT_EQ(groups[0].note, std::nullopt);
}
