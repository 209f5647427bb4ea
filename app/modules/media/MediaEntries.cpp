// The media module: read-aloud's player (QMediaPlayer reading the bytes from a QBuffer, through the
// default output; the end of playback comes from the media status, a media the backend cannot decode
// fails) and dictation's recording (QAudioSource into memory, never a file).
#include "modules/MediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>

#include <type_traits>

namespace {

using namespace parlane::MediaModule;

// Turns the player's signals into the three events. A media that cannot be decoded may report both
// InvalidMedia and an error, so both go through end(), which lets at most one outcome out for each
// play().
class MediaPlayback final : public Playback {
public:
    explicit MediaPlayback(PlaybackEvents events)
        : m_events(std::move(events)) {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player,
                         [this](QMediaPlayer::PlaybackState state) {
                             // Pausing and stopping also change the state; only the passage to
                             // playing is reported.
                             if (state == QMediaPlayer::PlayingState && m_events.started) {
                                 m_events.started();
                             }
                         });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia) {
                                 end(m_events.finished);
                             } else if (status == QMediaPlayer::InvalidMedia) {
                                 end(m_events.failed);
                             }
                         });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error error) {
            if (error != QMediaPlayer::NoError) {
                end(m_events.failed);
            }
        });
    }

    void play(const QByteArray& audio) override {
        // QBuffer ignores setData() while it is open, so the previous audio's buffer is closed
        // first.
        m_buffer.close();
        m_buffer.setData(audio);
        m_buffer.open(QIODevice::ReadOnly);
        // Reset before the source is set, as a bad media may be reported while the calls below are
        // still running.
        m_ended = false;
        m_player.setSourceDevice(&m_buffer);
        m_player.play();
    }

    void stop() override {
        // Set before the player stops, so a status sent on the way reports nothing: a playback
        // that was stopped gives neither finished nor failed.
        m_ended = true;
        m_player.stop();
    }

private:
    void end(const std::function<void()>& outcome) {
        if (m_ended) {
            return;
        }
        // Set before the callback runs: if the callback calls play() again, the false that play()
        // sets must not be overwritten afterwards.
        m_ended = true;
        if (outcome) {
            outcome();
        }
    }

    PlaybackEvents m_events;
    // Declared before the player, which reads them until it goes.
    QBuffer m_buffer;
    QAudioOutput m_output;
    QMediaPlayer m_player;
    // True once this playback's outcome was delivered or stop() was called.
    bool m_ended = false;
};

// The audio source writes into m_buffer, which appends to m_samples; stop() then takes the bytes
// out.
class MicrophoneRecording final : public Recording {
public:
    // With 2 bytes a sample and one channel this makes 32,000 bytes a second, so a minute of
    // dictation holds about 1.9 MB in memory.
    static constexpr int sampleRate = 16000;

    ~MicrophoneRecording() override {
        if (m_source) {
            m_source->stop();
        }
    }

    bool start() override {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // The samples are not converted afterwards, so the device has to accept exactly this
        // format.
        if (!device.isFormatSupported(format)) {
            return false;
        }
        m_source = std::make_unique<QAudioSource>(device, format);
        if (!m_buffer.open(QIODevice::WriteOnly)) {
            return false;
        }
        m_source->start(&m_buffer);
        // QAudioSource::start() returns nothing here; a device that could not be opened shows in
        // error(). The source and the buffer are then undone, so that a later start() can open
        // them again.
        if (m_source->error() != QAudio::NoError) {
            m_source.reset();
            m_buffer.close();
            return false;
        }
        return true;
    }

    QByteArray stop() override {
        if (m_source) {
            // The source goes first because it writes into the buffer that is closed next.
            m_source->stop();
            m_source.reset();
        }
        m_buffer.close();
        // Leaves m_samples empty for the next recording; a second stop() in a row returns an empty
        // array.
        return std::exchange(m_samples, QByteArray());
    }

private:
    QByteArray m_samples;
    // Holds the address of m_samples, so it is declared after it, and before the source that
    // writes to it. Destruction then runs from source to buffer to samples.
    QBuffer m_buffer{&m_samples};
    std::unique_ptr<QAudioSource> m_source;
};

} // namespace

// The caller owns the returned object; makePlayback() puts it in a unique_ptr, which deletes it
// through the virtual destructor.
extern "C" Playback* parlane_media_playback(const PlaybackEvents& events) {
    return new MediaPlayback(events);
}

extern "C" Recording* parlane_media_recording() {
    return new MicrophoneRecording;
}

// ModuleLibrary::entry() casts the symbol without checking its type, so a signature that drifted
// from the header has to be caught here, at compile time.
static_assert(std::is_same_v<decltype(&parlane_media_playback), PlaybackMaker>);
static_assert(std::is_same_v<decltype(&parlane_media_recording), RecordingMaker>);
