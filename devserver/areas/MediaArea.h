#pragma once
// Speech and images:
//   POST /api/tts     {"text", "voice"} → a short real WAV (a tone made at start, "audio/wav"); the
//                     text's length in characters and the voice of each request are recorded. Test
//                     controls: a delay, undecodable bytes, or a 429 refusal.
//   POST /api/stt     multipart with an "audio" part → {"text": …, "language": …}; 400 without one
//   POST /api/images  {"attachmentId": …}; {"error": …} without an attachment for an empty prompt
//   GET  /api/images  data/images.json
#include "DevArea.h"

#include <mutex>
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

    MediaArea();
    void install(Routes& routes) override;

    void setSpeechMode(SpeechMode mode);
    void setSpeechDelay(int milliseconds);
    std::vector<SpeechRequest> speechRequests() const;
    // The WAV every speech answer carries.
    const std::string& wav() const { return m_wav; }

private:
    std::string m_wav;
    mutable std::mutex m_mutex;
    SpeechMode m_mode = SpeechMode::audio;
    int m_delayMs = 0;
    std::vector<SpeechRequest> m_requests;
};

} // namespace devserver
