// The widgets every library editor and list is built from: the sheet's button bar, the validation
// banner, the deletion confirmation and the list column's states.
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/EmptyStateView.h"
#include "library/DeleteConfirmation.h"
#include "library/EditorSheetBar.h"
#include "library/LibraryListPane.h"
#include "library/ValidationBanner.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Checks the widgets shared by library editors and lists one at a time, with no server or model
// behind them: state is pushed in through setters, then visibility, button states, signals and
// callbacks are read back. `Sheet` is the smallest editor that can do this, a dialog with one
// field and the button bar attached to it. Its dialog must stay the first member, because the
// initialisers of the other two take its address as their parent. It is shown at once, since Qt
// reports the children of a hidden window as not visible, and the field gets the focus an editor
// would have.
struct Sheet {
    QDialog dialog;
    QLineEdit* field = new QLineEdit(&dialog);
    EditorSheetBar* bar = new EditorSheetBar(QStringLiteral("Créer"), &dialog);

    Sheet() {
        auto* column = new QVBoxLayout(&dialog);
        column->addWidget(field);
        column->addWidget(bar);
        bar->attachTo(&dialog);
        dialog.show();
        field->setFocus();
    }
};

// The primary button needs both conditions: valid and not busy. Ending the busy state enables it
// again without a new `setCanSubmit`, so the bar has to remember validity separately.
TEST(EditorSheetBarTest, ThePrimaryButtonFollowsValidityAndBusyWhileAnnulerNeverWaits) {
    Sheet sheet;
    EXPECT_FALSE(sheet.bar->primaryButton()->isEnabled());
    sheet.bar->setCanSubmit(true);
    EXPECT_TRUE(sheet.bar->primaryButton()->isEnabled());
    EXPECT_FALSE(sheet.bar->progress()->isVisible());

    sheet.bar->setBusy(true);
    EXPECT_FALSE(sheet.bar->primaryButton()->isEnabled());
    EXPECT_TRUE(sheet.bar->cancelButton()->isEnabled());
    EXPECT_TRUE(sheet.bar->progress()->isVisible());

    sheet.bar->setBusy(false);
    EXPECT_TRUE(sheet.bar->primaryButton()->isEnabled());
}

// Keys are sent to the field, not the bar, so this covers the path from a line edit through the
// dialog. The count goes 0 while invalid, 1 once valid, and stays 1 while busy, which keeps a
// second Return from submitting twice.
TEST(EditorSheetBarTest, ReturnSubmitsOnlyAValidCopyAndEscapeCloses) {
    Sheet sheet;
    QSignalSpy submitted(sheet.bar, &EditorSheetBar::submitRequested);
    QTest::keyClick(sheet.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 0);

    sheet.bar->setCanSubmit(true);
    QTest::keyClick(sheet.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);

    sheet.bar->setBusy(true);
    QTest::keyClick(sheet.field, Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);

    // The bar is still busy here, so Escape has to work during a submission too.
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    EXPECT_EQ(sheet.dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(sheet.dialog.isVisible());
}

TEST(EditorSheetBarTest, AnnulerRejectsTheDialogEvenWhileBusy) {
    Sheet sheet;
    sheet.bar->setBusy(true);
    QTest::mouseClick(sheet.bar->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet.dialog.isVisible());
}

TEST(ValidationBannerTest, ShowsOnlyTheCurrentMessage) {
    QWidget form;
    auto* banner = new ValidationBanner(&form);
    // The parent is shown first; otherwise `isVisible()` would be false whatever the message.
    form.show();
    EXPECT_FALSE(banner->isVisible());
    banner->setMessage(QStringLiteral("Nom : 120 caractères au maximum."));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->banner()->text(), QStringLiteral("Nom : 120 caractères au maximum."));
    EXPECT_EQ(banner->banner()->kind(), Banner::Kind::warning);
    EXPECT_EQ(banner->banner()->actionButton(), nullptr);
    // With neither button present the user cannot dismiss the message. It goes away when the owner
    // sets an empty optional.
    EXPECT_EQ(banner->banner()->closeButton(), nullptr);
    banner->setMessage(std::nullopt);
    EXPECT_FALSE(banner->isVisible());
}

TEST(DeleteConfirmationTest, TheTitleNamesTheItemAndOnlyTheDestructiveButtonConfirms) {
    // The name goes into the title as it is, without escaping, which is why the box below must use
    // plain text: as rich text, the tags in a name would be interpreted instead of shown.
    EXPECT_EQ(DeleteConfirmation::title(QStringLiteral("Supprimer le projet"), QStringLiteral("<b>Q3</b>")),
              QStringLiteral("Supprimer le projet « <b>Q3</b> » ?"));

    QWidget window;
    window.show();
    int confirmed = 0;
    const QString title =
        DeleteConfirmation::title(QStringLiteral("Supprimer le prompt"), QStringLiteral("A & B"));
    // `open` returns while the box is still waiting for an answer, so the test can click its
    // buttons. The `QPointer` becomes null if the box is deleted once closed.
    QPointer<QMessageBox> box = DeleteConfirmation::open(&window, title, QStringLiteral("Définitif."),
                                                         QStringLiteral("Supprimer"), [&] { ++confirmed; });
    EXPECT_EQ(box->text(), title);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The buttons are found by object name, so renaming them makes `findChild` return null.
    box->findChild<QPushButton*>(QStringLiteral("delete-cancel"))->click();
    EXPECT_EQ(confirmed, 0);

    // The first box has been answered, so confirming takes a new one. `confirmed` is still 0, and
    // the final 1 can come only from this box.
    box = DeleteConfirmation::open(&window, title, QStringLiteral("Définitif."), QStringLiteral("Supprimer"),
                                   [&] { ++confirmed; });
    auto* confirm = box->findChild<QPushButton*>(QStringLiteral("delete-confirm"));
    EXPECT_EQ(box->buttonRole(confirm), QMessageBox::DestructiveRole);
    confirm->click();
    EXPECT_EQ(confirmed, 1);
}

TEST(LibraryListPaneTest, ShowsTheWidgetOfEachDisplay) {
    auto* list = new QWidget;
    auto* empty = new EmptyStateView(QStringLiteral("folder"), QStringLiteral("Aucun projet"));
    LibraryListPane pane(list, empty, QStringLiteral("Projets indisponibles"));
    EXPECT_EQ(pane.display(), LibraryListPane::Display::loading);
    // The indicator sits inside a page of its own, so the current widget is its parent and not the
    // indicator.
    EXPECT_EQ(pane.currentWidget(), pane.progress()->parentWidget());
    pane.setDisplay(LibraryListPane::Display::list);
    EXPECT_EQ(pane.currentWidget(), list);
    pane.setDisplay(LibraryListPane::Display::empty);
    EXPECT_EQ(pane.currentWidget(), empty);
    pane.setDisplay(LibraryListPane::Display::failed);
    // The pane builds this view itself: the title is the text given to the constructor, while the
    // advice below it comes from the pane.
    EXPECT_EQ(pane.currentWidget(), pane.failedView());
    EXPECT_EQ(pane.failedView()->titleLabel()->text(), QStringLiteral("Projets indisponibles"));
    EXPECT_EQ(pane.failedView()->messageLabel()->text(),
              QStringLiteral("Vérifie ta connexion puis actualise."));
}

} // namespace
