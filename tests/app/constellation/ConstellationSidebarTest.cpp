// The list beside the canvas on a real widget over a loaded view model: its selection and the view
// model's follow each other, a filter never clears the selection, the selection section shows and
// opens the selected conversation, and a row opens once per double click, with Return, from its
// context menu or through its accessibility action.
#include "ConstellationScreenFixture.h"

#include "constellation/ConstellationFacts.h"
#include "constellation/ConstellationListModel.h"
#include "constellation/ConstellationSidebar.h"
#include "design/ElidedLabel.h"
#include "design/ModelChip.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

class ConstellationSidebarTest : public ConstellationScreenFixture {
protected:
    void SetUp() override {
        ConstellationScreenFixture::SetUp();
        model = modelWith(u"gallery"_s);
        sidebar = std::make_unique<ConstellationSidebar>(*model);
        sidebar->resize(ConstellationSidebar::panelWidth, 700);
        sidebar->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        sidebar.reset();
        model.reset();
        ConstellationScreenFixture::TearDown();
    }

    QListView* list() const { return sidebar->list(); }
    // The ids of the rows the list highlights.
    QStringList highlighted() const {
        QStringList ids;
        for (const QModelIndex& index : list()->selectionModel()->selectedIndexes()) {
            ids.append(index.data(ConstellationListModel::IdRole).toString());
        }
        return ids;
    }
    QPoint centreOfRow(const QString& id) const {
        const std::optional<int> row = sidebar->rows()->rowOf(id);
        EXPECT_TRUE(row.has_value()) << id.toStdString();
        list()->scrollTo(sidebar->rows()->index(row.value_or(0)));
        return list()->visualRect(sidebar->rows()->index(row.value_or(0))).center();
    }

    std::unique_ptr<ConstellationViewModel> model;
    std::unique_ptr<ConstellationSidebar> sidebar;
};

TEST_F(ConstellationSidebarTest, TheListAndTheViewModelShareTheSelection) {
    EXPECT_EQ(sidebar->filterField()->placeholderText(), u"Filtrer les 22 conversations"_s);
    EXPECT_EQ(list()->accessibleName(), u"Conversations de la constellation"_s);
    EXPECT_TRUE(sidebar->selectionSection()->isHidden());

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, centreOfRow(u"conv_budget"_s));
    EXPECT_EQ(model->selected(), u"conv_budget"_s);
    EXPECT_FALSE(sidebar->selectionSection()->isHidden());

    model->setSelected(u"conv_latex"_s);
    EXPECT_EQ(highlighted(), QStringList{u"conv_latex"_s});

    // Filtered out, the row goes but the selection stays, shown and openable at the top.
    sidebar->filterField()->setText(u"  VOYAGE\t"_s);
    EXPECT_EQ(sidebar->rows()->rowCount(), 6); // the project's five and a title
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(model->selected(), u"conv_latex"_s);
    EXPECT_FALSE(sidebar->selectionSection()->isHidden());
    EXPECT_EQ(sidebar->selectionTitle()->text(), u"Mise en page LaTeX des tableaux"_s);
    EXPECT_EQ(sidebar->filterField()->placeholderText(), u"Filtrer les 22 conversations"_s);
    sidebar->filterField()->setText(u"zzz"_s);
    EXPECT_EQ(sidebar->rows()->rowCount(), 0);
    EXPECT_EQ(model->selected(), u"conv_latex"_s);
    sidebar->filterField()->clear();
    EXPECT_EQ(highlighted(), QStringList{u"conv_latex"_s});

    // Cleared elsewhere: no row, no section.
    model->setSelected(std::nullopt);
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_TRUE(sidebar->selectionSection()->isHidden());
}

TEST_F(ConstellationSidebarTest, TheSelectionSection) {
    model->setSelected(u"conv_biblio"_s);
    EXPECT_EQ(sidebar->selectionTitle()->text(), u"Revue de littérature sur les graphes de connaissances"_s);
    EXPECT_EQ(sidebar->selectionTitle()->maxLines(), 3);
    ASSERT_NE(sidebar->selectionChip(), nullptr);
    EXPECT_EQ(sidebar->selectionChip()->identity().id, u"claude-opus-4"_s);
    EXPECT_EQ(sidebar->selectionFacts()->linksShown(), u"2 liens"_s);
    EXPECT_EQ(sidebar->selectionFacts()->projectShown(), u"Thèse"_s);

    // Without a model: no chip, the rest in the same order.
    model->setSelected(u"conv_photos"_s);
    EXPECT_EQ(sidebar->selectionChip(), nullptr);
    EXPECT_EQ(sidebar->selectionFacts()->linksShown(), u"2 liens"_s);

    QSignalSpy opened(model.get(), &ConstellationViewModel::openRequested);
    EXPECT_EQ(sidebar->openButton()->objectName(), u"constellation-open"_s);
    sidebar->openButton()->click();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), u"conv_photos"_s);
}

TEST_F(ConstellationSidebarTest, RowsOpenOnADoubleClickReturnOrTheirMenu) {
    QSignalSpy opened(model.get(), &ConstellationViewModel::openRequested);
    // One click only selects, whatever the desktop's single-click setting.
    const QPoint pain = centreOfRow(u"conv_pain"_s);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, pain);
    EXPECT_EQ(opened.count(), 0);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, pain);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toString(), u"conv_pain"_s);

    model->setSelected(u"conv_menu"_s);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toString(), u"conv_menu"_s);

    // The context menu acts on the row under the pointer, not on the selection.
    emit list()->customContextMenuRequested(centreOfRow(u"conv_erable"_s));
    QMenu* menu = sidebar->contextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), u"Ouvrir la conversation"_s);
    menu->actions().first()->trigger();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toString(), u"conv_erable"_s);
    menu->close();
    QCoreApplication::processEvents();

    // Below the last row there is nothing to act on: no menu.
    sidebar->filterField()->setText(u"tourtière"_s);
    emit list()->customContextMenuRequested(QPoint(20, list()->viewport()->height() - 5));
    EXPECT_EQ(sidebar->contextMenu(), nullptr);
    // Return with no row highlighted is not the list's to take.
    QKeyEvent lost(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list(), &lost);
    EXPECT_EQ(opened.count(), 0);
}

// Assistive technologies read the list as list items named by their spoken label, each with the one
// action "Ouvrir la conversation", which opens that row's conversation; the items follow the filter
// and the selection.
TEST_F(ConstellationSidebarTest, EachRowOffersItsOpenActionToAssistiveTechnologies) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    EXPECT_EQ(view->text(QAccessible::Name), u"Conversations de la constellation"_s);
    ASSERT_EQ(view->childCount(), sidebar->rows()->rowCount());

    QSignalSpy opened(model.get(), &ConstellationViewModel::openRequested);
    for (const QString& id : {u"conv_budget"_s, u"conv_latex"_s}) {
        SCOPED_TRACE(id.toStdString());
        const int row = sidebar->rows()->rowOf(id).value_or(-1);
        QAccessibleInterface* item = view->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), view);
        EXPECT_EQ(view->indexOfChild(item), row);
        EXPECT_EQ(item->text(QAccessible::Name),
                  sidebar->rows()->index(row).data(Qt::AccessibleTextRole).toString());
        EXPECT_TRUE(item->text(QAccessible::Name).contains(u" messages, "_s));
        QAccessibleActionInterface* actions = item->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames(), QStringList{u"Ouvrir la conversation"_s});
        actions->doAction(u"Ouvrir la conversation"_s);
        ASSERT_EQ(opened.count(), 1);
        EXPECT_EQ(opened.takeFirst().at(0).toString(), id);
        actions->doAction(u"Autre chose"_s);
        EXPECT_EQ(opened.count(), 0);
    }

    // The selection shows on its item.
    model->setSelected(u"conv_latex"_s);
    const int selected = sidebar->rows()->rowOf(u"conv_latex"_s).value_or(-1);
    EXPECT_TRUE(view->child(selected)->state().selected);
    EXPECT_FALSE(view->child(selected == 0 ? 1 : 0)->state().selected);

    // Filtered, the items are the rows left, and the first one opens its own conversation.
    sidebar->filterField()->setText(u"tourtière"_s);
    ASSERT_EQ(view->childCount(), sidebar->rows()->rowCount());
    ASSERT_GT(view->childCount(), 0);
    const QString first = sidebar->rows()->idAt(0);
    view->child(0)->actionInterface()->doAction(u"Ouvrir la conversation"_s);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.takeFirst().at(0).toString(), first);
    EXPECT_EQ(view->child(view->childCount()), nullptr);
}

} // namespace
} // namespace parlane::test
