#pragma once
// DictationController: the composer's dictation. A first toggle() records from the microphone, into
// memory; the next one stops and sends the recording as a WAV to the server's speech-to-text, whose
// text arrives through `transcribed`. Failures are shown as toasts. Main thread only.
//
// - Each recording has its own capture and buffer, and no recording starts while one is being
//   transcribed (`isBusy`; the composer disables its microphone then), so no two dictations share or
//   lose audio.
// - A recording stops by itself after `maximumDuration` and is transcribed at once; the duration sent
//   is the recorded one, measured on the clock.
// - A recording of `minimumDuration` or less, or whose WAV holds `minimumBytes` bytes or fewer, is
//   dropped without a word.
#include "chat/AudioCapture.h"
#include "models/Clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace parlane {

class APIClient;
class Preferences;
class ToastCenter;

class DictationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)

public:
    static constexpr std::chrono::milliseconds maximumDuration{300'000};
    static constexpr std::chrono::milliseconds minimumDuration{400};
    static constexpr qsizetype minimumBytes = 1000;
    static inline const QString uploadName = QStringLiteral("dictee.wav");
    static inline const QString uploadType = QStringLiteral("audio/wav");

    struct Services {
        APIClient& api;
        Preferences& preferences;
        ToastCenter& toasts;
        Clock& clock;
    };

    DictationController(Services services, AudioCaptureFactory captures, QObject* parent = nullptr);
    ~DictationController() override;

    bool isRecording() const { return m_capture != nullptr; }
    bool isBusy() const { return m_busy; }

    // Starts a recording, or stops the one under way and sends it. Refused while a recording is being
    // transcribed.
    void toggle();

    static QString unavailableText();

signals:
    void isRecordingChanged();
    void isBusyChanged();
    // The server's text for a recording, as it gave it (possibly empty).
    void transcribed(const QString& text);

private:
    void start();
    void stop();
    void setBusy(bool busy);

    Services m_services;
    AudioCaptureFactory m_captures;
    std::unique_ptr<AudioCapture> m_capture;
    std::chrono::milliseconds m_startedAt{0};
    ScheduledCall m_cap;
    bool m_busy = false;
};

} // namespace parlane
