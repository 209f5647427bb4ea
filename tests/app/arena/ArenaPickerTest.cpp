// The Arena's model picker and chips: the sections without and with a search, Return, the six-model
// limit, the route filter over the devserver's catalogues, and the chips row with its popover.
#include "ArenaFixture.h"

#include "areas/CatalogArea.h"
#include "arena/ArenaModelChips.h"
#include "arena/ArenaModelPicker.h"
#include "arena/ArenaPickerListModel.h"
#include "catalog/PopoverFrame.h"
#include "design/ChipStyle.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "design/SegmentedControl.h"
#include "design/TokenLabel.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace parlane::test {
namespace {

using devserver::CatalogArea;

// Adds a small fixed catalogue whose sections are known in advance, and a way to read the picker's
// list as plain strings, so that a test can compare the whole list at once.
class ArenaPickerTest : public ArenaFixture {
protected:
    static AIModel used(AIModel model, int minutesAgo) {
        // Counts back from a fixed moment, so the order of recent models does not depend on the
        // day the test runs: 1 gives 11:59 and 3 gives 11:57.
        model.lastUsedAt = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesAgo);
        return model;
    }
    // Two favourites, three recent models (one of them a favourite) and four others, all of one maker:
    // in search order by name.
    void useSmallCatalog() {
        // beta is both a favourite and the most recently used, so it tests that a model is listed
        // once. zeta is given before eta, so the last section comes out right only if it is
        // sorted.
        useCatalog({made(u"alpha"_s), used(made(u"beta"_s, u"openai"_s, true), 1),
                    made(u"kappa"_s, u"openai"_s, true), used(made(u"gamma"_s), 2), used(made(u"delta"_s), 3),
                    made(u"epsilon"_s), made(u"zeta"_s), made(u"eta"_s)});
    }
    // The list's rows as text: captions in brackets, models by id.
    static QStringList rows(const ArenaPickerListModel& list) {
        QStringList out;
        for (int row = 0; row < list.rowCount(); ++row) {
            // modelAt() gives null on a caption row, which is how the two kinds of row are told
            // apart.
            out.append(list.modelAt(row) ? list.modelAt(row)->id : u"[%1]"_s.arg(list.captionAt(row)));
        }
        return out;
    }
    std::unique_ptr<ArenaModelPicker> picker() {
        return std::make_unique<ArenaModelPicker>(*model, *catalog);
    }
};

TEST_F(ArenaPickerTest, WithoutSearchFavouritesThenRecentThenTheRestEachOnce) {
    useSmallCatalog();
    auto view = picker();
    // Three captions and eight models, eleven rows in all. beta stands under the favourites and is
    // left out of the recent ones, which run from the latest use to the oldest.
    const QStringList expected{
        u"[Favoris]"_s,           u"beta"_s,  u"kappa"_s,   u"[Récents]"_s, u"gamma"_s, u"delta"_s,
        u"[Tout le catalogue]"_s, u"alpha"_s, u"epsilon"_s, u"eta"_s,       u"zeta"_s};
    EXPECT_EQ(rows(*view->listModel()), expected);
    // Spaces and tabs search for nothing: the same list, captions included.
    view->setText(u"  \t "_s);
    EXPECT_EQ(rows(*view->listModel()), expected);

    view->setText(u"ta"_s);
    const QStringList found = rows(*view->listModel());
    EXPECT_FALSE(found.join(u' ').contains(u'['));
    EXPECT_TRUE(found.contains(u"beta"_s)); // a favourite among the matches
    // Compared as sets because only the matches matter here, not their order. The check for "["
    // above shows that a search drops the captions.
    EXPECT_EQ(QSet<QString>(found.cbegin(), found.cend()),
              (QSet<QString>{u"beta"_s, u"delta"_s, u"zeta"_s, u"eta"_s}));
}

TEST_F(ArenaPickerTest, ReturnTogglesTheFirstSearchResultNotTheFirstRow) {
    useCatalog({made(u"alpha"_s), used(made(u"gamma"_s), 2), made(u"epsilon"_s)});
    auto view = picker();
    view->show();
    // Without a search the first result in search order is the catalogue's first model, although
    // "Récents" lists another one above it.
    const QString first = view->listModel()->sections().results.at(0).id;
    EXPECT_EQ(first, u"alpha"_s);
    // Row 0 is the "Récents" caption, as there are no favourites here, so row 1 is the first model
    // on display. It differs from the first result, which lets the key press show which of the two
    // it uses.
    ASSERT_EQ(view->listModel()->modelAt(1)->id, u"gamma"_s);
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_EQ(model->selected(), QStringList{first});
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_TRUE(model->selected().isEmpty()); // toggled back

    view->setText(u"zzz"_s);
    // The selection was emptied beforehand, so a model toggled by mistake would show.
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_TRUE(model->selected().isEmpty()); // no match, nothing toggled
    EXPECT_TRUE(view->emptyLabel()->isVisible());
}

TEST_F(ArenaPickerTest, SixChosenDisableTheOthersAndSayWhy) {
    useSmallCatalog();
    auto view = picker();
    view->show();
    // Six of the eight models, which leaves alpha and eta to be disabled. They are toggled in this
    // order, and the later comparison with the whole list relies on the selection keeping it.
    const QStringList six{u"beta"_s, u"kappa"_s, u"gamma"_s, u"delta"_s, u"epsilon"_s, u"zeta"_s};
    for (const QString& id : six.mid(0, 5)) {
        model->toggleModel(id);
    }
    // One below the limit first, so that the colour and the note are seen to change with the sixth
    // model and not earlier.
    EXPECT_EQ(view->counter()->text(), u"5 / 6"_s);
    EXPECT_EQ(view->counter()->colorRole(), ColorRole::muted);
    EXPECT_FALSE(view->limitNote()->isVisible());
    model->toggleModel(six.last());
    EXPECT_EQ(view->counter()->text(), u"6 / 6"_s);
    EXPECT_EQ(view->counter()->colorRole(), ColorRole::accent);
    EXPECT_TRUE(view->limitNote()->isVisible());
    EXPECT_EQ(view->limitNote()->text(),
              u"Six modèles au plus par comparaison\u00A0: retires-en un pour en ajouter un autre."_s);

    ArenaPickerListModel& list = *view->listModel();
    EXPECT_TRUE(list.isFull()); // what fades the add symbols to 0.35
    for (int row = 0; row < list.rowCount(); ++row) {
        if (const AIModel* listed = list.modelAt(row)) {
            // Chosen rows stay enabled at the limit, since removing one of them is the way back
            // under it.
            const bool enabled = list.flags(list.index(row)) & Qt::ItemIsEnabled;
            EXPECT_EQ(enabled, six.contains(listed->id)) << listed->id.toStdString();
            EXPECT_EQ(
                list.data(list.index(row), Qt::AccessibleTextRole).toString().endsWith(u", sélectionné"_s),
                six.contains(listed->id));
        }
    }
    // A click on a disabled row does nothing; on a chosen one it removes the model.
    view->listView()->doItemsLayout();
    // Looks the row up by id because captions shift the row numbers. visualRect() is in viewport
    // coordinates, so the click goes to the viewport and not to the list view. FAIL is reached
    // only when no row has the id.
    const auto clickRowOf = [&](const QString& id) {
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.modelAt(row) && list.modelAt(row)->id == id) {
                const QRect rect = view->listView()->visualRect(list.index(row));
                QTest::mouseClick(view->listView()->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        FAIL() << "no row for " << id.toStdString();
    };
    clickRowOf(u"eta"_s);
    // eta is one of the two disabled models: the selection must be the same six in the same order.
    EXPECT_EQ(model->selected(), six);
    clickRowOf(u"gamma"_s);
    EXPECT_FALSE(model->selected().contains(u"gamma"_s));
    EXPECT_FALSE(view->limitNote()->isVisible());
}

TEST_F(ArenaPickerTest, RouteFilterOverTheDemoCatalogue) {
    loadCatalog();
    auto view = picker();
    ASSERT_NE(view->routeFilter(), nullptr);
    EXPECT_EQ(ArenaModelPicker::routeOptions(*catalog).size(), 4);
    EXPECT_EQ(view->searchField()->placeholderText(),
              u"Rechercher dans %1 modèles"_s.arg(catalog->index().count()));
    view->routeFilter()->setCurrentKey(u"local"_s);
    EXPECT_EQ(view->route(), u"local"_s);
    const ArenaPickerSections& sections = view->listModel()->sections();
    // Both lists must hold something, or the loops below would pass without checking a single
    // model.
    EXPECT_FALSE(sections.recents.isEmpty()); // the demo's recently used local model
    EXPECT_FALSE(sections.rest.isEmpty());
    for (const QList<AIModel>* part : {&sections.favorites, &sections.recents}) {
        for (const AIModel& listed : *part) {
            EXPECT_EQ(listed.route, u"local"_s) << listed.id.toStdString();
        }
    }
    for (const AIModel& listed : sections.rest) {
        EXPECT_EQ(listed.route, u"local"_s) << listed.id.toStdString();
    }
}

TEST_F(ArenaPickerTest, OpenRouterConfiguredWithoutModelsIsOfferedAndListsNothing) {
    CatalogArea::Catalogue catalogue;
    catalogue.openRouterModels = false;
    // Set before the load, which is what fetches the catalogue from the server.
    server.catalog().serve(catalogue);
    loadCatalog();
    ASSERT_TRUE(catalog->openRouterModels().isEmpty());
    auto view = picker();
    view->show();
    ASSERT_NE(view->routeFilter(), nullptr);
    ASSERT_GE(view->routeFilter()->indexOf(u"openrouter"_s), 0);
    view->routeFilter()->setCurrentKey(u"openrouter"_s);
    // Zero rows means no captions either: a section without models leaves no heading behind.
    EXPECT_EQ(view->listModel()->rowCount(), 0);
    EXPECT_FALSE(view->listView()->isVisible());
    EXPECT_EQ(view->emptyLabel()->text(), u"Aucun modèle ne correspond."_s);
}

TEST_F(ArenaPickerTest, NoRouteFilterWithOnlyDirectModels) {
    useSmallCatalog();
    EXPECT_EQ(ArenaModelPicker::routeOptions(*catalog).size(), 2);
    // Two options give no filter at all, where the demo catalogue's four do. The temporary picker
    // is destroyed at the end of this statement, so the pointer is only compared and not kept.
    EXPECT_EQ(picker()->routeFilter(), nullptr);
}

TEST_F(ArenaPickerTest, BeforeTheCatalogueLoadsTheListSaysSo) {
    auto view = picker();
    view->show();
    EXPECT_EQ(view->emptyLabel()->text(), u"Chargement du catalogue…"_s);
    // The picker was built before this load and must fill itself from the catalogue's change,
    // without being made again.
    loadCatalog();
    EXPECT_GT(view->listModel()->rowCount(), 0);
    EXPECT_TRUE(view->listView()->isVisible());
}

TEST_F(ArenaPickerTest, ChipsRowFollowsTheSelectionAndTheRun) {
    useSmallCatalog();
    ArenaModelChips chips(*model, *catalog);
    chips.resize(600, 100);
    chips.show();
    EXPECT_TRUE(chips.chipIds().isEmpty());
    EXPECT_EQ(chips.addButton()->label(), u"Choisir des modèles"_s);
    EXPECT_EQ(chips.counter()->text(), u"0 / 6"_s);

    model->toggleModel(u"beta"_s);
    model->toggleModel(u"or:gone/model"_s); // not in the catalogue: a chip from the id alone
    EXPECT_EQ(chips.chipIds(), (QStringList{u"beta"_s, u"or:gone/model"_s}));
    EXPECT_EQ(chips.addButton()->label(), u"Ajouter"_s);
    EXPECT_EQ(chips.counter()->text(), u"2 / 6"_s);
    ASSERT_EQ(chips.removeButtons().size(), 2);
    // With no catalogue entry to name it, the label falls back on the id without its route prefix:
    // "or:gone/model" reads "gone/model".
    EXPECT_EQ(chips.removeButtons().at(1)->label(), u"Retirer gone/model"_s);
    chips.removeButtons().at(1)->click();
    EXPECT_EQ(model->selected(), QStringList{u"beta"_s});
    // Carries out deletions posted with deleteLater(), which would otherwise wait for the event
    // loop, so the row is then read with the removed widgets gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chips.chipIds(), QStringList{u"beta"_s});

    chips.addButton()->click();
    ASSERT_TRUE(chips.isPickerOpen());
    EXPECT_TRUE(chips.addButton()->chipStyle().selected);
    // This local name hides the fixture's open() helper for the rest of the test.
    ArenaModelPicker* open = chips.picker();
    ASSERT_NE(open, nullptr);
    open->setText(u"gam"_s);
    // Has the effect of Return in the search field: it toggles the first result, and "gam" matches
    // only gamma.
    open->submit();
    EXPECT_EQ(chips.chipIds(), (QStringList{u"beta"_s, u"gamma"_s})); // at once in the row
    // Closes the popover's top-level window, not just the picker inside it. The add button must
    // then lose its selected look.
    open->window()->close();
    EXPECT_FALSE(chips.isPickerOpen());
    EXPECT_FALSE(chips.addButton()->chipStyle().selected);
    chips.openPicker();
    ASSERT_NE(chips.picker(), nullptr);
    EXPECT_TRUE(chips.picker()->text().isEmpty()); // a new picker each time
    EXPECT_TRUE(chips.picker()->route().isEmpty());
    chips.picker()->window()->close();
}

TEST_F(ArenaPickerTest, ChipsAreLockedWhileRunning) {
    loadCatalog();
    ArenaModelChips chips(*model, *catalog);
    chips.show();
    // Nothing is selected yet, so startRun() picks its two default models, which gives the two
    // chips expected below.
    startRun();
    EXPECT_EQ(chips.chipIds().size(), 2);
    EXPECT_FALSE(chips.addButton()->isEnabled());
    for (IconButton* remove : chips.removeButtons()) {
        EXPECT_FALSE(remove->isEnabled());
    }
    // The lock must lift by itself when the run ends, on the same chips row.
    waitRunEnded();
    EXPECT_TRUE(chips.addButton()->isEnabled());
    EXPECT_TRUE(chips.removeButtons().first()->isEnabled());
}

} // namespace
} // namespace parlane::test
