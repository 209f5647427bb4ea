/*
 * Answers speech, transcription and image requests with made-up media, and records what the speech
 * and transcription clients sent. One mutex guards the test controls and the recorded requests;
 * handlers copy what they need under it and release it before any wait. Images take another path:
 * they are drawn from the prompt, put in the shared file store, and listed back from there.
 */
#include "areas/MediaArea.h"

#include "DevData.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace devserver {

namespace {

// Writes the lowest byte first, whatever the byte order of the host: 8000 is 0x1F40, so four bytes
// give 40 1F 00 00.
void putLittle(std::string& out, uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index) {
        out.push_back(char((value >> (8 * index)) & 0xFF));
    }
}

// 0.3 s of a soft 440 Hz tone, 8 kHz mono 16-bit PCM.
std::string makeWav() {
    constexpr uint32_t rate = 8000;
    // Multiplying before dividing keeps the integer arithmetic exact: 8000 * 3 / 10 is 2400
    // samples, hence 4800 bytes of data.
    constexpr uint32_t samples = rate * 3 / 10;
    std::string wav = "RIFF";
    // The RIFF size leaves out the 8 bytes of the tag and of the size itself: 36 remaining header
    // bytes plus 4800 of data make 4836, for a file of 4844 bytes.
    putLittle(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    // The format chunk is 16 bytes long, and the six fields that follow must fill it in this
    // order: PCM, one channel, sample rate, bytes per second (16000), bytes per sample frame (2),
    // bits per sample (16).
    putLittle(wav, 16, 4);
    putLittle(wav, 1, 2);
    putLittle(wav, 1, 2);
    putLittle(wav, rate, 4);
    putLittle(wav, rate * 2, 4);
    putLittle(wav, 2, 2);
    putLittle(wav, 16, 2);
    wav += "data";
    putLittle(wav, samples * 2, 4);
    for (uint32_t index = 0; index < samples; ++index) {
        const double value = 3000 * std::sin(2 * 3.14159265358979 * 440 * index / rate);
        // The peak of 3000 fits 16 bits with ample room. Negative samples are written in two's
        // complement: -3000 becomes 0xF448, stored as 48 F4.
        putLittle(wav, uint32_t(int16_t(std::lround(value))) & 0xFFFF, 2);
    }
    return wav;
}

} // namespace

// The tone is built once and never written again, which is why the handlers and wav() read it
// without the mutex.
MediaArea::MediaArea()
    : m_wav(makeWav()) {}

void MediaArea::setSpeechMode(SpeechMode mode) {
    const std::lock_guard lock(m_mutex);
    m_mode = mode;
}

void MediaArea::setSpeechDelay(int milliseconds) {
    const std::lock_guard lock(m_mutex);
    m_delayMs = milliseconds;
}

// Returns a copy, so the caller can go through it while new requests are being recorded.
std::vector<MediaArea::SpeechRequest> MediaArea::speechRequests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

// Mode and text change under one lock, so a request cannot pair the new mode with the old text.
// The text is replaced in every mode, though only the text mode sends it.
void MediaArea::setTranscript(TranscriptMode mode, std::string text) {
    const std::lock_guard lock(m_mutex);
    m_transcriptMode = mode;
    m_transcript = std::move(text);
}

void MediaArea::setTranscriptDelay(int milliseconds) {
    const std::lock_guard lock(m_mutex);
    m_transcriptDelayMs = milliseconds;
}

std::vector<MediaArea::TranscriptRequest> MediaArea::transcriptRequests() const {
    const std::lock_guard lock(m_mutex);
    return m_transcripts;
}

void MediaArea::install(Routes& routes) {
    routes.post("/api/tts", DevData::signedIn(routes, [this](const httplib::Request& request,
                                                             httplib::Response& response) {
                    SpeechMode mode;
                    int delay;
                    {
                        // A body that cannot be read is not refused: it is recorded with 0
                        // characters and an empty voice, and answered like the others.
                        const std::optional<JsonNode> body = readJson(request.body);
                        const std::string text = body ? body->string("text").value_or("") : "";
                        SpeechRequest asked;
                        for (const unsigned char byte : text) {
                            // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so
                            // code points are counted: "é" is C3 A9 and adds 1, not 2.
                            asked.characters += (byte & 0xC0) != 0x80 ? 1 : 0;
                        }
                        asked.voice = body ? body->string("voice").value_or("") : "";
                        const std::lock_guard lock(m_mutex);
                        // Recorded before the wait and the choice of answer, so refused requests
                        // appear in the list too.
                        m_requests.push_back(asked);
                        mode = m_mode;
                        delay = m_delayMs;
                    }
                    // The inner block has released the mutex by now; sleeping with it held would
                    // block the test controls and the other requests. A mode set during the wait
                    // applies to later requests only.
                    if (delay > 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    }
                    switch (mode) {
                    case SpeechMode::refused:
                        Routes::error(response, 429, "Trop de demandes de lecture. Réessaie dans un instant.",
                                      "rate_limited");
                        return;
                    case SpeechMode::undecodable:
                        response.status = 200;
                        // The length is that of the literal, 16 bytes, sent under an audio type
                        // although they are plain text.
                        response.set_content(std::string("not audio at all", 16), "audio/mpeg");
                        return;
                    case SpeechMode::audio:
                        response.status = 200;
                        response.set_content(m_wav, "audio/wav");
                        return;
                    }
                }));
    routes.post(
        "/api/stt",
        DevData::signedIn(routes, [this](const httplib::Request& request, httplib::Response& response) {
            // This refusal comes before the recording, so a request without audio never shows up
            // in transcriptRequests().
            if (!request.has_file("audio")) {
                Routes::error(response, 400, "Aucun enregistrement reçu.", "no_audio");
                return;
            }
            TranscriptMode mode;
            std::string text;
            int delay;
            {
                const httplib::MultipartFormData audio = request.get_file_value("audio");
                TranscriptRequest asked;
                asked.audioBytes = audio.content.size();
                asked.filename = audio.filename;
                asked.contentType = audio.content_type;
                // The optional stays unset when the part is missing, which keeps "not sent"
                // distinct from "sent empty".
                if (request.has_file("language")) {
                    asked.language = request.get_file_value("language").content;
                }
                if (request.has_file("durationSec")) {
                    asked.durationSec = request.get_file_value("durationSec").content;
                }
                const std::lock_guard lock(m_mutex);
                m_transcripts.push_back(asked);
                mode = m_transcriptMode;
                // The text is copied because the answer is built after the mutex is released, when
                // setTranscript may already have replaced the member.
                text = m_transcript;
                delay = m_transcriptDelayMs;
            }
            if (delay > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            }
            switch (mode) {
            case TranscriptMode::failure:
                Routes::error(response, 500, "La transcription a échoué.", "stt_failed");
                return;
            case TranscriptMode::emptyObject:
                Routes::json(response, 200, "{}");
                return;
            case TranscriptMode::text:
                Routes::json(response, 200, JsonObject().text("text", text).text("language", "fr").str());
                return;
            }
        }));
    // The handlers run long after install has returned and keep a reference to this state, so it
    // must outlive the routes.
    DevState& state = routes.state();
    routes.post(
        "/api/images",
        DevData::signedIn(routes, [&state](const httplib::Request& request, httplib::Response& response) {
            const std::optional<JsonNode> body = readJson(request.body);
            const std::string prompt = body ? body->string("prompt").value_or("") : "";
            // An unreadable body also ends here, since it gives an empty prompt. The uses of
            // body-> below depend on this return.
            if (prompt.empty()) {
                Routes::json(response, 200, R"({"error":"La description est vide."})");
                return;
            }
            DevFile image = DevFiles::picture(prompt, body->string("size").value_or("auto"),
                                              body->string("quality").value_or("auto"), "gpt-image-1");
            // An empty conversation id counts as none, so the image's conversation is left as
            // picture() made it.
            if (const std::optional<std::string> conversation = body->string("conversationId");
                conversation && !conversation->empty()) {
                image.conversationId = conversation;
            }
            // The image is moved away here; the id in the answer has to come from the stored
            // record that addGenerated returns.
            const DevFile stored = state.files().addGenerated(std::move(image));
            Routes::json(response, 200,
                         JsonObject()
                             .text("attachmentId", stored.id)
                             .text("url", "/api/attachments/" + stored.id)
                             .str());
        }));
    routes.get("/api/images",
               DevData::signedIn(routes, [&state](const httplib::Request&, httplib::Response& response) {
                   std::vector<std::string> elements;
                   for (const DevFile& image : state.files().generatedImages()) {
                       elements.push_back(image.galleryJson());
                   }
                   Routes::json(response, 200, JsonObject().raw("images", jsonArray(elements)).str());
               }));
}

} // namespace devserver
