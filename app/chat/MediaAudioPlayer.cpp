/*
 * Forwards play and stop to a playback made once at construction, whose three callbacks are
 * re-emitted as this player's signals. The playback may be null, so each use tests it first.
 */
#include "chat/MediaAudioPlayer.h"

#include "modules/MediaModule.h"

#include <QMetaObject>

namespace parlane {

MediaAudioPlayer::MediaAudioPlayer(QObject* parent)
    : AudioPlayer(parent)
    , m_playback(MediaModule::makePlayback({[this] { emit started(); }, [this] { emit finished(); },
                                            [this] { emit failed(); }})) {}

// Defined here because the header only forward-declares Playback, and unique_ptr needs the full
// type to delete it.
MediaAudioPlayer::~MediaAudioPlayer() = default;

void MediaAudioPlayer::play(const QByteArray& audio) {
    if (m_playback) {
        m_playback->play(audio);
        return;
    }
    // Queued, so the caller gets failed from the event loop, after play has returned.
    QMetaObject::invokeMethod(this, &AudioPlayer::failed, Qt::QueuedConnection);
}

void MediaAudioPlayer::stop() {
    if (m_playback) {
        m_playback->stop();
    }
}

} // namespace parlane
