#pragma once
// The desktop's player: QMediaPlayer reading the bytes from a QBuffer, sounding through the default
// output. The end of playback comes from the media status; a media the backend cannot decode fails.
#include "chat/AudioPlayer.h"

#include <QBuffer>

class QAudioOutput;
class QMediaPlayer;

namespace parlane {

class MediaAudioPlayer final : public AudioPlayer {
    Q_OBJECT

public:
    explicit MediaAudioPlayer(QObject* parent = nullptr);

    void play(const QByteArray& audio) override;
    void stop() override;

private:
    QBuffer m_buffer;
    QAudioOutput* m_output;
    QMediaPlayer* m_player;
    bool m_ended = false;
};

} // namespace parlane
