// The research runs: serving their frames as they are produced, re-attaching and cancelling.
#include "areas/ResearchArea.h"

#include "JsonText.h"
#include "areas/ResearchState.h"

#include <algorithm>

namespace devserver {

namespace {

using ResearchAreaRunsClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

} // namespace

bool ResearchArea::serveRun(Routes& routes, const std::string& runId, long long after,
                            httplib::Response& response) {
    std::shared_ptr<Run> run = findRun(runId);
    if (!run) {
        return false;
    }
    serve(routes.state(), run, after, response);
    return true;
}

std::shared_ptr<ResearchArea::Run> ResearchArea::findRun(const std::string& runId) const {
    std::lock_guard locker(m_lock);
    const auto found = m_runs.find(runId);
    return found == m_runs.end() ? nullptr : found->second;
}

void ResearchArea::serve(DevState& state, std::shared_ptr<Run> run, long long after,
                         httplib::Response& response) {
    const std::optional<int> drop = takeDrop();
    struct Progress {
        size_t next;
        int written = 0;
    };
    // Frame ids count from 1: the frames after id `after` start at index `after`.
    auto progress = std::make_shared<Progress>(Progress{static_cast<size_t>(std::max(after, 0LL))});
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    // Exactly "text/event-stream": any other text type would be compressed and held back.
    response.set_chunked_content_provider(
        "text/event-stream", [&state, run, drop, progress](size_t, httplib::DataSink& sink) {
            ResearchFrame frame;
            bool indexes = true;
            {
                std::lock_guard locker(run->lock);
                if (progress->next >= run->frames.size()) {
                    sink.done();
                    return true;
                }
                if (progress->next >= ResearchState::produced(*run)) {
                    frame.name.clear(); // not produced yet
                } else {
                    frame = run->frames[progress->next];
                }
                indexes = run->options.variant != ResearchOptions::Variant::noIds;
            }
            if (drop && progress->written == *drop) {
                return Routes::cut(state, sink); // mid-answer: the chunked body never ends
            }
            if (frame.name.empty()) {
                return state.pause(milliseconds(4)) && sink.is_writable();
            }
            const long long id = indexes ? static_cast<long long>(progress->next) + 1 : -1;
            const std::string bytes = ResearchScript::block(id, frame.name, frame.data);
            if (!sink.write(bytes.data(), bytes.size())) {
                return false;
            }
            ++progress->next;
            ++progress->written;
            return true;
        });
}

bool ResearchArea::cancelRun(const std::string& runId) {
    std::shared_ptr<Run> run = findRun(runId);
    if (!run) {
        return false;
    }
    std::lock_guard locker(run->lock);
    const size_t produced = ResearchState::produced(*run);
    if (run->cancelled || produced >= run->frames.size()) {
        return true; // already stopped, or over
    }
    run->cancelled = true;
    // The run ends right after what it had produced; later replays see the same end.
    const auto elapsed =
        std::chrono::duration_cast<milliseconds>(ResearchAreaRunsClock::now() - run->started);
    run->frames.resize(produced);
    run->frames.push_back(
        {elapsed, "error",
         JsonObject().text("message", "Recherche annulée.").text("status", "cancelled").str()});
    run->frames.push_back({elapsed, "end", "{}"});
    return true;
}

} // namespace devserver
