#pragma once
// Read-aloud of answers, one per chat screen: `speak` fetches the audio of an answer's text (its first
// 4,000 characters) in the owner's voice from the server, keeps it for the screen's life (the last 20
// answers and voices, within 128 MiB) and plays it; pressing again on the answer being read stops it, and
// another answer stops the first at once. Only the latest request counts: audio arriving for an answer no
// longer asked for is kept but not played, and a player's late end or failure changes nothing once
// another reading began. Audio that fails to play is dropped, so the next press fetches it anew.
// Main thread only.
#include "chat/AudioPlayer.h"
#include "models/Message.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>

namespace parlane {

class APIClient;
class Preferences;
class ToastCenter;

class SpeechPlayer : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype cacheCapacity = 20;
    // The kept audio also stays within this many bytes (the latest always kept).
    static constexpr qint64 defaultCacheBudget = 128LL * 1024 * 1024;

    SpeechPlayer(APIClient& client, const Preferences& preferences, ToastCenter& toasts,
                 AudioPlayerFactory makePlayer = {}, QObject* parent = nullptr);
    ~SpeechPlayer() override;

    // Reads `answer` aloud, or stops when it is the answer being read (or fetched).
    void speak(const Message& answer);
    // Silence: the player stops and is dropped; a fetch under way is kept for the cache only.
    void stop();

    const std::optional<QString>& speakingMessageId() const { return m_speaking; }
    // The audio of the latest request is being fetched or its playback is starting.
    bool isLoading() const { return m_loading; }
    AudioPlayer* player() const { return m_player; }
    bool isCached(const QString& messageId, const QString& voice) const;
    // For tests: a smaller byte budget for the kept audio.
    void setCacheBudget(qint64 bytes) { m_cacheBudget = bytes; }

signals:
    void stateChanged();

private:
    using Key = std::pair<QString, QString>; // message id, voice

    void play(quint64 request, const Key& key, const QByteArray& audio, bool longText);
    void store(const Key& key, const QByteArray& audio);
    void forget(const Key& key);
    void endReading();
    void setLoading(bool loading);

    APIClient& m_client;
    const Preferences& m_preferences;
    ToastCenter& m_toasts;
    AudioPlayerFactory m_makePlayer;
    std::optional<QString> m_speaking;
    bool m_loading = false;
    quint64 m_request = 0; // the latest request; every speak and stop starts a new one
    QPointer<AudioPlayer> m_player;
    QHash<Key, QByteArray> m_cache;
    qint64 m_cacheBytes = 0;
    qint64 m_cacheBudget = defaultCacheBudget;
    QList<Key> m_cacheOrder; // least recently used first
};

} // namespace parlane
