// The session store end to end: restore and validation against the devserver's auth state, the
// passkey sign-in and setup with the real authenticator, the locked ending from any call, and the
// sign-out order (writers stopped, nothing written after the wipe).
#include "DevServerFixture.h"

#include "api/AuthService.h"
#include "auth/SystemPasskeyAuthenticator.h"
#include "cache/CacheStore.h"
#include "shell/SessionStore.h"
#include "support/PasskeyDoubles.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTimer>

namespace parlane::test {
namespace {

using Phase = SessionStore::Phase;
// Given both when the passkey is registered and at each later sign-in, so one value serves every
// ceremony in these tests.
const QByteArray kSessionCode = "correct horse 42";

// Puts a session store on top of the base fixture's devserver and secret store. The client,
// authenticator, auth service and session store form a chain that build() can throw away and
// remake, while the cache and both secret stores stay. That split is what lets one test play
// several launches of the application: whatever the new chain knows, it found in the stores.
class SessionStoreTest : public DevServerFixture {
protected:
    // The base comes first because build() reads the server's address. The cache must be open
    // before build(), which hands its raw pointer to the session store.
    void SetUp() override {
        DevServerFixture::SetUp();
        cache = std::move(CacheStore::open(std::nullopt)).value();
        build();
    }
    // Dependents go before what they point at: the session store holds the auth service and the
    // cache, and the auth service was built on the authenticator. The base fixture is taken down
    // last, once nothing here uses its client or server.
    void TearDown() override {
        session.reset();
        auth.reset();
        authenticator.reset();
        cache.reset();
        DevServerFixture::TearDown();
    }
    // A fresh launch over the same secret store: the client restores the stored cookie.
    void build() {
        // The old chain was built from references to the current client, so it is released before
        // that client is replaced below.
        session.reset();
        auth.reset();
        authenticator.reset();
        client = std::make_unique<APIClient>(
            *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl())), recording, store,
            APIClient::defaultUserAgent());
        // Works on passkeyStore, which build() leaves alone, so a passkey registered in one launch
        // can still sign in after the next build().
        authenticator = std::make_unique<SystemPasskeyAuthenticator>(
            SystemPasskeyAuthenticator::Settings{client->server().origin(), 10}, passkeyStore, prompt,
            nullptr, nullptr);
        auth = std::make_unique<AuthService>(*client, *authenticator);
        // Receives the same cache on each build, so entries written by an earlier launch are still
        // there for restore() to keep or wipe.
        session = std::make_unique<SessionStore>(*client, *auth, cache.get());
        // The handler belongs to this session object, so each build has to install it again. It
        // notes whether the cookie jar was already empty at the moment it ran, which a check made
        // after the sign-out could not tell.
        session->setOnSignedOut([this] {
            ++handlerRuns;
            jarEmptyInHandler = !client->hasSession();
        });
    }
    // Passes `start` a completion callback and turns the event loop until it is called. A callback
    // that runs at once is fine, since the flag is then set before the wait begins. ASSERT_TRUE
    // needs a void function and leaves only this helper: after a timeout the failure is recorded
    // and the calling test carries on.
    template <typename Start> void run(Start start) {
        bool finished = false;
        start([&] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    void restore() {
        run([&](auto done) { session->restore(done); });
    }
    // A session the devserver knows, opened by a passkey ceremony and stored as the previous launch
    // left it.
    void previousLaunchSignedIn() {
        // Only the first call in a test registers a passkey. Later calls, as in the loop of
        // ValidationOutcomes, sign in with the one already held in passkeyStore.
        if (!registered) {
            registerFirstPasskey();
            registered = true;
        } else {
            prompt.answers = {kSessionCode};
            run([&](auto done) { session->signIn(done); });
        }
        ASSERT_EQ(session->phase(), Phase::SignedIn);
        // Leaves a new store in the Checking phase with the cookie in place. The caller decides
        // when to call restore(), and can script the server's answer before it.
        build();
    }
    // Reads the secret store, not the client's jar, so it shows what a next launch would find.
    std::optional<QString> storedCookie() { return store.read(client->cookies().storeKey()); }
    // Waits until the write is confirmed. A refused write leaves the flag false and ends as a
    // timeout failure, so a later "not in the cache" check cannot pass just because the entry was
    // never stored.
    void putInCache(const QString& key) {
        bool written = false;
        cache->set(key, JSONValue(true), &context, [&](CacheResult<void> result) { written = result.ok(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return written; }, patience(5'000)));
    }
    std::optional<JSONValue> cached(const QString& key) {
        // The outer optional says whether the cache has answered, the inner one whether the key
        // had a value. A missing key therefore ends the wait with an outer value that holds
        // nothing.
        std::optional<std::optional<JSONValue>> read;
        cache->get(key, &context, [&](CacheResult<std::optional<JSONValue>> result) {
            read = result.ok() ? result.value() : std::nullopt;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, patience(5'000)));
        return read.value_or(std::nullopt);
    }
    // Takes the setup code from the running devserver. The prompt's answer is queued first because
    // the ceremony started by setUp() asks for it.
    void registerFirstPasskey() {
        prompt.answers = {kSessionCode};
        run([&](auto done) {
            session->setUp(QString::fromStdString(server.state().setupCode()), QStringLiteral("Portable"),
                           done);
        });
    }

    std::unique_ptr<CacheStore> cache;
    // Stays for the whole test, unlike the authenticator that uses it.
    InMemorySecretStore passkeyStore;
    ScriptedCodePrompt prompt;
    std::unique_ptr<SystemPasskeyAuthenticator> authenticator;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<SessionStore> session;
    bool registered = false;
    // Adds up over all builds of a test, so a test that checks a single ending sets it back to
    // zero first.
    int handlerRuns = 0;
    bool jarEmptyInHandler = false;
};

// A store stays in Checking until restore() is called. With no cookie there is nothing to ask the
// server about, and the handler does not run because no session ended.
TEST_F(SessionStoreTest, RestoreWithoutACookieSignsOutWithoutAnyRequest) {
    EXPECT_EQ(session->phase(), Phase::Checking);
    server.state().clearRequests();
    restore();
    EXPECT_EQ(session->phase(), Phase::SignedOut);
    EXPECT_TRUE(server.state().requests().empty());
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(SessionStoreTest, ValidationOutcomes) {
    struct Case {
        const char* name;
        // Prepares the devserver for the validation request only; it runs once the earlier launch
        // has signed in.
        std::function<void(devserver::DevState&)> script;
        Phase phase;
        bool unverified;
        std::optional<QString> message;
    };
    // The rows fall into two groups. An answer that denies the session (signed out, 401, 403) ends
    // it with the expired message. An answer that says nothing about the session (503, a cut
    // connection, a body that is not JSON) keeps it, marked unverified.
    const std::vector<Case> cases = {
        {"valid", [](auto&) {}, Phase::SignedIn, false, std::nullopt},
        {"answered signed out", [](auto& state) { state.endSessions(); }, Phase::SignedOut, false,
         SessionStore::expiredMessage},
        // The server refused the credential: a plain 401 or 403 is no reason to stay signed in.
        {"plain 401",
         [](auto& state) { state.script("/api/auth/state", devserver::Fault::serverError(401, "r1")); },
         Phase::SignedOut, false, SessionStore::expiredMessage},
        {"plain 403",
         [](auto& state) { state.script("/api/auth/state", devserver::Fault::serverError(403, "r2")); },
         Phase::SignedOut, false, SessionStore::expiredMessage},
        {"server fault",
         [](auto& state) { state.script("/api/auth/state", devserver::Fault::serverError(503, "r3")); },
         Phase::SignedIn, true, std::nullopt},
        {"connection cut",
         [](auto& state) {
             // The body stops in the middle of a JSON key, so the connection ends after some of
             // the answer has arrived.
             state.script("/api/auth/state", devserver::Fault::drop("application/json", "{\"sig"));
         },
         Phase::SignedIn, true, std::nullopt},
        {"unreadable answer",
         [](auto& state) { state.script("/api/auth/state", devserver::Fault::notJSON()); }, Phase::SignedIn,
         true, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Written before the launch, so the entry has to outlive the sign-in and the rebuild, and
        // disappear only in the rows where the session ends.
        putInCache(QStringLiteral("models.v2"));
        previousLaunchSignedIn();
        // Drops the count left by earlier rows; without this the "plain 401" row would start from
        // the 1 of the row before it.
        handlerRuns = 0;
        // Must follow previousLaunchSignedIn(): scripted earlier, the fault could be used up by
        // the sign-in instead of the validation.
        row.script(server.state());
        restore();
        EXPECT_EQ(session->phase(), row.phase);
        EXPECT_EQ(session->unverified(), row.unverified);
        EXPECT_EQ(session->message(), row.message);
        const bool ended = row.phase == Phase::SignedOut;
        // An ended session leaves nothing for the next launch to restore.
        EXPECT_EQ(client->hasSession(), !ended);
        EXPECT_EQ(storedCookie().has_value(), !ended);
        EXPECT_EQ(cached(QStringLiteral("models.v2")).has_value(), !ended);
        EXPECT_EQ(handlerRuns, ended ? 1 : 0);
        // Closes the row's session on the server as well, so the next row depends on its own
        // sign-in and not on one left open here.
        server.state().endSessions();
    }
}

TEST_F(SessionStoreTest, AnUnreachableServerKeepsTheSessionUnverified) {
    putInCache(QStringLiteral("models.v2"));
    previousLaunchSignedIn();
    // Stopped only after the sign-in, which needs the server. The validation then gets no answer
    // at all, and the session, its cookie and its cache must be kept as after a server fault.
    server.stop();
    restore();
    EXPECT_EQ(session->phase(), Phase::SignedIn);
    EXPECT_TRUE(session->unverified());
    EXPECT_TRUE(storedCookie().has_value());
    EXPECT_TRUE(cached(QStringLiteral("models.v2")).has_value());
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(SessionStoreTest, ValidateDoesNothingUnlessSignedIn) {
    server.state().clearRequests();
    // validate() has to call its completion even when it does nothing, or run() would time out. It
    // is tried in Checking and again in SignedOut, and neither phase may change or cause a
    // request.
    run([&](auto done) { session->validate(done); });
    EXPECT_EQ(session->phase(), Phase::Checking);
    restore();
    run([&](auto done) { session->validate(done); });
    EXPECT_EQ(session->phase(), Phase::SignedOut);
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(SessionStoreTest, ALockedAnswerToAnyCallEndsASignedInSession) {
    previousLaunchSignedIn();
    restore();
    ASSERT_EQ(session->phase(), Phase::SignedIn);
    putInCache(QStringLiteral("projects"));

    server.state().script("/api/conversations", devserver::Fault::locked());
    const auto answer = send({HTTPMethod::Get, QStringLiteral("/api/conversations")});
    // The caller still receives its own Locked error. The session ends separately and possibly
    // later, which is why the phase is waited for below instead of checked at once.
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().kind, APIError::Kind::Locked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == Phase::SignedOut; }, patience(5'000)));
    EXPECT_EQ(session->message(), SessionStore::lockedMessage);
    EXPECT_FALSE(storedCookie().has_value());
    EXPECT_FALSE(cached(QStringLiteral("projects")).has_value());
    EXPECT_EQ(handlerRuns, 1);

    // Once signed out, another locked answer ends nothing more and leaves the message alone.
    session->endSession(std::nullopt);
    // Counting restarts after the endSession() call, so only the second locked answer could raise
    // it. That call also removed the locked message, so its return would be noticed.
    handlerRuns = 0;
    server.state().script("/api/conversations", devserver::Fault::locked());
    EXPECT_FALSE(send({HTTPMethod::Get, QStringLiteral("/api/conversations")}).ok());
    runQueued(); // the client's hook hands the ending to the event loop
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_FALSE(session->message().has_value());
}

TEST_F(SessionStoreTest, ALockedValidationEndsThroughTheHookAndStaysUnverified) {
    previousLaunchSignedIn();
    server.state().script("/api/auth/state", devserver::Fault::locked());
    restore();
    // restore() can complete before the ending has run, because the client's hook passes it to the
    // event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->phase() == Phase::SignedOut; }, patience(5'000)));
    EXPECT_EQ(session->message(), SessionStore::lockedMessage);
    // A locked answer did not confirm the session, so the unverified mark from the validation is
    // still set after the ending.
    EXPECT_TRUE(session->unverified());
}

// Validation runs unprompted at launch and on activation: a "reauth_required" answer must not open
// a passkey ceremony the owner never asked for; the session is kept on trust.
TEST_F(SessionStoreTest, AReauthRequiredValidationStartsNoCeremony) {
    previousLaunchSignedIn();
    // The registration has already used the prompt; clearing its record makes the empty list below
    // speak for restore() alone.
    prompt.purposes.clear();
    prompt.answers = {kSessionCode}; // a ceremony, if one were started, would succeed at once
    server.state().clearRequests();
    server.state().script("/api/auth/state", devserver::Fault::reauthRequired());
    restore();
    // Gives a ceremony handed to the event loop the chance to start before the checks that none
    // did.
    runQueued();
    EXPECT_TRUE(prompt.purposes.isEmpty());
    EXPECT_TRUE(recording.sentTo("/api/auth/reauth/options").empty());
    // Exactly one request also shows that the validation was not repeated.
    EXPECT_EQ(server.state().requestsTo("/api/auth/state").size(), 1u);
    EXPECT_EQ(session->phase(), Phase::SignedIn);
    EXPECT_TRUE(session->unverified());
    EXPECT_TRUE(storedCookie().has_value());
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(SessionStoreTest, ALockedAnswerWhileCheckingEndsNothing) {
    // restore() is deliberately not called afterwards, so the store is still in Checking when the
    // locked answer arrives.
    previousLaunchSignedIn();
    server.state().script("/api/conversations", devserver::Fault::locked());
    EXPECT_FALSE(send({HTTPMethod::Get, QStringLiteral("/api/conversations")}).ok());
    runQueued(); // the client's hook hands the ending to the event loop
    EXPECT_EQ(session->phase(), Phase::Checking);
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(SessionStoreTest, SetUpSignsInAndSignInWorksAfterASignOut) {
    // Watches this session object, so all counting has to be done before build() replaces it.
    QSignalSpy working(session.get(), &SessionStore::isWorkingChanged);
    restore();
    registerFirstPasskey();
    EXPECT_EQ(session->phase(), Phase::SignedIn);
    EXPECT_FALSE(session->isWorking());
    EXPECT_FALSE(session->message().has_value());
    // One change to working and one back, both from the setup; restore() without a cookie adds
    // none.
    EXPECT_EQ(working.count(), 2);

    // Ends with a text on purpose, so there is something for the next sign-in to clear.
    session->endSession(SessionStore::expiredMessage);
    ASSERT_EQ(session->phase(), Phase::SignedOut);
    prompt.answers = {kSessionCode};
    run([&](auto done) { session->signIn(done); });
    EXPECT_EQ(session->phase(), Phase::SignedIn);
    // A new sign-in clears the text of the earlier end.
    EXPECT_FALSE(session->message().has_value());
    EXPECT_TRUE(storedCookie().has_value());

    // The next launch restores it and the server confirms it.
    build();
    restore();
    EXPECT_EQ(session->phase(), Phase::SignedIn);
    EXPECT_FALSE(session->unverified());
}

TEST_F(SessionStoreTest, OneCeremonyAtATimeAndACancelShowsNothing) {
    restore();
    registerFirstPasskey();
    session->endSession(std::nullopt);
    server.state().clearRequests();

    // No answer yet: the first sign-in waits in the code prompt.
    bool firstDone = false;
    // The registration used up the only scripted answer, so the prompt keeps the callback in
    // `waiting` and the ceremony stays open.
    session->signIn([&] { firstDone = true; });
    EXPECT_TRUE(session->isWorking());
    bool secondDone = false;
    session->signIn([&] { secondDone = true; });
    // Checked without turning the event loop: a call made during a ceremony must complete at once
    // and not be queued behind it.
    EXPECT_TRUE(secondDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(prompt.waiting); }, patience(5'000)));
    // The second call must not have asked the server for login options of its own.
    EXPECT_EQ(server.state().requestsTo("/api/auth/login/options").size(), 1u);

    prompt.waiting(std::nullopt); // the owner cancels
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, patience(5'000)));
    EXPECT_EQ(session->phase(), Phase::SignedOut);
    EXPECT_FALSE(session->isWorking());
    EXPECT_FALSE(session->message().has_value());
}

TEST_F(SessionStoreTest, ARefusedSetupCodeShowsWhyAndRegistersNothing) {
    restore();
    server.state().clearRequests();
    run([&](auto done) { session->setUp(QStringLiteral("not-the-code"), QStringLiteral("Portable"), done); });
    EXPECT_EQ(session->phase(), Phase::SignedOut);
    ASSERT_TRUE(session->message().has_value());
    EXPECT_FALSE(session->message()->isEmpty());
    EXPECT_TRUE(prompt.purposes.isEmpty());
    // Other requests are allowed here, but none may go to a path that contains /api/auth/register,
    // whichever step of the registration it belongs to.
    for (const auto& request : server.state().requests()) {
        EXPECT_EQ(request.path.find("/api/auth/register"), std::string::npos) << request.path;
    }
}

TEST_F(SessionStoreTest, SignOutStopsTheWritersBeforeTheWipeAndNothingIsWrittenAfter) {
    restore();
    registerFirstPasskey();
    ASSERT_EQ(session->phase(), Phase::SignedIn);

    // Two writers of the session's data: one the sign-out handler stops, one it does not reach
    // (its ticket was taken when its work began, as a load or a stream takes it).
    QTimer stopped;
    QTimer straggler;
    // Taken while signed in and reused for every write below, so after the sign-out both writers
    // would still be presenting the ticket of the ended session.
    const quint64 ticket = cache->sessionEpoch();
    int strays = 0;
    auto write = [&](const QString& prefix, int& counter) {
        // The counter rises inside the function given to withEpoch(). The later wait for more
        // strays can therefore succeed only if that function still runs with an old ticket, while
        // the set() within it must leave nothing behind.
        cache->withEpoch(ticket, [&] { cache->set(prefix + QString::number(++counter), JSONValue(true)); });
    };
    int stoppedWrites = 0;
    QObject::connect(&stopped, &QTimer::timeout, [&] { write(QStringLiteral("stopped."), stoppedWrites); });
    QObject::connect(&straggler, &QTimer::timeout, [&] { write(QStringLiteral("straggler."), strays); });
    stopped.start(1);
    straggler.start(1);
    // At least four writes each, so the wipe has entries of both writers to remove.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stoppedWrites > 3 && strays > 3; }, patience(5'000)));

    // Replaces the handler from build(). Stopping the timer here stands for an application that
    // halts its writers when told of the sign-out.
    session->setOnSignedOut([&] {
        ++handlerRuns;
        jarEmptyInHandler = !client->hasSession();
        stopped.stop();
    });
    run([&](auto done) { session->signOut(done); });
    EXPECT_EQ(session->phase(), Phase::SignedOut);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(jarEmptyInHandler);
    EXPECT_FALSE(storedCookie().has_value());
    EXPECT_EQ(server.state().requestsTo("/api/auth/logout").size(), 1u);

    const int straysAtSignOut = strays;
    // Waits for at least six more attempts after the sign-out. Without them the missing entries
    // would prove only that the wipe worked, not that late writes are kept out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strays > straysAtSignOut + 5; }, patience(5'000)));
    straggler.stop();
    // Keys start at 1 because the counter is raised before it is used. Stopping the timer first
    // keeps `strays` fixed, so the loop covers writes from both before and after the wipe.
    for (int i = 1; i <= strays; ++i) {
        EXPECT_FALSE(cached(QStringLiteral("straggler.") + QString::number(i)).has_value()) << i;
    }
    for (int i = 1; i <= stoppedWrites; ++i) {
        EXPECT_FALSE(cached(QStringLiteral("stopped.") + QString::number(i)).has_value()) << i;
    }

    // The next session writes again.
    putInCache(QStringLiteral("settings"));
    // This write carried no old ticket and is kept, so what the sign-out shuts out is the ended
    // session's writes and not the cache as a whole.
    EXPECT_TRUE(cached(QStringLiteral("settings")).has_value());
}

TEST_F(SessionStoreTest, WithoutACacheTheEndStillRunsTheHandler) {
    // The new store starts without a handler, so one is installed again below. It has not been
    // restored either, which shows that endSession() also works from Checking.
    session = std::make_unique<SessionStore>(*client, *auth, nullptr);
    session->setOnSignedOut([this] { ++handlerRuns; });
    session->endSession(SessionStore::expiredMessage);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(session->phase(), Phase::SignedOut);
    // An owner's sign-out clears the earlier text.
    session->endSession(std::nullopt);
    EXPECT_FALSE(session->message().has_value());
}

} // namespace
} // namespace parlane::test
