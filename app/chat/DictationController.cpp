/*
 * Records speech from a microphone and sends it off to be transcribed, one dictation at a time.
 * toggle starts a recording or ends the current one; stop takes the samples, drops a recording
 * that is too short, and otherwise sends it as a WAV file. The busy state spans the request, and
 * the text arrives through the transcribed signal.
 */
#include "chat/DictationController.h"

#include "api/Operation.h"
#include "api/SpeechEndpoints.h"
#include "design/ToastCenter.h"
#include "shell/Preferences.h"

namespace parlane {

DictationController::DictationController(Services services, AudioCaptureFactory captures, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_captures(std::move(captures)) {}

DictationController::~DictationController() = default;

QString DictationController::unavailableText() {
    return QStringLiteral("Enregistrement impossible : aucun micro disponible.");
}

// While a transcription is under way, a toggle does nothing.
void DictationController::toggle() {
    if (isRecording()) {
        stop();
    } else if (!m_busy) {
        start();
    }
}

void DictationController::start() {
    std::unique_ptr<AudioCapture> capture = m_captures ? m_captures() : nullptr;
    // The capture is kept only once it has started, so a failure shows the message and leaves the
    // state as it was.
    if (!capture || !capture->start()) {
        m_services.toasts.show(unavailableText(), true);
        return;
    }
    m_capture = std::move(capture);
    m_startedAt = m_services.clock.now();
    // At the cap the recording ends and is sent, as if the owner had stopped it.
    m_cap = m_services.clock.schedule(maximumDuration, [this] { stop(); });
    emit isRecordingChanged();
}

// Both the toggle and the cap's timer end here; with no recording there is nothing to do.
void DictationController::stop() {
    if (!m_capture) {
        return;
    }
    // The timer may fire a little late, so the length is held to the cap.
    const std::chrono::milliseconds elapsed =
        std::min(m_services.clock.now() - m_startedAt, std::chrono::milliseconds(maximumDuration));
    const QByteArray pcm = m_capture->stop();
    m_capture.reset();
    emit isRecordingChanged();
    // A recording this short, the limit included, is dropped without a request or a message.
    if (elapsed <= minimumDuration) {
        return;
    }
    const QByteArray wav = AudioCapture::wavFile(pcm);
    if (wav.size() <= minimumBytes) {
        return;
    }
    setBusy(true);
    const QString language = m_services.preferences.dictationLanguage();
    // An empty preference is passed as no language at all, and the length goes in seconds: 2500 ms
    // becomes 2.5.
    SpeechEndpoints::transcribe(m_services.api, wav, uploadName, uploadType,
                                language.isEmpty() ? std::nullopt : std::optional(language),
                                std::chrono::duration<double>(elapsed).count(), this,
                                [this](Result<QString, APIError> result) {
                                    // Cleared before the result is looked at, so a failure also
                                    // lets the next dictation start.
                                    setBusy(false);
                                    if (!result.ok()) {
                                        m_services.toasts.showError(Error{result.error().message});
                                        return;
                                    }
                                    emit transcribed(result.value());
                                });
}

void DictationController::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    emit isBusyChanged();
}

} // namespace parlane
