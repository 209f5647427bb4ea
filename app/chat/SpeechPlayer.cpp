/*
 * Reads one answer aloud at a time, fetching its audio or taking it from a small cache keyed by
 * message and voice. speak ends the current reading, takes a new request number and goes to play,
 * directly or when the reply arrives. That number lets late replies and signals be told from the
 * current reading. endReading is the common way out, whether the audio finished, failed or was
 * stopped, and stateChanged tells listeners of each change.
 */
#include "chat/SpeechPlayer.h"

#include "api/SpeechEndpoints.h"
#include "chat/MediaAudioPlayer.h"
#include "design/ToastCenter.h"
#include "models/CharacterCut.h"
#include "shell/Preferences.h"

namespace parlane {

SpeechPlayer::SpeechPlayer(APIClient& client, const Preferences& preferences, ToastCenter& toasts,
                           AudioPlayerFactory makePlayer, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_preferences(preferences)
    , m_toasts(toasts)
    , m_makePlayer(std::move(makePlayer)) {
    if (!m_makePlayer) {
        m_makePlayer = [](QObject* owner) -> AudioPlayer* { return new MediaAudioPlayer(owner); };
    }
}

SpeechPlayer::~SpeechPlayer() {
    if (m_player != nullptr) {
        // Disconnected before stopping, so that no signal from the player reaches an object being
        // destroyed.
        m_player->disconnect(this);
        m_player->stop();
    }
}

bool SpeechPlayer::isCached(const QString& messageId, const QString& voice) const {
    return m_cache.contains(Key(messageId, voice));
}

void SpeechPlayer::speak(const Message& answer) {
    // Asking again for the answer being read, or still loading, stops it.
    if (m_speaking == answer.id) {
        stop();
        return;
    }
    stop();
    const QString text = answer.visibleText();
    // Checked after stop: an answer without visible text still silences the previous one.
    if (text.isEmpty()) {
        return;
    }
    const quint64 request = ++m_request;
    m_speaking = answer.id;
    m_loading = true;
    emit stateChanged();
    const Key key(answer.id, m_preferences.ttsVoice());
    // One over the limit, so a text of exactly the limit brings no notice.
    const bool longText = hasAtLeastCharacters(text, SpeechEndpoints::speechTextLimit + 1);
    if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd()) {
        // Moved to the end, as the most recently used; eviction takes from the front.
        m_cacheOrder.removeOne(key);
        m_cacheOrder.append(key);
        play(request, key, *cached, longText);
        return;
    }
    SpeechEndpoints::speech(m_client, text, key.second, this,
                            [this, request, key, longText](Result<QByteArray, APIError> audio) {
                                // Another speak or a stop has raised the number meanwhile if they
                                // differ; such a reply neither plays nor shows an error.
                                const bool current = request == m_request;
                                if (!audio) {
                                    if (current) {
                                        m_speaking.reset();
                                        m_loading = false;
                                        emit stateChanged();
                                        m_toasts.show(audio.error().message, true);
                                    }
                                    return;
                                }
                                // Kept even when no longer current, since the audio is already
                                // paid for and may be asked for again.
                                store(key, *audio);
                                if (current) {
                                    play(request, key, *audio, longText);
                                }
                            });
}

void SpeechPlayer::play(quint64 request, const Key& key, const QByteArray& audio, bool longText) {
    AudioPlayer* player = m_makePlayer(this);
    m_player = player;
    connect(player, &AudioPlayer::started, this, [this, player, request] {
        if (player == m_player && request == m_request) {
            setLoading(false);
        }
    });
    connect(player, &AudioPlayer::finished, this, [this, player] {
        if (player == m_player) {
            endReading();
        }
    });
    connect(player, &AudioPlayer::failed, this, [this, player, key] {
        // Bytes that do not play are not kept: asking again fetches them anew.
        forget(key);
        if (player == m_player) {
            endReading();
            m_toasts.show(QStringLiteral("Impossible de lire l'audio reçu."), true);
        }
    });
    // Started after the connections, so that an immediate signal is heard.
    player->play(audio);
    if (longText) {
        m_toasts.show(QStringLiteral("Lecture limitée aux 4 000 premiers caractères."));
    }
}

void SpeechPlayer::store(const Key& key, const QByteArray& audio) {
    // Replaces an older entry first, so its bytes are not counted twice and the key stands once in
    // the order.
    forget(key);
    m_cacheOrder.append(key);
    m_cache.insert(key, audio);
    m_cacheBytes += audio.size();
    // Drops the oldest until both limits hold, but the byte budget never evicts the last entry:
    // one oversized recording stays alone.
    while (m_cacheOrder.size() > cacheCapacity || (m_cacheBytes > m_cacheBudget && m_cacheOrder.size() > 1)) {
        forget(m_cacheOrder.first());
    }
}

void SpeechPlayer::forget(const Key& key) {
    if (const auto kept = m_cache.constFind(key); kept != m_cache.constEnd()) {
        m_cacheBytes -= kept->size();
        m_cache.erase(kept);
    }
    m_cacheOrder.removeOne(key);
}

void SpeechPlayer::endReading() {
    if (m_player != nullptr) {
        AudioPlayer* player = m_player;
        // Cleared before stopping, so a handler comparing against it no longer matches.
        m_player = nullptr;
        player->disconnect(this);
        player->stop();
        // Deferred because this may run inside one of the player's own signals.
        player->deleteLater();
    }
    // Makes any fetch still under way out of date.
    ++m_request;
    // Noted before the reset, so stopping while idle emits nothing.
    const bool changed = m_speaking.has_value() || m_loading;
    m_speaking.reset();
    m_loading = false;
    if (changed) {
        emit stateChanged();
    }
}

void SpeechPlayer::stop() {
    endReading();
}

void SpeechPlayer::setLoading(bool loading) {
    if (loading != m_loading) {
        m_loading = loading;
        emit stateChanged();
    }
}

} // namespace parlane
