#include "chat/MediaAudioPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace parlane {

MediaAudioPlayer::MediaAudioPlayer(QObject* parent)
    : AudioPlayer(parent)
    , m_output(new QAudioOutput(this))
    , m_player(new QMediaPlayer(this)) {
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::PlayingState) {
            emit started();
        }
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (m_ended) {
            return;
        }
        if (status == QMediaPlayer::EndOfMedia) {
            m_ended = true;
            emit finished();
        } else if (status == QMediaPlayer::InvalidMedia) {
            m_ended = true;
            emit failed();
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (!m_ended && error != QMediaPlayer::NoError) {
            m_ended = true;
            emit failed();
        }
    });
}

void MediaAudioPlayer::play(const QByteArray& audio) {
    m_buffer.close();
    m_buffer.setData(audio);
    m_buffer.open(QIODevice::ReadOnly);
    m_ended = false;
    m_player->setSourceDevice(&m_buffer);
    m_player->play();
}

void MediaAudioPlayer::stop() {
    m_ended = true;
    m_player->stop();
}

} // namespace parlane
