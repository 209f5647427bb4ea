#pragma once
// ResearchState: what the research area keeps of a research and of its runs, and the stored run as
// far as its latest run has gone (the frames it has produced, folded the way the server stores them).
#include "areas/ResearchArea.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// One execution of a research; it produces each frame at `started` + its time, whoever listens.
struct ResearchArea::Run {
    std::mutex lock;
    std::string id;
    std::string researchId;
    ResearchOptions options;
    std::chrono::steady_clock::time_point started;
    std::vector<ResearchFrame> frames;
    bool cancelled = false;
    bool released = false; // a hold (options.holdAfter) is over
};

// The stored fields a run's frames change.
struct ResearchFields {
    std::string status = "planning";
    std::optional<std::string> error;
    std::optional<std::string> costUsd; // a JSON number's text
    std::optional<std::string> completedAt;
    std::optional<std::string> conversationId;
    std::optional<std::string> planJson;
    std::vector<std::string> steps;
    struct Source {
        long long n = 0;
        std::string url;
        std::string title;
        bool fetched = false;
        bool failed = false;
        std::optional<std::string> evidence; // a JSON number's text
    };
    std::map<long long, Source> sources;
    std::optional<std::string> report;
};

struct ResearchArea::Research {
    std::string id;
    std::string question;
    std::string modelId;
    std::string depth;
    std::string createdAt;
    std::string conversationId;
    ResearchFields base;      // what is stored when no run was launched here
    std::shared_ptr<Run> run; // the latest run
};

namespace ResearchState {

// The first `count` frames folded.
ResearchFields fold(const std::vector<ResearchFrame>& frames, size_t count);
// How many of `run`'s frames exist now (under the run's lock).
size_t produced(const ResearchArea::Run& run);
// The run still has frames to produce.
bool isLive(ResearchArea::Run& run);
// The research as stored now.
ResearchFields of(const ResearchArea::Research& research);
// The run object: a list row, or `full` with plan, steps, sources and report.
std::string json(const ResearchArea::Research& research, bool full);

} // namespace ResearchState

} // namespace devserver
