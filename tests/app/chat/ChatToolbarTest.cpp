// The chat toolbar's two menus and the commands behind them: the export menu waits for a loaded
// detail; an export opens the save dialog with the suggested name, writes the chosen file and names it
// in a toast, writes nothing when cancelled, and reports an export that cannot be produced instead of
// saving it; a PDF asks for its place before it is made, then is written under a progress dialog whose
// "Annuler" leaves nothing; the copy of the conversation is the Markdown export; an answer's copy
// carries HTML. The panel menu shows, hides and switches the side panel.
#include "chat/ChatToolbar.h"
#include "DevConversations.h"
#include "chat/ChatExport.h"
#include "chat/ChatViewModel.h"
#include "chat/ConversationExporter.h"
#include "chat/ConversationPDFJob.h"
#include "chat/CopyMessageText.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QMimeData>
#include <QPdfDocument>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

using namespace parlane;
using parlane::test::patience;
using namespace Qt::StringLiterals;

namespace {

// The Markdown export depends on the current time. The toolbar and the expected texts both use
// this constant, so they can be compared exactly.
const QDateTime fixedNow(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC);

// A message with a single text part and a fixed creation time, belonging to the conversation that
// planDetail() builds.
Message textMessage(const QString& id, MessageRole role, const QString& text) {
    Message result;
    result.id = id;
    result.conversationId = u"conv_plan"_s;
    result.role = role;
    result.parts = {MessagePart::Text{text}};
    result.createdAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    return result;
}

// The title contains a colon, a slash and a question mark on purpose, to test how the suggested
// file name is cleaned. Each call builds an equal value, so a test can export one copy and compute
// the expected text from another.
ConversationDetail planDetail() {
    ConversationDetail detail;
    detail.conversation.id = u"conv_plan"_s;
    detail.conversation.title = u"Plan: Q3/Q4?"_s;
    detail.conversation.createdAt = QDateTime(QDate(2024, 5, 1), QTime(11, 0), Qt::UTC);
    detail.conversation.updatedAt = detail.conversation.createdAt;
    detail.messages = {textMessage(u"m1"_s, MessageRole::User, u"Bonjour"_s),
                       textMessage(u"m2"_s, MessageRole::Assistant, u"Salut **toi**"_s)};
    return detail;
}

// Stands in for the system's notifications. Both calls answer immediately, with no issued
// notification and no capabilities, so nobody waits for a reply and nothing is shown on the
// desktop.
class QuietNotifications final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// Pending events run first, so a dialog opened from a queued call is found. Only a visible one
// counts, because a dismissed dialog can exist until it is deleted. The result is null when there
// is none.
QFileDialog* openSaveDialog() {
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// The PDF export's progress dialog, wherever it was parented.
QProgressDialog* pdfProgress() {
    // All widgets are searched, not only top-level ones, and hidden ones count too. A null result
    // therefore means that the dialog has been destroyed, or not been made yet.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QProgressDialog*>(widget);
            dialog != nullptr && dialog->objectName() == u"pdf-progress"_s) {
            return dialog;
        }
    }
    return nullptr;
}

ConversationDetail longDetail() {
    const devserver::DevConversations seed;
    // Every step has a fallback: a missing seed, unreadable JSON or a failed decoding ends in an
    // empty detail, without a failure being reported here.
    const std::optional<JSONValue> json =
        JSONValue::parse(QByteArray::fromStdString(seed.detailJson("conv_long").value_or("{}")));
    return ConversationDetail::decode(json.value_or(JSONValue())).valueOr(ConversationDetail());
}

// The toolbar under test is built over a real environment that keeps to memory and a temporary
// folder. The tests change the model's detail, trigger actions by object name, and look for the
// effects in dialogs, files, toasts and the clipboard.
class ChatToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(u"http://127.0.0.1:9"_s);
        options.inMemory = true;
        options.dataDirectory = folder.filePath(u"data"_s);
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietNotifications>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        host = std::make_unique<QWidget>();
        // The host owns the toolbar as its Qt parent, so the pointer kept by the fixture is not
        // deleted separately.
        toolbar = new ChatToolbar(chat(), window, *environment, host.get());
        toolbar->setNow([] { return fixedNow; });
        host->show();
    }
    void TearDown() override {
        // A failed assertion can leave a save dialog open. It is dismissed here so that
        // openSaveDialog() does not find it in the next test.
        if (QFileDialog* dialog = openSaveDialog()) {
            dialog->reject();
        }
        // The toolbar was given references to the environment and its chat model, so its host is
        // destroyed first.
        host.reset();
        environment.reset();
    }

    // The model is asked for by the window's draft key each time. The tests rely on this reaching
    // the model the toolbar was built with: a detail set here has to enable its menu.
    ChatViewModel& chat() { return environment->chatModel(std::nullopt, window.draftKey()); }
    QToolButton* button(const QString& name) { return toolbar->findChild<QToolButton*>(name); }
    QAction* action(const QString& name) { return toolbar->findChild<QAction*>(name); }
    std::optional<ToastCenter::Toast> toast() { return environment->toasts().current(); }
    // The owner picks the test's folder and types a name over the suggestion.
    void choose(QFileDialog& dialog, const QString& name) {
        dialog.setDirectory(folder.path());
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child.
        auto* field = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(field, nullptr);
        field->setText(name);
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after the environment whose data directory lies in it.
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    WindowModel window;
    std::unique_ptr<QWidget> host;
    ChatToolbar* toolbar = nullptr;
};

TEST_F(ChatToolbarTest, TheExportMenuListsTheFormsAndWaitsForADetail) {
    QToolButton* exportMenu = button(u"export-menu"_s);
    ASSERT_NE(exportMenu, nullptr);
    EXPECT_EQ(exportMenu->text(), u"Exporter"_s);
    EXPECT_EQ(exportMenu->toolTip(), u"Exporter la conversation"_s);
    QStringList items;
    for (const QAction* item : exportMenu->menu()->actions()) {
        // A separator has no text of its own, so a dash marks its place and the comparison covers
        // its position too.
        items.append(item->isSeparator() ? u"—"_s : item->text());
    }
    EXPECT_EQ(items, (QStringList{u"Markdown…"_s, u"PDF…"_s, u"JSON…"_s, u"JSON avec toutes les versions…"_s,
                                  u"—"_s, u"Copier toute la conversation"_s}));
    EXPECT_FALSE(exportMenu->isEnabled());
    // Without a detail neither command does anything.
    toolbar->exportAs(ExportForm::markdown);
    toolbar->copyConversation();
    EXPECT_EQ(openSaveDialog(), nullptr);
    EXPECT_FALSE(toast());

    chat().setDetail(planDetail());
    EXPECT_TRUE(exportMenu->isEnabled());
    // The menu has to follow the detail in both directions, so removing it disables the export
    // again.
    chat().setDetail(std::nullopt);
    EXPECT_FALSE(exportMenu->isEnabled());
}

TEST_F(ChatToolbarTest, AnExportIsSavedWhereTheOwnerChoosesAndNamedInAToast) {
    chat().setDetail(planDetail());
    action(u"export-markdown"_s)->trigger();
    QFileDialog* dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The title "Plan: Q3/Q4?" becomes "Plan Q3 Q4": the characters that file names cannot hold on
    // some platforms are gone, and no double or trailing spaces remain.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"/Conversation - Plan Q3 Q4 - 2024-05-01.md"_s))
        << dialog->selectedFiles().value(0).toStdString();

    const QString chosen = folder.filePath(u"autre nom.md"_s);
    choose(*dialog, u"autre nom.md"_s);
    // QFileDialog::accept() is protected, but the same virtual function is public in QDialog. The
    // cast reaches it, and the dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    QFile written(chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              ConversationExporter::markdown(planDetail(), fixedNow, ConversationExporter::exportTimeZone()));
    ASSERT_TRUE(toast());
    // The toast gives the name as typed, not the suggestion and not the full path.
    EXPECT_EQ(toast()->text, u"Enregistré : autre nom.md"_s);
    EXPECT_FALSE(toast()->isError);

    // Cancelled: nothing written, nothing said.
    environment->toasts().show(u"avant"_s);
    // The toast shown just before serves as a marker: a message caused by the cancelled export
    // would replace it.
    action(u"export-json-all"_s)->trigger();
    dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    // A name is typed even though the dialog is then rejected, so there is a definite path at
    // which no file may appear.
    choose(*dialog, u"annulé.json"_s);
    dialog->reject();
    EXPECT_FALSE(QFile::exists(folder.filePath(u"annulé.json"_s)));
    // Nothing said: the earlier toast is still shown, or has timed out.
    EXPECT_TRUE(!toast() || toast()->text == u"avant"_s);
}

TEST_F(ChatToolbarTest, APDFAsksForItsPlaceFirstThenIsWrittenUnderAProgressThatCanStopIt) {
    chat().setDetail(planDetail());
    action(u"export-pdf"_s)->trigger();
    QFileDialog* dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr) << "the place is asked for before anything is made";
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"/Conversation - Plan Q3 Q4 - 2024-05-01.pdf"_s));
    EXPECT_EQ(pdfProgress(), nullptr);
    choose(*dialog, u"plan.pdf"_s);
    static_cast<QDialog*>(dialog)->accept();
    // The work goes on after the dialog is accepted, so the toast is what tells that the file is
    // complete. Its presence is tested before its text, because there may be none yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast() && toast()->text == u"Enregistré : plan.pdf"_s; },
                                patience(20'000)));
    EXPECT_FALSE(toast()->isError);
    QPdfDocument written;
    ASSERT_EQ(written.load(folder.filePath(u"plan.pdf"_s)), QPdfDocument::Error::None);
    // The source says "Salut **toi**". Finding "Salut toi" in the page shows that the Markdown was
    // rendered and not printed with its asterisks.
    EXPECT_TRUE(written.getAllText(0).text().contains(u"Salut toi"_s));
    // The first progress dialog has to be gone before the second export, or pdfProgress() could
    // return the old one.
    ASSERT_TRUE(QTest::qWaitFor([] { return pdfProgress() == nullptr; }, patience(5000)))
        << "the dialog goes";

    // A long conversation, stopped while it is being written: nothing is left, nothing is said.
    environment->toasts().show(u"avant"_s);
    // The short conversation could be finished before the button is pressed; the long one leaves
    // time to stop it.
    chat().setDetail(longDetail());
    action(u"export-pdf"_s)->trigger();
    dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    choose(*dialog, u"long.pdf"_s);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_NE(pdfProgress(), nullptr);
    // The job is a child of the progress dialog and can disappear with it at any moment, which the
    // guarded pointer makes visible.
    QPointer<ConversationPDFJob> job = pdfProgress()->findChild<ConversationPDFJob*>();
    ASSERT_NE(job, nullptr);
    // The wait also ends when the job is gone, instead of reading its progress through a null
    // pointer. The next line tells the two outcomes apart. A progress above zero means that the
    // cancellation interrupts work under way and not a job that has yet to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !job || job->progress() > 0; }, patience(20'000)));
    ASSERT_TRUE(job) << "the job ended before it could be stopped: " << (toast() ? toast()->text.toStdString() : "");
    ASSERT_TRUE(job->isRunning());
    // The person presses « Annuler » (QProgressDialog::cancel() alone does not say it was cancelled).
    auto* cancelButton = pdfProgress()->findChild<QPushButton*>();
    ASSERT_NE(cancelButton, nullptr);
    cancelButton->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return pdfProgress() == nullptr; }, patience(5000)));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"long.pdf"_s)));
    // Hidden files are listed as well, so a partial file left beside the target, under a name that
    // contains "long", is found too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(u"long"_s), QStringList());
    // Nothing said: the earlier toast is still shown, or has timed out.
    EXPECT_TRUE(!toast() || toast()->text == u"avant"_s);
}

TEST_F(ChatToolbarTest, AWriteThatFailsIsReportedAndLeavesNothing) {
    // An ordinary file stands where the path needs a folder. Writing below it fails whatever the
    // user's permissions are, which a read-only folder would not guarantee.
    QFile blocker(folder.filePath(u"un-fichier"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString impossible = folder.filePath(u"un-fichier/export.md"_s);
    EXPECT_FALSE(writeFileAtomically(impossible, "x"));

    QFileDialog* dialog = saveData("données", u"export.md"_s, u"text/markdown"_s, environment->toasts());
    // The signal is sent by hand because the dialog itself might refuse such a path. The toast is
    // expected at once, so the write happens within this call.
    emit dialog->fileSelected(impossible);
    ASSERT_TRUE(toast());
    EXPECT_TRUE(toast()->text.startsWith(u"Enregistrement impossible : "_s)) << toast()->text.toStdString();
    EXPECT_TRUE(toast()->isError);
    // Emitting the signal did not close the dialog, so this does.
    dialog->reject();
}

TEST_F(ChatToolbarTest, AnExportThatCannotBeProducedIsReportedInsteadOfSaved) {
    ConversationDetail detail = planDetail();
    ToolCall call;
    call.id = u"call"_s;
    call.name = u"calc"_s;
    // JSON has no notation for NaN, so a tool call with this input cannot be written as JSON.
    call.input = JSONValue(std::numeric_limits<double>::quiet_NaN());
    detail.messages[1].parts.append(call);
    chat().setDetail(detail);

    action(u"export-json"_s)->trigger();
    // Unlike the PDF, the JSON is produced before a place is asked for, so a failure is reported
    // without any save dialog.
    EXPECT_EQ(openSaveDialog(), nullptr);
    ASSERT_TRUE(toast());
    EXPECT_TRUE(toast()->text.startsWith(u"Enregistrement impossible : "_s));
    EXPECT_TRUE(toast()->isError);
}

TEST_F(ChatToolbarTest, CopiesAreTheMarkdownExportAndRichAnswers) {
    chat().setDetail(planDetail());
    action(u"copy-conversation"_s)->trigger();
    // The clipboard owns this object and may replace it at the next copy, so the pointer is
    // fetched again after copyAnswer().
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(),
              ConversationExporter::markdown(planDetail(), fixedNow, ConversationExporter::exportTimeZone()));
    // The whole conversation is copied as plain text only; a single answer carries both forms.
    EXPECT_FALSE(copied->hasHtml());
    EXPECT_EQ(toast()->text, u"Conversation copiée"_s);

    copyAnswer(textMessage(u"a"_s, MessageRole::Assistant, u"Un **mot** et [lien](https://ex.com)"_s), 14);
    copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The plain form keeps the Markdown source, asterisks and link syntax included, while the HTML
    // form holds the rendered link and bold text.
    EXPECT_EQ(copied->text(), u"Un **mot** et [lien](https://ex.com)"_s);
    ASSERT_TRUE(copied->hasHtml());
    EXPECT_TRUE(copied->html().contains(u"href=\"https://ex.com\""_s)) << copied->html().toStdString();
    EXPECT_TRUE(copied->html().contains(u"font-weight"_s));
}

// The steps build on each other: each one starts from the tab and the visibility that the one
// before left, so their order matters.
TEST_F(ChatToolbarTest, ThePanelMenuShowsHidesAndSwitchesThePanel) {
    QToolButton* panel = button(u"panel-menu"_s);
    ASSERT_NE(panel, nullptr);
    // isVisibleTo() asks whether the button would show if its host did, so the result does not
    // depend on the host's window being on screen.
    EXPECT_FALSE(panel->isVisibleTo(host.get()));
    toolbar->setPanelMenuShown(true);
    EXPECT_TRUE(panel->isVisibleTo(host.get()));
    EXPECT_EQ(panel->text(), u"Panneau"_s);
    QStringList tabs;
    for (const QAction* item : panel->menu()->actions()) {
        tabs.append(item->text());
    }
    EXPECT_EQ(tabs, (QStringList{u"Contexte"_s, u"Chronologie"_s, u"Lens"_s, u"Branches"_s}));

    Preferences& preferences = environment->preferences();
    // The symbol is read from the button each time, because it changes with the panel: one symbol
    // while it is closed, and one for the open tab otherwise.
    auto symbol = [panel] { return panel->property("symbol").toString(); };
    ASSERT_FALSE(preferences.inspectorVisible());
    EXPECT_EQ(symbol(), u"sidebar.trailing"_s);

    // A click on the button itself opens the panel without choosing a tab, so the symbol is that
    // of the tab the window already had.
    panel->click();
    EXPECT_TRUE(preferences.inspectorVisible());
    EXPECT_EQ(symbol(), u"gauge.with.dots.needle.33percent"_s);

    action(u"panel-timeline"_s)->trigger(); // another tab: switches to it
    EXPECT_EQ(window.panelTab(), PanelTab::timeline);
    EXPECT_TRUE(preferences.inspectorVisible());
    EXPECT_EQ(symbol(), u"clock.arrow.circlepath"_s);

    action(u"panel-timeline"_s)->trigger(); // the tab shown: closes the panel
    EXPECT_FALSE(preferences.inspectorVisible());
    EXPECT_EQ(symbol(), u"sidebar.trailing"_s);

    action(u"panel-branches"_s)->trigger(); // closed: opens on the chosen tab
    EXPECT_TRUE(preferences.inspectorVisible());
    EXPECT_EQ(window.panelTab(), PanelTab::branches);
}

} // namespace
