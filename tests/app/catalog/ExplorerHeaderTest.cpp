// The explorer's header and filter bar on real widgets: the counts line, the chips' titles and counts,
// the result count, the clear button that only filters bring, the popovers' rows, the search field,
// the switch and the sort menu writing the query, and the bar's one- or two-line layout.
#include "catalog/ExplorerHeader.h"
#include "app/picker/PickerFixture.h"
#include "catalog/ExplorerFilterBar.h"
#include "catalog/ExplorerSearchBox.h"
#include "catalog/FilterChip.h"
#include "catalog/OptionList.h"
#include "design/ChipStyle.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "design/SwitchButton.h"
#include "design/TextButton.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Starts from the picker fixture's model and overrides just the status, the field the counts line
// sorts models by.
AIModel entry(const QString& id, const QString& status) {
    AIModel model = pickerModel({id});
    model.status = status;
    return model;
}

// Builds a catalogue from three group sizes. The prefixes v, c and u keep ids distinct across
// groups: (40, 80, 0) gives v0 to v39 and c0 to c79. "untested" stands for a status that is
// neither verified nor listed.
ModelCatalog catalogue(int verified, int listed, int other, std::optional<QString> refreshedAt) {
    ModelCatalog catalog;
    for (int i = 0; i < verified; ++i) {
        catalog.models.append(entry(u"v%1"_s.arg(i), u"verified"_s));
    }
    for (int i = 0; i < listed; ++i) {
        catalog.models.append(entry(u"c%1"_s.arg(i), u"catalog"_s));
    }
    for (int i = 0; i < other; ++i) {
        catalog.models.append(entry(u"u%1"_s.arg(i), u"untested"_s));
    }
    // The registry entry is written only when a string is given, and it is not checked here, so a
    // text that is no date still reaches the header's own parsing.
    if (refreshedAt) {
        catalog.registry = JSONValue(JSONValue::Object{{u"refreshedAt"_s, JSONValue(*refreshedAt)}});
    }
    return catalog;
}

// Keeps the rows' order, so comparing the result checks the wording and the sequence together. The
// row indices used further down rely on that sequence.
QStringList titlesOf(const QList<OptionRow::Spec>& rows) {
    QStringList titles;
    for (const OptionRow::Spec& row : rows) {
        titles.append(row.title);
    }
    return titles;
}

// Holds one explorer and the header built on it. The explorer is declared first, so it is
// destroyed after the header that was given a reference to it.
class ExplorerHeaderTest : public PickerFixture {
protected:
    void SetUp() override {
        // One model keeps the fixture's default route and the other goes through OpenRouter. Their
        // ids share no text, so a search for "gpt" tells them apart.
        applyModels({pickerModel({u"gpt-5"_s}), pickerModel({u"or:acme/a"_s, u"openrouter"_s})});
        // Setting the index does not refresh the results by itself, so the recompute must follow
        // before the header reads its counts.
        explorer.setIndex(store.fullIndex());
        explorer.recompute();
        header = std::make_unique<ExplorerHeader>(explorer, store, [this] { ++refreshes; });
        header->resize(1100, header->sizeHint().height());
        header->show();
    }
    ExplorerFilterBar& bar() { return *header->filterBar(); }

    ExplorerModel explorer;
    std::unique_ptr<ExplorerHeader> header;
    int refreshes = 0;
};

} // namespace

TEST(ExplorerHeaderTexts, CountsLine) {
    const QTimeZone utc = QTimeZone::utc();
    // The zone is passed in, so the hour in the text does not depend on the machine running the
    // test. The total is 40 + 80 + 0 = 120.
    EXPECT_EQ(ExplorerHeader::countsLine(catalogue(40, 80, 0, u"2024-06-10T06:13:20Z"_s), utc),
              u"120 modèles · 40 vérifiés par le banc · 80 au catalogue OpenRouter · registre actualisé le "
              u"10 juin 2024, 06 h 13"_s);
    // Models of the third group enter the total, 3 + 0 + 2 = 5, but get no part of their own. The
    // OpenRouter part vanishes at zero, while the verified part stays even at zero, as the next
    // case shows.
    EXPECT_EQ(ExplorerHeader::countsLine(catalogue(3, 0, 2, std::nullopt), utc),
              u"5 modèles · 3 vérifiés par le banc"_s);
    // A date that cannot be parsed drops the registry part, just like a missing one, instead of
    // printing the raw string.
    EXPECT_EQ(ExplorerHeader::countsLine(catalogue(0, 4, 0, u"pas une date"_s), utc),
              u"4 modèles · 0 vérifiés par le banc · 4 au catalogue OpenRouter"_s);
    // A catalogue of one still reads in the plural here; the result count says "1 modèle".
    EXPECT_EQ(ExplorerHeader::countsLine(catalogue(0, 0, 1, std::nullopt), utc),
              u"1 modèles · 0 vérifiés par le banc"_s);
    // The arguments are the shown count, then the total. When they are equal, one number with its
    // noun is enough; when they differ, the text becomes "1 sur 42". Zero takes the plural.
    EXPECT_EQ(ExplorerFilterBar::resultCountText(1, 1), u"1 modèle"_s);
    EXPECT_EQ(ExplorerFilterBar::resultCountText(0, 0), u"0 modèles"_s);
    EXPECT_EQ(ExplorerFilterBar::resultCountText(42, 42), u"42 modèles"_s);
    EXPECT_EQ(ExplorerFilterBar::resultCountText(1, 42), u"1 sur 42"_s);
}

TEST(ExplorerHeaderTexts, ChipTitlesAndPopoverRows) {
    EXPECT_EQ(ExplorerFilterBar::priceChipTitle(std::nullopt), u"Prix max"_s);
    // Prices use a decimal comma and drop a zero fraction: 0.5 reads "0,5" and 3 reads "3".
    EXPECT_EQ(ExplorerFilterBar::priceChipTitle(0.5), u"Entrée ≤ 0,5 $ / M"_s);
    EXPECT_EQ(ExplorerFilterBar::priceChipTitle(3), u"Entrée ≤ 3 $ / M"_s);
    EXPECT_EQ(ExplorerFilterBar::contextChipTitle(std::nullopt), u"Contexte min"_s);
    // Context sizes are shortened with another rule than prices: 128000 becomes "128k", and
    // 1000000 becomes "1.0M" with a dot.
    EXPECT_EQ(ExplorerFilterBar::contextChipTitle(128000), u"Contexte ≥ 128k"_s);
    EXPECT_EQ(ExplorerFilterBar::contextChipTitle(1000000), u"Contexte ≥ 1.0M"_s);

    // No index is set on this explorer: the rows come from fixed choices plus the query and the
    // category rules, not from the models.
    ExplorerModel explorer;
    // Row 0 removes the limit and rows 1 to 5 set one. The actions triggered below pick rows by
    // these positions.
    EXPECT_EQ(titlesOf(ExplorerFilterBar::priceRows(explorer)),
              (QStringList{u"Sans plafond"_s, u"Entrée ≤ 0,5 $ par M"_s, u"Entrée ≤ 1 $ par M"_s,
                           u"Entrée ≤ 3 $ par M"_s, u"Entrée ≤ 5 $ par M"_s, u"Entrée ≤ 15 $ par M"_s}));
    EXPECT_EQ(titlesOf(ExplorerFilterBar::contextRows(explorer)),
              (QStringList{u"Sans minimum"_s, u"Au moins 32k jetons"_s, u"Au moins 128k jetons"_s,
                           u"Au moins 200k jetons"_s, u"Au moins 400k jetons"_s, u"Au moins 1.0M jetons"_s}));
    EXPECT_EQ(titlesOf(ExplorerFilterBar::capabilityRows(explorer)),
              (QStringList{u"Vision"_s, u"Outils"_s, u"Raisonnement"_s, u"Entrée audio"_s,
                           u"Génération d'images"_s, u"Sortie structurée"_s, u"Long contexte"_s}));
    // Free and open weights are toggle chips, never categories.
    explorer.setCategoryRules({{u"coding"_s, u"Spécialisés en code"_s}});
    const QList<OptionRow::Spec> categories = ExplorerFilterBar::categoryRows(explorer);
    EXPECT_EQ(titlesOf(categories),
              (QStringList{u"Raisonnement"_s, u"Vision"_s, u"Multimodal"_s, u"Long contexte"_s, u"Outils"_s,
                           u"Code"_s, u"Recherche"_s, u"Écriture créative"_s, u"Rapide"_s, u"Local"_s,
                           u"Génération d'images"_s}));
    // Position 5 is "Code", the category whose rule key is "coding". Its rule text fills both the
    // subtitle and the tooltip; a category without a rule has no subtitle, and its tooltip falls
    // back to the title.
    EXPECT_EQ(categories[5].subtitle, u"Spécialisés en code"_s);
    EXPECT_EQ(categories[5].toolTip, u"Spécialisés en code"_s);
    EXPECT_FALSE(categories[0].subtitle.has_value());
    EXPECT_EQ(categories[0].toolTip, u"Raisonnement"_s);

    // A row's action writes the query; its state follows it.
    ExplorerFilterBar::priceRows(explorer)[1].action();
    EXPECT_EQ(explorer.query().maxInputPrice, 0.5);
    // Rows are plain values built from the query at the time of the call, so the list is asked for
    // again after the action to see the new selection.
    EXPECT_TRUE(ExplorerFilterBar::priceRows(explorer)[1].selected);
    EXPECT_FALSE(ExplorerFilterBar::priceRows(explorer)[0].selected);
    // Row 5 is the 1.0M choice and writes 1000000; row 0 then takes the minimum away altogether
    // rather than setting it to zero.
    ExplorerFilterBar::contextRows(explorer)[5].action();
    EXPECT_EQ(explorer.query().minContext, 1000000);
    ExplorerFilterBar::contextRows(explorer)[0].action();
    EXPECT_FALSE(explorer.query().minContext.has_value());
}

TEST_F(ExplorerHeaderTest, ControlsWriteTheQueryAndOnlyFiltersBringTheClearButton) {
    EXPECT_EQ(header->countsLabel()->text(), u"2 modèles · 2 vérifiés par le banc"_s);
    EXPECT_EQ(bar().countLabel()->text(), u"2 modèles"_s);
    // isVisibleTo asks whether the button would show inside the header, so the answer does not
    // depend on whether the window itself is on screen.
    EXPECT_FALSE(bar().clearButton()->isVisibleTo(header.get()));

    // Text, every kind and the sort are no filters.
    QTest::keyClicks(header->searchBox()->field(), u"gpt"_s);
    EXPECT_EQ(explorer.query().text, u"gpt"_s);
    // "gpt" matches gpt-5 and not or:acme/a. The total stays 2 because the universe ignores the
    // text.
    EXPECT_EQ(bar().countLabel()->text(), u"1 sur 2"_s);
    EXPECT_TRUE(header->searchBox()->clearButton()->isVisibleTo(header.get()));
    header->nonChatSwitch()->click();
    EXPECT_TRUE(explorer.query().includeNonChat);
    QMenu* sorts = header->sortButton()->menu();
    // The menu is addressed by position: action 2 is the ascending price order. Triggering it must
    // also move the check mark away from the others.
    sorts->actions()[2]->trigger();
    EXPECT_EQ(explorer.query().sort, ModelSort::priceAscending);
    // The space before the colon is a no-break space; an ordinary one would make this comparison
    // fail.
    EXPECT_EQ(header->sortButton()->text(), u"Tri\u00A0: Prix croissant"_s);
    EXPECT_TRUE(sorts->actions()[2]->isChecked());
    EXPECT_FALSE(sorts->actions()[0]->isChecked());
    EXPECT_FALSE(bar().clearButton()->isVisibleTo(header.get()));

    // A toggle chip is a filter: the clear button comes, and clears only the filters.
    bar().favoritesChip()->click();
    EXPECT_TRUE(explorer.query().favoritesOnly);
    EXPECT_TRUE(bar().favoritesChip()->chipStyle().selected);
    EXPECT_EQ(bar().favoritesChip()->systemImage(), u"star.fill"_s);
    // The routes are toggled on the explorer, not through the chip, so the count of 2 shows that
    // the bar follows the query wherever the write comes from.
    explorer.toggleRoute(u"direct"_s);
    explorer.toggleRoute(u"local"_s);
    EXPECT_EQ(bar().routeChip()->count(), 2);
    EXPECT_TRUE(bar().routeChip()->isSelected());
    ASSERT_TRUE(bar().clearButton()->isVisibleTo(header.get()));
    bar().clearButton()->click();
    EXPECT_EQ(explorer.query().text, u"gpt"_s);
    EXPECT_EQ(explorer.query().sort, ModelSort::priceAscending);
    EXPECT_TRUE(explorer.query().includeNonChat);
    EXPECT_FALSE(explorer.query().hasFilters());
    EXPECT_EQ(bar().routeChip()->count(), 0);
    EXPECT_FALSE(bar().clearButton()->isVisibleTo(header.get()));

    // The clear-search button empties only the text.
    explorer.toggleCapability(u"vision"_s);
    header->searchBox()->clearButton()->click();
    EXPECT_TRUE(explorer.query().text.isEmpty());
    EXPECT_EQ(header->searchBox()->text(), QString());
    EXPECT_EQ(explorer.query().capabilities, QSet<QString>{u"vision"_s});

    // The count is exactly one, so none of the earlier clicks and edits called the refresh
    // callback.
    header->refreshButton()->click();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ExplorerHeaderTest, PriceAndContextChipsShowTheirLimitWithoutABadge) {
    ModelQuery query;
    query.maxInputPrice = 0.5;
    query.minContext = 1000000;
    explorer.setQuery(query);
    EXPECT_EQ(bar().priceChip()->title(), u"Entrée ≤ 0,5 $ / M"_s);
    EXPECT_TRUE(bar().priceChip()->isSelected());
    // The limit already stands in the title, so a badge would say it twice. The accessible name
    // still adds "1 actif" for a listener who cannot see the chip's selected look.
    EXPECT_FALSE(bar().priceChip()->showsBadge());
    EXPECT_EQ(bar().priceChip()->accessibleName(), u"Entrée ≤ 0,5 $ / M, 1 actif"_s);
    EXPECT_EQ(bar().contextChip()->title(), u"Contexte ≥ 1.0M"_s);

    // The popover's rows follow the query while it is open.
    bar().priceChip()->setOpen(true);
    ASSERT_TRUE(bar().priceChip()->isOpen());
    // The cast gives null if the popover holds another kind of widget, and the assertion then ends
    // the test before the pointer is used.
    auto* list = qobject_cast<OptionList*>(bar().priceChip()->popover()->content());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->rows()[1]->isSelected());
    // The same list pointer is read again after the click: the open popover has to update its rows
    // while it stays alive, not be replaced by a new one.
    list->rows()[0]->click();
    EXPECT_FALSE(explorer.query().maxInputPrice.has_value());
    EXPECT_TRUE(list->rows()[0]->isSelected());
    EXPECT_FALSE(list->rows()[1]->isSelected());
    EXPECT_EQ(bar().priceChip()->title(), u"Prix max"_s);
    EXPECT_TRUE(bar().priceChip()->isOpen()) << "stays open for more choices";
    bar().priceChip()->setOpen(false);
    // Closing may finish after the call returns, so the test waits for it, up to the fixture's
    // patience.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar().priceChip()->isOpen(); }, patience()));
}

TEST_F(ExplorerHeaderTest, TheBarTakesTwoLinesWhenOneDoesNotFit) {
    // No window manages the header here, so the test gives it the height it asks for at this
    // width. Pending layout events must then run before any geometry is read.
    header->resize(1400, header->heightForWidth(1400));
    QApplication::processEvents();
    EXPECT_FALSE(bar().isTwoLines());
    // The trailing group sits at the right end.
    EXPECT_EQ(bar().countLabel()->mapTo(&bar(), QPoint(bar().countLabel()->width(), 0)).x(), bar().width());
    // Kept as a number, because the bar's height changes with the resizes that follow.
    const int oneLine = bar().height();

    header->resize(520, header->heightForWidth(520));
    QApplication::processEvents();
    EXPECT_TRUE(bar().isTwoLines());
    // A window follows its header's height for its width.
    header->resize(header->width(), header->heightForWidth(header->width()));
    QApplication::processEvents();
    EXPECT_GT(bar().height(), oneLine);
    // Below the chips, at the left; every chip keeps its ideal size.
    EXPECT_EQ(bar().countLabel()->parentWidget()->x(), 0);
    // The label's parent is the trailing group. A y above zero puts it on the second line, and the
    // chip's unchanged size shows that the bar wraps instead of squeezing.
    EXPECT_GT(bar().countLabel()->parentWidget()->y(), 0);
    EXPECT_EQ(bar().makerChip()->size(), bar().makerChip()->sizeHint());
}
