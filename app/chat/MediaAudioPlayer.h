#pragma once
// The desktop's player: the media module's (Qt Multimedia, loaded the first time something is read
// aloud) QMediaPlayer reading the bytes from memory, sounding through the default output. Without the
// module, every piece fails.
#include "chat/AudioPlayer.h"

#include <memory>

namespace parlane {

namespace MediaModule {
class Playback;
}

class MediaAudioPlayer final : public AudioPlayer {
    Q_OBJECT

public:
    explicit MediaAudioPlayer(QObject* parent = nullptr);
    ~MediaAudioPlayer() override;

    void play(const QByteArray& audio) override;
    void stop() override;

private:
    std::unique_ptr<MediaModule::Playback> m_playback;
};

} // namespace parlane
