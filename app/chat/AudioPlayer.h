#pragma once
// The small player read-aloud speaks through: it plays one piece of audio held in memory and says when
// playback began, ended or failed. `MediaAudioPlayer` is the real one; tests give their own. Each
// player plays once and is then dropped. Main thread only.
#include <QByteArray>
#include <QObject>

#include <functional>

namespace parlane {

class AudioPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts playing `audio`; the outcome arrives through the signals, never inside the call.
    virtual void play(const QByteArray& audio) = 0;
    virtual void stop() = 0;

signals:
    void started();
    void finished();
    // The bytes cannot be played.
    void failed();
};

// Makes a player owned by `parent`.
using AudioPlayerFactory = std::function<AudioPlayer*(QObject* parent)>;

} // namespace parlane
