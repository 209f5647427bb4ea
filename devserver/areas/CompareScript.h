#pragma once
// CompareScript: the frames of one scripted comparison run, each with the time at which the run
// produces it, and the stored results it leaves. Every requested model reasons, then answers in
// small deltas, interleaved with the others; the last model of two or more thinks `thinking` first;
// a model whose id contains "broken" fails ("model_error", then a "model_done" carrying the error).
// The run opens with "run" and "start" (with estimates) and closes with "model_done" per model,
// "done" and "end".
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// What POST /api/compare asked for.
struct CompareRequest {
    std::string prompt;
    std::vector<std::string> modelIds;
    std::optional<std::string> effort;
};

// How the next runs are scripted (test controls).
struct CompareOptions {
    std::chrono::milliseconds pace{10};       // between two frames of one model
    std::chrono::milliseconds thinking{1000}; // the reasoning of the last model before its text
    std::chrono::milliseconds duration{0};    // when set, the whole run is spread over this long
    std::chrono::milliseconds runDelay{0};    // the "run" frame comes this late (the rest after it)
    bool indexes = true;                      // frames carry "id:"
    bool heartbeats = false;                  // comment lines while the run has nothing new
    bool badData = false;                     // a "text" frame whose data is not JSON
    bool unknownName = false;                 // a frame with a name no client knows
    bool intruder = false;                    // text for a model nobody asked for ("demo/intrus")
    bool failure = false;                     // an "error" frame before "done"
    bool endMidChunk = false;                 // "end" shares its write with a frame after it
    bool splitWrites = false; // CRLF frames, each written in pieces cut inside a UTF-8 character
                              // and inside a "\r\n"
};

struct CompareFrame {
    std::chrono::milliseconds at; // after the run started
    std::string name;
    std::string data;
};

// One model's stored result: its JSON object (camelCase keys) and what the history sums.
struct CompareResult {
    std::string modelId;
    std::string json;
    long long costMicros = 0;
    bool failed = false;
};

struct CompareRun {
    std::vector<CompareFrame> frames;
    std::vector<CompareResult> results;
};

class CompareScript {
public:
    static CompareRun run(const std::string& runId, const std::string& comparisonId,
                          const CompareRequest& request, const CompareOptions& options);
    // The answer text a model streams.
    static std::string answerText(const std::string& modelId);
    // One server-sent event block, blank line included; no "id:" line when `index` is negative; CRLF
    // line ends when asked.
    static std::string block(long long index, const std::string& name, const std::string& data, bool crlf);
    // Dollars from millionths, as a JSON number's text ("0.0042").
    static std::string dollars(long long micros);
};

} // namespace devserver
