// Read-aloud against the devserver, with a stand-in player: stop and replay from memory, switching
// answers, pressing again while loading, the 4,000-character notice, voices, refusals, and the races
// of late answers and late players.
#include "DevServer.h"
#include "Fault.h"
#include "areas/MediaArea.h"

#include "chat/AudioPlayer.h"
#include "chat/SpeechPlayer.h"
#include "design/ToastCenter.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/Preferences.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Drives a real `SpeechPlayer` against a local server, with fake players in place of sound.
// `speak` asks the server for audio or takes it from memory, then makes a player through the
// factory in `makeSpeech`; the test finds that player in `players` and emits its signals by hand.
// Two counts tell the paths apart: `fetches` grows with requests that reach the server, `players`
// with playbacks begun. Replies come through the event loop, so tests wait on these counts before
// they check what follows.
class SilentEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// Plays nothing: the test says when playback starts, ends or fails.
class FakePlayer final : public AudioPlayer {
public:
    using AudioPlayer::AudioPlayer;
    // Keeps the bytes and emits nothing, so the speech player goes on loading until the test emits
    // `started`.
    void play(const QByteArray& audio) override { played = audio; }
    void stop() override { stopped = true; }
    QByteArray played;
    bool stopped = false;
};

class SpeechPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in `SetUp` skips the test body but not `TearDown`, where resetting
        // the empty pointers does no harm.
        ASSERT_TRUE(server.start());
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.filePath(u"data"_s);
        // The cookie comes from the running server's own state, so the requests carry a session
        // that the server knows.
        options.injectedSessionCookie =
            u"pln_session="_s + QString::fromStdString(server.state().issueSession());
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        // The environment is given the address of the clock, which is declared before it among the
        // members and so is destroyed after it.
        replacements.clock = &clock;
        replacements.notificationEndpoint = [] { return std::make_unique<SilentEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        makeSpeech();
    }
    // A speech player whose players are fakes listed in `players`.
    void makeSpeech() {
        speech =
            std::make_unique<SpeechPlayer>(environment->api(), environment->preferences(),
                                           environment->toasts(), [this](QObject* parent) -> AudioPlayer* {
                                               // The player belongs to `parent` and may be deleted
                                               // while the test still lists it. `players` therefore
                                               // holds guarded pointers, which turn null, and its
                                               // length stays the number of players made.
                                               auto* player = new FakePlayer(parent);
                                               players.append(player);
                                               return player;
                                           });
    }
    void TearDown() override {
        // The speech player goes first because it was built on the environment's services. Events
        // still queued then run before the server stops.
        speech.reset();
        environment.reset();
        QApplication::processEvents();
        server.stop();
    }

    static Message answer(const QString& id, const QString& text) {
        Message message;
        message.id = id;
        message.role = MessageRole::Assistant;
        message.parts = {MessagePart(MessagePart::Text{text})};
        return message;
    }
    size_t fetches() { return server.media().speechRequests().size(); }
    // Waits until `count` players were made (the audio arrived and playback was asked for).
    void waitForPlayers(qsizetype count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return players.size() >= count; }, patience(10'000)));
    }
    // Returns once the server has the request, possibly before the reply is back, which lets a
    // test act while the audio is loading.
    void waitForFetches(size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return fetches() >= count; }, patience(10'000)));
    }
    std::optional<QString> toast() const {
        const auto& current = environment->toasts().current();
        return current ? std::optional<QString>(current->text) : std::nullopt;
    }

    devserver::DevServer server;
    QTemporaryDir folder;
    ManualClock clock;
    std::unique_ptr<AppEnvironment> environment;
    std::unique_ptr<SpeechPlayer> speech;
    QList<QPointer<FakePlayer>> players;
};

TEST_F(SpeechPlayerTest, PressingTwiceStopsAndAThirdPressPlaysFromMemory) {
    const Message a = answer(u"msg_a"_s, u"Bonjour."_s);
    speech->speak(a);
    EXPECT_EQ(speech->speakingMessageId(), u"msg_a"_s);
    EXPECT_TRUE(speech->isLoading());
    waitForPlayers(1);
    EXPECT_EQ(players[0]->played, QByteArray::fromStdString(server.media().wav()));
    // Direct signal: the player's handler has run by the time `emit` returns, so the state is
    // checked without waiting.
    emit players[0]->started();
    EXPECT_FALSE(speech->isLoading());

    speech->speak(a);
    EXPECT_FALSE(speech->speakingMessageId());
    // The stopped player may already be deleted, and either outcome counts as stopped.
    EXPECT_TRUE(players[0].isNull() || players[0]->stopped);

    speech->speak(a);
    // A second player with still one fetch shows that the audio came from memory and that a player
    // is not used again.
    waitForPlayers(2);
    EXPECT_EQ(fetches(), 1u) << "the third press plays from memory";
    emit players[1]->finished();
    EXPECT_FALSE(speech->speakingMessageId()) << "the end of playback lets the next press start again";
}

TEST_F(SpeechPlayerTest, AnotherAnswerStopsTheFirstAndItsLateEndChangesNothing) {
    speech->speak(answer(u"msg_a"_s, u"Premier."_s));
    waitForPlayers(1);
    QPointer<FakePlayer> first = players[0];
    emit first->started();
    speech->speak(answer(u"msg_b"_s, u"Second."_s));
    EXPECT_TRUE(first.isNull() || first->stopped);
    EXPECT_EQ(speech->speakingMessageId(), u"msg_b"_s);
    // The signal can be sent late only if the first player outlived the switch; if it is gone,
    // there is nothing left to send.
    if (first) {
        emit first->finished(); // late: A's player is no longer the current one
    }
    EXPECT_EQ(speech->speakingMessageId(), u"msg_b"_s);
    waitForPlayers(2);
    EXPECT_FALSE(players[1]->played.isEmpty()) << "B's audio plays";
}

TEST_F(SpeechPlayerTest, PressingAgainWhileLoadingKeepsTheAudioButPlaysNothing) {
    server.media().setSpeechDelay(300);
    const Message a = answer(u"msg_a"_s, u"Lent."_s);
    speech->speak(a);
    // The second press must fall while the request is under way, so the test waits for the server
    // to have it and not for a player.
    waitForFetches(1);
    speech->speak(a);
    EXPECT_FALSE(speech->speakingMessageId());
    EXPECT_FALSE(speech->isLoading());
    // Giving up the reading does not drop the reply: it is still stored under the message id and
    // the voice, and no player is made for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech->isCached(u"msg_a"_s, u"alloy"_s); }, patience(10'000)));
    EXPECT_TRUE(players.isEmpty());

    // A slow answer for A arriving while B loads leaves B loading.
    server.media().setSpeechDelay(0);
    // The audio of A is by now in memory for `alloy`. Another voice makes the next press go to the
    // server again.
    environment->preferences().setTtsVoice(u"nova"_s);
    server.media().setSpeechDelay(400);
    speech->speak(a);
    waitForFetches(2);
    // The delay is lifted once the request for A has reached the server, so B, asked for later, is
    // answered first.
    server.media().setSpeechDelay(0);
    speech->speak(answer(u"msg_b"_s, u"Rapide."_s));
    EXPECT_TRUE(speech->isLoading());
    waitForPlayers(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech->isCached(u"msg_a"_s, u"nova"_s); }, patience(10'000)));
    EXPECT_EQ(speech->speakingMessageId(), u"msg_b"_s);
    // B has its player, but the test never emits `started` for it, so loading must still be on
    // after the late audio of A is stored.
    EXPECT_TRUE(speech->isLoading()) << "only B's own start ends its loading";
    EXPECT_EQ(players.size(), 1);
}

TEST_F(SpeechPlayerTest, ReadsTheFirst4000CharactersAndSaysSo) {
    struct Case {
        const char* name;
        int length;
        bool notice;
    };
    const Case cases[] = {{"exactly 4,000", 4000, false}, {"4,001", 4001, true}};
    int index = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Puts a neutral toast in place of the last one, so that a notice left by an earlier case
        // cannot pass for this one's.
        environment->toasts().show(u"-"_s);
        // The letter takes two bytes in UTF-8, so 4,000 of them are 8,000 bytes: the limit counts
        // characters. The id changes with each case, which keeps the second from playing the audio
        // of the first.
        speech->speak(answer(u"msg_%1"_s.arg(index), QString(row.length, u'é')));
        waitForPlayers(++index);
        EXPECT_EQ(server.media().speechRequests().back().characters, 4000u);
        EXPECT_EQ(toast() == u"Lecture limitée aux 4 000 premiers caractères."_s, row.notice);
        speech->stop();
    }
}

TEST_F(SpeechPlayerTest, AVoiceChangeFetchesAgainAndGoingBackPlaysFromMemory) {
    const Message a = answer(u"msg_a"_s, u"Voix."_s);
    speech->speak(a);
    waitForPlayers(1);
    // Without this stop, the next press on the same answer would end the reading instead of
    // starting one.
    speech->stop();
    environment->preferences().setTtsVoice(u"nova"_s);
    speech->speak(a);
    waitForPlayers(2);
    speech->stop();
    environment->preferences().setTtsVoice(u"alloy"_s);
    speech->speak(a);
    waitForPlayers(3);
    const auto asked = server.media().speechRequests();
    // Three playbacks for two requests: the return to `alloy` was served from memory, which is
    // kept for each voice.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].voice, "alloy");
    EXPECT_EQ(asked[1].voice, "nova");
}

TEST_F(SpeechPlayerTest, RefusalsAndUnplayableAudioEndTheReading) {
    server.media().setSpeechMode(devserver::MediaArea::SpeechMode::refused);
    const Message a = answer(u"msg_a"_s, u"Refus."_s);
    speech->speak(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !speech->speakingMessageId(); }, patience(10'000)));
    EXPECT_FALSE(speech->isLoading());
    ASSERT_TRUE(toast());
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_TRUE(players.isEmpty());

    // Bytes that do not play are dropped: the next press asks the server again.
    server.media().setSpeechMode(devserver::MediaArea::SpeechMode::undecodable);
    speech->speak(a);
    // Undecodable audio still arrives as a successful reply, so a player is made, unlike after the
    // refusal; the failure comes from the player.
    waitForPlayers(1);
    emit players[0]->failed();
    EXPECT_FALSE(speech->speakingMessageId());
    EXPECT_EQ(toast(), u"Impossible de lire l'audio reçu."_s);
    EXPECT_FALSE(speech->isCached(u"msg_a"_s, u"alloy"_s));
    server.media().setSpeechMode(devserver::MediaArea::SpeechMode::audio);
    speech->speak(a);
    waitForPlayers(2);
    // One request for the refusal, one for the undecodable bytes and one for the good audio:
    // neither failure left anything to replay.
    EXPECT_EQ(fetches(), 3u);
}

// Audio longer than any reading of 4,000 characters is refused at its head, never held in memory.
TEST_F(SpeechPlayerTest, AnOversizedAnswerIsRefused) {
    // 65 × 1024 × 1024 is 68,157,440 bytes, past what the client accepts, so the reading ends with
    // an error toast before a player is made.
    server.state().script("/api/tts", devserver::Fault::flood(65LL * 1024 * 1024, true));
    const Message a = answer(u"msg_big"_s, u"Une réponse."_s);
    speech->speak(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !speech->speakingMessageId(); }, patience(10'000)));
    EXPECT_EQ(toast(), u"Réponse du serveur trop volumineuse."_s);
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_TRUE(players.isEmpty());
    EXPECT_FALSE(speech->isCached(u"msg_big"_s, u"alloy"_s));
}

TEST_F(SpeechPlayerTest, KeepsTheAudioOfTheLastTwentyAnswers) {
    // The bound is inclusive, so one answer more than the capacity is read: with 20, ids 0 to 20
    // make 21 and the oldest is dropped. The ids checked below are written for that capacity.
    for (int index = 0; index <= SpeechPlayer::cacheCapacity; ++index) {
        speech->speak(answer(u"msg_%1"_s.arg(index), u"Texte."_s));
        waitForPlayers(index + 1);
        speech->stop();
    }
    EXPECT_FALSE(speech->isCached(u"msg_0"_s, u"alloy"_s));
    EXPECT_TRUE(speech->isCached(u"msg_1"_s, u"alloy"_s));
    EXPECT_TRUE(speech->isCached(u"msg_20"_s, u"alloy"_s));
}

TEST_F(SpeechPlayerTest, TheKeptAudioStaysWithinItsByteBudget) {
    const qint64 size = qint64(server.media().wav().size());
    struct Case {
        const char* name;
        qint64 budget;
        QList<bool> keptAfterThree; // msg_0, msg_1, msg_2
    };
    // Three readings of `size` bytes each. With 2 × size + 1 the third goes over and `msg_0` is
    // dropped; with 1 nothing fits, yet the newest is kept; with 3 × size the total equals the
    // budget, which is still within it.
    const Case cases[] = {
        {"room for two", 2 * size + 1, {false, true, true}},
        {"room for none: the latest stays", 1, {false, false, true}},
        {"room for all", 3 * size, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty memory, hence a new speech player, and an empty list, since
        // `waitForPlayers` counts from the start of the list.
        players.clear();
        makeSpeech();
        speech->setCacheBudget(c.budget);
        for (int index = 0; index < 3; ++index) {
            speech->speak(answer(u"msg_%1"_s.arg(index), u"Texte."_s));
            waitForPlayers(index + 1);
            speech->stop();
        }
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(speech->isCached(u"msg_%1"_s.arg(index), u"alloy"_s), c.keptAfterThree[index]) << index;
        }
    }
}

TEST_F(SpeechPlayerTest, AnAnswerWithoutTextDoesNothing) {
    Message empty = answer(u"msg_e"_s, QString());
    speech->speak(empty);
    // Checked right after the call, without running the event loop: the answer must be turned away
    // within `speak` itself.
    EXPECT_FALSE(speech->speakingMessageId());
    EXPECT_FALSE(speech->isLoading());
}

} // namespace
} // namespace parlane::test
