// The favourites dock: what it shows of the catalogue's dock, one-click choosing, and its menu's
// removal and one-place moves sent through the catalogue store.
#include "picker/FavoritesDock.h"
#include "PickerFixture.h"
#include "picker/FavoritesDockButton.h"
#include "support/TestSupport.h"

#include <QMenu>
#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;

namespace {

// One model for each route plus a hidden one. The tooltip test reads the first three by index, so
// their order matters, and "gone", used in a dock below, is deliberately not among them.
QList<AIModel> dockCatalogue() {
    AIModel hidden = pickerModel({.id = QStringLiteral("hidden")});
    hidden.hidden = true;
    return {
        pickerModel({.id = QStringLiteral("alpha")}),
        pickerModel({.id = QStringLiteral("or:x/bravo"), .route = QStringLiteral("openrouter")}),
        pickerModel({.id = QStringLiteral("local:charlie"), .route = QStringLiteral("local")}),
        hidden,
    };
}

// The dock is a child of the host, which owns it, so the raw pointer is valid only after open()
// and until the host is replaced. The host belongs to this class and is destroyed before the base
// fixture's store and toasts, which the dock was given.
class FavoritesDockTest : public PickerFixture {
protected:
    std::unique_ptr<QWidget> host;
    FavoritesDock* dock = nullptr;

    // The dock in a shown host, as the composer holds it.
    void open() {
        // Replacing the host also deletes the dock of an earlier call, so a test may call this
        // repeatedly, as the loop over docks does.
        host = std::make_unique<QWidget>();
        dock = new FavoritesDock(store, toasts, host.get());
        host->show();
    }

    QStringList shownIds() const {
        QStringList ids;
        for (FavoritesDockButton* button : dock->buttons()) {
            ids.append(button->model().id);
        }
        return ids;
    }

    // The menu's items as "text" or "text (off)" for a disabled one.
    QStringList menuItems(const AIModel& model) {
        // The menu is made without a parent, so nothing else would delete it; the unique pointer
        // does.
        std::unique_ptr<QMenu> menu(dock->dockMenu(model, nullptr));
        QStringList items;
        for (QAction* action : menu->actions()) {
            items.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
        return items;
    }

    // Builds a fresh menu and triggers the first item whose text matches exactly. An unknown text
    // fails the test, so a renamed item cannot go unnoticed. FAIL() leaves this helper only, and
    // the calling test runs on.
    void trigger(const AIModel& model, const QString& text) {
        std::unique_ptr<QMenu> menu(dock->dockMenu(model, nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no action " << text.toStdString();
    }

    // The id must be in the store, since the result is dereferenced unchecked.
    AIModel model(const QString& id) const { return *store.model(id); }
};

} // namespace

TEST_F(FavoritesDockTest, ShowsUsableDockedModelsInDockOrderAndNothingWhenNoneIs) {
    struct Case {
        const char* name;
        QStringList dock;
        QStringList shown;
    };
    const Case cases[] = {
        {"empty dock", {}, {}},
        {"hidden or absent only", {"hidden", "gone"}, {}},
        {"dock order, hidden and absent skipped",
         {"local:charlie", "hidden", "alpha", "gone"},
         {"local:charlie", "alpha"}},
    };
    for (const Case& row : cases) {
        applyModels(dockCatalogue(), row.dock);
        open();
        EXPECT_EQ(shownIds(), row.shown) << row.name;
        // The host is shown in each case, so visibility here depends on the dock having a model to
        // show.
        EXPECT_EQ(dock->isVisible(), !row.shown.isEmpty()) << row.name;
    }
}

TEST_F(FavoritesDockTest, FollowsTheStoreAndTheHostsShowing) {
    applyModels(dockCatalogue());
    open();
    EXPECT_FALSE(dock->isVisible());
    applyModels(dockCatalogue(), {QStringLiteral("alpha")});
    EXPECT_TRUE(dock->isVisible());
    // The docked model is still there: this switch hides the dock by itself, and turning it back
    // on shows it without new data.
    dock->setDockShown(false);
    EXPECT_FALSE(dock->isVisible());
    dock->setDockShown(true);
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(FavoritesDockTest, OneClickChoosesAndTheSelectionMarksOneMark) {
    applyModels(dockCatalogue(), {QStringLiteral("alpha"), QStringLiteral("or:x/bravo")});
    open();
    // The spy has to be connected before the click, or the signal would be missed.
    QSignalSpy chosen(dock, &FavoritesDock::chosen);
    dock->buttons()[1]->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<AIModel>().id, "or:x/bravo");

    auto* selectionMark = dock->findChild<QWidget*>(QStringLiteral("dock-selection"));
    ASSERT_NE(selectionMark, nullptr);
    // The click announces a choice but does not select: the mark stays hidden until setSelection
    // is called.
    EXPECT_TRUE(selectionMark->isHidden());
    EXPECT_FALSE(dock->buttons()[0]->isCurrent());

    dock->setSelection(QStringLiteral("or:x/bravo"));
    EXPECT_FALSE(dock->buttons()[0]->isCurrent());
    EXPECT_TRUE(dock->buttons()[1]->isCurrent());
    EXPECT_FALSE(selectionMark->isHidden());
    // The first selection has no earlier place to slide from, so the mark must be on the button at
    // once, with no waiting.
    EXPECT_EQ(selectionMark->geometry(), dock->buttons()[1]->geometry());

    // It slides to the new mark and lands exactly on it.
    dock->setSelection(QStringLiteral("alpha"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectionMark->geometry() == dock->buttons()[0]->geometry(); },
                                patience()));

    dock->setSelection(std::nullopt);
    EXPECT_FALSE(dock->buttons()[0]->isCurrent());
    EXPECT_TRUE(selectionMark->isHidden());
}

TEST_F(FavoritesDockTest, ToolTipsNameTheRoute) {
    const QList<AIModel> models = dockCatalogue();
    EXPECT_EQ(FavoritesDock::toolTipText(models[0]), "alpha");
    // The route follows the name for OpenRouter and local models. The first model, which has no
    // such route, shows its name alone.
    EXPECT_EQ(FavoritesDock::toolTipText(models[1]), "or:x/bravo · OpenRouter");
    EXPECT_EQ(FavoritesDock::toolTipText(models[2]), "local:charlie · local");
}

TEST_F(FavoritesDockTest, MovedInDockSwapsWithTheNeighbourInsideTheList) {
    const QStringList dockIds = {"a", "b", "c"};
    struct Case {
        qsizetype position;
        int step;
        std::optional<QStringList> result;
    };
    // Both the position and its neighbour must lie inside the list. Position 0 with +1 swaps a and
    // b. Position -1 with +1 would land on 0, a valid place, yet is refused because the start is
    // outside; position 3 with -1 likewise.
    const Case cases[] = {
        {0, +1, QStringList{"b", "a", "c"}},
        {2, -1, QStringList{"a", "c", "b"}},
        {0, -1, std::nullopt},
        {2, +1, std::nullopt},
        {-1, +1, std::nullopt},
        {3, -1, std::nullopt},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(FavoritesDock::movedInDock(dockIds, row.position, row.step), row.result)
            << row.position << " " << row.step;
    }
}

TEST_F(FavoritesDockTest, MenuDisablesMovesAtTheEndsOfTheRawDock) {
    // The hidden id is last in the raw dock: charlie, shown last, can still move right.
    applyModels(dockCatalogue(), {"alpha", "local:charlie", "hidden"});
    open();
    // alpha is at index 0 of the raw dock, so there is nothing to its left and that move is shown
    // disabled, not left out.
    EXPECT_EQ(menuItems(model("alpha")),
              QStringList({"Retirer du dock", "Déplacer vers la gauche (off)", "Déplacer vers la droite"}));
    EXPECT_EQ(menuItems(model("local:charlie")),
              QStringList({"Retirer du dock", "Déplacer vers la gauche", "Déplacer vers la droite"}));
}

TEST_F(FavoritesDockTest, MoveSendsTheWholeOrderAndSwapsWithAHiddenId) {
    applyModels(dockCatalogue(), {"alpha", "local:charlie", "hidden"});
    open();
    finishLoad();
    // The answer is queued before the action is triggered, so that it is ready when the request
    // goes out.
    transport.script.push_back(answer(200, "{}"));
    trigger(model("local:charlie"), QStringLiteral("Déplacer vers la droite"));
    // The shown order does not change: charlie swapped places with the hidden id.
    EXPECT_EQ(store.models().dock, QStringList({"alpha", "hidden", "local:charlie"}));
    EXPECT_EQ(shownIds(), QStringList({"alpha", "local:charlie"}));
    // The store was already checked above, before this wait: the new order applies at once,
    // without waiting for the server. The body then carries the full list, hidden id included, so
    // that id is not lost from the dock.
    waitForRequests(1);
    EXPECT_EQ(transport.requests[0].body, R"({"dock":["alpha","hidden","local:charlie"]})");
}

TEST_F(FavoritesDockTest, RemovalRefusedComesBackWithAnErrorToast) {
    applyModels(dockCatalogue(), {"alpha", "or:x/bravo"});
    open();
    finishLoad();
    transport.script.push_back(answer(500, R"({"error":"Refusé."})"));
    trigger(model("alpha"), QStringLiteral("Retirer du dock"));
    // The model leaves the dock immediately, while the refusal is still to come.
    EXPECT_EQ(shownIds(), QStringList({"or:x/bravo"}));
    // Asserted, not just expected, because the next line dereferences the current toast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText().has_value(); }, patience()));
    EXPECT_TRUE(toasts.current()->isError);
    // Undoing the removal puts alpha back in its old first place, not at the end.
    EXPECT_EQ(shownIds(), QStringList({"alpha", "or:x/bravo"}));
}
