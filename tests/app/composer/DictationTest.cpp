// Dictation against the devserver's speech-to-text, with a fake microphone and the clock in the
// test's hands: what is too short or too small to send, what the request carries, failures, the
// 300-second cap, and no recording while another is being transcribed.
#include "ComposerFixture.h"
#include "FakeAudioCapture.h"

#include "areas/MediaArea.h"
#include "chat/ComposerBarButton.h"
#include "chat/ComposerTextView.h"
#include "chat/DictationController.h"
#include "design/ToastCenter.h"
#include "shell/Preferences.h"
#include "support/ManualClock.h"

#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;
using namespace std::chrono_literals;

namespace {

using Mode = devserver::MediaArea::TranscriptMode;

class DictationTest : public ComposerFixture {
protected:
    void SetUp() override {
        ComposerFixture::SetUp();
        // The base SetUp must run first, since the controller takes its API, preferences and
        // toasts from the environment. The clock and the microphone are the test's own, so
        // recorded time moves only when a test advances it.
        controller = std::make_unique<DictationController>(
            DictationController::Services{environment->api(), environment->preferences(),
                                          environment->toasts(), clock},
            microphone.factory());
        QObject::connect(controller.get(), &DictationController::transcribed, &context,
                         [this](const QString& text) { texts.append(text); });
    }
    void TearDown() override {
        // The controller goes first because it was built on the environment's services, which the
        // base class then tears down.
        controller.reset();
        ComposerFixture::TearDown();
    }
    // Records for `duration`, then stops; waits for the answer when one is sent.
    void dictate(std::chrono::milliseconds duration) {
        controller->toggle();
        // A failed ASSERT leaves this helper but not the test that called it, so later checks in
        // that test still run.
        ASSERT_TRUE(controller->isRecording());
        clock.advance(duration);
        // Advancing the clock may already have ended the recording at the cap, so the second
        // toggle is sent only if it is still running.
        if (controller->isRecording()) {
            controller->toggle();
        }
        ASSERT_FALSE(controller->isRecording());
        // Passes at once when the recording was dropped, because nothing is then in progress.
        ASSERT_TRUE(waitFor([&] { return !controller->isBusy(); }));
    }
    // The server's whole list since the test began, not just the latest request; the tests count
    // with that in mind.
    std::vector<devserver::MediaArea::TranscriptRequest> sent() {
        return server.media().transcriptRequests();
    }

    ManualClock clock;
    FakeMicrophone microphone;
    std::unique_ptr<DictationController> controller;
    QStringList texts;
};

} // namespace

TEST_F(DictationTest, TooShortOrTooSmallRecordingsAreNotSent) {
    struct Case {
        const char* name;
        std::chrono::milliseconds duration;
        qsizetype pcmBytes; // the WAV adds a 44-byte header
        bool sent;
    };
    // Both limits are exclusive: exactly 400 ms or 1000 bytes is dropped, while 401 ms or 1001
    // bytes is sent. Each pair keeps the other quantity well above its limit. For the size, 956
    // bytes of samples plus the 44-byte header make 1000.
    const Case cases[] = {
        {"0.4 s", 400ms, 32000, false},
        {"just over 0.4 s", 401ms, 32000, true},
        {"1,000 bytes", 2s, 1000 - 44, false},
        {"1,001 bytes", 2s, 1001 - 44, true},
    };
    size_t expected = 0;
    for (const Case& row : cases) {
        microphone.samples = QByteArray(row.pcmBytes, '\x02');
        dictate(row.duration);
        // The count accumulates over the rows, so a dropped recording shows as an unchanged total.
        expected += row.sent ? 1 : 0;
        EXPECT_EQ(sent().size(), expected) << row.name;
        if (row.sent) {
            EXPECT_EQ(sent().back().audioBytes, size_t(row.pcmBytes + 44)) << row.name;
        }
    }
    EXPECT_FALSE(environment->toasts().current()) << "nothing is shown for a dropped recording";
}

TEST_F(DictationTest, TheRequestCarriesTheWavTheLanguageOnlyWhenSetAndTheDuration) {
    // An empty preference leaves the language out of the request altogether, which the server
    // records as no value and not as an empty string.
    environment->preferences().setDictationLanguage(QString());
    dictate(2500ms);
    environment->preferences().setDictationLanguage(QStringLiteral("fr"));
    dictate(1s);
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].filename, "dictee.wav");
    EXPECT_EQ(requests[0].contentType, "audio/wav");
    EXPECT_EQ(requests[0].language, std::nullopt);
    // The duration is sent as seconds with one decimal: 2500 ms becomes "2.5".
    EXPECT_EQ(requests[0].durationSec, "2.5");
    EXPECT_EQ(requests[1].language, "fr");
    EXPECT_EQ(texts, (QStringList{"Bonjour, ceci est une dictée.", "Bonjour, ceci est une dictée."}));
    EXPECT_EQ(microphone.started, 2) << "a capture of its own for each recording";
}

TEST_F(DictationTest, FailuresAreToastsAndEmptyAnswersAreNoText) {
    microphone.available = false;
    // Without a microphone the failure is known within the toggle itself: no recording begins and
    // the toast is already there.
    controller->toggle();
    EXPECT_FALSE(controller->isRecording());
    ASSERT_TRUE(environment->toasts().current());
    EXPECT_EQ(environment->toasts().current()->text, "Enregistrement impossible : aucun micro disponible.");
    EXPECT_TRUE(environment->toasts().current()->isError);

    microphone.available = true;
    server.media().setTranscript(Mode::failure);
    // The helper's wait also covers the failure, so the controller must stop being busy when the
    // server refuses, or dictation would stay blocked.
    dictate(1s);
    ASSERT_TRUE(environment->toasts().current());
    EXPECT_EQ(environment->toasts().current()->text, "La transcription a échoué.");
    EXPECT_TRUE(texts.isEmpty());

    server.media().setTranscript(Mode::emptyObject);
    dictate(1s);
    // One entry holding an empty text, not an empty list: the signal is still emitted for an
    // answer without text, whereas the failure above emitted none.
    EXPECT_EQ(texts, QStringList{QString()});
}

TEST_F(DictationTest, TheCapStopsAndSendsTheRecordingAndNothingStartsWhileBusy) {
    QSignalSpy recording(controller.get(), &DictationController::isRecordingChanged);
    // This delay passes in real time on the server, independent of the manual clock, and keeps the
    // controller busy long enough to try another toggle.
    server.media().setTranscriptDelay(400);
    controller->toggle();
    clock.advance(DictationController::maximumDuration);
    EXPECT_FALSE(controller->isRecording()) << "the cap ends the recording";
    EXPECT_TRUE(controller->isBusy());
    // While the recording is being transcribed, no other one starts.
    controller->toggle();
    EXPECT_FALSE(controller->isRecording());
    // The refused toggle did not even open a capture.
    EXPECT_EQ(microphone.started, 1);
    ASSERT_TRUE(waitFor([&] { return !controller->isBusy(); }));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent().front().durationSec, "300.0") << "the recorded time, not the time since the start";
    EXPECT_EQ(texts.size(), 1);
    // One change when recording starts and one when the cap ends it; the refused toggle adds none.
    EXPECT_EQ(recording.count(), 2);
}

TEST_F(DictationTest, TheMicrophoneButtonPutsTheTextIntoTheDraft) {
    // The composer has a dictation of its own, so it gets a separate microphone through its
    // options instead of sharing the fixture's.
    FakeMicrophone barMicrophone;
    ComposerView::Options options;
    options.captures = barMicrophone.factory();
    open(std::move(options));
    chat().setDraft(QStringLiteral("Premier paragraphe"));
    ComposerBarButton& mic = *composer->micButton();
    QTest::mouseClick(&mic, Qt::LeftButton);
    EXPECT_EQ(mic.symbol(), "mic.fill");
    EXPECT_EQ(mic.accessibleName(), "Arrêter la dictée");
    // The manual clock is not handed to this composer, so real time has to pass: 450 ms is just
    // above the 0.4 s below which a recording is dropped.
    QTest::qWait(450);
    // Set before the click that sends the recording, so that the disabled button and the progress
    // display can be observed before the answer comes.
    server.media().setTranscriptDelay(300);
    QTest::mouseClick(&mic, Qt::LeftButton);
    EXPECT_EQ(mic.symbol(), "mic");
    EXPECT_FALSE(mic.isEnabled()) << "no new recording while transcribing";
    EXPECT_TRUE(composer->dictationProgress()->isVisible());
    ASSERT_TRUE(waitFor([&] { return mic.isEnabled(); }));
    // The dictated text is added on a new line and leaves the existing draft intact.
    EXPECT_EQ(chat().draft(), "Premier paragraphe\nBonjour, ceci est une dictée.");
    EXPECT_FALSE(composer->dictationProgress()->isVisible());
}
