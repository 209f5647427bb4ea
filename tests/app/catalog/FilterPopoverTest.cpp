// The filter popovers' parts: which makers a typed filter shows, the maker list's height, the chips'
// and rows' spoken texts, "Aucun" (which also clears makers the filter hides), the ticks that follow
// the query, and the option rows' marks.
#include "catalog/FilterChip.h"
#include "catalog/MakerFilterList.h"
#include "catalog/MakerRow.h"
#include "catalog/OptionRow.h"
#include "core/catalog/CatalogTestModels.h"
#include "design/TextButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using Facet = ExplorerModel::MakerFacet;

namespace {

// The facets' order is kept, so comparing with an expected list checks the order as well as the
// members.
QStringList slugsOf(const QList<Facet>& facets) {
    QStringList slugs;
    for (const Facet& facet : facets) {
        slugs.append(facet.slug);
    }
    return slugs;
}

// The slug and the maker's name are set separately because the filter looks at both, and a test
// must be able to tell which one matched.
AIModel madeBy(const QString& id, const QString& slug, const QString& name) {
    return chatModel(id, id, [&](AIModel& m) {
        m.creator = slug;
        m.creatorName = name;
    });
}

} // namespace

TEST(MakerFilter, VisibleFacets) {
    const QList<Facet> facets = {{u"openai"_s, u"OpenAI"_s, std::nullopt, 9},
                                 {u"meta-llama"_s, u"Meta"_s, std::nullopt, 5},
                                 {u"eclair"_s, u"Éclair Labs"_s, std::nullopt, 3},
                                 {u"z1"_s, u"Zêta"_s, std::nullopt, 1}};
    struct Row {
        QString filter;
        QStringList expected;
    };
    // A filter matches anywhere in the name or the slug, ignoring case but not accents. A plain
    // "e" finds Éclair Labs through its slug, while Zêta has none in its name or in z1. A blank
    // filter, no-break space included, keeps the full list in its given order.
    const QList<Row> rows = {
        {QString(), {u"openai"_s, u"meta-llama"_s, u"eclair"_s, u"z1"_s}},
        {u" \t\u00A0 "_s, {u"openai"_s, u"meta-llama"_s, u"eclair"_s, u"z1"_s}},
        {u"OPEN"_s, {u"openai"_s}},
        {u"llama"_s, {u"meta-llama"_s}},                       // the slug alone
        {u"e"_s, {u"openai"_s, u"meta-llama"_s, u"eclair"_s}}, // "Zêta": the accent counts
        {u"ê"_s, {u"z1"_s}},
        {u"ze\u0302"_s, {u"z1"_s}}, // a decomposed ê is the same text
        {u"éclair"_s, {u"eclair"_s}},
        {u"  meta  "_s, {u"meta-llama"_s}},
        {u"meta\n"_s, {}}, // a line break is not trimmed
        {u"mistral"_s, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(slugsOf(MakerFilterList::visibleFacets(facets, row.filter)), row.expected)
            << row.filter.toStdString();
    }
}

TEST(MakerFilter, HeightsAndSpokenTexts) {
    // Between the limits, the heights fit 31 per row plus 12: 3 × 31 + 12 = 105 and 10 × 31 + 12 =
    // 322. Two rows give 74, which is also the floor for none and one; eleven would give 353 and
    // are held at 340.
    const QList<std::pair<int, int>> heights = {{0, 74},   {1, 74},   {2, 74},  {3, 105},
                                                {10, 322}, {11, 340}, {60, 340}};
    for (const auto& [count, height] : heights) {
        EXPECT_EQ(MakerFilterList::scrollHeight(count), height) << count;
    }
    // Zero takes the singular, as French does.
    EXPECT_EQ(MakerRow::accessibleText({u"m"_s, u"Mistral"_s, std::nullopt, 0}), u"Mistral, 0 modèle"_s);
    EXPECT_EQ(MakerRow::accessibleText({u"m"_s, u"Mistral"_s, std::nullopt, 1}), u"Mistral, 1 modèle"_s);
    EXPECT_EQ(MakerRow::accessibleText({u"o"_s, u"OpenAI"_s, std::nullopt, 12}), u"OpenAI, 12 modèles"_s);

    // A chip drops a zero count from its text, whereas a maker row speaks it.
    EXPECT_EQ(FilterChip::accessibleText(u"Route"_s, 0), u"Route"_s);
    EXPECT_EQ(FilterChip::accessibleText(u"Route"_s, 1), u"Route, 1 actif"_s);
    EXPECT_EQ(FilterChip::accessibleText(u"Capacités"_s, 3), u"Capacités, 3 actifs"_s);

    // Turning the count off hides the badge alone: the chip still reports itself selected and
    // still speaks its 2, so a screen reader loses nothing.
    FilterChip chip(u"Prix max"_s, {});
    chip.setShowsCount(false);
    chip.setCount(2);
    EXPECT_TRUE(chip.isSelected());
    EXPECT_FALSE(chip.showsBadge());
    EXPECT_EQ(chip.accessibleName(), u"Prix max, 2 actifs"_s);
    chip.setShowsCount(true);
    EXPECT_TRUE(chip.showsBadge());
    EXPECT_GT(chip.sizeHint().width(), FilterChip(u"Prix max"_s, {}).sizeHint().width());

    // The first argument picks the marked or the unmarked symbol, the second the round shape
    // instead of the square one.
    EXPECT_EQ(OptionRow::markSymbol(true, true), u"largecircle.fill.circle"_s);
    EXPECT_EQ(OptionRow::markSymbol(true, false), u"checkmark.square.fill"_s);
    EXPECT_EQ(OptionRow::markSymbol(false, true), u"circle"_s);
    EXPECT_EQ(OptionRow::markSymbol(false, false), u"square"_s);
}

TEST(MakerFilter, TicksFollowTheQueryAndNoneClearsHiddenMakersToo) {
    ExplorerModel explorer;
    QList<AIModel> models;
    // Twelve makers go past the eleven rows at which the height reaches its cap, and counting from
    // 0 leaves three names that contain "Maker 1": 1, 10 and 11.
    for (int i = 0; i < 12; ++i) {
        models.append(madeBy(u"or:m%1/x"_s.arg(i), u"maker%1"_s.arg(i), u"Maker %1"_s.arg(i)));
    }
    explorer.setIndex(ModelSearchIndex(models));
    explorer.recompute();
    MakerFilterList list(explorer);
    list.show();
    EXPECT_EQ(list.shownFacets().size(), 12);
    EXPECT_EQ(list.listView()->parentWidget()->height(), 340);
    EXPECT_FALSE(list.noneButton()->isVisibleTo(&list));

    // A click ticks the maker; "Aucun" shows at once.
    const QRect first = list.listView()->visualRect(list.listView()->model()->index(0, 0));
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // view itself.
    QTest::mouseClick(list.listView()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(explorer.query().makers, QSet<QString>{u"maker0"_s});
    // The tick is read through the list's model and has to agree with the explorer's query checked
    // just above.
    EXPECT_EQ(list.listView()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(list.noneButton()->isVisibleTo(&list));

    // Selected makers the filter hides stay selected, and "Aucun" clears them as well.
    explorer.toggleMaker(u"maker11"_s);
    QTest::keyClicks(list.filterField(), u"Maker 1"_s);
    EXPECT_EQ(slugsOf(list.shownFacets()), (QStringList{u"maker1"_s, u"maker10"_s, u"maker11"_s}));
    EXPECT_EQ(list.listView()->parentWidget()->height(), 105);
    list.noneButton()->click();
    EXPECT_TRUE(explorer.query().makers.isEmpty());
    EXPECT_FALSE(list.noneButton()->isVisibleTo(&list));
    EXPECT_EQ(list.filterField()->text(), u"Maker 1"_s) << "the typed filter stays in the list";
    // The typed text narrows this list alone and must not leak into the explorer's own text
    // search.
    EXPECT_TRUE(explorer.query().text.isEmpty());

    list.filterField()->setText(u"personne"_s);
    EXPECT_TRUE(list.emptyLabel()->isVisibleTo(&list));
    EXPECT_EQ(list.emptyLabel()->text(), u"Aucun fabricant"_s);
    // An empty list keeps the floor height instead of collapsing to nothing.
    EXPECT_EQ(list.listView()->parentWidget()->height(), 74);
}
