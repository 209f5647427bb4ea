// The files screen on real widgets against the devserver, its waits in virtual time: loading,
// reloading and polling, failures, search and filter, the row actions and the uploads.
#include "LibraryFixture.h"

#include "DevData.h"
#include "areas/AttachmentsArea.h"
#include "catalog/CatalogStore.h"
#include "chat/AttachmentPreview.h"
#include "design/EmptyStateView.h"
#include "library/FilesHeader.h"
#include "library/FilesRowDelegate.h"
#include "library/FilesScreen.h"
#include "library/FilesTableModel.h"
#include "library/FilesUploadRows.h"
#include "library/FilesViewModel.h"
#include "library/KeyedLoad.h"

#include "design/IconButton.h"
#include "support/LayoutCheck.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace parlane;
using namespace parlane::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

class FilesScreenTest : public LibraryFixture {
protected:
    FilesScreen& open(QSize size = {1100, 600}) {
        FilesScreen& shown = show(new FilesScreen(*environment), size);
        waitUntilIdle();
        return shown;
    }
    FilesScreen& files() { return static_cast<FilesScreen&>(*screen); }
    FilesViewModel& model() { return files().model(); }
    int listings() { return requests("GET", "/api/attachments"); }
    // Lets the request in flight (if any) come back.
    void waitUntilIdle() {
        ASSERT_TRUE(waitFor([&] { return !model().keyedLoad().isLoading(); }));
    }
    // Moves virtual time on, then waits for the load it started.
    void advance(std::chrono::milliseconds step) {
        clock.advance(step);
        waitUntilIdle();
    }
    QStringList statuses() {
        QStringList found;
        for (const Attachment& file : model().files()) {
            found.append(file.indexStatus.value_or(u"-"_s));
        }
        return found;
    }
    void drop(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(QUrl::fromLocalFile(path));
        }
        urls.append(QUrl(u"https://example.com/page"_s)); // not a local file: left alone
        data->setUrls(urls);
        // Straight to the screen: the offscreen platform runs no drag and drop of its own.
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject&>(files()).event(&event);
        delete data;
    }
    // Clicks the actions cell's control `slot` of the row of `id`.
    void clickAction(const QString& id, int slot) {
        QTableView* table = files().table();
        const QModelIndex index = files().rows()->index(files().rows()->rowOf(id), FilesTableModel::actions);
        const QRect cell = table->visualRect(index);
        const QPoint point = FilesRowDelegate::slotRect(cell, slot).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, point);
    }
};

} // namespace

TEST_F(FilesScreenTest, LoadsAtOnceThenCoalescesReloadsAndPollsWhileAFileIsIndexed) {
    open();
    EXPECT_EQ(listings(), 1);
    EXPECT_EQ(files().content(), FilesScreen::Content::table);
    // The four sent files and, among them by date, the gallery's two generated images (no index state).
    EXPECT_EQ(files().rows()->rowCount(), 6);
    EXPECT_EQ(statuses(),
              (QStringList{u"indexed"_s, u"skipped"_s, u"-"_s, u"-"_s, u"failed"_s, u"pending"_s}));
    EXPECT_EQ(files().header()->countLabel()->text(), u"6 fichiers affichés · 682 Ko utilisés"_s);
    EXPECT_EQ(files().header()->quotaLabel()->text(), u"quota 500 Mo"_s);

    // Selected rows stay selected through polling: the table is never reset.
    files().table()->selectRow(0);
    // "notes.md" is pending: the list is asked again every 2.5 s until it is indexed.
    advance(2499ms);
    EXPECT_EQ(listings(), 1);
    advance(1ms);
    EXPECT_EQ(listings(), 2);
    advance(2500ms);
    advance(2500ms);
    EXPECT_EQ(listings(), 4);
    EXPECT_EQ(statuses().last(), u"indexed"_s);
    advance(10s);
    EXPECT_EQ(listings(), 4);
    EXPECT_EQ(files().table()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(model().selection(), QSet<QString>{u"att_1"_s});

    // Two clicks on the refresh button within the pause send one request, 0.22 s after the last.
    files().header()->refreshButton()->click();
    advance(100ms);
    files().header()->refreshButton()->click();
    advance(219ms);
    EXPECT_EQ(listings(), 4);
    advance(1ms);
    EXPECT_EQ(listings(), 5);
}

TEST_F(FilesScreenTest, AFirstFailureFillsTheScreenLaterOnesToastOnce) {
    server.state().script("/api/attachments", devserver::Fault::serverError(500, "req-1"));
    open();
    EXPECT_EQ(files().content(), FilesScreen::Content::error);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(files().header()->summary()->isVisibleTo(&files()));
    const QString message = *model().loadError();
    EXPECT_EQ(files().errorState()->messageLabel()->text(), message);

    // "Réessayer" reloads after the pause; success clears the error.
    files().findChild<QPushButton*>(u"files-retry"_s)->click();
    advance(220ms);
    EXPECT_EQ(files().content(), FilesScreen::Content::table);
    EXPECT_FALSE(model().loadError());

    // A later failure keeps the rows and toasts; a second one in a row adds no toast.
    server.state().script("/api/attachments", devserver::Fault::serverError(500, "req-2"), 2);
    model().requestReload();
    advance(220ms);
    model().requestReload();
    advance(220ms);
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_EQ(files().content(), FilesScreen::Content::table);
    EXPECT_TRUE(files().header()->summary()->isVisibleTo(&files()));
    model().requestReload();
    advance(220ms);
    EXPECT_FALSE(model().loadError());
}

TEST_F(FilesScreenTest, SearchAndFilterNarrowTheListOnTheServer) {
    open();
    // Blanks around the query are not sent; a query of blanks sends no "q" and keeps the clear button.
    files().header()->searchField()->setText(u"  notes "_s);
    advance(220ms);
    EXPECT_EQ(lastQuery("/api/attachments"), "q=notes");
    EXPECT_EQ(model().files().size(), 1);
    files().header()->searchField()->setText(u"   "_s);
    advance(220ms);
    EXPECT_EQ(lastQuery("/api/attachments"), "");
    EXPECT_TRUE(files().header()->clearButton()->isVisibleTo(&files()));

    files().header()->searchField()->setText(u"introuvable"_s);
    advance(220ms);
    EXPECT_EQ(files().content(), FilesScreen::Content::empty);
    EXPECT_EQ(files().emptyState()->titleLabel()->text(), u"Aucun fichier ne correspond"_s);
    files().header()->clearButton()->click();
    EXPECT_TRUE(files().header()->searchField()->text().isEmpty());

    const int projectIndex = files().header()->projectPicker()->findData(u"proj_cuisine"_s);
    ASSERT_GT(projectIndex, 0);
    files().header()->projectPicker()->setCurrentIndex(projectIndex);
    advance(220ms);
    EXPECT_EQ(lastQuery("/api/attachments"), "project=proj_cuisine");
    EXPECT_EQ(model().files().size(), 1);
    const int other = files().header()->projectPicker()->findData(u"proj_these"_s);
    files().header()->projectPicker()->setCurrentIndex(other);
    files().header()->searchField()->setText(u"zzz"_s);
    advance(220ms);
    EXPECT_EQ(files().emptyState()->titleLabel()->text(), u"Aucun fichier ne correspond"_s);
    files().header()->searchField()->clear();
    advance(220ms);
    EXPECT_EQ(model().files().size(), server.state().files().projectFileCount("proj_these"));
}

TEST_F(FilesScreenTest, RowActionsFollowTheFileAndItsState) {
    server.state().script("/api/attachments",
                          devserver::DevData::answer("variants/attachments-library.json"));
    open();
    ASSERT_EQ(model().files().size(), 8);
    const auto actions = [&](const QString& id) { return model().rowActions(*model().file(id)); };
    EXPECT_EQ(actions(u"lib_error"_s), (FileRowActions{false, true, true}));
    EXPECT_EQ(actions(u"lib_failed"_s), (FileRowActions{false, false, true})); // image: no reindex
    EXPECT_EQ(actions(u"lib_voice"_s).reindexShown, false);                    // sound: no reindex
    EXPECT_EQ(actions(u"../x"_s), (FileRowActions{false, true, false}));       // pending: disabled
    EXPECT_EQ(files().header()->quotaLabel()->text(), u"quota 1 Go"_s);
    EXPECT_TRUE(files().header()->gauge()->property("danger").toBool());
    EXPECT_EQ(files().header()->gauge()->accessibleDescription(), u"100 %"_s);

    // The context menu: one listed file only; "Réindexer" left out for pictures, disabled while pending.
    EXPECT_TRUE(model().menuFor({u"lib_error"_s, u"lib_failed"_s}).isEmpty());
    EXPECT_TRUE(model().menuFor({u"gone"_s}).isEmpty());
    QStringList titles;
    for (const FileMenuEntry& entry : model().menuFor({u"lib_failed"_s})) {
        titles.append(entry.title);
    }
    EXPECT_EQ(titles, (QStringList{u"Coup d'œil"_s, u"Enregistrer sous…"_s, u"Supprimer…"_s}));
    const QList<FileMenuEntry> pending = model().menuFor({u"../x"_s});
    ASSERT_EQ(pending.size(), 4);
    EXPECT_EQ(pending[2].title, u"Réindexer"_s);
    EXPECT_FALSE(pending[2].enabled);

    // A hostile id never reaches the disk: the preview fails with a toast, nothing is asked.
    server.state().clearRequests();
    model().preview(*model().file(u"../x"_s));
    ASSERT_TRUE(waitFor([&] { return model().busy().isEmpty(); }));
    EXPECT_EQ(toasts.last(), u"Pièce jointe introuvable."_s);
    EXPECT_EQ(server.state().requests().size(), 0u);
}

TEST_F(FilesScreenTest, PreviewSaveReindexAndDeleteAFile) {
    open();
    // The eye button previews the PDF in the app's own window.
    clickAction(u"att_1"_s, 0);
    ASSERT_TRUE(waitFor([&] { return model().previewPath().has_value(); }));
    auto* preview = files().findChild<AttachmentPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitFor([&] { return !preview->isLoading(); }));
    EXPECT_EQ(preview->kind(), AttachmentPreview::Kind::pdf);
    preview->close();
    ASSERT_TRUE(waitFor([&] { return !model().previewPath(); }));

    // Saving reads the copy kept by the preview: no request; the suggestion is the stored name.
    QByteArray saved;
    QString suggested;
    model().setSaveOffer([&](const QString& path, const QString& name, const QString&) {
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        saved = kept.readAll();
        suggested = name;
    });
    server.state().clearRequests();
    clickAction(u"att_1"_s, 1);
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty(); }));
    EXPECT_TRUE(saved.startsWith("%PDF-"));
    EXPECT_EQ(suggested, u"recette-tourtière.pdf"_s);
    EXPECT_EQ(server.state().requests().size(), 0u);

    // A failed reindex still reloads the list.
    server.state().script("/api/attachments/att_3/reindex", devserver::Fault::serverError(500, "r"));
    const int before = listings();
    clickAction(u"att_3"_s, 2);
    ASSERT_TRUE(waitFor([&] { return model().busy().isEmpty() && !toasts.isEmpty(); }));
    advance(220ms);
    EXPECT_EQ(listings(), before + 1);

    // Delete asks first; the row leaves at once with its selection, other selected rows stay.
    files().table()->selectionModel()->select(
        QItemSelection(files().rows()->index(0, 0), files().rows()->index(1, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    clickAction(u"att_2"_s, 3);
    QMessageBox* dialog = files().deleteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        dialog->informativeText(),
        u"«\u00A0photo.jpg\u00A0» sera supprimé du serveur avec son texte extrait et son index de recherche. "
        u"Il restera mentionné dans «\u00A0Plan de voyage à Québec\u00A0» mais ne pourra plus être ouvert."_s);
    dialog->findChild<QPushButton*>(u"confirm"_s)->click();
    ASSERT_TRUE(waitFor([&] { return model().file(u"att_2"_s) == nullptr; }));
    EXPECT_EQ(files().rows()->rowOf(u"att_2"_s), -1);
    EXPECT_EQ(model().selection(), QSet<QString>{u"att_1"_s});
    EXPECT_EQ(toasts.last(), u"Fichier supprimé"_s);
    advance(220ms);
    EXPECT_EQ(model().files().size(), 5); // the server forgot it too: four files and two pictures before
    EXPECT_FALSE(model().deleting());
}

TEST_F(FilesScreenTest, DroppedFilesGoToTheFilteredProjectOneRunEach) {
    open();
    model().setProjectFilter(u"proj_cuisine"_s);
    advance(220ms);
    const QString first = localFile(u"menu.md"_s, "# Menu\n");
    const QString second = localFile(u"liste.txt"_s, "farine\n");
    drop({first, second});
    // Each file is its own run: both rows show while they are sent.
    EXPECT_EQ(files().uploadRows()->rows().size(), 2);
    EXPECT_FALSE(files().header()->uploadButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return model().uploads()->isEmpty(); }));
    EXPECT_TRUE(files().header()->uploadButton()->isEnabled());
    EXPECT_EQ(requests("POST", "/api/attachments"), 2);
    for (const auto& request : server.state().requestsTo("/api/attachments")) {
        if (request.method == "POST") {
            ASSERT_EQ(request.parts.size(), 2u); // one file, then the project
            EXPECT_EQ(request.parts[1].content, "proj_cuisine");
        }
    }
    EXPECT_EQ(toasts.last(), u"Fichier ajouté au projet"_s);
    // The reload shows the new files pending, then indexed after the server's passes.
    advance(220ms);
    EXPECT_EQ(model().files().size(), 3);
    EXPECT_EQ(statuses().mid(0, 2), (QStringList{u"pending"_s, u"pending"_s}));
    for (int poll = 0; poll < 3; ++poll) {
        advance(2500ms);
    }
    EXPECT_EQ(statuses().mid(0, 2), (QStringList{u"indexed"_s, u"indexed"_s}));
}

// "Téléverser…" → a project → Qt's own file dialog (the one used where the desktop offers none):
// accepting it with two files sends both to that project.
TEST_F(FilesScreenTest, TheImporterSendsWhatItsDialogAccepts) {
    open();
    const QString first = localFile(u"recette.md"_s, "# Recette\n");
    localFile(u"courses.txt"_s, "beurre\n");
    ASSERT_FALSE(environment->catalog().projects().isEmpty());
    const Project project = environment->catalog().projects().first();
    QAction* into = nullptr;
    for (QAction* action : files().header()->uploadButton()->menu()->actions()) {
        into = action->text() == project.name ? action : into;
    }
    ASSERT_NE(into, nullptr);
    into->trigger();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        dialog = files().findChild<QFileDialog*>();
        return dialog != nullptr && dialog->isVisible();
    }));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(QFileInfo(first).path());
    auto* field = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(field, nullptr);
    field->setText(u"\"recette.md\" \"courses.txt\""_s);
    QPushButton* accept =
        dialog->findChild<QDialogButtonBox*>(u"buttonBox"_s)->button(QDialogButtonBox::Open);
    ASSERT_TRUE(waitFor([&] { return accept->isEnabled(); }));
    QTest::mouseClick(accept, Qt::LeftButton);
    ASSERT_TRUE(
        waitFor([&] { return requests("POST", "/api/attachments") == 2 && model().uploads()->isEmpty(); }));
    QStringList sent;
    for (const auto& request : server.state().requestsTo("/api/attachments")) {
        if (request.method == "POST") {
            ASSERT_EQ(request.parts.size(), 2u);
            sent.append(QString::fromStdString(request.parts[0].filename));
            EXPECT_EQ(request.parts[1].content, project.id.toStdString());
        }
    }
    sent.sort();
    EXPECT_EQ(sent, (QStringList{u"courses.txt"_s, u"recette.md"_s}));
}

TEST_F(FilesScreenTest, DropsWithoutAFilterAskForAProjectOrRefuse) {
    open();
    const QString file = localFile(u"a.txt"_s, "a");
    const QString empty = localFile(u"vide.txt"_s, "");
    ASSERT_GE(environment->catalog().projects().size(), 2);
    drop({file});
    drop({empty});
    ASSERT_NE(files().dropDialog(), nullptr);
    EXPECT_EQ(files().dropDialog()->informativeText(),
              u"2 fichiers à téléverser dans la base de connaissances du projet choisi."_s);
    // A project's button sends both in one run; the empty file is refused and the other added.
    const QString projectName = environment->catalog().projects().first().name;
    QAbstractButton* choice = nullptr;
    for (QAbstractButton* button : files().dropDialog()->buttons()) {
        if (button->text() == projectName) {
            choice = button;
        }
    }
    ASSERT_NE(choice, nullptr);
    choice->click();
    ASSERT_TRUE(
        waitFor([&] { return model().uploads()->isEmpty() && requests("POST", "/api/attachments") == 1; }));
    ASSERT_TRUE(waitFor([&] { return toasts.contains(u"Fichier ajouté au projet"_s); }));
    EXPECT_TRUE(toasts.contains(u"vide.txt est vide."_s));
    EXPECT_TRUE(model().dropped().isEmpty());

    // "Annuler" forgets what was dropped.
    drop({file});
    for (QAbstractButton* button : files().dropDialog()->buttons()) {
        if (button->text() == u"Annuler"_s) {
            button->click();
            break;
        }
    }
    EXPECT_TRUE(model().dropped().isEmpty());

    // Without any project a drop is refused, once per file.
    environment->catalog().reset();
    toasts.clear();
    drop({file, file});
    EXPECT_EQ(toasts, QStringList(2, u"Crée d'abord un projet pour y téléverser des fichiers."_s));
}

// In the main window's detail column at its default and minimum sizes, light and dark: the columns
// keep their least widths (« Nom » 180 px) and the table scrolls sideways when they do not fit; two
// screens over the same files lay out the same.
TEST_F(FilesScreenTest, FitsTheWindowAtItsSizes) {
    server.state().script("/api/attachments", devserver::DevData::answer("variants/attachments-library.json"),
                          -1);
    FilesScreen& shown = open(defaultDetailSize());
    ASSERT_EQ(shown.content(), FilesScreen::Content::table);
    EXPECT_GE(shown.table()->horizontalHeader()->sectionSize(FilesTableModel::name), 180);
    EXPECT_TRUE(soundAtWindowSizes(shown, detailColumnSize));
    const QStringList first = layoutRecord(shown);
    FilesScreen& again = open(defaultDetailSize());
    EXPECT_TRUE(sameLayout(first, layoutRecord(again)));
}

TEST_F(FilesScreenTest, Screenshots) {
    DesignTokens::shared().applyToApplication();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        DesignTokens::shared().setColorScheme(scheme);
        server.state().script("/api/attachments",
                              devserver::DevData::answer("variants/attachments-library.json"));
        open(defaultDetailSize());
        // An upload under way: its row and the disabled upload menu.
        const QUuid item = model().uploads()->add(u"rapport-annuel-2026-version-finale.pdf"_s);
        model().uploads()->setProgress(item, 0.427);
        QApplication::processEvents();
        saveShot(files(), u"files-screen"_s);
        model().uploads()->remove(item);
        screen.reset();
    }
    DesignTokens::shared().setColorScheme(ColorScheme::light);
}
