#pragma once
// Speech and images:
//   POST /api/tts     {"text", "voice"} → a short real WAV (a tone made at start, "audio/wav"); the
//                     text's length in characters and the voice of each request are recorded. Test
//                     controls: a delay, undecodable bytes, or a 429 refusal.
//   POST /api/stt     multipart with an "audio" part → {"text": …, "language": …}; 400 without one.
//                     Records the audio's size, file name and type, "language" (only when sent) and
//                     "durationSec". Test controls: the text, an answer without text ({}), a 500,
//                     a delay.
//   POST /api/images  a new image "att_img_<n>" (n from 3, after the two of data/images.json): a PNG drawn
//                     for the description at half the size asked (DevFiles::picture), stored in the
//                     file store as a file of kind "generated-image" with its prompt, size, quality,
//                     model and conversation, answered {"attachmentId": …}; {"error": …} without an
//                     attachment for an empty prompt. Refusals (402 or 409 with "budget", 200 with
//                     only "error", HTML) and a slow answer are scripted faults.
//   GET  /api/images  the generated images of the file store, newest first, each with its "meta"
//                     (prompt, model, size, quality) and its date; "variants/images-odd.json" holds
//                     the gallery's awkward records
#include "DevArea.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class MediaArea final : public DevArea {
public:
    enum class SpeechMode { audio, undecodable, refused };
    struct SpeechRequest {
        size_t characters = 0; // code points of the text received
        std::string voice;
    };

    enum class TranscriptMode { text, emptyObject, failure };
    struct TranscriptRequest {
        size_t audioBytes = 0;
        std::string filename;
        std::string contentType;
        std::optional<std::string> language;
        std::optional<std::string> durationSec;
    };

    MediaArea();
    void install(Routes& routes) override;

    void setSpeechMode(SpeechMode mode);
    void setSpeechDelay(int milliseconds);
    std::vector<SpeechRequest> speechRequests() const;
    // The speech-to-text answers: `text` in "text" (mode text), "{}" or a 500; after `delay` ms.
    void setTranscript(TranscriptMode mode, std::string text = "Bonjour, ceci est une dictée.");
    void setTranscriptDelay(int milliseconds);
    std::vector<TranscriptRequest> transcriptRequests() const;
    // The WAV every speech answer carries.
    const std::string& wav() const { return m_wav; }

private:
    std::string m_wav;
    mutable std::mutex m_mutex;
    SpeechMode m_mode = SpeechMode::audio;
    int m_delayMs = 0;
    std::vector<SpeechRequest> m_requests;
    TranscriptMode m_transcriptMode = TranscriptMode::text;
    std::string m_transcript = "Bonjour, ceci est une dictée.";
    int m_transcriptDelayMs = 0;
    std::vector<TranscriptRequest> m_transcripts;
};

} // namespace devserver
