#include "chat/AudioCapture.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>

namespace parlane {

namespace {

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

struct QtAudioCapture::Parts {
    QByteArray samples;
    QBuffer buffer{&samples};
    std::unique_ptr<QAudioSource> source;
};

QtAudioCapture::QtAudioCapture()
    : m_parts(std::make_unique<Parts>()) {}

QtAudioCapture::~QtAudioCapture() {
    if (m_parts->source) {
        m_parts->source->stop();
    }
}

bool QtAudioCapture::start() {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channelCount);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        return false;
    }
    m_parts->source = std::make_unique<QAudioSource>(device, format);
    if (!m_parts->buffer.open(QIODevice::WriteOnly)) {
        return false;
    }
    m_parts->source->start(&m_parts->buffer);
    if (m_parts->source->error() != QAudio::NoError) {
        m_parts->source.reset();
        m_parts->buffer.close();
        return false;
    }
    return true;
}

QByteArray QtAudioCapture::stop() {
    if (m_parts->source) {
        m_parts->source->stop();
        m_parts->source.reset();
    }
    m_parts->buffer.close();
    return std::exchange(m_parts->samples, QByteArray());
}

} // namespace parlane
