/*
 * Wraps recorded samples in a WAV header and passes recording on to the media module.
 */
#include "chat/AudioCapture.h"

#include "modules/MediaModule.h"

namespace parlane {

namespace {

// Writes the low `bytes` bytes, lowest first: 16000 (0x3E80) in 4 bytes becomes 80 3E 00 00.
void appendLittle(QByteArray& out, quint32 value, int bytes) {
    for (int index = 0; index < bytes; ++index) {
        out.append(char((value >> (8 * index)) & 0xFF));
    }
}

} // namespace

QByteArray AudioCapture::wavFile(const QByteArray& pcm) {
    const quint32 dataSize = quint32(pcm.size());
    const quint32 byteRate = sampleRate * channelCount * bytesPerSample;
    QByteArray wav;
    wav.reserve(44 + pcm.size());
    wav.append("RIFF");
    // The RIFF size leaves out its own 8 bytes of the 44-byte header. One second of sound is 32000
    // data bytes, so 32036 is written here and the file is 32044 bytes long.
    appendLittle(wav, 36 + dataSize, 4);
    wav.append("WAVEfmt ");
    appendLittle(wav, 16, 4);
    appendLittle(wav, 1, 2); // PCM
    appendLittle(wav, channelCount, 2);
    appendLittle(wav, sampleRate, 4);
    appendLittle(wav, byteRate, 4);
    appendLittle(wav, channelCount * bytesPerSample, 2);
    appendLittle(wav, 8 * bytesPerSample, 2);
    wav.append("data");
    appendLittle(wav, dataSize, 4);
    wav.append(pcm);
    return wav;
}

QtAudioCapture::QtAudioCapture()
    : m_recording(MediaModule::makeRecording()) {}

QtAudioCapture::~QtAudioCapture() = default;

bool QtAudioCapture::start() {
    // Without a recording object, start() is false and stop() gives no samples.
    return m_recording && m_recording->start();
}

QByteArray QtAudioCapture::stop() {
    return m_recording ? m_recording->stop() : QByteArray();
}

} // namespace parlane
