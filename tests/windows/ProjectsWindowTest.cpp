// The projects section of a real main window, signed in against the devserver: a person creates a
// project from the sheet, edits and saves it with Ctrl+S, exports it, starts a conversation in it and
// deletes it; the screen and the sheet are saved as pictures in both appearances.
#include "WindowsFixture.h"

#include "chat/ChatViewModel.h"
#include "design/AlertDialog.h"
#include "design/ControlPainter.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/ToastCenter.h"
#include "library/EditorSheetBar.h"
#include "library/GrowingTextEdit.h"
#include "library/LibraryListPane.h"
#include "library/ProjectColorPicker.h"
#include "library/ProjectConversationList.h"
#include "library/ProjectCreateSheet.h"
#include "library/ProjectDetail.h"
#include "library/ProjectDetailForm.h"
#include "library/ProjectFileList.h"
#include "library/ProjectsScreen.h"
#include "library/ValidationBanner.h"
#include "services/LibraryScreen.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowModel.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

// Works the projects screen through its widgets and judges a step both by what they show and by
// the requests the devserver recorded. SetUp signs in and installs the projects screen and the
// chat hook before a test opens its window. openProjects then brings a window to the section,
// waits for the list and hands back the screen, from which the tests reach the list, the detail
// page with its form, and the sheet. A test that leaves the section has to call it again for a
// current screen. The colour scheme and the screen factory are shared by the whole process, so
// TearDown resets both.
class ProjectsWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        ProjectsScreen::install(*environment);
        // A conversation started from a project opens in the window's chat screen.
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
    }
    void TearDown() override {
        DesignTokens::shared().setColorScheme(ColorScheme::light);
        LibraryScreen::setScreenFactory(LibrarySection::projects, {});
        WindowsFixture::TearDown();
    }

    // Null when the window shows something other than the projects section; the first test uses
    // that to prove the section was left.
    static ProjectsScreen* screenOf(MainWindow& window) {
        auto* library = qobject_cast<LibraryScreen*>(window.detail());
        return library != nullptr ? qobject_cast<ProjectsScreen*>(library->screen()) : nullptr;
    }
    // Failures are recorded with EXPECT because the ASSERT macros need a function returning void.
    // The test goes on after one, so callers check the returned pointer themselves.
    ProjectsScreen* openProjects(MainWindow& window) {
        window.model().setDestination(Destination::library(LibrarySection::projects));
        ProjectsScreen* screen = screenOf(window);
        EXPECT_NE(screen, nullptr);
        if (screen != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen->model().list().loaded; }, patience(20'000)));
        }
        return screen;
    }
    // The files are held as an optional apart from the project itself, so a selected project may
    // be on show before they are there.
    static bool contentsLoaded(ProjectsScreen& screen) {
        return screen.detail() && screen.detail()->model().files().has_value();
    }
    // No toast reads as an empty string, so a comparison with an expected text fails instead of
    // reading an absent value.
    QString lastToast() const {
        const auto& current = environment->toasts().current();
        return current ? current->text : QString();
    }
    // Takes the method first, as a request line does; the server's own function takes the path
    // first.
    std::vector<devserver::RecordedRequest> requestsTo(const std::string& method, const std::string& path) {
        return server.state().requestsTo(path, method);
    }
    static QString galleryPath(const QString& name) {
        // Saving a picture does not create missing directories, so the gallery's is made first;
        // mkpath also succeeds when it already exists.
        QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
        return QStringLiteral(PARLANE_GALLERY_DIR "/") + name + QStringLiteral(".png");
    }
};

TEST_F(ProjectsWindowTest, APersonCreatesEditsExportsUsesAndDeletesAProject) {
    MainWindow* window = openWindow();
    window->resize(MainWindow::mainDefaultSize);
    ProjectsScreen* screen = openProjects(*window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Projets"_s);
    // The later row counts build on these four: five once the project is created, still five after
    // the cancelled deletion, four after the confirmed one.
    EXPECT_EQ(screen->listView()->model()->rowCount(), 4);
    ASSERT_NE(screen->detail(), nullptr);
    EXPECT_EQ(screen->detail()->titleLabel()->text(), u"Cuisine"_s);

    // Create from the sheet: Return sends it once a name is typed.
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    ProjectCreateSheet* sheet = screen->createSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->bar()->primaryButton()->isEnabled());
    // The spaces around the name are deliberate: the request below has to carry « Mémoire »
    // without them.
    sheet->nameField()->setText(u"  Mémoire  "_s);
    sheet->nameField()->setFocus();
    ASSERT_TRUE(sheet->bar()->primaryButton()->isEnabled());
    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // The screen lets go of the sheet once the project is created, so the sheet pointer is not
    // used after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->createSheet() == nullptr; }, patience(20'000)));
    const auto posts = requestsTo("POST", "/api/projects");
    // Exactly one request: a Return handled by both the field and the primary button would create
    // the project twice.
    ASSERT_EQ(posts.size(), 1u);
    // The body is compared as text, so the order of its keys counts too. The colour is sent
    // although none was picked in the sheet.
    EXPECT_EQ(posts.front().body, R"({"color":"#6d9cff","name":"Mémoire"})");
    EXPECT_EQ(lastToast(), u"Projet créé"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->detail() && screen->detail()->model().project().id == u"proj_1"_s; },
        patience(5000)));
    EXPECT_EQ(screen->listView()->model()->rowCount(), 5);

    // Edit and save with Ctrl+S.
    ProjectDetail* detail = screen->detail();
    ProjectDetailForm* form = detail->form();
    EXPECT_FALSE(detail->saveButton()->isEnabled());
    // A field holds the keyboard focus only in the active window, and the Ctrl+S below is to reach
    // the page from that field.
    activate(*window);
    form->nameField()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->nameField()->hasFocus(); }, patience(2000)));
    // The keys go in at the cursor, after the loaded name: « Mémoire » becomes « Mémoire final ».
    QTest::keyClicks(form->nameField(), u" final"_s);
    QTest::mouseClick(form->colorPicker()->buttons().at(3), Qt::LeftButton); // Vert
    EXPECT_EQ(form->colorPicker()->buttons().at(3)->accessibleName(), u"Couleur Vert"_s);
    form->instructionsField()->setPlainText(u"Cite tes sources."_s);
    // The footer counts characters, spaces and full stop included: 4 + 1 + 3 + 1 + 8 = 17.
    EXPECT_EQ(form->instructionsFooter()->text(),
              u"Ajoutées au prompt système de chaque conversation du projet. 17 / 20000"_s);
    ASSERT_TRUE(detail->saveButton()->isEnabled());
    QTest::keySequence(form->nameField(), QKeySequence::Save);
    // The server records the request before the client has handled the reply, so the wait also
    // needs the model to be idle; the toast, title and button checked below depend on that reply.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !requestsTo("PATCH", "/api/projects/proj_1").empty() && !detail->model().busy(); },
        patience(20'000)));
    // The whole form is sent, not just the three edited fields: those left empty go as null. The
    // fourth colour button gives #4fd1a5.
    EXPECT_EQ(
        requestsTo("PATCH", "/api/projects/proj_1").front().body,
        R"({"color":"#4fd1a5","defaultModel":null,"description":null,"instructions":"Cite tes sources.",)"
        R"("name":"Mémoire final","notes":null})");
    EXPECT_EQ(lastToast(), u"Projet enregistré"_s);
    EXPECT_EQ(detail->titleLabel()->text(), u"Mémoire final"_s);
    EXPECT_FALSE(detail->saveButton()->isEnabled());

    // Export: the save dialog offers the project's file under a safe name.
    server.state().projects().setExportName(devserver::DevProjects::ExportName::none);
    detail->exportButton()->menu()->actions().at(0)->trigger();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window->findChild<QFileDialog*>()) != nullptr; },
                                patience(20'000)));
    // The name is « Projet- », the project's saved name and « .md ». value(0) gives an empty
    // string when nothing is selected, which fails the check instead of reading past the list.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"Projet-Mémoire final.md"_s));
    dialog->reject();
    // Dismissing the dialog has to free the model at once, without a further turn of the event
    // loop.
    EXPECT_FALSE(detail->model().busy());

    // A new conversation in the project opens in the window: the server keeps it in the project, and
    // the window's chat loads it.
    QTest::mouseClick(detail->newConversationButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->model().destination().isChat(); }, patience(20'000)));
    EXPECT_EQ(requestsTo("POST", "/api/conversations").front().body, R"({"projectId":"proj_1"})");
    EXPECT_EQ(screenOf(*window), nullptr);
    const std::optional<QString> created = window->model().destination().conversationId();
    ASSERT_TRUE(created.has_value());
    const std::optional<std::string> stored =
        server.state().conversations().detailJson(created->toStdString());
    ASSERT_TRUE(stored.has_value());
    // The stored conversation spells the key project_id, while the request above spells it
    // projectId.
    EXPECT_NE(stored->find(R"("project_id":"proj_1")"), std::string::npos);
    ChatViewModel* chat = window->activeChat();
    ASSERT_NE(chat, nullptr);
    // Both conditions are needed: a conversation may be present while a load is still going on,
    // and the checks below are about the finished load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->conversation().has_value() && !chat->isLoading(); },
                                patience(20'000)));
    EXPECT_EQ(chat->loadFailed(), std::nullopt);
    EXPECT_EQ(chat->projectId(), u"proj_1"_s);

    // Back in the section, the first project is selected again; delete the new one.
    screen = openProjects(*window);
    ASSERT_NE(screen, nullptr);
    // Row 4 is the last of five: the new project comes after the four that were there. Its page
    // has to show at once, as the next line does not wait.
    screen->listView()->setCurrentIndex(screen->listView()->model()->index(4, 0));
    ASSERT_EQ(screen->detail()->model().project().id, u"proj_1"_s);
    // The deletion asks through the design's dialog: no stock warning symbol, the confirm button
    // in the danger colour. Its Cancel keeps the project.
    screen->detail()->confirmDelete();
    QPointer<AlertDialog> box;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = window->findChild<AlertDialog*>()) != nullptr; },
                                patience(5000)));
    EXPECT_EQ(box->text(), u"Supprimer le projet « Mémoire final » ?"_s);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(ControlPainter::buttonKind(box->findChild<QPushButton*>(u"delete-confirm"_s)),
              ControlPainter::ButtonKind::destructive);
    QTest::mouseClick(box->findChild<QPushButton*>(u"delete-cancel"_s), Qt::LeftButton);
    // The QPointer turns null when the dialog is destroyed. Without this wait, the search after
    // the second confirmDelete could find the cancelled dialog again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, patience(5000)));
    EXPECT_EQ(screen->listView()->model()->rowCount(), 5);
    EXPECT_EQ(screen->detail()->model().project().id, u"proj_1"_s);
    EXPECT_TRUE(requestsTo("DELETE", "/api/projects/proj_1").empty());

    screen->detail()->confirmDelete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = window->findChild<AlertDialog*>()) != nullptr; },
                                patience(5000)));
    box->findChild<QPushButton*>(u"delete-confirm"_s)->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->listView()->model()->rowCount() == 4; }, patience(20'000)));
    EXPECT_EQ(screen->detail()->model().project().id, u"proj_cuisine"_s);
    // Counted over the whole test, so the cancelled attempt is shown once more to have sent
    // nothing.
    EXPECT_EQ(requestsTo("DELETE", "/api/projects/proj_1").size(), 1u);
}

TEST_F(ProjectsWindowTest, TheFormWarnsAboutTheFirstBrokenRuleAndBlocksSaving) {
    MainWindow* window = openWindow();
    ProjectsScreen* screen = openProjects(*window);
    ASSERT_NE(screen, nullptr);
    ProjectDetail* detail = screen->detail();
    ASSERT_NE(detail, nullptr);
    ProjectDetailForm* form = detail->form();
    EXPECT_FALSE(form->validationBanner()->isVisible());

    form->nameField()->clear();
    // Three spaces have to count as no name at all. They stay in the field, in front of what is
    // typed later.
    QTest::keyClicks(form->nameField(), u"   "_s);
    // One character over the limit of 2000, so two rules are broken at once and the banner has to
    // name the first, the missing name.
    form->descriptionField()->setPlainText(QString(2001, u'd'));
    EXPECT_EQ(form->validationBanner()->message(), u"Le nom est obligatoire."_s);
    EXPECT_TRUE(form->validationBanner()->isVisible());
    EXPECT_FALSE(detail->saveButton()->isEnabled());
    // The field now holds « Cuisine » behind three spaces, which is a valid name, so the second
    // broken rule comes to the front.
    QTest::keyClicks(form->nameField(), u"Cuisine"_s);
    EXPECT_EQ(form->validationBanner()->message(), u"Description : 2000 caractères au maximum."_s);
    EXPECT_FALSE(detail->saveButton()->isEnabled());
    // This has to be the description the project was saved with: only then is the form unchanged
    // and the save button off again.
    form->descriptionField()->setPlainText(u"Recettes du temps des fêtes"_s);
    EXPECT_FALSE(form->validationBanner()->isVisible());
    // Spaces around the saved name are no change.
    EXPECT_FALSE(detail->saveButton()->isEnabled());
    // The header's title is the saved name while another is typed.
    QTest::keyClicks(form->nameField(), u" d'hiver"_s);
    EXPECT_TRUE(detail->saveButton()->isEnabled());
    EXPECT_EQ(detail->titleLabel()->text(), u"Cuisine"_s);
}

TEST_F(ProjectsWindowTest, AnEmptyListInvitesAFirstProjectAndAFailedOneSaysSo) {
    // Done before the window opens, so that its first load of the list already finds nothing.
    server.state().projects().clear();
    MainWindow* window = openWindow();
    ProjectsScreen* screen = openProjects(*window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->listPane()->display(), LibraryListPane::Display::empty);
    EXPECT_EQ(screen->detailPane()->currentWidget(), screen->createFirstView());
    QTest::mouseClick(screen->createFirstView()->findChild<QPushButton*>(u"project-create-first"_s),
                      Qt::LeftButton);
    ASSERT_NE(screen->createSheet(), nullptr);
    QTest::keyClick(screen->createSheet(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->createSheet() == nullptr; }, patience(2000)));
    // Escape has to drop the sheet without creating anything.
    EXPECT_TRUE(requestsTo("POST", "/api/projects").empty());

    // Leaving and coming back with the server failing and an empty catalogue.
    environment->catalog().reset();
    server.state().script("/api/projects", devserver::Fault::serverError(500, "req_7"), 2);
    // The window is already in the projects section, so going by way of the chat makes
    // openProjects a real change of destination.
    window->model().setDestination(Destination::chat());
    screen = openProjects(*window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->listPane()->display(), LibraryListPane::Display::failed);
    // The detail side has to be bare: the invitation to create a first project would wrongly say
    // that there are none, when the list merely failed to load.
    EXPECT_EQ(screen->detailPane()->currentWidget()->findChildren<QWidget*>().size(), 0);
    ASSERT_TRUE(environment->toasts().current().has_value());
    EXPECT_TRUE(environment->toasts().current()->isError);
}

TEST_F(ProjectsWindowTest, TheScreenAndTheSheetInBothAppearances) {
    DesignTokens::shared().applyToApplication();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Set before the window is opened, so the window is built in the appearance it is pictured
        // in.
        DesignTokens::shared().setColorScheme(scheme);
        const QString suffix = scheme == ColorScheme::dark ? u"dark"_s : u"light"_s;
        MainWindow* window = openWindow(u"windows/main-"_s + suffix);
        window->resize(defaultWindowSize());
        ProjectsScreen* screen = openProjects(*window);
        ASSERT_NE(screen, nullptr);
        screen->listView()->setCurrentIndex(screen->listView()->model()->index(1, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return contentsLoaded(*screen); }, patience(20'000)));
        // The page lists what the list counts.
        ProjectDetailForm* form = screen->detail()->form();
        // Matches the row selected above, as long as the list view and the model keep the same
        // order.
        const Project& listed = screen->model().projects().at(1);
        // A project without a count reads as -1, which no list can hold, so a missing count fails
        // instead of passing for an empty list.
        EXPECT_EQ(form->conversationList()->count(), listed.conversationCount.value_or(-1));
        EXPECT_EQ(form->fileList()->count(), listed.fileCount.value_or(-1));
        // Rules out a match of zero with zero, which would say nothing about the files being
        // listed.
        EXPECT_GT(form->fileList()->count(), 0);
        for (const QSize size : checkedWindowSizes()) {
            window->resize(size);
            // The resize is laid out through events, so they are run before the layout is judged.
            QApplication::processEvents();
            EXPECT_TRUE(soundLayout(*window));
        }
        // The loop above leaves the window at the last size checked; the pictures are taken at the
        // default one.
        window->resize(defaultWindowSize());
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(galleryPath(u"projects-screen-"_s + suffix)));
        QScrollBar* scroll = screen->detail()->scrollArea()->verticalScrollBar();
        // The lower part of the page lies beyond the first picture, so a second one is taken from
        // the bottom.
        scroll->setValue(scroll->maximum());
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(galleryPath(u"projects-contents-"_s + suffix)));

        ProjectCreateSheet* sheet = screen->openCreateSheet();
        QTest::keyClicks(sheet->nameField(), u"Voyage au Japon"_s);
        sheet->descriptionField()->setPlainText(u"Itinéraire, budget et phrases utiles."_s);
        QApplication::processEvents();
        EXPECT_TRUE(soundLayout(*sheet));
        EXPECT_TRUE(sheet->grab().save(galleryPath(u"projects-sheet-"_s + suffix)));
        // Closes the sheet without sending the project typed into it, before its window goes.
        sheet->reject();
        // Each appearance gets a window of its own; the screen, form and sheet pointers of this
        // pass end here too.
        delete window;
    }
}

} // namespace
} // namespace parlane::test
