// The root object graph: its construction order, its in-memory and test variants, the one-shot
// requests that go to one window, completion notifications and the sign-out handler.
#include "services/AppEnvironment.h"

#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "core/cache/CacheTestSupport.h"
#include "models/DecodeMap.h"
#include "shell/ParlaneApp.h"
#include "shell/QSettingsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Plays a notification daemon without markup and records what is posted.
class RecordingEndpoint final : public NotificationEndpoint {
public:
    // The list stays the caller's and is not copied; it must outlive the endpoint, because
    // notify() writes through this pointer.
    explicit RecordingEndpoint(QList<Request>* requests)
        : m_requests(requests) {}
    // Records first, then answers on the spot: `done` runs before notify() returns, so a posted
    // request is already in the list when its caller learns the id.
    void notify(const Request& request, std::function<void(std::optional<Issued>)> done) override {
        m_requests->append(request);
        // The id is the length of the list after the append: 1 for the first request, 2 for the
        // second. Clearing the list starts again at 1. A test that plays a click must send the
        // same id and the same ":1.7".
        done(Issued{uint(m_requests->size()), QStringLiteral(":1.7")});
    }
    // Answers at once with "actions" alone, so code that asks sees a daemon that offers buttons
    // but lists no markup for the body.
    void capabilities(std::function<void(QStringList)> done) override { done({QStringLiteral("actions")}); }

private:
    // Not owned; it points at the fixture's `notified`.
    QList<Request>* m_requests;
};

// Gives each test its own temporary folder, its own record of notifications and a way to build
// environments on them. Tests keep the environment in a local variable, so it is destroyed before
// these members, which its notification endpoint points into.
class AppEnvironmentTest : public ::testing::Test {
protected:
    // Fills the launch options that the tests vary. The server's host matters beyond the
    // connection: it is part of the cache's file name, so the "cache-chat.example.com.sqlite"
    // paths below depend on it.
    LaunchOptions options(bool inMemory, bool uiTest = false) {
        LaunchOptions launch;
        launch.server = *ServerConfiguration::fromText(QStringLiteral("https://chat.example.com"));
        launch.dataDirectory = folder.path() + QStringLiteral("/data/Parlane");
        launch.inMemory = inMemory;
        launch.isUITest = uiTest;
        return launch;
    }
    // Builds a real environment with two substitutions: the network is not watched, and
    // notifications go to the recording endpoint. Calling it twice in one test reuses the same
    // folder, which is how the restart tests find what the first run left.
    std::unique_ptr<AppEnvironment> make(LaunchOptions launch) {
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        // The factory gives ownership away and keeps a raw pointer in `daemon`, so that a test can
        // emit the daemon's signals. The pointer is good while the endpoint's new owner lives, and
        // a later run of the factory overwrites it.
        replacements.notificationEndpoint = [this] {
            auto endpoint = std::make_unique<RecordingEndpoint>(&notified);
            daemon = endpoint.get();
            return endpoint;
        };
        return std::make_unique<AppEnvironment>(std::move(launch), replacements);
    }
    // Must stay equal to the dataDirectory set in options(), since the tests look for the
    // environment's files through this path.
    QString dataPath() const { return folder.path() + QStringLiteral("/data/Parlane"); }
    // Waits until the outbox has read what the cache holds, and what that read set going has run.
    static bool outboxRead(AppEnvironment& environment) {
        // Set by the callback given to load(), and read by the wait, which keeps the event loop
        // turning until then or until the patience runs out.
        bool loaded = false;
        environment.outbox().load([&loaded] { loaded = true; });
        const bool read = QTest::qWaitFor([&] { return loaded; }, parlane::test::patience());
        // One more pass of the event loop, for work that the finished load has queued; without it
        // a check for "no toast yet" could run too early to mean anything.
        QTest::qWait(0);
        return read;
    }

    // Removed with its contents when the fixture is destroyed. Nothing under it exists at first:
    // "data/Parlane" is two levels that either the environment or the test has to create.
    QTemporaryDir folder;
    // What the recording endpoint was asked to post, oldest first.
    QList<NotificationEndpoint::Request> notified;
    // Borrowed from the endpoint made by the factory in make(); null until that factory has run.
    RecordingEndpoint* daemon = nullptr;
};

// The comparison is exact, so a service added to the graph must be added here at the place where
// it is built. The sign-out hook stays last, when the services it has to reset already exist.
TEST_F(AppEnvironmentTest, BuildsTheGraphInOrderAndInstallsTheSignOutHookLast) {
    const auto environment = make(options(true));
    EXPECT_EQ(
        environment->buildOrder(),
        QStringList(
            {QStringLiteral("toasts"),      QStringLiteral("notifications"), QStringLiteral("secrets"),
             QStringLiteral("transport"),   QStringLiteral("api"),           QStringLiteral("authenticator"),
             QStringLiteral("auth"),        QStringLiteral("dataDirectory"), QStringLiteral("cache"),
             QStringLiteral("preferences"), QStringLiteral("connectivity"),  QStringLiteral("engine"),
             QStringLiteral("session"),     QStringLiteral("conversations"), QStringLiteral("catalog"),
             QStringLiteral("files"),       QStringLiteral("outbox"),        QStringLiteral("syncClient"),
             QStringLiteral("sync"),        QStringLiteral("signOutHook")}));
    // From here on, the state of an environment that is built but not started: no toast, a session
    // still being checked and no request waiting.
    EXPECT_FALSE(environment->toasts().current().has_value());
    EXPECT_FALSE(environment->started());
    EXPECT_EQ(environment->session().phase(), SessionStore::Phase::Checking);
    // With the network not watched, the answer is the initial one, which is online.
    EXPECT_TRUE(environment->connectivity().isOnline());
    EXPECT_EQ(environment->server().origin(), QStringLiteral("https://chat.example.com"));
    EXPECT_EQ(environment->settingsTab(), SettingsTab::general);
    EXPECT_FALSE(environment->navigationRequest().has_value());
}

// Checks both halves of an in-memory run: secrets, cache and preferences stay off their usual
// storage, while the data directory is still created on disk with tight permissions.
TEST_F(AppEnvironmentTest, InMemoryRunsKeepNothing) {
    const auto environment = make(options(true));
    // The cast gives null for any other kind of store, so this checks the concrete type and not
    // just that a store exists.
    EXPECT_NE(dynamic_cast<InMemorySecretStore*>(&environment->secrets()), nullptr);
    // An in-memory cache, not none: no file is written.
    ASSERT_NE(environment->cache(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(dataPath() + QStringLiteral("/cache-chat.example.com.sqlite")));
    // The file name can be compared only if the preferences sit on a QSettingsStore. With another
    // kind of store the cast gives null and the check is skipped.
    const auto* settings = dynamic_cast<QSettingsStore*>(&environment->preferences().defaults());
    if (settings != nullptr) {
        EXPECT_NE(settings->fileName(), QSettingsStore::standardFileName());
    }
    // The data directory exists for the attachments, readable by the owner alone.
    const QFileInfo data(dataPath());
    EXPECT_TRUE(data.isDir());
    // Each permission bit that lets someone other than the owner in. Masking with it must leave
    // nothing: 0700 leaves 0, whereas 0755 would leave 0055 and fail.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(data.permissions() & others, QFileDevice::Permissions());
    // The parent "data" did not exist either, so it was created on the way and must be just as
    // closed.
    EXPECT_EQ(QFileInfo(data.absolutePath()).permissions() & others, QFileDevice::Permissions());
    // testFlags() wants all three bits; without the execute bit the owner could not enter the
    // directory.
    EXPECT_TRUE(data.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner));
    EXPECT_EQ(environment->attachmentFolder(), dataPath() + QStringLiteral("/files"));
}

// A data folder left open by an earlier version, and the window state file inside it, are brought
// to the owner alone: the file names the conversations the owner had open.
TEST_F(AppEnvironmentTest, AnOpenDataFolderAndTheWindowStateBecomeTheOwnersAlone) {
    // Equal to 0755: others may list and enter the folder but not write to it.
    const QFileDevice::Permissions open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The folder has to exist, with its open permissions, before the environment is built;
    // otherwise the test would only see a folder created closed.
    ASSERT_TRUE(QDir().mkpath(dataPath()));
    ASSERT_TRUE(QFile::setPermissions(dataPath(), open));
    const auto environment = make(options(true));
    EXPECT_EQ(QFileInfo(dataPath()).permissions() & others, QFileDevice::Permissions());

    // A new state file, and one an earlier run wrote readable by all.
    const QString statePath = dataPath() + QStringLiteral("/windows.ini");
    // The first pass has no file when the state is opened, the second has one with mode 0644. The
    // removal at the top keeps the first pass's file from serving the second.
    for (const bool existed : {false, true}) {
        QFile::remove(statePath);
        if (existed) {
            QFile earlier(statePath);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("[windows]\n");
            earlier.close();
            // Set after closing and stated in full, so that the starting mode does not depend on
            // the umask of the machine running the test.
            ASSERT_TRUE(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        const std::unique_ptr<QSettings> state = ParlaneApp::openWindowState(dataPath());
        state->setValue(QStringLiteral("windows/conversation-conv_a1"), QStringLiteral("chat:conv_a1"));
        // Forces the write now. The permissions read below are then those of the file as written,
        // not merely as it was when opened.
        state->sync();
        ASSERT_EQ(state->status(), QSettings::NoError);
        // The streamed value tells in a failure message which pass it was: a new file or an
        // existing one.
        EXPECT_EQ(QFileInfo(statePath).permissions() & others, QFileDevice::Permissions()) << existed;
        EXPECT_TRUE(QFileInfo(statePath).permissions().testFlag(QFileDevice::ReadOwner)) << existed;
    }
}

// The opposite mix to an in-memory run: the cache file must exist, while secrets remain in memory
// and preferences stay away from the standard settings file.
TEST_F(AppEnvironmentTest, UITestRunsKeepTheCacheOnDiskOnly) {
    const auto environment = make(options(false, true));
    EXPECT_NE(dynamic_cast<InMemorySecretStore*>(&environment->secrets()), nullptr);
    ASSERT_NE(environment->cache(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(dataPath() + QStringLiteral("/cache-chat.example.com.sqlite")));
    const auto* settings = dynamic_cast<QSettingsStore*>(&environment->preferences().defaults());
    if (settings != nullptr) {
        EXPECT_NE(settings->fileName(), QSettingsStore::standardFileName());
    }
}

// A cache file damaged before the start is set aside and replaced; the owner hears of it once, in the
// first window, and the drafts queued offline that could be read from it wait in the new outbox.
TEST_F(AppEnvironmentTest, ADamagedCacheIsReplacedWithItsDraftsAndTheOwnerToldOnce) {
    // Has to match the name the environment derives from the server, or the damaged file would
    // never be opened and the test would see a fresh cache.
    const QString cachePath = dataPath() + QStringLiteral("/cache-chat.example.com.sqlite");
    // A fixed date and a non-ASCII text, so that comparing the recovered draft with this one also
    // covers the encoding round trip.
    const PendingDraft queued{QStringLiteral("conv_a"),
                              QStringLiteral("Écrit hors ligne"),
                              {},
                              *ServerDate::parse(u"2026-03-01T10:00:00.000Z")};
    // In both rows the file is replaced. They differ in whether the queued draft can still be read
    // from the old one, which changes the notice and the new outbox.
    const struct {
        const char* name;
        test::Damage damage;
        bool draftsRecovered;
    } rows[] = {{"cut in half", test::Damage::CutInHalf, true}, {"garbage", test::Damage::Garbage, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row left, including its set-aside file; the count of exactly
        // one at the end of the loop depends on it.
        QDir(dataPath()).removeRecursively();
        // Stores the draft in a map keyed by its scope, then the file is damaged before any
        // environment opens it.
        test::writeFilledCache(cachePath, Encode<QMap<QString, PendingDraft>>::to({{queued.scope, queued}}));
        test::damage(cachePath, row.damage);
        {
            // Lives in its own block so that it is destroyed before the restart below opens the
            // same folder.
            const auto environment = make(options(false, true));
            ASSERT_NE(environment->cache(), nullptr);
            // Told only once a window can show it.
            ASSERT_TRUE(outboxRead(*environment));
            // The outbox has been read by now, so the silence is due to the lack of a window and
            // not to the work being unfinished.
            EXPECT_FALSE(environment->toasts().current().has_value());
            // A plain QObject is enough to stand for a window here. Declared after the
            // environment, it is also destroyed before it.
            QObject window;
            environment->addMainWindow(&window);
            ASSERT_TRUE(QTest::qWaitFor([&] { return environment->toasts().current().has_value(); },
                                        parlane::test::patience()));
            // The pattern also matches the "-wal" and "-shm" companions. QDir sorts by name unless
            // told otherwise, so the first entry is the database itself, whose name is the shorter
            // prefix of theirs.
            const QStringList aside =
                QDir(dataPath()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
            ASSERT_FALSE(aside.isEmpty());
            const QString movedTo = dataPath() + u'/' + aside.first();
            // Rebuilds the expected text from the path found on disk and the number of drafts: 1
            // for the half file, 0 for the garbage.
            EXPECT_EQ(environment->toasts().current()->text,
                      AppEnvironment::damagedCacheNotice({movedTo, {}}, row.draftsRecovered ? 1 : 0));
            EXPECT_TRUE(environment->toasts().current()->isError);
            EXPECT_EQ(environment->outbox().drafts(),
                      row.draftsRecovered ? QList<PendingDraft>{queued} : QList<PendingDraft>());
        }
        // The next start finds a sound file: nothing more is said, nothing more is set aside.
        const auto restarted = make(options(false, true));
        // This time the window is there before the outbox is read, so a second notice would have
        // had every chance to show.
        QObject window;
        restarted->addMainWindow(&window);
        ASSERT_TRUE(outboxRead(*restarted));
        EXPECT_FALSE(restarted->toasts().current().has_value());
        QStringList aside = QDir(dataPath()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
        // SQLite's companion files may have been moved along with the database. Dropping them
        // leaves one name per damaged cache, so that 1 means a single replacement.
        aside.removeIf([](const QString& name) {
            return name.endsWith(QStringLiteral("-wal")) || name.endsWith(QStringLiteral("-shm"));
        });
        EXPECT_EQ(aside.size(), 1);
        // The recovered draft was written to the new cache and not just held in memory, since this
        // second environment finds it again.
        EXPECT_EQ(restarted->outbox().drafts().size(), row.draftsRecovered ? 1 : 0);
    }
}

// The disk refuses the outbox's write (a trigger stands for the full disk): the owner is told.
TEST_F(AppEnvironmentTest, ADraftTheDiskCannotKeepIsSaid) {
    // Needs the cache on disk: the failure is planted from a second connection, which has to reach
    // the same file.
    const auto environment = make(options(false, true));
    ASSERT_NE(environment->cache(), nullptr);
    ASSERT_TRUE(outboxRead(*environment));
    {
        // The block closes this connection before the outbox writes, leaving the trigger behind in
        // the file.
        test::RawConnection raw(dataPath() + QStringLiteral("/cache-chat.example.com.sqlite"));
        // Makes each insert into `kv` fail with this message. SQLite reports a RAISE(ABORT) as
        // SQLITE_CONSTRAINT, hence that code in the expected error below, even though the text
        // speaks of a full disk.
        raw.exec("CREATE TRIGGER full BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'database or disk is "
                 "full'); END;");
    }
    // The call itself reports nothing here; the failure shows up as a toast, which the test waits
    // for.
    environment->outbox().set(PendingDraft{
        QStringLiteral("conv_a"), QStringLiteral("Brouillon"), {}, QDateTime::currentDateTimeUtc()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return environment->toasts().current().has_value(); },
                                parlane::test::patience()));
    EXPECT_EQ(environment->toasts().current()->text,
              DraftOutbox::notStoredText(
                  CacheError::sqlite(QStringLiteral("database or disk is full"), SQLITE_CONSTRAINT)));
    EXPECT_TRUE(environment->toasts().current()->isError);
}

// Uses no fixture, as the notice is made by a static function from its arguments. The same damaged
// file is passed twice and only the count changes: 2 gives the text about recovered drafts, 0 the
// one that says where the old file is kept.
TEST(AppEnvironmentNotice, ADamagedCacheIsToldWithWhatWasKept) {
    const CacheStore::DamagedFile damaged{QStringLiteral("/d/Parlane/cache-h.sqlite.damaged-20260301-100000"),
                                          {DraftOutbox::storageKey}};
    EXPECT_EQ(
        AppEnvironment::damagedCacheNotice(damaged, 2),
        QStringLiteral("Le cache local était endommagé : il a été recréé et tes brouillons en attente ont "
                       "été récupérés."));
    EXPECT_EQ(
        AppEnvironment::damagedCacheNotice(damaged, 0),
        QStringLiteral("Le cache local était endommagé : il a été recréé. L'ancien fichier est gardé dans "
                       "/d/Parlane/cache-h.sqlite.damaged-20260301-100000."));
}

// A value changed in one throw-away run must not reach the next, though both use the same data
// folder.
TEST_F(AppEnvironmentTest, ThrowAwayPreferencesStartFromTheDefaults) {
    {
        // The block destroys the first environment, so anything it would save on the way out is
        // saved before the second one is built.
        const auto first = make(options(true));
        first->preferences().setNotifyOnCompletion(true);
    }
    const auto second = make(options(true));
    EXPECT_FALSE(second->preferences().notifyOnCompletion());
}

// Checks the three places an injected cookie must reach during construction: the session flag, the
// Cookie header and the secret store. Nothing is started and no request is sent.
TEST_F(AppEnvironmentTest, AnInjectedCookieIsASessionBeforeAnyRequest) {
    LaunchOptions launch = options(true);
    launch.injectedSessionCookie = QStringLiteral("pln_session=tok123");
    const auto environment = make(launch);
    EXPECT_TRUE(environment->api().hasSession());
    EXPECT_EQ(environment->api().cookies().cookieHeader(), QStringLiteral("pln_session=tok123"));
    EXPECT_TRUE(environment->secrets().read(environment->api().cookies().storeKey()).has_value());
}

// Covers where added steps are placed and when they run. A step may name the one it has to
// precede; without a name it goes to the end.
TEST_F(AppEnvironmentTest, EndingTheSessionRunsTheSignOutStepsInOrderAfterTheJarIsEmpty) {
    LaunchOptions launch = options(true);
    launch.injectedSessionCookie = QStringLiteral("pln_session=tok123");
    const auto environment = make(launch);
    QStringList ran;
    bool jarEmpty = false;
    environment->addSignOutStep(
        QStringLiteral("files"),
        [&] {
            ran.append(QStringLiteral("files"));
            // Read inside the step, because after endSession() an empty jar would no longer show
            // whether it was emptied before or after the steps ran.
            jarEmpty = !environment->api().hasSession();
        },
        QStringLiteral("sync"));
    // No third argument, so it lands after "outbox", the last of the built-in steps.
    environment->addSignOutStep(QStringLiteral("last"), [&] { ran.append(QStringLiteral("last")); });
    // The chats stop before the list is reset, and both before the catalogue.
    EXPECT_EQ(environment->signOutSteps(),
              QStringList({QStringLiteral("chats"), QStringLiteral("conversations"),
                           QStringLiteral("catalog"), QStringLiteral("attachments"), QStringLiteral("files"),
                           QStringLiteral("sync"), QStringLiteral("outbox"), QStringLiteral("last")}));

    // The checks follow without turning the event loop: the steps, the emptied jar, the erased
    // secret and the new phase are all in place when endSession() returns.
    environment->session().endSession(SessionStore::expiredMessage);
    // Just the two added steps write to `ran`; the built-in ones run without leaving a trace here.
    EXPECT_EQ(ran, QStringList({QStringLiteral("files"), QStringLiteral("last")}));
    EXPECT_TRUE(jarEmpty);
    EXPECT_FALSE(environment->secrets().read(environment->api().cookies().storeKey()).has_value());
    EXPECT_EQ(environment->session().phase(), SessionStore::Phase::SignedOut);
}

// Exercises the built-in "catalog" and "outbox" steps by first giving each something to lose.
TEST_F(AppEnvironmentTest, EndingTheSessionResetsTheCatalogueAndEmptiesTheOutbox) {
    const auto environment = make(options(true));
    AIModel model;
    model.id = QStringLiteral("gpt-4.1");
    ModelCatalog catalog;
    catalog.models = {model};
    environment->catalog().apply(catalog);
    environment->outbox().set(PendingDraft{
        QStringLiteral("conv_a"), QStringLiteral("Brouillon"), {}, QDateTime::currentDateTimeUtc()});
    // Without this wait the outbox could still be empty when the session ends, and the final check
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !environment->outbox().drafts().isEmpty(); },
                                parlane::test::patience()));
    ASSERT_FALSE(environment->catalog().models().models.isEmpty());

    environment->session().endSession(SessionStore::expiredMessage);
    EXPECT_TRUE(environment->catalog().models().models.isEmpty());
    EXPECT_TRUE(environment->outbox().drafts().isEmpty());
}

// Follows a request through its life: kept while there is no window, announced to the target by
// requestsPending, then taken once. Taking returns the request and clears it, and a window that is
// not the target gets nothing.
TEST_F(AppEnvironmentTest, OneShotRequestsGoToTheLastActiveMainWindowOnly) {
    const auto environment = make(options(true));
    QObject first;
    QObject second;
    QSignalSpy pending(environment.get(), &AppEnvironment::requestsPending);

    // Made before any window: it waits for the first one.
    environment->requestNavigation(QStringLiteral("conv_a"), QStringLiteral("msg_1"));
    // The spy was there before the request, so zero means that no signal was sent, not that one
    // was missed.
    EXPECT_EQ(pending.count(), 0);
    environment->addMainWindow(&first);
    ASSERT_EQ(pending.count(), 1);
    // The signal's first argument is the window meant to take the request.
    EXPECT_EQ(pending.at(0).at(0).value<QObject*>(), &first);
    const auto taken = environment->takeNavigationRequest(&first);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->conversationId, QStringLiteral("conv_a"));
    EXPECT_EQ(taken->messageId, QStringLiteral("msg_1"));
    EXPECT_FALSE(environment->navigationRequest().has_value());
    EXPECT_FALSE(environment->takeNavigationRequest(&first).has_value());

    environment->addMainWindow(&second);
    environment->mainWindowActivated(&second);
    EXPECT_EQ(environment->requestTarget(), &second);
    // Resets the count, so that the 2 below stands for the text and the files, one signal each.
    pending.clear();
    environment->setPendingComposerText(QStringLiteral("Bonjour"));
    environment->setPendingFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    ASSERT_EQ(pending.count(), 2);
    EXPECT_EQ(pending.at(1).at(0).value<QObject*>(), &second);
    // The other window gets nothing, and the request stays for the target.
    EXPECT_FALSE(environment->takePendingComposerText(&first).has_value());
    EXPECT_TRUE(environment->takePendingFiles(&first).isEmpty());
    EXPECT_EQ(environment->takePendingComposerText(&second), QStringLiteral("Bonjour"));
    EXPECT_EQ(environment->takePendingFiles(&second).size(), 1);
    EXPECT_FALSE(environment->pendingComposerText().has_value());
    EXPECT_TRUE(environment->pendingFiles().isEmpty());

    environment->mainWindowActivated(&first);
    // Activation alone moves the target; neither window is added again.
    EXPECT_EQ(environment->requestTarget(), &first);
}

// The window that closes was never added, only activated, which is enough to make it the target.
// Once it is destroyed the target must fall back to the window still open, before the next request
// is made.
TEST_F(AppEnvironmentTest, AClosedTargetHandsItsRequestToTheNextWindow) {
    const auto environment = make(options(true));
    QObject stays;
    environment->addMainWindow(&stays);
    {
        QObject closes;
        environment->mainWindowActivated(&closes);
        EXPECT_EQ(environment->requestTarget(), &closes);
    }
    // Created after the block, so the single signal it counts belongs to the request below.
    QSignalSpy pending(environment.get(), &AppEnvironment::requestsPending);
    environment->requestNavigation(QStringLiteral("conv_b"));
    ASSERT_EQ(pending.count(), 1);
    EXPECT_EQ(pending.at(0).at(0).value<QObject*>(), &stays);
    EXPECT_TRUE(environment->takeNavigationRequest(&stays).has_value());
}

// Clicking the same result twice must scroll twice, so equal ids may not be folded into one
// request.
TEST_F(AppEnvironmentTest, TwoRequestsForTheSameMessageAreBothDelivered) {
    const auto environment = make(options(true));
    QObject window;
    environment->addMainWindow(&window);
    QSignalSpy changed(environment.get(), &AppEnvironment::navigationRequestChanged);
    environment->requestNavigation(QStringLiteral("conv_a"), QStringLiteral("msg_1"));
    // A copy, so that it still holds the first request when the second has replaced it.
    const auto first = environment->navigationRequest();
    environment->requestNavigation(QStringLiteral("conv_a"), QStringLiteral("msg_1"));
    EXPECT_EQ(changed.count(), 2);
    // The ids are the same in both, so a request must carry something more that sets it apart from
    // the previous one.
    EXPECT_NE(first, environment->navigationRequest());
}

TEST_F(AppEnvironmentTest, NotifiesACompletedReplyOnlyWhenAllowed) {
    const auto environment = make(options(true));
    // Captured by reference: changing it in the loop changes what the environment is told the next
    // time it asks.
    bool active = false;
    environment->setApplicationActiveTest([&] { return active; });
    Message answer;
    // 503 characters over two text parts, well beyond the limit of 180 that the body is cut to.
    answer.parts = {MessagePart(MessagePart::Text{QString(500, u'é')}),
                    MessagePart(MessagePart::Text{QStringLiteral("fin")})};
    // Has reasoning and no text. The notification is still posted, with an empty body, and the
    // reasoning is not shown in its place.
    Message withoutText;
    withoutText.parts = {MessagePart(MessagePart::Reasoning{QStringLiteral("pensée"), false})};

    struct Case {
        const char* name;
        bool preference;
        bool active;
        std::optional<QString> conversationId;
        std::optional<QString> title;
        const Message* message;
        std::optional<QString> expectedTitle; // absent: nothing posted
        qsizetype bodyLength;
    };
    // The first three rows each break one condition and post nothing: the preference, the
    // application in the background, a known conversation id. The last two meet all three, and the
    // one without a title falls back to "Nouvelle conversation".
    const Case cases[] = {
        {"preference off", false, false, QStringLiteral("conv_a"), QStringLiteral("T"), &answer, std::nullopt,
         0},
        {"application active", true, true, QStringLiteral("conv_a"), QStringLiteral("T"), &answer,
         std::nullopt, 0},
        {"no conversation yet", true, false, std::nullopt, QStringLiteral("T"), &answer, std::nullopt, 0},
        {"cut at 180", true, false, QStringLiteral("conv_a"), QStringLiteral("Recettes"), &answer,
         QStringLiteral("Recettes"), 180},
        {"not loaded", true, false, QStringLiteral("conv_b"), std::nullopt, &withoutText,
         QStringLiteral("Nouvelle conversation"), 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        notified.clear();
        environment->preferences().setNotifyOnCompletion(row.preference);
        active = row.active;
        environment->notifyCompletion(row.conversationId, row.title, *row.message);
        // Lets queued work run before looking. The rows that expect nothing need it as much as the
        // others, or a late post would go unseen.
        QCoreApplication::processEvents();
        if (!row.expectedTitle) {
            EXPECT_TRUE(notified.isEmpty());
            continue;
        }
        ASSERT_EQ(notified.size(), 1);
        EXPECT_EQ(notified[0].summary, *row.expectedTitle);
        EXPECT_EQ(notified[0].body.size(), row.bodyLength);
    }
}

// Plays a click on the posted notification and follows it back to a navigation request for the
// right conversation.
TEST_F(AppEnvironmentTest, OpeningANotificationRequestsItsConversation) {
    const auto environment = make(options(true));
    environment->preferences().setNotifyOnCompletion(true);
    environment->setApplicationActiveTest([] { return false; });
    Message answer;
    answer.parts = {MessagePart(MessagePart::Text{QStringLiteral("Voilà.")})};
    environment->notifyCompletion(QStringLiteral("conv_q"), QStringLiteral("Q"), answer);
    QCoreApplication::processEvents();
    ASSERT_EQ(notified.size(), 1);
    // The sender and the id repeat what notify() answered: ":1.7", and 1 for the first request in
    // the list. The request is checked straight after the signal, with no pass of the event loop
    // between.
    emit daemon->actionInvoked(QStringLiteral(":1.7"), 1, CompletionNotifier::openActionKey());
    ASSERT_TRUE(environment->navigationRequest().has_value());
    EXPECT_EQ(environment->navigationRequest()->conversationId, QStringLiteral("conv_q"));
}

// The shared pointer does not own the environment. Destroying the environment sets it back to
// null, so later callers do not get a dangling pointer.
TEST_F(AppEnvironmentTest, IsPublishedProcessWideUntilDestroyed) {
    auto environment = make(options(true));
    AppEnvironment::setShared(environment.get());
    EXPECT_EQ(AppEnvironment::shared(), environment.get());
    environment.reset();
    EXPECT_EQ(AppEnvironment::shared(), nullptr);
}

} // namespace

// A chat is looked up by its conversation id when it has one, and by the window's key otherwise.
// So "w1" and "w2" share conv_alpha, but each has its own new chat.
TEST_F(AppEnvironmentTest, TheRegistryKeepsOneChatPerKey) {
    const auto environment = make(options(true));
    const QString alpha = QStringLiteral("conv_alpha");
    ChatViewModel& known = environment->chatModel(alpha, QStringLiteral("w1"));
    EXPECT_EQ(&environment->chatModel(alpha, QStringLiteral("w2")), &known);
    EXPECT_EQ(known.conversationId(), alpha);
    ChatViewModel& first = environment->chatModel(std::nullopt, QStringLiteral("w1"));
    ChatViewModel& second = environment->chatModel(std::nullopt, QStringLiteral("w2"));
    ChatViewModel& quick = environment->chatModel(std::nullopt, QStringLiteral("quick:q1"));
    EXPECT_NE(&first, &second);
    EXPECT_NE(&first, &quick);
    EXPECT_EQ(&environment->chatModel(std::nullopt, QStringLiteral("w1")), &first);
    EXPECT_FALSE(first.conversationId().has_value());
    // conv_alpha, the new chats of w1 and w2, and the quick one; the repeated lookups above added
    // nothing.
    EXPECT_EQ(environment->liveChats().size(), 4);

    // Once the server names the new chat, the registry also files it under that id.
    first.services().registerConversation(first, QStringLiteral("conv_new1"));
    EXPECT_EQ(&environment->chatModel(QStringLiteral("conv_new1"), QStringLiteral("w9")), &first);
    EXPECT_EQ(environment->liveChats().size(), 4); // one view model, two keys

    // Dropping the id leaves the other key; an unknown id changes nothing.
    QPointer<ChatViewModel> watched(&first);
    environment->dropChat(QStringLiteral("conv_unknown"));
    environment->dropChat(QStringLiteral("conv_new1"));
    EXPECT_EQ(&environment->chatModel(std::nullopt, QStringLiteral("w1")), &first);
    // A chat no key holds any more is deleted later: everything queued has run, and it still lives.
    QCoreApplication::sendPostedEvents();
    // A plain sendPostedEvents() leaves deferred deletions waiting, so they are asked for by type.
    // Had dropChat() scheduled one for this chat, it would happen here and the QPointer would turn
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched);
    environment->dropChat(alpha);
    // The dropped chat is deleted later and still occupies its address at this point, so a
    // different address really means a new view model.
    EXPECT_NE(&environment->chatModel(alpha, QStringLiteral("w1")), &known);
}

// A chat is listed when it both has an id and is at work, whichever comes last. The signal counts
// changes of the set, not of the phases.
TEST_F(AppEnvironmentTest, FollowsWhichChatsAreStreaming) {
    const auto environment = make(options(true));
    QSignalSpy changed(environment.get(), &AppEnvironment::streamingConversationIdsChanged);
    ChatViewModel& alpha = environment->chatModel(QStringLiteral("conv_alpha"), QStringLiteral("w1"));
    ChatViewModel& fresh = environment->chatModel(std::nullopt, QStringLiteral("w2"));
    fresh.setPhase(GenerationPhase::Sending); // no id yet: not listed
    EXPECT_TRUE(environment->streamingConversationIds().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    alpha.setPhase(GenerationPhase::Streaming);
    // This chat was already sending, so receiving its id is what lists it; with the phase change
    // of conv_alpha that makes two signals.
    fresh.setConversationId(QStringLiteral("conv_new1"));
    EXPECT_EQ(environment->streamingConversationIds(),
              QSet<QString>({QStringLiteral("conv_alpha"), QStringLiteral("conv_new1")}));
    EXPECT_EQ(changed.count(), 2);
    alpha.setPhase(GenerationPhase::Reconnecting); // still working: no change
    EXPECT_EQ(changed.count(), 2);
    alpha.setPhase(GenerationPhase::Idle);
    EXPECT_EQ(environment->streamingConversationIds(), QSet<QString>({QStringLiteral("conv_new1")}));
    // conv_alpha left the set when it became idle, which was the third signal, so dropping it now
    // adds none.
    environment->dropChat(QStringLiteral("conv_alpha"));
    EXPECT_EQ(changed.count(), 3);
}

// Checks the "chats" and "conversations" steps with a turn still running.
TEST_F(AppEnvironmentTest, SigningOutForgetsTheChatsAndEmptiesTheList) {
    const auto environment = make(options(true));
    // Held through a QPointer, which turns null on deletion, so the test can watch the chat
    // outlive the sign-out for a moment and then go.
    QPointer<ChatViewModel> watched(
        &environment->chatModel(QStringLiteral("conv_alpha"), QStringLiteral("w1")));
    Conversation listed;
    listed.id = QStringLiteral("conv_alpha");
    listed.createdAt = QDateTime::currentDateTimeUtc();
    environment->conversations().upsert(listed);
    // Taken before the sign-out, to show afterwards that resetting the list also moved its
    // generation forward.
    const quint64 generation = environment->conversations().generation();
    watched->setPhase(GenerationPhase::Streaming); // a turn running

    environment->session().endSession(SessionStore::expiredMessage);
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->phase(), GenerationPhase::Idle); // stopped, the server not told
    // The registry forgets the chat at once, while the object itself is still alive; its deletion
    // needs the event loop, which the wait below turns.
    EXPECT_TRUE(environment->liveChats().isEmpty());
    EXPECT_TRUE(environment->conversations().items().isEmpty());
    EXPECT_GT(environment->conversations().generation(), generation);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, parlane::test::patience(2'000)));
    EXPECT_NE(&environment->chatModel(QStringLiteral("conv_alpha"), QStringLiteral("w1")), watched.data());
}
