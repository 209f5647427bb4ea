// Leaving the Arena with a result: the export saved to a file and read back, continuing with a model
// in a new conversation (title, clipboard, opening it), and what the owner sees when either fails.
#include "CompareScreenFixture.h"

#include "chat/SaveData.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace parlane::test {
namespace {

// Pending events run first, so a dialog shown by a queued call is already counted. Returns the
// first visible QFileDialog among the top-level widgets, or null. The caller does not own it.
QFileDialog* openSaveDialog() {
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

class CompareFollowUpTest : public CompareScreenFixture {
protected:
    void TearDown() override {
        // A failed assertion can leave a dialog open. It is closed here while the screen still
        // exists, because the base TearDown destroys it. The loop ends because a rejected dialog
        // is hidden and openSaveDialog() skips hidden ones.
        while (QFileDialog* dialog = openSaveDialog()) {
            dialog->reject();
        }
        CompareScreenFixture::TearDown();
    }
    // Opens the stored comparison "cmp_seed_quebec" on a new screen.
    void openStored() {
        open();
        // The id goes through the window model, as when the app hands over a comparison. open()
        // must come first because it creates that window.
        window->setArenaComparisonId(u"cmp_seed_quebec"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return arena().comparisonId() == u"cmp_seed_quebec"_s; },
                                    patience(20'000)));
    }
    // Starts an export and waits for its save dialog, which appears after the server has answered.
    // Google Test's ASSERT macros need a void function, so a timeout is recorded with EXPECT and
    // null is returned. Callers check for null before using the dialog.
    QFileDialog* exportDialog(ArenaExportFormat format) {
        screen->saveExport(format);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openSaveDialog() != nullptr; }, patience(20'000)));
        return openSaveDialog();
    }
    // The document as the server gives it.
    QByteArray serverExport(ArenaExportFormat format) {
        // The outer optional tells "no answer yet" from an answer that holds an error.
        std::optional<Result<DownloadedFile, APIError>> file;
        // Asks the endpoint directly, without the screen, so the saved file is compared with an
        // independent download.
        ArenaEndpoints::exportComparison(*client, u"cmp_seed_quebec"_s, format, &context,
                                         [&file](Result<DownloadedFile, APIError> answer) { file = answer; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return file.has_value(); }, patience(20'000)));
        // No answer or an error gives an empty path. Opening it then fails and the result is an
        // empty byte array.
        QFile spooled(file && *file ? (*file)->path.value_or(QString()) : QString());
        return spooled.open(QIODevice::ReadOnly) ? spooled.readAll() : QByteArray();
    }
    // Gives an empty string when there is no toast, so the waits can compare text without testing
    // the optional first.
    QString toastText() const { return toasts->current() ? toasts->current()->text : QString(); }

    // Google Test makes a new fixture for each test, so saved files do not carry over. The folder
    // is removed with the fixture.
    QTemporaryDir folder;
};

TEST_F(CompareFollowUpTest, ContinuationTitleIsTheTrimmedPromptsStart) {
    // The cut counts characters, not UTF-8 bytes: "é" takes two bytes, so a limit of 60 bytes
    // would leave 30 of them instead of 60.
    const QString eighty = QString(80, u'é');
    EXPECT_EQ(CompareScreen::continuationTitle(eighty), QString(60, u'é'));
    EXPECT_EQ(CompareScreen::continuationTitle(u"  \n Deux jours\t\n"_s), u"Deux jours"_s);
    // Once trimmed, a blank prompt leaves nothing to use as a title, so the fixed one takes its
    // place. A null string ends the same way.
    EXPECT_EQ(CompareScreen::continuationTitle(u"   \n "_s), u"Suite de comparaison"_s);
    EXPECT_EQ(CompareScreen::continuationTitle(QString()), u"Suite de comparaison"_s);
}

TEST_F(CompareFollowUpTest, ContinueCreatesAnEmptyConversationAndOpensIt) {
    open();
    // A known text beforehand proves that the later clipboard value was written by
    // continueWithModel().
    QGuiApplication::clipboard()->setText(u"avant"_s);
    // A blank prompt tests two rules at once: the title falls back to the fixed one, while the
    // clipboard gets the prompt untrimmed.
    screen->continueWithModel(u"   "_s, u"gpt-4.1"_s);
    // The checks below follow without another wait, so the clipboard, the toast and the
    // conversation list must be up to date by the time the window moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->destination().conversationId().has_value(); },
                                patience(20'000)));
    const QString id = *window->destination().conversationId();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"   "_s); // spaces and all
    EXPECT_EQ(toastText(), u"Conversation créée — l'invite est dans le presse-papiers"_s);
    EXPECT_FALSE(toasts->current()->isError);
    EXPECT_TRUE(std::any_of(conversations->items().cbegin(), conversations->items().cend(),
                            [&](const Conversation& conversation) { return conversation.id == id; }));
    const auto created = server.state().requestsTo("/api/conversations");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].body.find(R"("title":"Suite de comparaison")"), std::string::npos)
        << created[0].body;
    EXPECT_NE(created[0].body.find(R"("modelId":"gpt-4.1")"), std::string::npos) << created[0].body;
    EXPECT_TRUE(server.state().requestsTo("/api/chat").empty()); // the prompt is not sent
}

TEST_F(CompareFollowUpTest, ContinueThatFailsLeavesTheClipboardAndTheWindow) {
    open();
    server.state().script("/api/conversations", Fault::json(R"({"error":"Création refusée."})", 500));
    QGuiApplication::clipboard()->setText(u"avant"_s);
    const Destination before = window->destination();
    screen->continueWithModel(u"Deux jours à Québec ?"_s, u"gpt-4.1"_s);
    // The toast is the signal to wait for, since the clipboard and the destination are expected to
    // stay as they were.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts->current().has_value(); }, patience(20'000)));
    EXPECT_TRUE(toasts->current()->isError);
    // The server's own message is shown without a prefix, unlike a failed export, which puts
    // "Export impossible : " in front.
    EXPECT_EQ(toastText(), u"Création refusée."_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"avant"_s);
    runQueued(); // a move would be on its way
    EXPECT_EQ(window->destination(), before);
}

TEST_F(CompareFollowUpTest, ExportIsSavedUnderTheServersNameAndReadsBack) {
    // With this disposition the server names the file, and the dialog must propose that name.
    server.compare().setExportDisposition(CompareArea::Disposition::plain);
    openStored();
    for (const ArenaExportFormat format : allArenaExportFormats()) {
        SCOPED_TRACE(rawValue(format).toStdString());
        QFileDialog* dialog = exportDialog(format);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        const QString suggested = u"arene-cmp_seed_quebec."_s + rawValue(format);
        // The leading slash makes the whole file name match, not just its ending. value(0) gives
        // an empty string if nothing is selected, so the check fails instead of reading past the
        // list.
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"/"_s + suggested))
            << dialog->selectedFiles().value(0).toStdString();
        EXPECT_EQ(dialog->nameFilters().size(), 1);
        EXPECT_EQ(dialog->defaultSuffix(), rawValue(format));

        const QString path = folder.filePath(suggested);
        // The signal is emitted by hand in place of a user's choice. The dialog is then rejected,
        // so that the next format's search cannot find this one again.
        emit dialog->fileSelected(path);
        dialog->reject();
        // Copied from the downloaded file on a worker, then told.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return toastText() == u"Enregistré : "_s + suggested; }, patience(20'000)))
            << toastText().toStdString();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The reference is a second download in the same format, so the server must give identical
        // bytes for both requests.
        EXPECT_EQ(written.readAll(), serverExport(format));
    }
}

TEST_F(CompareFollowUpTest, ExportWithoutANameProposesOneAndReportsFailures) {
    server.compare().setExportDisposition(CompareArea::Disposition::absent);
    openStored();
    for (const ArenaExportFormat format : allArenaExportFormats()) {
        QFileDialog* dialog = exportDialog(format);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"/arene."_s + rawValue(format)))
            << dialog->selectedFiles().value(0).toStdString();
        if (format == ArenaExportFormat::markdown) {
            // A write that fails says so.
            QFile blocker(folder.filePath(u"un-fichier"_s));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            // "un-fichier" is a plain file, so no path below it can be created, whatever the
            // folder's permissions.
            emit dialog->fileSelected(folder.filePath(u"un-fichier/arene.md"_s));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return toastText().startsWith(u"Enregistrement impossible : "_s); }, patience(20'000)))
                << toastText().toStdString();
            EXPECT_TRUE(toasts->current()->isError);
        }
        // Closed in each round, otherwise the next exportDialog() could return this dialog instead
        // of its own.
        dialog->reject();
    }

    // Scripted after the loop, so that the exports above get real answers and this fault meets the
    // next one.
    server.state().script("/api/compare/export", Fault::json(R"({"error":"Export indisponible."})", 503));
    screen->saveExport(ArenaExportFormat::json);
    // The toast of the failed write may still be showing, so its presence alone proves nothing.
    // The export must also have ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arena().exporting() && toasts->current().has_value(); },
                                patience(20'000)));
    EXPECT_EQ(toastText(), u"Export impossible : Export indisponible."_s);
    // A failed download ends with the toast and asks for no file name.
    EXPECT_EQ(openSaveDialog(), nullptr);
}

} // namespace
} // namespace parlane::test
