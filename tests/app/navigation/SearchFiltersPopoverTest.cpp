// The advanced search popover: every control writes its filter and runs the search once, an equal
// value runs nothing, "Réinitialiser" keeps the semantic mode, the date bounds are whole local days
// (on the wire too), reopening shows what is stored, and offline results say when filters were
// ignored. Pictures of it in light and dark.
#include "SidebarFixture.h"

#include "Fault.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "design/SegmentedControl.h"
#include "design/TextButton.h"
#include "models/ServerDate.h"
#include "navigation/SearchFiltersPopover.h"
#include "navigation/SidebarSearchBar.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>

namespace parlane::test {
namespace {

using devserver::Fault;

// Runs the popover at two levels. The first tests build it directly over a SearchModel of the
// fixture, with a callback that only counts in applied, so each edit can be checked against both
// the stored filters and the number of searches asked for. The later ones reach it through the
// sidebar, where an edit runs the sidebar's own search against the devserver and changes the
// filters button. SetUp must have loaded the catalogue before a popover is built. The gallery at
// the end reuses all of this once per colour scheme and saves a picture.
class SearchFiltersPopoverTest : public SidebarFixture {
protected:
    void SetUp() override {
        SidebarFixture::SetUp();
        bool loaded = false;
        // The popover is built over this catalogue, and the tests pick entries in its boxes by
        // position or by data. On an unloaded one findData would give -1 and select nothing. A
        // timeout here fails SetUp, so the test body does not run on a half-ready fixture.
        environment->catalog().load(&owner, [&] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, patience(20'000)));
    }
    // The day is passed in, so the expected dates do not move with the machine's clock. The
    // default, 31 March, has no counterpart in February and so also exercises the shortened month.
    std::unique_ptr<SearchFiltersPopover> popover(QDate today = QDate(2027, 3, 31)) {
        return std::make_unique<SearchFiltersPopover>(
            search, environment->catalog(), [this] { ++applied; }, today);
    }

    SearchModel search;
    QObject owner;
    // Counts the popover's callback, which stands where a real search would start. Tests compare
    // it before and after an action instead of resetting it.
    int applied = 0;
};

TEST_F(SearchFiltersPopoverTest, DateBoundsAreWholeLocalDays) {
    const QDate day(2027, 3, 5);
    const QDateTime from = SearchFiltersPopover::startOfLocalDay(day);
    const QDateTime to = SearchFiltersPopover::endOfLocalDay(day);
    // The bounds are held in UTC but must fall on local midnight and on the last millisecond of
    // the local day, so the checks convert back before they compare date and time.
    EXPECT_EQ(from.timeSpec(), Qt::UTC);
    EXPECT_EQ(from.toLocalTime().date(), day);
    EXPECT_EQ(from.toLocalTime().time(), QTime(0, 0));
    EXPECT_EQ(to.toLocalTime().date(), day);
    EXPECT_EQ(to.toLocalTime().time(), QTime(23, 59, 59, 999));
    struct Case {
        QDate today;
        QDate from;
    };
    // One calendar month back, held to the length of the target month: 31 March 2027 gives 28
    // February, the same day in leap year 2028 gives 29 February, and 15 January 2027 crosses into
    // December 2026.
    for (const Case& row : {Case{{2027, 3, 31}, {2027, 2, 28}}, Case{{2028, 3, 31}, {2028, 2, 29}},
                            Case{{2027, 1, 15}, {2026, 12, 15}}}) {
        SCOPED_TRACE(row.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(SearchFiltersPopover::defaultFromDay(row.today), row.from);
    }
}

TEST_F(SearchFiltersPopoverTest, EachControlWritesItsFilterAndSearchesOnce) {
    const auto view = popover();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool(const SearchFilters&)> holds;
    };
    // The rows share one popover and run in this order, each on what the earlier ones left. "every
    // author" is a change only because "answers" came before it, and the chosen day counts only
    // because the row before ticked its box. A row moved or inserted must still change a value, or
    // its count stays at zero.
    const Case cases[] = {
        {"model", [&] { view->modelBox()->setCurrentIndex(1); },
         [&](const SearchFilters& f) { return f.modelId == view->modelBox()->itemData(1).toString(); }},
        {"provider",
         [&] { view->providerBox()->setCurrentIndex(view->providerBox()->findData("anthropic")); },
         [](const SearchFilters& f) { return f.provider == QStringLiteral("anthropic"); }},
        {"project", [&] { view->projectBox()->setCurrentIndex(view->projectBox()->findData("proj_these")); },
         [](const SearchFilters& f) { return f.projectId == QStringLiteral("proj_these"); }},
        {"my messages", [&] { view->authorControl()->setCurrentKey("user"); },
         [](const SearchFilters& f) { return f.role == QStringLiteral("user"); }},
        {"answers", [&] { view->authorControl()->setCurrentKey("assistant"); },
         [](const SearchFilters& f) { return f.role == QStringLiteral("assistant"); }},
        {"every author", [&] { view->authorControl()->setCurrentKey("all"); },
         [](const SearchFilters& f) { return !f.role; }},
        {"files", [&] { view->filesBox()->setCurrentIndex(view->filesBox()->findData("pdf")); },
         [](const SearchFilters& f) { return f.fileType == SearchFilters::FileType::pdf; }},
        {"favourites", [&] { view->favoritesCheck()->setChecked(true); },
         [](const SearchFilters& f) { return f.favoritesOnly; }},
        {"semantic off", [&] { view->semanticCheck()->setChecked(false); },
         [](const SearchFilters& f) { return !f.semantic; }},
        {"since, one calendar month back", [&] { view->fromCheck()->setChecked(true); },
         [](const SearchFilters& f) {
             // Ticking the box takes the default day, one month before the fixed 31 March, with
             // nothing typed in the date picker.
             return f.from == SearchFiltersPopover::startOfLocalDay(QDate(2027, 2, 28));
         }},
        {"since a chosen day", [&] { view->fromDate()->setDate(QDate(2027, 1, 10)); },
         [](const SearchFilters& f) {
             return f.from == SearchFiltersPopover::startOfLocalDay(QDate(2027, 1, 10));
         }},
        {"until today's end", [&] { view->toCheck()->setChecked(true); },
         [](const SearchFilters& f) {
             return f.to == SearchFiltersPopover::endOfLocalDay(QDate(2027, 3, 31));
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Exactly one more call is expected: none would mean the edit was lost, two that one edit
        // searched twice, for instance through a signal raised while the popover updates itself.
        const int before = applied;
        row.act();
        EXPECT_TRUE(row.holds(search.filters()));
        EXPECT_EQ(applied, before + 1);
    }
    // The same value again changes nothing and searches nothing.
    const int before = applied;
    // Two ways to repeat a value: handing the popover the filters already stored, and ticking a
    // box that is already ticked.
    view->setFilters(search.filters());
    view->favoritesCheck()->setChecked(true);
    EXPECT_EQ(applied, before);
    // A date picker follows its box: off, it is greyed and the bound is gone.
    EXPECT_TRUE(view->fromDate()->isEnabled());
    view->fromCheck()->setChecked(false);
    EXPECT_FALSE(search.filters().from.has_value());
    EXPECT_FALSE(view->fromDate()->isEnabled());
}

TEST_F(SearchFiltersPopoverTest, ResetKeepsTheSemanticModeAndSearchesOnce) {
    const auto view = popover();
    // isVisible is false for any child of a window that is not shown, so without this the checks
    // for a hidden reset button would pass whatever the popover did.
    view->show();
    EXPECT_FALSE(view->resetButton()->isVisible());
    view->semanticCheck()->setChecked(false);
    EXPECT_FALSE(view->resetButton()->isVisible()); // the mode is not a filter
    // Several filters of different kinds are set, so that the single search expected below proves
    // that the reset is applied as a whole and not control by control.
    view->favoritesCheck()->setChecked(true);
    view->fromCheck()->setChecked(true);
    view->toCheck()->setChecked(true);
    view->modelBox()->setCurrentIndex(1);
    EXPECT_TRUE(view->resetButton()->isVisible());

    const int before = applied;
    QTest::mouseClick(view->resetButton(), Qt::LeftButton);
    EXPECT_EQ(applied, before + 1);
    // A default SearchFilters with only the semantic mode changed: comparing whole objects also
    // catches a filter the reset might leave behind and that has no check of its own below.
    SearchFilters expected;
    expected.semantic = false;
    EXPECT_EQ(search.filters(), expected);
    EXPECT_FALSE(view->fromCheck()->isChecked());
    EXPECT_FALSE(view->toCheck()->isChecked());
    EXPECT_FALSE(view->favoritesCheck()->isChecked());
    EXPECT_EQ(view->modelBox()->currentIndex(), 0);
    EXPECT_FALSE(view->resetButton()->isVisible());
}

TEST_F(SearchFiltersPopoverTest, ReopeningShowsTheStoredFilters) {
    SearchFilters stored;
    stored.from = SearchFiltersPopover::startOfLocalDay(QDate(2027, 1, 10));
    stored.modelId = QStringLiteral("or:moonshotai/kimi-k2");
    stored.role = QStringLiteral("assistant");
    // Stored before the popover exists, so the constructor has to fill the controls from the
    // model. Doing so must not raise the callback, nor write back a changed value, which the last
    // comparison checks.
    search.setFilters(stored);
    const auto view = popover();
    EXPECT_EQ(applied, 0); // showing is not editing
    EXPECT_TRUE(view->fromCheck()->isChecked());
    // The stored bound is a UTC instant; the picker must show the local day it came from, which
    // can differ from the UTC day where local midnight falls on the day before.
    EXPECT_EQ(view->fromDate()->date(), QDate(2027, 1, 10));
    EXPECT_FALSE(view->toCheck()->isChecked());
    EXPECT_FALSE(view->toDate()->isEnabled());
    EXPECT_EQ(view->modelBox()->currentData().toString(), stored.modelId);
    EXPECT_TRUE(view->modelBox()->currentText().endsWith(" · OpenRouter"));
    EXPECT_EQ(view->authorControl()->currentKey(), "assistant");
    EXPECT_EQ(search.filters(), stored);
}

// Through the sidebar: the button opens the popover on the sidebar's own search, the dates reach the
// server as the bounds of whole local days, and an offline search says which filters it ignored.
TEST_F(SearchFiltersPopoverTest, TheSidebarSendsWholeDaysAndTellsWhatTheCacheIgnored) {
    showLoaded();
    EXPECT_TRUE(sidebar->searchBar()->filtersButton()->isVisible());
    window->setSearchText(QStringLiteral("tourtière"));
    finishSearch(sidebar->search());
    SearchFiltersPopover* view = sidebar->openFilters();
    ASSERT_NE(view, nullptr);
    // A day in the past and the same for both bounds, so the range covers one whole day and
    // neither end is the popover's default.
    const QDate day = QDate::currentDate().addDays(-3);
    view->fromCheck()->setChecked(true);
    view->fromDate()->setDate(day);
    view->toCheck()->setChecked(true);
    view->toDate()->setDate(day);
    finishSearch(sidebar->search());
    // The edits above may have led to more than one request; the last one carries the final state
    // of all the controls.
    const QUrlQuery sent = queriesTo("/api/search").back();
    EXPECT_EQ(item(sent, "from"), ServerDate::format(day.startOfDay()));
    EXPECT_EQ(item(sent, "to"), ServerDate::format(day.endOfDay()));
    EXPECT_EQ(item(sent, "q"), "tourtière");

    // Offline under a filter the cache cannot check.
    view->favoritesCheck()->setChecked(true);
    // Scripted before finishSearch, so that the search started by the tick above is the one that
    // meets the failure.
    server.state().script("/api/search", Fault::serverError(503, "req_search"));
    finishSearch(sidebar->search());
    ASSERT_TRUE(sidebar->search().offline());
    // The notice is a row of the sidebar's list like the others, so it is looked for by its text
    // wherever it stands.
    bool told = false;
    for (const SidebarRow& row : rows().rows()) {
        told = told || row.text == "Hors ligne : recherche dans le cache local (filtres avancés ignorés)";
    }
    EXPECT_TRUE(told);
    view->window()->close();
}

// The filters button shows that filters are on, through every change the popover makes: no filter,
// one, two, the popover closed (they stay on), then all reset.
TEST_F(SearchFiltersPopoverTest, TheFiltersButtonShowsHowManyFiltersAreOn) {
    showLoaded();
    IconButton* button = sidebar->searchBar()->filtersButton();
    const QColor accent = DesignTokens::shared().color(ColorRole::accent);
    // Pixels of the accent colour in the button as drawn.
    auto accentPixels = [&] {
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.alpha() > 200 && std::abs(pixel.red() - accent.red()) < 24 &&
                                 std::abs(pixel.green() - accent.green()) < 24 &&
                                 std::abs(pixel.blue() - accent.blue()) < 24
                             ? 1
                             : 0;
            }
        }
        return count;
    };
    struct State {
        const char* name;
        const char* symbol;
        ColorRole tint;
        const char* label;
    };
    // The symbol, tint and accessible name change with the filters while the tool tip stays the
    // same. With the accent tint more than 20 matching pixels are asked for, since the exact
    // number depends on rendering; with the muted one there must be none.
    auto expectState = [&](const State& state) {
        SCOPED_TRACE(state.name);
        EXPECT_EQ(button->systemImage(), QString::fromUtf8(state.symbol));
        EXPECT_EQ(button->tint(), std::optional<ColorRole>(state.tint));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(state.label));
        EXPECT_EQ(button->toolTip(), PlainText::toolTip(QStringLiteral("Filtres de recherche avancée")));
        if (state.tint == ColorRole::accent) {
            EXPECT_GT(accentPixels(), 20);
        } else {
            EXPECT_EQ(accentPixels(), 0);
        }
    };
    const State off{"none", "line.3.horizontal.decrease", ColorRole::muted, "Filtres de recherche"};
    expectState(off);
    EXPECT_EQ(button->size(), QSize(20, 20));

    QTest::mouseClick(button, Qt::LeftButton);
    SearchFiltersPopover* view = nullptr;
    // A click returns no pointer, so the popover is searched for under every top-level window
    // until a visible one turns up. The visibility test passes over one that exists but is not
    // shown.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = top->findChild<SearchFiltersPopover*>(); found && found->isVisible()) {
                view = found;
            }
        }
        return view != nullptr;
    }));
    view->favoritesCheck()->setChecked(true);
    expectState({"one", "line.3.horizontal.decrease.circle.fill", ColorRole::accent,
                 "Filtres de recherche (1 actifs)"});
    view->modelBox()->setCurrentIndex(1);
    const State two{"two", "line.3.horizontal.decrease.circle.fill", ColorRole::accent,
                    "Filtres de recherche (2 actifs)"};
    expectState(two);
    view->window()->close();
    // Lets the events queued by the closing run first, so a change they made to the button would
    // be seen by the next check.
    QApplication::processEvents();
    expectState(two);

    // Reset from a new opening of the popover.
    SearchFiltersPopover* again = sidebar->openFilters();
    again->resetButton()->click();
    expectState(off);
    again->window()->close();
}

// Takes the colour scheme as its parameter and inherits the loaded catalogue and the sidebar.
class SearchFiltersGallery : public SearchFiltersPopoverTest,
                             public ::testing::WithParamInterface<ColorScheme> {
protected:
    // The scheme is set before the base fixture builds the sidebar, so the widgets start in the
    // colours the picture is meant to show.
    void SetUp() override {
        DesignTokens::shared().applyToApplication();
        DesignTokens::shared().setColorScheme(GetParam());
        SearchFiltersPopoverTest::SetUp();
    }
    // The tokens are shared by the whole process: without going back to light, a test that runs
    // after the dark one would inherit its colours. The sidebar is destroyed first and so is not
    // recoloured on the way out.
    void TearDown() override {
        SearchFiltersPopoverTest::TearDown();
        DesignTokens::shared().setColorScheme(ColorScheme::light);
    }
};

// Sets a model, an author, a start date and favourites so that the picture shows controls in their
// changed state, with the reset button among them.
TEST_P(SearchFiltersGallery, PopoverWithFiltersSet) {
    showLoaded();
    SearchFiltersPopover* view = sidebar->openFilters();
    view->modelBox()->setCurrentIndex(1);
    view->authorControl()->setCurrentKey("assistant");
    view->fromCheck()->setChecked(true);
    view->favoritesCheck()->setChecked(true);
    // Gives pending layout and paint events their turn before the window is measured and grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(soundLayout(*view->window()));
    const QImage image = view->window()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString scheme = GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The directory macro must be a string literal, since it is joined to the file name at compile
    // time. Each scheme has its own name, such as search-filters-dark.png, so the second run does
    // not overwrite the first.
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/search-filters-%1.png").arg(scheme);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    view->window()->close();
}

INSTANTIATE_TEST_SUITE_P(Schemes, SearchFiltersGallery,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace
} // namespace parlane::test
