#pragma once
// AudioCapture: one dictation recording from the default microphone, held in memory as 16 kHz mono
// 16-bit PCM — never in a file, so no other user of the machine can plant a link in its place or
// read it. Each recording gets a capture of its own. `QtAudioCapture` is the real one (Qt
// Multimedia's QAudioSource, in the media module loaded on first use); tests give their own. Main
// thread only.
#include <QByteArray>

#include <functional>
#include <memory>

namespace parlane {

class AudioCapture {
public:
    static constexpr int sampleRate = 16000;
    static constexpr int channelCount = 1;
    static constexpr int bytesPerSample = 2;

    virtual ~AudioCapture() = default;

    // Starts recording; false when no input can be opened (no microphone, or it refused the format).
    virtual bool start() = 0;
    // Stops and hands over the samples recorded since start().
    virtual QByteArray stop() = 0;

    // `pcm` (signed 16-bit little-endian samples of the format above) as a WAV file.
    static QByteArray wavFile(const QByteArray& pcm);
};

using AudioCaptureFactory = std::function<std::unique_ptr<AudioCapture>()>;

namespace MediaModule {
class Recording;
}

// The default microphone through the media module; without the module, it never starts.
class QtAudioCapture final : public AudioCapture {
public:
    QtAudioCapture();
    ~QtAudioCapture() override;

    bool start() override;
    QByteArray stop() override;

private:
    std::unique_ptr<MediaModule::Recording> m_recording;
};

} // namespace parlane
