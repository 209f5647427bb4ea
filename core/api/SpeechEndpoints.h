#pragma once
// The server's speech services: text-to-speech (an answer read aloud) and speech-to-text (dictation).
#include "api/APIClient.h"

#include <QByteArray>

#include <optional>

namespace parlane::SpeechEndpoints {

// The speech reads at most this many characters of the text.
inline constexpr qsizetype speechTextLimit = 4000;
// The audio of 4,000 characters takes a few megabytes (about 50 as uncompressed 16-bit stereo WAV):
// a longer answer is refused as too large instead of being held in memory.
inline constexpr qint64 speechAudioLimit = 64LL * 1024 * 1024;

// The "durationSec" field: the shortest decimal that reads back as the same number, with at least
// one fractional digit (3 → "3.0", 2.5 → "2.5"); absent for a non-finite number.
std::optional<QString> durationText(double seconds);

// POST /api/tts {"text": the first 4,000 characters, "voice"} as a download → the audio bytes, at most
// `speechAudioLimit`.
Call speech(APIClient& client, const QString& text, const QString& voice, QObject* context,
            APIClient::Done<QByteArray> done);
// POST /api/stt, multipart: "audio", then "language" (given and not empty) and "durationSec" (given)
// → the answer's "text" when it is a string, else "". A non-finite duration is refused locally.
Call transcribe(APIClient& client, const QByteArray& audio, const QString& filename, const QString& mime,
                const std::optional<QString>& language, std::optional<double> durationSeconds,
                QObject* context, APIClient::Done<QString> done);

} // namespace parlane::SpeechEndpoints
