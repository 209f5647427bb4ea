// The model explorer in a signed-in window against the devserver with its demo catalogue: the counts
// line tells what the catalogue holds, and « Définir par défaut », chosen in a row's menu with the
// mouse, is stored by the server and shown by the row, the toast and the next load of the catalogue.
#include "WindowsFixture.h"

#include "JsonRead.h"
#include "catalog/CatalogStore.h"
#include "catalog/ExplorerHeader.h"
#include "catalog/ExplorerListModel.h"
#include "catalog/ExplorerRow.h"
#include "catalog/ExplorerTable.h"
#include "catalog/ModelsScreen.h"
#include "design/ElidedLabel.h"
#include "design/ToastCenter.h"
#include "services/LibraryScreen.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowModel.h"

#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

// Reads the model explorer through its own widgets and checks it against the devserver's state,
// which the test holds in the same process. SetUp puts the sidebar hook and the library screens in
// place before a window is opened; the test then goes from the window to its LibraryScreen, to the
// ModelsScreen inside it, and on to its header, rows and table. servedCounts takes the expected
// numbers from the served JSON, so a miscount in the client's CatalogStore cannot confirm itself.
// The new default travels from the menu to the server and is read back from the rows, the toast
// and a second load.
class ModelExplorerWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        services->sidebar = ParlaneApp::sidebarHook(*services);
        ParlaneApp::installLibraryScreens(*environment);
    }
    void TearDown() override {
        // Factories are set through a static function and would outlast this fixture, so an empty
        // one replaces each of them before the next test runs.
        for (const LibrarySection section : allLibrarySections()) {
            LibraryScreen::setScreenFactory(section, {});
        }
        WindowsFixture::TearDown();
    }

    // The models and the bench-verified ones in the catalogue the server serves.
    std::pair<qsizetype, qsizetype> servedCounts() {
        const std::optional<devserver::JsonNode> served =
            devserver::readJson(server.state().catalogue().json());
        const devserver::JsonNode* models = served ? served->member("models") : nullptr;
        // An unreadable catalogue, or one without models, counts as {0, 0}; the test's demand for
        // more than zero verified models then fails, where two empty counts might have agreed.
        if (models == nullptr) {
            return {0, 0};
        }
        qsizetype verified = 0;
        for (const devserver::JsonNode& model : models->elements) {
            verified += model.string("status") == "verified" ? 1 : 0;
        }
        return {qsizetype(models->elements.size()), verified};
    }
};

TEST_F(ModelExplorerWindowTest, CountsTheVerifiedModelsAndMakesADefaultFromTheRowMenu) {
    restore();
    setUpFirstPasskey();
    MainWindow* window = openWindow();
    window->resize(MainWindow::mainDefaultSize);
    CatalogStore& catalog = environment->catalog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalog.loaded(); }, patience(20'000)));
    window->model().setDestination(Destination::library(LibrarySection::models));
    QApplication::processEvents();
    auto* library = qobject_cast<LibraryScreen*>(window->detail());
    ASSERT_NE(library, nullptr);
    auto* explorer = qobject_cast<ModelsScreen*>(library->screen());
    ASSERT_NE(explorer, nullptr);
    // The catalogue being loaded is not enough: the rows and the list view are used below, so the
    // table itself has to be the area on show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return explorer->mainArea() == ModelsScreen::MainArea::table; },
                                patience(20'000)));

    // ---- the counts line ----
    const auto [models, verified] = servedCounts();
    ASSERT_GT(verified, 0) << "the demo catalogue has bench-verified models";
    // Only the start of the line is compared, so text after the two counts is left free. With 12
    // models, 5 of them verified, it has to begin « 12 modèles · 5 vérifiés par le banc ».
    EXPECT_TRUE(explorer->header()->countsLabel()->text().startsWith(
        QString::number(models) + u" modèles · "_s + QString::number(verified) + u" vérifiés par le banc"_s))
        << explorer->header()->countsLabel()->text().toStdString();

    // ---- « Définir par défaut » on another model that may be one ----
    const std::optional<QString> before = catalog.models().defaultModel;
    // An optional without a value equals no string, so this also stops the test when the client
    // knows no default.
    ASSERT_EQ(before, QString::fromStdString(server.state().catalogue().defaultModel()));
    QString chosen;
    QString name;
    for (const AIModel& model : catalog.models().models) {
        // The current default is passed over because the wait for the server's new default would
        // then succeed without any click. A negative rowOf means the explorer lists no such row to
        // click on.
        if (ExplorerRow::canBeDefault(model) && model.id != before && explorer->rows().rowOf(model.id) >= 0) {
            chosen = model.id;
            name = model.displayName;
            break;
        }
    }
    ASSERT_FALSE(chosen.isEmpty());
    QListView* list = explorer->table()->listView();
    const QModelIndex index = explorer->rows().index(explorer->rows().rowOf(chosen));
    // visualRect answers in viewport coordinates, so a row scrolled out of sight would give a
    // point outside the viewport.
    list->scrollTo(index);
    QApplication::processEvents();
    const QPoint where = list->visualRect(index).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, where, list->viewport()->mapToGlobal(where));
    QApplication::sendEvent(list->viewport(), &click);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->isVisible();
        },
        patience(5'000)));
    QAction* makeDefault = nullptr;
    for (QAction* action : menu->actions()) {
        // The whole label has to match; without such an action the pointer stays null and the next
        // check stops the test.
        makeDefault = action->text() == u"Définir par défaut"_s ? action : makeDefault;
    }
    ASSERT_NE(makeDefault, nullptr);
    ASSERT_TRUE(makeDefault->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(makeDefault).center());

    // The server stores it; the row, its spoken label and a toast say so.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.state().catalogue().defaultModel() == chosen.toStdString(); }, patience(20'000)));
    // The row is looked up again by id, so the checks hold even if the change has moved it.
    const int row = explorer->rows().rowOf(chosen);
    // Nothing is waited for here: the row has to carry its mark by the time the server is seen to
    // hold the new default, while the toast below may come later.
    EXPECT_TRUE(explorer->rows().flagsAt(row).isDefault);
    EXPECT_TRUE(
        explorer->rows().index(row).data(Qt::AccessibleTextRole).toString().contains(u"modèle par défaut"_s));
    if (before) {
        EXPECT_FALSE(explorer->rows().flagsAt(explorer->rows().rowOf(*before)).isDefault);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ToastCenter::Toast>& toast = environment->toasts().current();
            return toast && toast->text == name + u" est le modèle par défaut"_s && !toast->isError;
        },
        patience(20'000)));

    // The catalogue loaded again from the server keeps it.
    bool reloaded = false;
    // The callback marks the end of this very load; loaded() could not, having been true since the
    // first one.
    catalog.refreshModels(&context, [&] { reloaded = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded; }, patience(20'000)));
    EXPECT_EQ(catalog.models().defaultModel, chosen);
    EXPECT_TRUE(explorer->rows().flagsAt(explorer->rows().rowOf(chosen)).isDefault);
}

} // namespace
} // namespace parlane::test
