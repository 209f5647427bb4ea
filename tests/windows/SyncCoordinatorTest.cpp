// Live sync end to end: the root graph's sync coordinator against the devserver's change feed, in
// virtual time. Changes are made "from another device" through the devserver's own control, and the
// coordinator's effects are read on the graph (registry, list, cache, chats, outbox, preferences).
#include "WindowsFixture.h"

#include "api/DraftEndpoints.h"
#include "areas/SyncArea.h"
#include "services/SyncCoordinator.h"
#include "shell/ParlaneApp.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QUrlQuery>

using namespace std::chrono_literals;
using namespace parlane;
using namespace parlane::test;

namespace {

// Two clocks are at work. Debounce and reconnection waits run on `manual` and pass only when a
// test advances it, while exchanges with the devserver need the real event loop, so tests
// alternate advance() with waitUntil(). The usual path is follow(), a change made elsewhere, then
// applyWhenReceived(), after which `applied` holds what the coordinator announced. Requests can be
// counted at the server with count() or at the client with sent().
class SyncCoordinatorTest : public WindowsFixture {
protected:
    void SetUp() override {
        // Set before the base SetUp(), which builds the graph: the coordinator has to start out on
        // virtual time.
        clock = &manual;
        WindowsFixture::SetUp();
        // The lambda's parameter hides the member of the same name, hence the explicit `this->`.
        QObject::connect(&sync(), &SyncCoordinator::syncApplied, &context,
                         [this](const SyncInvalidation& applied) { this->applied.append(applied); });
    }

    SyncCoordinator& sync() { return environment->sync(); }
    devserver::ChangeFeed& feed() { return server.state().changes(); }
    // The limit is real time, not virtual, and a timeout gives false, so callers must check the
    // result.
    static bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, patience(20'000));
    }
    size_t count(const char* path, const char* method = "GET") {
        size_t found = 0;
        for (const auto& request : server.state().requestsTo(path)) {
            found += request.method == method ? 1 : 0;
        }
        return found;
    }
    // Signed in, following the stream live.
    void follow() {
        // Signing in comes first, as the stream is followed for a signed-in owner. An ASSERT that
        // fails in this helper leaves only the helper, not the test that called it.
        setUpFirstPasskey();
        sync().start();
        ASSERT_TRUE(waitUntil([&] { return sync().state() == SyncCoordinator::State::live; }));
    }
    // Waits for the stream to bring changes up to the feed's head, then lets the debounce run out.
    void applyWhenReceived(qsizetype appliedBefore) {
        // Read once, so the wait covers the changes made before this call and not later ones.
        const long long head = feed().head();
        ASSERT_TRUE(waitUntil([&] {
            return sync().hasPendingChanges() && sync().pendingChanges().head >= head;
        })) << "the burst did not all come";
        // Stops one millisecond short to prove that nothing is applied early; the last millisecond
        // then completes the debounce. Advancing before the whole burst had arrived could split it
        // into two applications.
        manual.advance(SyncCoordinator::syncDebounce - 1ms);
        ASSERT_EQ(applied.size(), appliedBefore) << "applied before the debounce ran out";
        manual.advance(1ms);
        ASSERT_TRUE(waitUntil([&] { return applied.size() > appliedBefore; }));
        EXPECT_GE(applied.last().head, head);
    }
    // Waits until the client has no exchange going on but the event stream it follows.
    void waitQuiet() {
        // The event stream stays open as long as it is followed, so counting it would mean never
        // being idle.
        ASSERT_TRUE(recording.waitIdle("/api/events"));
    }
    // The requests with `method` the client sent to `path`.
    size_t sent(const char* path, const char* method = "GET") const {
        // Counted at the client, because the network layer may repeat a cut request by itself, and
        // the server would then see one more than the client asked for.
        size_t found = 0;
        for (const HTTPRequest& request : recording.sentTo(path)) {
            found += request.method == method ? 1 : 0;
        }
        return found;
    }
    ChatViewModel& openChat(const char* id) {
        // The environment owns the model. A caller that deletes the conversation should hold a
        // QPointer, since the reference dangles once the model goes.
        ChatViewModel& chat = environment->chatModel(QString::fromLatin1(id), QStringLiteral("w"));
        chat.start();
        EXPECT_TRUE(waitUntil([&] { return chat.didLoad() && !chat.isLoading() && chat.detail(); }));
        return chat;
    }
    bool elsewhere(const char* action, const char* id, const char* text = "") {
        // Changes the server's state directly, with no request from the client, so the client can
        // learn of it only through the feed.
        return devserver::SyncArea::applyElsewhere(server.state(), action, id, text);
    }

    ManualClock manual;
    QList<SyncInvalidation> applied;
};

TEST_F(SyncCoordinatorTest, AFirstStartFollowsFromThePresentAndFlushesOnlyOnReconnection) {
    feed().record("prompt", "p_old"); // history the first start must not replay through the feed
    // A draft is already waiting before the first connection, so a flush at that moment would show
    // as a request to /api/drafts.
    environment->outbox().set(
        {QStringLiteral("conv_beta"), QStringLiteral("hors ligne"), {}, QDateTime::currentDateTimeUtc()});
    follow();
    EXPECT_EQ(count("/api/sync"), 0u);
    // The cursor takes the feed's head although /api/sync was never asked: the older record counts
    // as seen without being fetched.
    EXPECT_EQ(sync().cursor(), feed().head());
    EXPECT_EQ(environment->preferences().syncSeq(), feed().head());
    EXPECT_TRUE(recording.sentTo("/api/drafts").empty()) << "the first connection flushed the outbox";

    // Recording begins once the stream is live, so the list holds only what the drop causes.
    QList<SyncCoordinator::State> states;
    QObject::connect(&sync(), &SyncCoordinator::stateChanged, &context,
                     [&](SyncCoordinator::State state) { states.append(state); });
    feed().dropStreams();
    ASSERT_TRUE(waitUntil([&] { return sync().state() == SyncCoordinator::State::reconnecting; }));
    manual.advance(2s); // the reconnection wait, jitter included
    ASSERT_TRUE(waitUntil([&] { return count("/api/drafts", "PUT") == 1; }));
    EXPECT_EQ(states, (QList{SyncCoordinator::State::reconnecting, SyncCoordinator::State::live}));
    EXPECT_TRUE(waitUntil([&] { return environment->outbox().drafts().isEmpty(); }));
    // Seeing one PUT does not rule out a second on its way; the count is final only once the
    // client is quiet.
    waitQuiet();
    EXPECT_EQ(sent("/api/drafts", "PUT"), 1u);
}

TEST_F(SyncCoordinatorTest, ABurstIsAppliedOnceReloadingIdleChatsButNotStreamingOnes) {
    follow();
    ChatViewModel& open = openChat("conv_beta");
    ChatViewModel& busy = openChat("conv_alpha");
    // Set by hand, with no generation running: the phase alone must keep the coordinator from
    // reloading this chat.
    busy.setPhase(GenerationPhase::Streaming);
    // Opening the chats has already loaded them, so later loads are measured against these counts.
    const size_t busyLoads = count("/api/conversations/conv_alpha");
    const size_t listLoads = count("/api/conversations");

    ASSERT_TRUE(elsewhere("rename", "conv_beta", "Renommée ailleurs"));
    // These steps keep the changes apart in time yet inside one burst; applyWhenReceived(0) fails
    // if any of them was applied on its own.
    manual.advance(100ms);
    ASSERT_TRUE(elsewhere("message", "conv_beta", "Écrit sur le téléphone"));
    manual.advance(100ms);
    ASSERT_TRUE(elsewhere("rename", "conv_alpha", "Alpha ailleurs"));
    applyWhenReceived(0);
    ASSERT_TRUE(
        waitUntil([&] { return !open.isLoading() && open.conversation()->title == u"Renommée ailleurs"; }));
    // Gives a second application time to show itself before the counts are read: three changes
    // must make one application and one reload of the list.
    manual.advance(2s);
    waitQuiet();
    EXPECT_EQ(applied.size(), 1);
    EXPECT_EQ(count("/api/conversations"), listLoads + 1);
    // A text-only message comes without parts: its text is the message's own.
    EXPECT_EQ(open.messages().last().text, QStringLiteral("Écrit sur le téléphone"));
    EXPECT_EQ(count("/api/conversations/conv_alpha"), busyLoads) << "a streaming chat was reloaded";
    EXPECT_EQ(sync().cursor(), feed().head());
    EXPECT_EQ(environment->preferences().syncSeq(), feed().head());
    busy.setPhase(GenerationPhase::Idle);
}

TEST_F(SyncCoordinatorTest, ADeletionDropsTheOpenChatItsRowsAndItsListEntry) {
    follow();
    ConversationStore& list = environment->conversations();
    // The list is loaded first, so that the row's absence later means it was removed and not that
    // it had never come.
    list.refresh();
    ASSERT_TRUE(waitUntil([&] { return !list.items().isEmpty() && !list.isLoading(); }));
    // The model is destroyed in the course of this test; the QPointer turns null then, which the
    // last check waits for.
    QPointer<ChatViewModel> chat(&openChat("conv_beta"));

    ASSERT_TRUE(elsewhere("delete", "conv_beta"));
    applyWhenReceived(0);
    EXPECT_TRUE(applied.last().deletedConversations.contains(QStringLiteral("conv_beta")));
    EXPECT_FALSE(environment->liveChats().contains(chat.data()));
    ASSERT_TRUE(waitUntil([&] {
        return std::none_of(list.items().begin(), list.items().end(),
                            [](const Conversation& c) { return c.id == u"conv_beta"; });
    }));
    // The outer optional tells whether the cache has answered, the inner one whether it holds the
    // row. An answer without a row therefore ends the wait, while cached->has_value() stays false.
    std::optional<std::optional<Conversation>> cached;
    environment->cache()->conversation(QStringLiteral("conv_beta"), &context,
                                       [&](auto row) { cached = row.ok() ? row.value() : std::nullopt; });
    ASSERT_TRUE(waitUntil([&] { return cached.has_value(); }));
    EXPECT_FALSE(cached->has_value());
    EXPECT_TRUE(waitUntil([&] { return chat.isNull(); }));
}

TEST_F(SyncCoordinatorTest, ADraftChangedElsewhereFillsOnlyIdleEmptyNewChats) {
    follow();
    // No conversation id makes this a new chat, and the distinct window names give the two chats
    // separate models.
    ChatViewModel& empty = environment->chatModel(std::nullopt, QStringLiteral("w1"));
    empty.start();
    ChatViewModel& typing = environment->chatModel(std::nullopt, QStringLiteral("w2"));
    typing.start();
    typing.setDraft(QStringLiteral("déjà tapé"));
    ASSERT_TRUE(waitUntil([&] { return empty.didLoad() && typing.didLoad(); }));

    // Another device saves the draft of new chats.
    signIn();
    ASSERT_TRUE(
        send(DraftEndpoints::saveDraftRequest(QStringLiteral("new"), QStringLiteral("venu d'ailleurs"), {},
                                              QDateTime::currentDateTimeUtc()))
            .ok());
    applyWhenReceived(0);
    EXPECT_TRUE(applied.last().drafts.contains(QStringLiteral("new")));
    EXPECT_TRUE(waitUntil([&] { return empty.draft() == u"venu d'ailleurs"; }));
    // Checked after the other chat has been filled, when the change has already reached the open
    // chats; earlier, this would pass without proving anything.
    EXPECT_EQ(typing.draft(), QStringLiteral("déjà tapé"));
}

TEST_F(SyncCoordinatorTest, ACursorAheadOfTheServerRewindsAndReloadsEverything) {
    setUpFirstPasskey();
    feed().record("prompt", "p1");
    ChatViewModel& open = openChat("conv_beta");
    const size_t loads = count("/api/conversations/conv_beta");
    // Written before the coordinator below is made, because its constructor takes the cursor from
    // the preferences. 120 is far beyond the few changes this feed holds.
    environment->preferences().setSyncSeq(120);
    SyncCoordinator ahead(environment->syncClient(), environment->preferences(), manual);
    ahead.setEnvironment(environment.get());
    QList<SyncInvalidation> seen;
    QObject::connect(&ahead, &SyncCoordinator::syncApplied, &context,
                     [&](const SyncInvalidation& applied) { seen.append(applied); });
    ASSERT_EQ(ahead.cursor(), 120);

    bool caughtUp = false;
    // catchUp() reads the feed once without following the stream. The clock is never advanced in
    // this test, so what it finds is applied without waiting for the debounce.
    ahead.catchUp(&context, [&] { caughtUp = true; });
    ASSERT_TRUE(waitUntil([&] { return caughtUp; }));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().everything);
    EXPECT_EQ(ahead.cursor(), feed().head());
    EXPECT_EQ(environment->preferences().syncSeq(), feed().head());
    EXPECT_GE(count("/api/models"), 1u);
    EXPECT_GE(count("/api/prompts"), 1u);
    // The open chat reloads exactly once, although the changes named in the feed do not mention
    // it: `everything` covers it.
    EXPECT_TRUE(
        waitUntil([&] { return count("/api/conversations/conv_beta") == loads + 1 && !open.isLoading(); }));
}

TEST_F(SyncCoordinatorTest, AStreamEndedByALockedSessionIsForgottenAndTheNextSignInFollowsAgain) {
    feed().record("prompt", "p0"); // a cursor above 0, so that forgetting it shows
    follow();
    ASSERT_TRUE(sync().isFollowing());
    ASSERT_GT(environment->preferences().syncSeq(), 0);
    // Every opening is refused: Qt may quietly send the cut request once more, and that copy's
    // answer is read as the end of the old stream, not as a refusal.
    server.state().script("/api/events", devserver::Fault::locked(), -1);
    feed().dropStreams();
    ASSERT_TRUE(waitUntil([&] { return sync().state() == SyncCoordinator::State::reconnecting; }));
    // Lets the reconnection wait pass, so that the next opening meets the locked answer and ends
    // the following instead of retrying.
    manual.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return !sync().isFollowing(); }));
    EXPECT_EQ(sync().state(), SyncCoordinator::State::idle);
    EXPECT_TRUE(waitUntil([&] { return session->phase() == SessionStore::Phase::SignedOut; }));
    // The sign-out forgot the cursor.
    EXPECT_EQ(sync().cursor(), 0);
    EXPECT_EQ(environment->preferences().syncSeq(), 0);

    const size_t openings = sent("/api/events");
    // Lifted before the sign-in, or the new stream would be refused like the last one.
    server.state().unscript("/api/events");
    prompt.answers = {kPasskeyCode};
    run([&](auto done) { session->signIn(done); });
    ASSERT_EQ(session->phase(), SessionStore::Phase::SignedIn);
    // Started by hand, as in follow(). With the cursor back at 0 this is a first start again,
    // which takes the present head and leaves /api/sync alone.
    sync().start();
    EXPECT_TRUE(waitUntil([&] { return sync().state() == SyncCoordinator::State::live; }));
    EXPECT_EQ(sent("/api/events"), openings + 1);
    EXPECT_EQ(count("/api/sync"), 0u) << "a sign-in after a sign-out caught up from an old cursor";
}

TEST_F(SyncCoordinatorTest, ActivationValidatesOnceForEveryWindowThenCatchesUp) {
    feed().record("prompt", "p0"); // a cursor above 0, so that activation reads the feed
    follow();
    // Set after follow(), so each window opened below calls start() on a coordinator that is
    // already following.
    services->splitShown = [this] { sync().start(); };
    openWindow(QStringLiteral("windows/main-0"));
    openWindow(QStringLiteral("windows/main-1"));
    waitQuiet();
    ParlaneApp::followActivation(*environment, &context);
    // Taken once the windows are open and quiet, so that only requests caused by the activation
    // are counted.
    const size_t validations = count("/api/auth/state");
    const size_t feeds = count("/api/sync");

    // Emitted by hand, so the test does not depend on the desktop giving the application focus.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return count("/api/sync") == feeds + 1; }));
    waitQuiet();
    EXPECT_EQ(count("/api/auth/state"), validations + 1);
    // Nothing new is in the feed, so the cursor has not moved since the request and can still be
    // compared with its `after` value.
    EXPECT_EQ(QUrlQuery(QString::fromStdString(server.state().requestsTo("/api/sync").back().query))
                  .queryItemValue(QStringLiteral("after"))
                  .toLongLong(),
              sync().cursor());
}

TEST_F(SyncCoordinatorTest, TheCatalogueLoadsOnceAtLaunchWhateverAsksFirst) {
    restore();
    setUpFirstPasskey();
    // Wired before the first window opens, as showing the split view is what starts the sync here.
    services->splitShown = [this] { sync().start(); };
    openWindow(QStringLiteral("windows/main-0"));
    // Runs between the two windows, so the catalogue could be asked for before, during and after
    // the launch; the counts below allow one load and one stream in all.
    run([&](auto done) { ParlaneApp::bootstrap(*environment, {QStringLiteral("parlane")}, done); });
    openWindow(QStringLiteral("windows/main-1"));
    EXPECT_TRUE(environment->catalog().loaded());
    EXPECT_TRUE(waitUntil([&] { return sync().state() == SyncCoordinator::State::live; }));
    waitQuiet();
    EXPECT_EQ(count("/api/models"), 1u);
    EXPECT_EQ(sent("/api/events"), 1u);
}

} // namespace
