#pragma once
// What the media module (Qt Multimedia, loaded on first use through ModuleLibrary) offers: playing a
// piece of audio held in memory, and recording the default microphone into memory. The interfaces are
// plain: the application wraps them in its own objects (MediaAudioPlayer, QtAudioCapture). Main thread
// only.
#include <QByteArray>

#include <functional>
#include <memory>

namespace parlane::MediaModule {

// One player: the outcome of play() comes through the events, from the event loop.
class Playback {
public:
    virtual ~Playback() = default;
    virtual void play(const QByteArray& audio) = 0;
    virtual void stop() = 0;
};

struct PlaybackEvents {
    std::function<void()> started;
    std::function<void()> finished;
    // The bytes cannot be played.
    std::function<void()> failed;
};

// One recording of 16 kHz mono signed 16-bit PCM.
class Recording {
public:
    virtual ~Recording() = default;
    // False when no input can be opened (no microphone, or it refused the format).
    virtual bool start() = 0;
    // Stops and hands over the samples recorded since start().
    virtual QByteArray stop() = 0;
};

// The module's entries, by name.
inline constexpr char playbackEntry[] = "parlane_media_playback";
using PlaybackMaker = Playback* (*)(const PlaybackEvents& events);
inline constexpr char recordingEntry[] = "parlane_media_recording";
using RecordingMaker = Recording* (*)();

// A player, or none when the module cannot be loaded.
std::unique_ptr<Playback> makePlayback(const PlaybackEvents& events);
// A recording, or none when the module cannot be loaded.
std::unique_ptr<Recording> makeRecording();

} // namespace parlane::MediaModule
