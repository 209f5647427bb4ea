// The comparison runs: serving their frames as they are produced, re-attaching and cancelling.
#include "areas/CompareArea.h"

#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <set>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Writes `bytes`; split, in pieces cut inside the first multi-byte character and inside the final
// "\r\n", each after a pause long enough for the client to read them as separate chunks.
bool writeFrame(DevState& state, httplib::DataSink& sink, const std::string& bytes, bool split) {
    // The cuts are end offsets of pieces, so with none of them the whole frame goes out in the
    // single write at the end. A cut one byte past the lead byte leaves the rest of that character
    // for the next piece.
    std::vector<size_t> cuts;
    if (split) {
        const auto lead = std::find_if(bytes.begin(), bytes.end(),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0xC0; });
        if (lead != bytes.end()) {
            cuts.push_back(static_cast<size_t>(lead - bytes.begin()) + 1);
        }
        cuts.push_back(bytes.size() - 1); // between the last "\r" and its "\n"
        std::sort(cuts.begin(), cuts.end());
    }
    size_t from = 0;
    for (size_t cut : cuts) {
        if (!sink.write(bytes.data() + from, cut - from) || !state.pause(milliseconds(30))) {
            return false;
        }
        from = cut;
    }
    return sink.write(bytes.data() + from, bytes.size() - from);
}

} // namespace

bool CompareArea::serveRun(Routes& routes, const std::string& runId, long long after,
                           httplib::Response& response) {
    // False means that this area holds no run of that id, and the response is then untouched. A
    // finished run is still found here and replayed from its frames.
    std::shared_ptr<Run> run = findRun(runId);
    if (!run) {
        return false;
    }
    serve(routes.state(), run, after, response);
    return true;
}

void CompareArea::serve(DevState& state, std::shared_ptr<Run> run, long long after,
                        httplib::Response& response) {
    // Taken once per stream, outside the provider, so that a scripted fault covers a whole
    // connection and not one frame.
    const StreamFault fault = takeFault();
    struct Progress {
        size_t next;
        int written = 0;
        Clock::time_point lastWrite = Clock::now();
    };
    // `after` is the index of the last frame the client already has: 4 resumes at 5, and -1 or
    // lower starts at 0. The state is shared because the provider is called many times after this
    // method has returned.
    auto progress = std::make_shared<Progress>(Progress{static_cast<size_t>(std::max(after + 1, 0LL))});
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    // Exactly "text/event-stream": any other text type would be compressed and held back.
    response.set_chunked_content_provider(
        "text/event-stream", [&state, run, fault, progress](size_t, httplib::DataSink& sink) {
            CompareFrame frame;
            CompareOptions options;
            bool produced = false;
            {
                // Frame and options are copied under the lock, so that no write or pause holds up
                // cancelRun. A frame that is not due yet is looked up afresh on the next call,
                // since a cancel may have replaced it meanwhile.
                std::lock_guard locker(run->lock);
                // The stream closes by position in the list, not by the frame's name; an `after`
                // at or past the last frame gives an empty stream that ends at once.
                if (progress->next >= run->frames.size()) {
                    sink.done();
                    return true;
                }
                frame = run->frames[progress->next];
                options = run->options;
                produced = Clock::now() >= run->started + frame.at;
            }
            // Counts frames written on this connection, not run indexes, and leaves pings out. The
            // default of -1 never matches. The test comes before the wait, so the fault strikes
            // without waiting for the next frame to be due.
            if (progress->written == fault.afterFrames) {
                if (fault.drop) {
                    return Routes::cut(state, sink); // mid-answer: the chunked body never ends
                }
                while (state.pause(milliseconds(20)) && sink.is_writable()) {
                }
                return false;
            }
            if (!produced) {
                // A ping goes out after 50 ms without a write. It is an event-stream comment with
                // no id, so it moves neither the client's resume position nor `next`.
                if (options.heartbeats && Clock::now() - progress->lastWrite >= milliseconds(50)) {
                    const std::string ping = ": ping\n\n";
                    if (!sink.write(ping.data(), ping.size())) {
                        return false;
                    }
                    progress->lastWrite = Clock::now();
                }
                return state.pause(milliseconds(5)) && sink.is_writable();
            }
            // The id is the position in the run's list, which is what `after` refers to on a
            // re-attach; -1 makes block() leave the id line out.
            const long long index = options.indexes ? static_cast<long long>(progress->next) : -1;
            std::string bytes = CompareScript::block(index, frame.name, frame.data, options.splitWrites);
            // The extra text frame travels in the same bytes as "end" but is not in the run's
            // list, so it is not counted in `next`.
            if (frame.name == "end" && options.endMidChunk) {
                const std::string late =
                    JsonObject().text("model", "demo/apres").text("delta", "après la fin").str();
                bytes += CompareScript::block(options.indexes ? index + 1 : -1, "text", late, false);
            }
            if (!writeFrame(state, sink, bytes, options.splitWrites)) {
                return false;
            }
            progress->lastWrite = Clock::now();
            ++progress->next;
            ++progress->written;
            return true;
        });
}

bool CompareArea::cancelRun(const std::string& runId) {
    std::shared_ptr<Run> run = findRun(runId);
    if (!run) {
        return false;
    }
    milliseconds endDelay;
    {
        // m_lock is released before the run's own lock is taken, and the other way round below;
        // the two are never nested here, so no lock order can deadlock.
        std::lock_guard locker(m_lock);
        endDelay = m_cancelEndDelay;
    }
    std::set<std::string> finished;
    milliseconds endsAt;
    {
        std::lock_guard locker(run->lock);
        const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - run->started);
        // The last frame is the "end", so its time tells whether the run is over. Without the
        // `cancelled` test a second cancel during the end delay would append another "done" and
        // "end".
        if (run->cancelled || run->frames.back().at <= elapsed) {
            return true; // already stopped, or over
        }
        run->cancelled = true;
        // The run ends right after what it had produced; later replays see the same end.
        std::erase_if(run->frames, [elapsed](const CompareFrame& frame) { return frame.at > elapsed; });
        // Read after the erase, so only models whose "model_done" was already due count as
        // finished.
        for (const CompareFrame& frame : run->frames) {
            if (frame.name == "model_done") {
                if (const std::optional<JsonNode> data = readJson(frame.data)) {
                    finished.insert(data->string("modelId").value_or(""));
                }
            }
        }
        // Times count from the run's start: a cancel at 400 ms with a delay of 250 puts both
        // closing frames at 650; without a delay they are due immediately.
        endsAt = elapsed + endDelay;
        run->frames.push_back({endsAt, "done", JsonObject().text("id", run->comparisonId).str()});
        run->frames.push_back({endsAt, "end", "{}"});
    }
    std::lock_guard locker(m_lock);
    // Uses find and not visible, because the comparison of a running run has normally not reached
    // its `storedAt`. It keeps only the finished models' results and becomes visible when the
    // shortened run ends.
    if (Stored* stored = find(run->comparisonId)) {
        std::erase_if(stored->results, [&finished](const CompareResult& result) {
            return !finished.contains(result.modelId);
        });
        stored->storedAt = run->started + endsAt;
    }
    return true;
}

// The lock covers the lookup only. The returned pointer keeps the run alive for its streams, and
// its changing fields need the run's own lock.
std::shared_ptr<CompareArea::Run> CompareArea::findRun(const std::string& runId) const {
    std::lock_guard locker(m_lock);
    const auto found = m_runs.find(runId);
    return found == m_runs.end() ? nullptr : found->second;
}

// Names come in list order; an unknown run gives an empty list.
std::vector<std::string> CompareArea::frameNames(const std::string& runId) const {
    std::shared_ptr<Run> run = findRun(runId);
    std::vector<std::string> names;
    if (run) {
        std::lock_guard locker(run->lock);
        for (const CompareFrame& frame : run->frames) {
            names.push_back(frame.name);
        }
    }
    return names;
}

} // namespace devserver
