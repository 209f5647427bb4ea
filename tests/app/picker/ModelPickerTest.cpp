// The picker as a widget, driven by keys on the offscreen platform over a real catalogue store.
#include "picker/ModelPicker.h"
#include "PickerFixture.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "picker/ModelPickerListModel.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace parlane;
using namespace parlane::test;

namespace {

// "Récents" lists bravo (used recently, not a favourite); "Modèles vérifiés" lists it again, before
// charlie. alpha is a favourite and only listed under "Favoris".
QList<AIModel> duplicatedCatalogue() {
    // With this catalogue the list reads: 0 "Favoris", 1 alpha, 2 "Récents", 3 bravo, 4 the
    // "direct" header, 5 bravo, 6 charlie, 7 the "local" header, 8 delta. That makes five model
    // rows for four models.
    return {
        pickerModel({.id = QStringLiteral("alpha"), .favorite = true}),
        pickerModel({.id = QStringLiteral("bravo"), .usedMinutesAgo = 5}),
        pickerModel({.id = QStringLiteral("charlie")}),
        pickerModel({.id = QStringLiteral("local:delta"), .route = QStringLiteral("local")}),
    };
}

// The picker is a member of the derived class, so it is destroyed before the store and the toast
// centre it was built on, which belong to the fixture base.
class ModelPickerTest : public PickerFixture {
protected:
    std::unique_ptr<ModelPicker> picker;

    // Calling it again replaces the picker, and widget pointers taken from the earlier one are
    // then dangling. The new picker is built before the old one goes, so both briefly share the
    // store. Processing events after show() lets layout and painting settle before a test reads
    // geometry or sends clicks.
    void open(ModelPicker::Options options = {}) {
        picker = std::make_unique<ModelPicker>(store, toasts, std::move(options));
        picker->show();
        QApplication::processEvents();
    }

    // Looked up by object name on each call rather than cached, so it follows the picker when
    // open() replaces it.
    QLineEdit* search() const { return picker->findChild<QLineEdit*>(QStringLiteral("model-search")); }
    QLabel* emptyLine() const { return picker->findChild<QLabel*>(QStringLiteral("model-picker-empty")); }
    QLabel* emptyHint() const {
        return picker->findChild<QLabel*>(QStringLiteral("model-picker-empty-hint"));
    }

    // Keys go to the search field, not to the list: the highlight has to move while the field
    // receives the typing.
    void press(Qt::Key key, int times = 1) {
        for (int press = 0; press < times; ++press) {
            QTest::keyClick(search(), key);
        }
    }

    // The group id is part of the answer because bravo has two rows: "recent/bravo" and
    // "direct/bravo" are different stops. Headers have no model, but modelAt() is dereferenced
    // just for a highlighted row. An empty string means no highlight.
    QString highlightedGroupAndModel() const {
        const ModelPickerListModel& list = *picker->listModel();
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.isHighlighted(row)) {
                return list.groupOfRow(row).id + QStringLiteral("/") + list.modelAt(row)->id;
            }
        }
        return {};
    }

    // The row must hold a model, since rowMenu() gives null for a header and the result is
    // dereferenced here. No parent is passed, so the unique_ptr owns the menu. Separators become
    // "—" so that their place is compared too.
    QStringList menuTexts(int row) {
        std::unique_ptr<QMenu> menu(picker->rowMenu(row, nullptr));
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return texts;
    }

    // Returns right after the first match, because the action can change the catalogue and regroup
    // the rows. FAIL() leaves this helper and marks the test failed, but the calling test goes on.
    void trigger(int row, const QString& text) {
        std::unique_ptr<QMenu> menu(picker->rowMenu(row, nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no action " << text.toStdString();
    }

    // The list row of a model in a group.
    int rowOf(const QString& groupId, const QString& modelId) const {
        // Group and model must both match, as bravo alone would be ambiguous. The null check comes
        // first because headers have no model. Tests also use the -1 to show that a row has gone.
        const ModelPickerListModel& list = *picker->listModel();
        for (int row = 0; row < list.rowCount(); ++row) {
            if (list.modelAt(row) && list.groupOfRow(row).id == groupId && list.modelAt(row)->id == modelId) {
                return row;
            }
        }
        return -1;
    }
};

} // namespace

TEST_F(ModelPickerTest, ArrowsWalkEveryRowAcrossGroupsWithADuplicatedModel) {
    applyModels(duplicatedCatalogue());
    open();
    QStringList visited;
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(search(), Qt::Key_Down);
        visited.append(highlightedGroupAndModel());
    }
    // charlie and delta come after bravo's second row and are reached; the last press stays put.
    EXPECT_EQ(visited, QStringList({"fav/alpha", "recent/bravo", "direct/bravo", "direct/charlie",
                                    "local/local:delta", "local/local:delta"}));
    // Up from delta passes charlie and the "direct" bravo, then stops on the "recent" one, so the
    // walk back visits both of bravo's rows as well.
    press(Qt::Key_Up, 3);
    EXPECT_EQ(highlightedGroupAndModel(), "recent/bravo");

    QSignalSpy chosen(picker.get(), &ModelPicker::chosen);
    // Two steps down lead over the "direct" bravo to charlie. Return must then choose the
    // highlighted row, not the first one.
    press(Qt::Key_Down, 2);
    press(Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<AIModel>().id, "charlie");
}

TEST_F(ModelPickerTest, TheListScrollsToTheHighlightedRow) {
    QList<AIModel> many;
    // Ids are padded to two digits, "model-00" to "model-39". Forty rows are meant to overflow the
    // view, which the fatal check on the last row confirms before any key is pressed.
    for (int index = 0; index < 40; ++index) {
        many.append(pickerModel({.id = QStringLiteral("model-%1").arg(index, 2, 10, QLatin1Char('0'))}));
    }
    applyModels(many);
    open();
    auto* view = picker->findChild<QListView*>(QStringLiteral("model-list"));
    const ModelPickerListModel& list = *picker->listModel();
    // The whole row has to lie inside the viewport, so a row cut off at an edge does not count as
    // shown. visualRect() is in viewport coordinates, hence the viewport's own rectangle.
    const auto rowIsShown = [&](int row) {
        return view->viewport()->rect().contains(view->visualRect(list.index(row)));
    };
    const int lastRow = list.rowCount() - 1;
    ASSERT_FALSE(rowIsShown(lastRow));
    // With no highlight, up enters at the bottom, which forces the view to scroll through its full
    // length in one step.
    press(Qt::Key_Up);
    EXPECT_TRUE(rowIsShown(lastRow));
    press(Qt::Key_Down);
    EXPECT_TRUE(rowIsShown(lastRow)); // held at the end: nothing moves
    // From the 40th model, 39 steps up end on the first, which is row 1 because row 0 is the
    // header.
    for (int step = 0; step < 39; ++step) {
        press(Qt::Key_Up);
    }
    EXPECT_TRUE(rowIsShown(1));
}

TEST_F(ModelPickerTest, ReturnChoosesTheFirstRowWithoutHighlightAndTypingClearsIt) {
    applyModels(duplicatedCatalogue());
    open();
    QSignalSpy chosen(picker.get(), &ModelPicker::chosen);
    press(Qt::Key_Up); // the last row
    EXPECT_EQ(highlightedGroupAndModel(), "local/local:delta");
    // Typing drops the highlight on delta and narrows the list to charlie. Return therefore takes
    // the first remaining row rather than the model highlighted before.
    QTest::keyClicks(search(), QStringLiteral("char"));
    EXPECT_EQ(highlightedGroupAndModel(), QString());
    press(Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<AIModel>().id, "charlie");

    // Emptying the field brings all groups back, so the first row is alpha under "Favoris".
    // Key_Enter, the keypad key, must act like Key_Return.
    search()->clear();
    press(Qt::Key_Enter);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[1][0].value<AIModel>().id, "alpha");
}

TEST_F(ModelPickerTest, ClickChoosesTheRowAndHeadersChooseNothing) {
    applyModels(duplicatedCatalogue());
    open();
    QSignalSpy chosen(picker.get(), &ModelPicker::chosen);
    auto* view = picker->findChild<QListView*>(QStringLiteral("model-list"));
    const QModelIndex header = picker->listModel()->index(0);
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(header).center());
    EXPECT_EQ(chosen.count(), 0);
    const QModelIndex charlie =
        picker->listModel()->index(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(charlie).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<AIModel>().id, "charlie");
}

TEST_F(ModelPickerTest, ClickedModelOutlivesACatalogueChangeMadeByTheHost) {
    applyModels(duplicatedCatalogue());
    open();
    // The host records the use at once: the store applies a new catalogue and the picker regroups
    // while the chosen model is still being handed over.
    QString usedThenRead;
    // The slot runs directly inside the emission, on the same thread, with the model passed by
    // reference. The context object belongs to the fixture.
    QObject::connect(picker.get(), &ModelPicker::chosen, &context, [&](const AIModel& model) {
        store.noteModelUsed(model.id);
        // Read again after the store has changed: had the picker passed a reference into its
        // list's own data, the regrouping could have invalidated it by now.
        usedThenRead = QString(model.id);
    });
    auto* view = picker->findChild<QListView*>(QStringLiteral("model-list"));
    const QModelIndex charlie =
        picker->listModel()->index(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(charlie).center());
    EXPECT_EQ(usedThenRead, "charlie");
    // Proves that the regrouping did take place during the click; without it the check on the id
    // would show little.
    EXPECT_GE(rowOf(QStringLiteral("recent"), QStringLiteral("charlie")), 0);
}

TEST_F(ModelPickerTest, EmptyStatesSayWhatIsMissing) {
    struct Case {
        const char* name;
        bool withModels;
        bool loaded;
        QString query;
        QString line;
        QString hint;
    };
    const QString refreshHint =
        QStringLiteral("Actualise le catalogue des modèles pour le recharger depuis le serveur.");
    // A query of spaces counts as no query and gets the catalogue's own message. A query without a
    // match is quoted exactly as typed: " xyz " appears with its spaces inside the quotation
    // marks. The refresh hint belongs to the empty catalogue alone.
    const Case cases[] = {
        {"loading", false, false, QString(), QStringLiteral("Chargement du catalogue…"), QString()},
        {"empty catalogue", false, true, QString(), QStringLiteral("Aucun modèle disponible."), refreshHint},
        {"empty catalogue, spaces", false, true, QStringLiteral("  "),
         QStringLiteral("Aucun modèle disponible."), refreshHint},
        {"no match", true, true, QStringLiteral("xyz"),
         QStringLiteral("Aucun modèle ne correspond à « xyz »."), QString()},
        {"no match, spaces kept", true, true, QStringLiteral(" xyz "),
         QStringLiteral("Aucun modèle ne correspond à «  xyz  »."), QString()},
        {"no match in an empty catalogue", false, true, QStringLiteral("xyz"),
         QStringLiteral("Aucun modèle ne correspond à « xyz »."), QString()},
    };
    for (const Case& row : cases) {
        // Puts the store back to unloaded; otherwise a load finished in one case would carry over
        // to the next. The order matters: reset, apply, build the picker, then finish the load, so
        // the picker has to react to the end of the load itself.
        store.reset();
        applyModels(row.withModels ? duplicatedCatalogue() : QList<AIModel>{});
        // Built without being shown, so that it starts no load of its own.
        picker = std::make_unique<ModelPicker>(store, toasts, ModelPicker::Options{});
        if (row.loaded) {
            finishLoad();
        }
        search()->setText(row.query);
        // isHidden() reads the widget's own flag. isVisible() would be false here whatever the
        // state, because the picker is not shown.
        EXPECT_FALSE(emptyLine()->isHidden()) << row.name;
        EXPECT_EQ(emptyLine()->text(), row.line) << row.name;
        EXPECT_EQ(emptyHint()->text(), row.hint) << row.name;
        EXPECT_EQ(emptyHint()->isHidden(), row.hint.isEmpty()) << row.name;
    }
}

TEST_F(ModelPickerTest, OpeningLoadsAnUnloadedStoreAndShowsItsModels) {
    // Applying a catalogue does not mark the store as loaded, so the picker still says that it is
    // loading.
    applyModels({});
    open();
    EXPECT_EQ(emptyLine()->text(), "Chargement du catalogue…");
    waitForRequests(1);
    EXPECT_TRUE(transport.requests.first().url.path().endsWith(QStringLiteral("/api/models")));
    // The script is empty, so the load fails, yet it ends with loaded() true. The line then
    // changes from loading to an empty catalogue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.loaded(); }, patience()));
    EXPECT_EQ(emptyLine()->text(), "Aucun modèle disponible.");
    // Applied while the picker is open, so the list has to appear without reopening.
    applyModels(duplicatedCatalogue());
    EXPECT_TRUE(picker->findChild<QWidget*>(QStringLiteral("model-list"))->isVisible());
    // Counts models, not rows: bravo is listed twice, but the number is 4 and not 5.
    EXPECT_EQ(search()->placeholderText(), "Rechercher parmi 4 modèles");
}

TEST_F(ModelPickerTest, PlaceholderCountsNoneAndOneModelInTheSingular) {
    const struct {
        int models;
        const char* placeholder;
    } cases[] = {{0, "Rechercher parmi 0 modèle"},
                 {1, "Rechercher parmi 1 modèle"},
                 {2, "Rechercher parmi 2 modèles"}};
    for (const auto& c : cases) {
        // Starts at bravo and takes the next models: 0 gives an empty list, 1 gives bravo, 2 gives
        // bravo and charlie. French uses the singular for zero as well as for one.
        applyModels(duplicatedCatalogue().mid(1, c.models));
        open();
        EXPECT_EQ(search()->placeholderText(), QString::fromUtf8(c.placeholder)) << c.models;
    }
}

TEST_F(ModelPickerTest, RowsMarkWhatTheSearchMatchedInTheAccent) {
    applyModels(duplicatedCatalogue());
    open();
    auto* view = picker->findChild<QListView*>(QStringLiteral("model-list"));
    const QColor accent = DesignTokens::shared().color(ColorRole::accent);
    // The pixels of charlie's row drawn in (nearly) the accent colour: text is antialiased.
    auto accentPixels = [&] {
        // Lets pending layout and repaint work finish, so the grab shows the list as the latest
        // search left it.
        QApplication::processEvents();
        const ModelPickerListModel& list = *picker->listModel();
        int row = 0;
        // The row is found anew on each call because a search moves it: charlie is at row 6 in the
        // full list and at row 1 once "CHAR" is typed.
        while (row < list.rowCount() &&
               (list.modelAt(row) == nullptr || list.modelAt(row)->id != QStringLiteral("charlie"))) {
            ++row;
        }
        EXPECT_LT(row, list.rowCount());
        const QImage image = view->viewport()->grab(view->visualRect(list.index(row))).toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Sum of the three channel differences. A pixel off by 10 in each channel scores
                // 30 and counts; one off by 20, 10 and 10 scores 40 and does not.
                const int distance = std::abs(pixel.red() - accent.red()) +
                                     std::abs(pixel.green() - accent.green()) +
                                     std::abs(pixel.blue() - accent.blue());
                count += distance < 40 ? 1 : 0;
            }
        }
        return count;
    };
    // The zero baseline shows that nothing else in the row comes near the accent, so the pixels
    // found after the search come from the marked match.
    EXPECT_EQ(accentPixels(), 0) << "no search, nothing marked";
    QTest::keyClicks(search(), QStringLiteral("CHAR"));
    // Tokens are kept in lower case, so "CHAR" still matches "charlie".
    EXPECT_EQ(picker->listModel()->matchTokens(), QStringList{QStringLiteral("char")});
    // A lower bound instead of an exact count, since the number of glyph pixels depends on the
    // font and its rendering.
    EXPECT_GT(accentPixels(), 10) << "the matched part of the name is drawn in the accent";
    search()->clear();
    EXPECT_TRUE(picker->listModel()->matchTokens().isEmpty());
    EXPECT_EQ(accentPixels(), 0);
}

TEST_F(ModelPickerTest, ClearButtonShowsForAnyTextAndEmptiesTheSearch) {
    applyModels(duplicatedCatalogue());
    open();
    auto* clear = picker->findChild<IconButton*>(QStringLiteral("model-search-clear"));
    EXPECT_TRUE(clear->isHidden());
    // The button follows the raw text, so two spaces are enough to show it, although they do not
    // filter the list.
    QTest::keyClicks(search(), QStringLiteral("  "));
    EXPECT_FALSE(clear->isHidden());
    // Spaces only: the groups of an empty search.
    EXPECT_EQ(picker->listModel()->groups().first().id, "fav");
    clear->click();
    EXPECT_EQ(picker->query(), QString());
    EXPECT_TRUE(clear->isHidden());
}

TEST_F(ModelPickerTest, EscapeClosesThePopupAndReopeningStartsAfresh) {
    applyModels(duplicatedCatalogue());
    open();
    // Leaves both a query and a highlight behind, so that there is something to reset.
    QTest::keyClicks(search(), QStringLiteral("char"));
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    // Shows the same picker again. open() would build a new one, which starts empty anyway and
    // would prove nothing about reopening.
    picker->show();
    QApplication::processEvents();
    EXPECT_EQ(picker->query(), QString());
    EXPECT_EQ(picker->listModel()->highlightedPosition(), std::nullopt);
}

TEST_F(ModelPickerTest, RowMenuNamesTheActionsForTheRow) {
    applyModels(duplicatedCatalogue(), {QStringLiteral("charlie")});
    // The third option is what adds the separator and the model's page to the menu; with default
    // options the menu ends after the two flags.
    open(ModelPicker::Options{std::nullopt, std::nullopt, true});
    EXPECT_EQ(picker->rowMenu(0, nullptr), nullptr); // a header
    // alpha is a favourite outside the dock and charlie the reverse, so both wordings of both
    // flags are covered.
    EXPECT_EQ(menuTexts(rowOf(QStringLiteral("fav"), QStringLiteral("alpha"))),
              QStringList({"Retirer des favoris", "Ajouter au dock", "—", "Voir la fiche du modèle"}));
    EXPECT_EQ(menuTexts(rowOf(QStringLiteral("direct"), QStringLiteral("charlie"))),
              QStringList({"Ajouter aux favoris", "Retirer du dock", "—", "Voir la fiche du modèle"}));

    QSignalSpy explorer(picker.get(), &ModelPicker::explorerRequested);
    trigger(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")),
            QStringLiteral("Voir la fiche du modèle"));
    ASSERT_EQ(explorer.count(), 1);
    // The menu passes the row's model id, while the footer's button sends the same signal with no
    // model.
    EXPECT_EQ(explorer[0][0].value<std::optional<QString>>(), "charlie");
}

TEST_F(ModelPickerTest, RowMenuWithoutExplorerHasOnlyTheFlags) {
    applyModels(duplicatedCatalogue());
    open();
    EXPECT_EQ(menuTexts(rowOf(QStringLiteral("direct"), QStringLiteral("charlie"))),
              QStringList({"Ajouter aux favoris", "Ajouter au dock"}));
}

TEST_F(ModelPickerTest, FavouriteFromTheMenuShowsAtOnceAndIsSent) {
    applyModels(duplicatedCatalogue());
    open();
    // Opening starts a load of its own. Finishing one here and clearing the recorded requests
    // makes requests[0] the PATCH. The answer is scripted afterwards, or the load would use it up.
    finishLoad();
    transport.script.push_back(answer(200, "{}"));
    trigger(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")),
            QStringLiteral("Ajouter aux favoris"));
    // The store shows it at once: charlie moves under "Favoris".
    EXPECT_EQ(picker->listModel()->groups().first().models.size(), 2);
    EXPECT_NE(rowOf(QStringLiteral("fav"), QStringLiteral("charlie")), -1);
    EXPECT_EQ(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")), -1);
    waitForRequests(1);
    EXPECT_EQ(transport.requests[0].method, "PATCH");
    // Compared as text, so the order of the keys and the missing spaces count.
    EXPECT_EQ(transport.requests[0].body, R"({"favorite":true,"id":"charlie"})");
}

TEST_F(ModelPickerTest, RefusedFavouriteRollsBackAndShowsTheError) {
    applyModels(duplicatedCatalogue());
    open();
    finishLoad();
    transport.script.push_back(answer(500, R"({"error":"Refusé par le serveur."})"));
    trigger(rowOf(QStringLiteral("fav"), QStringLiteral("alpha")), QStringLiteral("Retirer des favoris"));
    // Checked before the answer is awaited: the row leaves "Favoris" at once, ahead of the
    // server's refusal.
    EXPECT_EQ(rowOf(QStringLiteral("fav"), QStringLiteral("alpha")), -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText().has_value(); }, patience()));
    EXPECT_TRUE(toasts.current()->isError);
    // By the time the error toast is up, the change has been undone and alpha is back in its
    // group.
    EXPECT_NE(rowOf(QStringLiteral("fav"), QStringLiteral("alpha")), -1);
}

TEST_F(ModelPickerTest, DockFromTheMenuAndAFullDockRefusedBeforeSending) {
    // Eight ids that are not in the catalogue: the limit goes by the length of the dock, not by
    // models that can be found.
    const QStringList full = {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"};
    applyModels(duplicatedCatalogue(), full);
    open();
    finishLoad();
    trigger(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")), QStringLiteral("Ajouter au dock"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastText().has_value(); }, patience()));
    EXPECT_EQ(*toastText(), "Le dock contient déjà 8 modèles.");
    // The refusal is local, so nothing is sent. This also leaves the request list empty for the
    // second half, where requests[0] is the accepted change.
    EXPECT_TRUE(transport.requests.isEmpty());

    applyModels(duplicatedCatalogue(), {QStringLiteral("alpha")});
    transport.script.push_back(answer(200, "{}"));
    trigger(rowOf(QStringLiteral("direct"), QStringLiteral("charlie")), QStringLiteral("Ajouter au dock"));
    EXPECT_TRUE(picker->listModel()->isInDock(rowOf(QStringLiteral("direct"), QStringLiteral("charlie"))));
    waitForRequests(1);
    // The whole dock is sent, not just the added id, with the new model after those already there.
    EXPECT_EQ(transport.requests[0].body, R"({"dock":["alpha","charlie"]})");
}

TEST_F(ModelPickerTest, FooterOffersRoutingAndExplorerOnlyWhenAsked) {
    applyModels(duplicatedCatalogue());
    open();
    EXPECT_EQ(picker->findChild<QWidget*>(QStringLiteral("model-picker-footer")), nullptr);

    // Replaces the first picker with one that has a title, a routing mode and the explorer button.
    open(ModelPicker::Options{QStringLiteral("Régénérer la réponse avec…"), RoutingMode::auto_, true});
    EXPECT_EQ(picker->findChild<QLabel*>(QStringLiteral("model-picker-title"))->text(),
              "Régénérer la réponse avec…");
    auto* routing = picker->findChild<QToolButton*>(QStringLiteral("model-picker-routing"));
    ASSERT_NE(routing, nullptr);
    EXPECT_EQ(routing->text(), "Routage : automatique");
    QSignalSpy chosenMode(picker.get(), &ModelPicker::routingChosen);
    QAction* economy = nullptr;
    // Finds the entry by its visible text; economy stays null if no entry matches, which the fatal
    // check catches before it is triggered.
    for (QAction* action : routing->menu()->actions()) {
        economy = action->text() == u"Économie" ? action : economy;
    }
    ASSERT_NE(economy, nullptr);
    economy->trigger();
    ASSERT_EQ(chosenMode.count(), 1);
    EXPECT_EQ(chosenMode[0][0].value<RoutingMode>(), RoutingMode::economy);
    // The button text and the check mark must follow the choice at once, with no help from the
    // host.
    EXPECT_EQ(routing->text(), "Routage : économie");
    EXPECT_TRUE(economy->isChecked());

    QSignalSpy explorer(picker.get(), &ModelPicker::explorerRequested);
    picker->findChild<QPushButton*>(QStringLiteral("model-picker-explorer"))->click();
    ASSERT_EQ(explorer.count(), 1);
    // The button is not tied to a row, so it asks for the explorer with no model id.
    EXPECT_EQ(explorer[0][0].value<std::optional<QString>>(), std::nullopt);
}
