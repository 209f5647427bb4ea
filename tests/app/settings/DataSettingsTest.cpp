// The data pane against the devserver: the counts (numeric strings included, the progress indicator
// back after a failed load), the export's suggested name, the phrase that guards the deletion, the
// deletion itself (its body, the failures of the re-authentication, the session kept), and emptying
// the local cache: never reported as done when it failed, and never losing the drafts waiting to
// be sent.
#include "SettingsFixture.h"

#include "DevData.h"
#include "api/PasskeyError.h"
#include "api/Pending.h"
#include "areas/MemoriesArea.h"
#include "areas/OwnerArea.h"
#include "cache/DraftOutbox.h"
#include "chat/ConversationStore.h"
#include "design/ActivityIndicator.h"
#include "design/SwitchButton.h"
#include "design/TextButton.h"
#include "models/Format.h"
#include "settings/DataSettings.h"
#include "settings/DataWipeDialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

namespace parlane::test {
namespace {

using devserver::OwnerArea;

// The six numbers of OwnerSummary are not in display order: conversations, messages, projects,
// memories, files, then bytes. So {1200, 25000, 12, 40, 3, 2048} gives "3 · 2 Ko" in the third row
// from the last two members, and "12 / 40" in the fourth from the two before them. 2048 bytes read
// as 2 Ko, a unit of 1024.
TEST(DataSettingsTexts, CountsAreWrittenInPlainDigits) {
    const struct {
        OwnerSummary summary;
        QStringList values;
    } rows[] = {
        {OwnerSummary{}, {"0", "0", "0 · 0 o", "0 / 0"}},
        {OwnerSummary{1200, 25000, 12, 40, 3, 2048}, {"1200", "25000", "3 · 2 Ko", "12 / 40"}},
    };
    for (const auto& row : rows) {
        QStringList values;
        QStringList labels;
        // Labels and values are gathered apart because the labels must be the same four, in the
        // same order, whatever the counts. An empty summary still yields every row, filled with
        // zeros.
        for (const auto& [label, value] : DataSettingsModel::summaryRows(row.summary)) {
            labels.append(label);
            values.append(value);
        }
        EXPECT_EQ(labels, QStringList({"Conversations", "Messages", "Fichiers", "Projets / souvenirs"}));
        EXPECT_EQ(values, row.values);
    }
    EXPECT_EQ(DataSettingsModel::cacheContentText({120, 15, 2300}),
              QStringLiteral("120 conversations · 15 fils complets · 2300 messages"));
}

// Each test drives either the whole pane through open() or a bare DataSettingsModel built from
// services(). Both take their services from the same environment, so the toasts, the session and
// the conversation list can be checked the same way in either case.
class DataSettingsTest : public SettingsFixture {
protected:
    DataSettings& open() { return show(new DataSettings(DataSettingsModel::Services::of(*environment))); }
    DataSettingsModel::Services services() { return DataSettingsModel::Services::of(*environment); }
    // Turns a callback operation into a blocking step: the operation gets a callback that raises
    // the flag, and waitFor waits for it. It works for operations that fail too, as long as they
    // still call their callback. It returns void because ASSERT_TRUE cannot be used in a function
    // that returns a value; a failed assertion here leaves this helper, not the calling test.
    template <typename Operation> void run(Operation operation) {
        bool finished = false;
        operation([&] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }
    // The re-authentication the client runs on a 403 "reauth_required", answered with `error`.
    void reauthenticationFails(const APIError& error) {
        // The error is captured by value because the lambda stays with the client after this
        // method has returned, while the parameter is just a reference. The answer is handed to
        // the Pending before the Call is returned, so no prompt or server is involved.
        environment->api().setReauthenticator([error](QObject* context, APIClient::Done<void> done) {
            auto* pending = new Pending<void, APIError>(context, std::move(done));
            pending->deliver(error);
            return Call(pending);
        });
    }
    // The raw bodies in the order the server recorded them. They are compared as text, so the
    // order and spelling of the JSON members count as well as their values.
    QList<std::string> deleteBodies() {
        QList<std::string> bodies;
        for (const auto& request : server.state().requestsTo("/api/owner", "DELETE")) {
            bodies.append(request.body);
        }
        return bodies;
    }
    // Returns false on a timeout and also when the list comes back empty. Tests that later look at
    // whether the list was emptied or kept need it filled first, or their check would prove
    // nothing.
    bool loadConversations() {
        bool done = false;
        environment->conversations().refresh(&context, [&] { done = true; });
        return waitFor([&] { return done; }) && !environment->conversations().items().isEmpty();
    }
};

TEST_F(DataSettingsTest, ShowsTheServersCountsAndItsProgressWhileItHasNone) {
    DataSettings& pane = open();
    // The counts come from a request, so the labels are read after the pane says it has a summary.
    ASSERT_TRUE(waitFor([&] { return pane.showsSummary(); }));
    QStringList values;
    for (QLabel* label : pane.summaryValues()) {
        values.append(label->text());
    }
    // The counts of what the server keeps; "messages", "projects" and "file_bytes" come as numeric
    // strings.
    devserver::DevState& state = server.state();
    // The expected texts are computed from the devserver's own state, not written as literals, so
    // the seeded data can change without touching this test. The order of the four values is that
    // of DataSettingsModel::summaryRows.
    EXPECT_EQ(values, QStringList({QString::number(state.conversations().size()),
                                   QString::number(state.conversations().messageCount()),
                                   QString::number(state.files().count()) + QStringLiteral(" · ") +
                                       Format::bytes(state.files().usedBytes()),
                                   QString::number(state.projects().size()) + QStringLiteral(" / ") +
                                       QString::number(server.memories().memories().size())}));
    EXPECT_FALSE(pane.summaryProgress()->isVisible());
    // The cache line is awaited apart from the summary, as it has its own flag. It reads zero
    // although the server holds conversations: it counts what is stored locally, and this test has
    // loaded no list.
    ASSERT_TRUE(waitFor([&] { return pane.showsCacheContent(); }));
    EXPECT_EQ(pane.cacheContent()->text(), QStringLiteral("0 conversations · 0 fils complets · 0 messages"));

    // A load that fails after a success brings the progress indicator back, without a message.
    server.state().script("/api/owner", devserver::Fault::serverError(500, "req-owner"));
    // The reload calls its callback on failure as well, which is what lets run() wait for it. Once
    // it has, the old counts must no longer be presented as current.
    run([&](auto done) { pane.model().reload(done); });
    EXPECT_FALSE(pane.showsSummary());
    // In Qt isVisible() is true only when the ancestors are visible too, so this check depends on
    // open() having shown the pane.
    EXPECT_TRUE(pane.summaryProgress()->isVisible());
    EXPECT_TRUE(toasts.isEmpty());
}

// Three cases for the suggested name: the one the server sends is used as it is, a missing one
// gives the French default, and the hostile one is reduced to "x". The content offered is the same
// kind of document in each case.
TEST_F(DataSettingsTest, TheExportSuggestsTheServersNameMadeSafeOrTheDefaultOne) {
    const struct {
        OwnerArea::ExportName name;
        const char* suggested;
    } rows[] = {
        {OwnerArea::ExportName::named, "parlane-export.json"},
        {OwnerArea::ExportName::unnamed, "Chat Kestro - export complet.json"},
        {OwnerArea::ExportName::hostile, "x"},
    };
    DataSettingsModel model(services());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.suggested);
        server.owner().setExportName(row.name);
        std::optional<std::pair<DownloadedFile, QString>> saved;
        // The callback's arguments are references, so both are copied into the optional; it also
        // serves as the sign that the export has finished.
        model.exportAll([&](const DownloadedFile& file, const QString& name) { saved.emplace(file, name); });
        ASSERT_TRUE(waitFor([&] { return saved.has_value(); }));
        EXPECT_EQ(saved->second, QString::fromUtf8(row.suggested));
        // The download is offered as a file on disk. If it has no path, the empty name makes
        // open() fail and the assertion below stops the test, where value() would have thrown.
        QFile spooled(saved->first.path.value_or(QString()));
        ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
        EXPECT_TRUE(spooled.readAll().startsWith("{\"format\":\"parlane-export\""));
    }
    // A failed download, an error status or an answer cut before its announced end, says why and offers
    // nothing to save.
    for (const devserver::Fault& fault : {devserver::Fault::serverError(500, "req-owner"),
                                          devserver::Fault::drop("application/json", "{\"f")}) {
        // The wait below ends at the first toast, so one left over from the previous fault would
        // end it at once, before this export had failed.
        toasts.clear();
        server.state().script("/api/owner", fault);
        bool offered = false;
        model.exportAll([&](const DownloadedFile&, const QString&) { offered = true; });
        ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
        // Looked at once the error toast is there: a failure must be told through the toast and
        // must not also call the save callback, even when part of the body had arrived.
        EXPECT_FALSE(offered);
    }
}

TEST_F(DataSettingsTest, TheButtonOpensTheSaveDialogOnTheSuggestedName) {
    DataSettings& pane = open();
    QTest::mouseClick(pane.exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return pane.saveDialog() != nullptr; }));
    QFileDialog* dialog = pane.saveDialog();
    // "fileNameEdit" is the object name Qt's own widget dialog gives its name field. A native
    // platform dialog has no such child, so the assertion that follows also requires the Qt dialog
    // to be in use.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("parlane-export.json"));
    // The directory is changed before the name is set again, so that accepting resolves the plain
    // name inside the test's folder and not in the user's documents.
    dialog->setDirectory(folder.path());
    name->setText(QStringLiteral("parlane-export.json"));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so going
    // through the base pointer still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(waitFor([&] { return toasts.contains(QStringLiteral("Enregistré : parlane-export.json")); }));
    QFile saved(folder.filePath(QStringLiteral("parlane-export.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Byte for byte against the devserver's data file: the export is saved as received, not parsed
    // and written again.
    EXPECT_EQ(saved.readAll(), QByteArray::fromStdString(devserver::DevData::load("owner-export.json")));

    // An export cut short is an error, never a save.
    toasts.clear();
    server.state().script("/api/owner", devserver::Fault::drop("application/json", "{\"format\""));
    QTest::mouseClick(pane.exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    // The first dialog was accepted earlier in this test, so a null pointer here needs two things:
    // the failed export opened no dialog, and the accepted one is no longer held by the pane.
    EXPECT_EQ(pane.saveDialog(), nullptr);
    EXPECT_FALSE(toasts.first().startsWith(QStringLiteral("Enregistré")));
}

// The near misses differ from the phrase by case, by a space after, before or doubled inside, or
// by being empty. Nothing is trimmed or folded before the comparison, so a more tolerant match
// would break this test.
TEST_F(DataSettingsTest, OnlyTheExactPhraseDeletesAnything) {
    DataSettingsModel model(services());
    for (const char* typed :
         {"supprimer tout", "SUPPRIMER TOUT ", " SUPPRIMER TOUT", "", "SUPPRIMER  TOUT"}) {
        SCOPED_TRACE(typed);
        toasts.clear();
        // A refused phrase still calls the callback; a caller waiting on it, like run(), would
        // otherwise hang until its timeout.
        run([&](auto done) { model.wipe(QString::fromUtf8(typed), true, done); });
        EXPECT_EQ(toasts, QStringList({DataSettingsModel::wrongPhraseMessage}));
    }
    // Counted after all the phrases: the comparison happens in the client, before any request
    // leaves.
    EXPECT_EQ(requests("DELETE", "/api/owner"), 0);
}

TEST_F(DataSettingsTest, TheDialogOpensEmptyAndSendsTheClientsPhraseWithTheUsageSwitch) {
    DataSettings& pane = open();
    for (const bool usage : {false, true}) {
        SCOPED_TRACE(usage);
        pane.usageSwitch()->setChecked(usage);
        // The dialog is opened again on the second pass, after the phrase has been typed in the
        // first. The emptiness check then shows that an earlier confirmation is not carried over
        // to the next deletion.
        QTest::mouseClick(pane.wipeButton(), Qt::LeftButton);
        ASSERT_NE(pane.wipeDialog(), nullptr);
        EXPECT_TRUE(pane.wipeDialog()->field()->text().isEmpty());
        QTest::keyClicks(pane.wipeDialog()->field(), QStringLiteral("SUPPRIMER TOUT"));
        pane.wipeDialog()->deleteButton()->click();
        ASSERT_TRUE(waitFor([&] { return toasts.contains(QStringLiteral("Contenu supprimé")); }));
        // Without this, the second pass would find the first pass's toast and go on before its own
        // request was answered.
        toasts.clear();
    }
    const std::string off = R"({"confirm":"SUPPRIMER TOUT","usage":false})";
    const std::string on = R"({"confirm":"SUPPRIMER TOUT","usage":true})";
    EXPECT_EQ(deleteBodies(), QList<std::string>({off, on}));
    // The server's own record of the usage flag, next to the raw bodies: off for the first pass
    // and on for the second, as the switch was set before each opening.
    EXPECT_EQ(server.owner().deletions(), (std::vector<bool>{false, true}));

    // "Annuler" sends nothing.
    QTest::mouseClick(pane.wipeButton(), Qt::LeftButton);
    // The right phrase is typed before cancelling, so the choice of button is the one thing that
    // keeps a third request from being sent; the count stays at the two from the loop.
    QTest::keyClicks(pane.wipeDialog()->field(), QStringLiteral("SUPPRIMER TOUT"));
    pane.wipeDialog()->cancelButton()->click();
    EXPECT_EQ(sent("DELETE", "/api/owner"), 2);
}

TEST_F(DataSettingsTest, DeletingEverythingLeavesTheOwnerSignedInWithAnEmptyList) {
    ASSERT_TRUE(loadConversations());
    // The server refuses one deletion with a demand for re-authentication. The client runs the
    // reauthenticator installed below and then repeats the request by itself, hence the two DELETE
    // requests counted further down: one refused, one carried out.
    server.owner().requireReauth(1);
    bool reauthenticated = false;
    environment->api().setReauthenticator([&](QObject* context, APIClient::Done<void> done) {
        reauthenticated = true;
        auto* pending = new Pending<void, APIError>(context, std::move(done));
        // An empty value stands for success here, where reauthenticationFails() delivers an
        // APIError through the same kind of Pending.
        pending->deliver({});
        return Call(pending);
    });
    DataSettings& pane = open();
    run([&](auto done) { pane.model().wipe(QStringLiteral("SUPPRIMER TOUT"), false, done); });
    EXPECT_TRUE(reauthenticated);
    EXPECT_EQ(requests("DELETE", "/api/owner"), 2);
    EXPECT_EQ(toasts.last(), QStringLiteral("Contenu supprimé"));
    // Deleting the content is not signing out: the phase must be unchanged while the conversation
    // list is empty.
    EXPECT_EQ(environment->session().phase(), SessionStore::Phase::SignedIn);
    EXPECT_TRUE(environment->conversations().items().isEmpty());
    // The list was asked again from the server, and the counts reloaded.
    EXPECT_GE(requests("GET", "/api/conversations"), 1);
    // Read without another wait, so wipe() must call its callback after the counts have been
    // reloaded, not as soon as the deletion is answered.
    EXPECT_EQ(pane.summaryValues().first()->text(), QStringLiteral("0"));
}

// Each row fails at the re-authentication, after the server has refused the first DELETE. A
// cancellation gives no toast because the owner chose it; a refused key and an unreachable server
// show the message of their error.
TEST_F(DataSettingsTest, AFailedDeletionOnlyReports) {
    const struct {
        const char* name;
        APIError reauthentication;
        QStringList toasts;
    } rows[] = {
        {"cancelled by the owner",
         PasskeyError{PasskeyError::Code::Cancelled, QStringLiteral("Annulé.")}.toAPIError(),
         {}},
        {"refused",
         PasskeyError{PasskeyError::Code::Refused, QStringLiteral("Clé refusée.")}.toAPIError(),
         {"Clé refusée."}},
        {"server unreachable", APIError::network(true, QStringLiteral("Hors ligne.")), {"Hors ligne."}},
    };
    ASSERT_TRUE(loadConversations());
    DataSettingsModel model(services());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        toasts.clear();
        // Armed again for each row, because one refusal is used up by one deletion request.
        // Without it the next row's request would go through and empty the list.
        server.owner().requireReauth(1);
        reauthenticationFails(row.reauthentication);
        run([&](auto done) { model.wipe(QStringLiteral("SUPPRIMER TOUT"), false, done); });
        EXPECT_EQ(toasts, row.toasts);
        EXPECT_FALSE(environment->conversations().items().isEmpty());
    }
    // The server carried out no deletion across all the rows: after a failed re-authentication the
    // request is not repeated.
    EXPECT_TRUE(server.owner().deletions().empty());
}

TEST_F(DataSettingsTest, ClearingTheCacheKeepsTheDraftsWaitingToBeSent) {
    DraftOutbox& outbox = environment->outbox();
    const PendingDraft draft{
        QStringLiteral("new"), QStringLiteral("Écrit hors ligne"), {}, QDateTime::currentDateTimeUtc()};
    outbox.set(draft);
    // The draft must be in the outbox before the cache is cleared, or there would be nothing to
    // keep and the test would say nothing.
    ASSERT_TRUE(waitFor([&] { return outbox.drafts().size() == 1; }));
    DataSettingsModel model(services());
    run([&](auto done) { model.clearCache(done); });
    EXPECT_EQ(toasts.last(), QStringLiteral("Cache local vidé"));
    // Still in storage, not only in memory.
    std::optional<CacheResult<std::optional<JSONValue>>> stored;
    // Reads the cache under the outbox's key, bypassing the outbox itself: its own list could
    // still hold the draft after the stored copy was gone, and the draft would then be lost at the
    // next start.
    environment->cache()->get(DraftOutbox::storageKey, &context, [&](auto result) { stored = result; });
    ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
    // Three layers to pass: the read has answered, it succeeded, and the key holds a value. A
    // missing key is a successful read with an empty inner optional, so ok() alone would not show
    // that the draft survived.
    ASSERT_TRUE(stored->ok());
    ASSERT_TRUE(stored->value().has_value());
    // The search uses the ASCII part of the text, so it holds whether the accented first letter is
    // stored as it is or escaped.
    EXPECT_TRUE(stored->value()->encodedData().value().contains("hors ligne"));
    EXPECT_EQ(outbox.drafts().size(), 1);
}

TEST_F(DataSettingsTest, WithoutACacheClearingStillEmptiesTheRestAndSaysSo) {
    DataSettingsModel::Services withoutCache = services();
    // A null cache is an accepted state of Services. The pane must still show the server's counts,
    // while its line about the cache's content stays absent.
    withoutCache.cache = nullptr;
    auto* pane = new DataSettings(withoutCache);
    show(pane);
    ASSERT_TRUE(waitFor([&] { return pane->showsSummary(); }));
    EXPECT_FALSE(pane->showsCacheContent());
    run([&](auto done) { pane->model().clearCache(done); });
    EXPECT_EQ(toasts.last(), QStringLiteral("Cache local vidé"));
    EXPECT_GE(requests("GET", "/api/conversations"), 1);
}

// Runs the same fixture on a cache file whose key and value table has been dropped, so that
// clearing meets a real SQLite error and not a simulated one.
class BrokenCacheTest : public DataSettingsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp(), which builds the environment. The cache has to be a file,
        // because the second connection opens it by its path.
        fileCache = true;
        DataSettingsTest::SetUp();
        ASSERT_NE(environment->cache(), nullptr);
        // Another connection takes a table away under the cache, as a damaged file would.
        sqlite3* database = nullptr;
        // sqlite3_open takes its file name in UTF-8, hence the conversion.
        const QByteArray path = environment->options().cacheFilePath().value().toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &database), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(database, "DROP TABLE kv", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
    }
};

TEST_F(BrokenCacheTest, ACacheThatCouldNotBeEmptiedIsReportedNeverAsDone) {
    const QString failure =
        QStringLiteral("Le cache local n'a pas pu être vidé\u00A0: SQLite: no such table: kv");
    DataSettingsModel model(services());
    run([&](auto done) { model.clearCache(done); });
    // The whole list is compared, so the failure must be the one toast: a "Cache local vidé"
    // before or after it would fail the test. The text ends with SQLite's own message, and a
    // no-break space precedes the colon.
    EXPECT_EQ(toasts, QStringList({failure}));

    // After a deletion, the deletion is said first, then the cache's failure.
    toasts.clear();
    // The server's deletion is independent of the local cache and succeeds here. Both results are
    // told, in that order, so the cache's failure does not make the owner think the content is
    // still on the server.
    run([&](auto done) { model.wipe(QStringLiteral("SUPPRIMER TOUT"), false, done); });
    EXPECT_EQ(toasts, QStringList({QStringLiteral("Contenu supprimé"), failure}));
}

} // namespace
} // namespace parlane::test
