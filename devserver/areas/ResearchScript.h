#pragma once
// ResearchScript: the frames of one scripted deep-research run, each with the time at which the run
// produces it. Frame ids count from 1. A normal run: "run", "start", a "step" "plan" with its plan, five
// "source"s, "step" "discovery", the sources again (read, one failed), "evidence" counts, "step"
// "extraction", 200 "text" deltas of a cited Markdown report, "step" "synthesis", "done" (cost,
// conversation) and "end". Variants leave the ids out, slip a frame whose data is not JSON or frames of
// unknown names among them, or fail with an "error" before "start".
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct ResearchOptions {
    enum class Variant { normal, noIds, badData, unknownEvents, errorBeforeStart };
    Variant variant = Variant::normal;
    std::chrono::milliseconds pace{12}; // between two frames
    // The run produces this many frames, then nothing until ResearchArea::release(): a test acts on
    // a run that surely still executes, however slow the machine.
    std::optional<size_t> holdAfter;
};

struct ResearchFrame {
    std::chrono::milliseconds at; // after the run started
    std::string name;
    std::string data;
};

// What a run is asked to do.
struct ResearchAsk {
    std::string researchId;
    std::string runId;
    std::string conversationId;
    std::string question;
    std::string modelId;
    bool resumed = false;
};

class ResearchScript {
public:
    static std::vector<ResearchFrame> frames(const ResearchAsk& ask, const ResearchOptions& options);
    // The report the 200 deltas make, whole, and its pieces.
    static const std::vector<std::string>& reportDeltas();
    static std::string report();
    // The run's cost in dollars, as a JSON number's text.
    static std::string cost();
    // One server-sent event block, blank line included; no "id:" line when `id` is negative.
    static std::string block(long long id, const std::string& name, const std::string& data);
};

} // namespace devserver
