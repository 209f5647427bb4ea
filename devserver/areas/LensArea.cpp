/*
 * Starts lens runs, streams their events and remembers the lenses they produce. A POST has
 * LensScript write all frames of a run in advance, and serve() then sends them one at a time from
 * a given position, so a client can reconnect and resume through serveRun(). cancelRun() replaces
 * the frames that have not been sent yet, and a frame marked as storing passes its lens to keep(),
 * where list() finds it. m_lock guards the area's settings and collections, and each run has its
 * own lock for its frames. Neither lock is taken while the other is held, which rules out a
 * deadlock between them.
 */
#include "areas/LensArea.h"

#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>

namespace devserver {

// One run, shared by m_runs and by the streams that serve it. The delivered count is the furthest
// position written to any of its clients; cancelRun() treats the frames before it as final and the
// rest as replaceable.
struct LensArea::Run {
    std::mutex lock;
    LensRunRequest request;
    std::string messageId;
    std::vector<LensFrame> frames;
    std::optional<std::string> kept;
    size_t delivered = 0;
    bool stopped = false;
};

namespace {

const std::string kinds = jsonArray({
    JsonObject().text("id", "summary").text("label", "Résumer").boolean("usesWeb", false).str(),
    JsonObject().text("id", "explain").text("label", "Expliquer").boolean("usesWeb", false).str(),
    JsonObject().text("id", "verify").text("label", "Vérifier les faits").boolean("usesWeb", true).str(),
});

} // namespace

LensArea::LensArea()
    : m_data("conversations") {}

void LensArea::install(Routes& routes) {
    routes.get("/api/lens", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string message =
            request.has_param("messageId") ? request.get_param_value("messageId") : "";
        // A fixed answer from the data files wins over the kept lenses. value_or evaluates its
        // argument first, so list() runs, and takes m_lock, in either case.
        Routes::json(response, 200, m_data.find("lenses", message).value_or(list(message)));
    });
    routes.remove("/api/lens", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        const std::string id = request.has_param("id") ? request.get_param_value("id") : "";
        std::lock_guard locker(m_lock);
        // Only an id deleted before is refused. The first delete of an id that was never kept,
        // such as one from a fixed answer, gets 204 as well.
        if (m_deleted.count(id) != 0) {
            Routes::error(response, 404, "Lens introuvable.", "not_found");
            return;
        }
        m_deleted.insert(id);
        std::erase_if(m_kept, [&id](const Kept& kept) { return kept.id == id; });
        response.status = 204;
    });
    routes.post("/api/lens", [this, &routes](const httplib::Request& request, httplib::Response& response) {
        if (routes.requireSession(request, response)) {
            startRun(routes, request, response);
        }
    });
}

void LensArea::startRun(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    // Both required fields are checked here because they are dereferenced below without another
    // test; modelId may be absent.
    if (!body || body->kind != JsonNode::Kind::Object || !body->string("messageId") ||
        !body->string("lens")) {
        Routes::error(response, 400, "Requête invalide.", "bad_request");
        return;
    }
    auto run = std::make_shared<Run>();
    run->messageId = *body->string("messageId");
    std::string script;
    {
        // One lock covers the number, the script and both registrations, so runIds() follows the
        // numbering and a later setScript() affects later runs alone. The first run gets the ids
        // "lens-run-1" and "lens_1".
        std::lock_guard locker(m_lock);
        const std::string number = std::to_string(++m_counter);
        // Without a model asked for, the server's default model writes the lens.
        const DevCatalogue::Model model = routes.state().catalogue().answering(body->string("modelId"));
        run->request = {"lens-run-" + number, "lens_" + number, *body->string("lens"), model.id,
                        model.provider};
        script = m_script;
        m_runs[run->request.runId] = run;
        m_runOrder.push_back(run->request.runId);
    }
    LensRunScript played = LensScript::play(script, run->request);
    run->frames = std::move(played.frames);
    run->kept = std::move(played.kept);
    // -1 means that no event has been seen yet, so the stream starts at frame 0.
    serve(routes, run, -1, response);
}

void LensArea::serve(Routes& routes, std::shared_ptr<Run> run, long long after, httplib::Response& response) {
    DevState& state = routes.state();
    int pace = 0;
    {
        std::lock_guard locker(m_lock);
        // Read once per stream: a later setPace() does not change one already being served.
        pace = m_pace;
    }
    // The position of this connection, while the frames are shared by all of them. A client that
    // last saw event 3 resumes at 4, and a value below -1 is raised to 0. It sits behind a pointer
    // because the lambda is not mutable and still has to advance it.
    auto next = std::make_shared<long long>(std::max(after + 1, 0LL));
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    // Exactly "text/event-stream": any other text type would be compressed and held back.
    response.set_chunked_content_provider(
        "text/event-stream", [this, &state, run, pace, next](size_t, httplib::DataSink& sink) {
            // httplib calls this again after each true, and one call sends at most one frame. This
            // first copy serves just to decide the wait and how the frame behaves.
            LensFrame frame;
            {
                std::lock_guard locker(run->lock);
                if (*next >= static_cast<long long>(run->frames.size())) {
                    sink.done();
                    return true;
                }
                frame = run->frames[static_cast<size_t>(*next)];
            }
            const int wait = pace >= 0 ? pace : frame.waitMs;
            // Nothing is written: the connection stays quiet during the pause and then ends.
            // setPace() does not shorten this.
            if (frame.silence) {
                state.pause(std::chrono::seconds(60));
                return false;
            }
            // The wait happens without the run's lock, so that cancelRun() can act in the
            // meantime.
            if (wait > 0 && !state.pause(std::chrono::milliseconds(wait))) {
                return false;
            }
            if (frame.cut) {
                return Routes::cut(state, sink);
            }
            bool stopped = false;
            {
                // A stop may have replaced the frame meanwhile: write what the run holds now.
                std::lock_guard locker(run->lock);
                // The list may have shrunk during the wait. If a client resumed at 10 while 3
                // frames were delivered, a stop leaves 5 frames and there is nothing left for it.
                if (*next >= static_cast<long long>(run->frames.size())) {
                    sink.done();
                    return true;
                }
                frame = run->frames[static_cast<size_t>(*next)];
                stopped = run->stopped;
            }
            // Stored before the event is written, so that a client asking for the list as soon as
            // it reads "done" finds the lens there.
            if (frame.stores) {
                keep(run->messageId, stopped ? LensScript::emptyLens(run->request) : run->kept.value_or(""));
            }
            // Frames 4, 8, 12 and so on carry the comment in front; event stream parsers ignore
            // lines that begin with a colon.
            std::string bytes = *next > 0 && *next % 4 == 0 ? ": keep-alive\n\n" + frame.block : frame.block;
            if (!sink.write(bytes.data(), bytes.size())) {
                return false;
            }
            std::lock_guard locker(run->lock);
            // Advances only after a successful write. The maximum keeps a second client replaying
            // from the start from lowering the count.
            ++*next;
            run->delivered = std::max(run->delivered, static_cast<size_t>(*next));
            return true;
        });
}

// False means that the run is not one of this area's, and the response is then left untouched.
// Runs are never removed from m_runs, so a finished one can be replayed.
bool LensArea::serveRun(Routes& routes, const std::string& runId, long long after,
                        httplib::Response& response) {
    std::shared_ptr<Run> run;
    {
        std::lock_guard locker(m_lock);
        const auto found = m_runs.find(runId);
        if (found == m_runs.end()) {
            return false;
        }
        run = found->second;
    }
    serve(routes, run, after, response);
    return true;
}

bool LensArea::cancelRun(const std::string& runId) {
    std::shared_ptr<Run> run;
    StopAnswer answer;
    {
        std::lock_guard locker(m_lock);
        const auto found = m_runs.find(runId);
        if (found == m_runs.end()) {
            return false;
        }
        run = found->second;
        answer = m_stopAnswer;
    }
    // The run is known, so the answer is still true although the stream goes on as before.
    if (answer == StopAnswer::ignore) {
        return true;
    }
    std::lock_guard locker(run->lock);
    // A second stop must not append a second ending.
    if (run->stopped) {
        return true;
    }
    run->stopped = true;
    // Keeps what clients already have and drops the rest. With 3 of 12 frames delivered, frames 0
    // to 2 stay and the new ending takes numbers 3 and 4, so event numbers continue without a gap.
    run->frames.resize(std::min(run->frames.size(), run->delivered));
    for (LensFrame& frame : LensScript::stopped(static_cast<long long>(run->frames.size()), run->request,
                                                answer == StopAnswer::error)) {
        run->frames.push_back(std::move(frame));
    }
    return true;
}

void LensArea::keep(const std::string& messageId, const std::string& lensJson) {
    if (lensJson.empty()) {
        return;
    }
    const std::optional<JsonNode> lens = readJson(lensJson);
    const std::string id = lens ? lens->string("id").value_or("") : "";
    std::lock_guard locker(m_lock);
    // Replaying a run reaches its storing frame again, so an entry with the same id is replaced
    // rather than doubled, and moves to the newest place.
    std::erase_if(m_kept, [&id](const Kept& kept) { return kept.id == id; });
    m_kept.push_back({messageId, id, lensJson});
}

std::string LensArea::list(const std::string& messageId) const {
    std::lock_guard locker(m_lock);
    std::vector<std::string> lenses;
    for (auto kept = m_kept.rbegin(); kept != m_kept.rend(); ++kept) {
        if (kept->messageId == messageId) {
            lenses.push_back(kept->json);
        }
    }
    return JsonObject().raw("kinds", m_emptyKinds ? "[]" : kinds).raw("lenses", jsonArray(lenses)).str();
}

void LensArea::setScript(const std::string& script) {
    std::lock_guard locker(m_lock);
    // An unknown name falls back to "normal" silently.
    m_script = LensScript::isKnown(script) ? script : "normal";
}

void LensArea::setPace(int milliseconds) {
    std::lock_guard locker(m_lock);
    m_pace = milliseconds;
}

void LensArea::setStopAnswer(StopAnswer answer) {
    std::lock_guard locker(m_lock);
    m_stopAnswer = answer;
}

void LensArea::setEmptyKinds(bool empty) {
    std::lock_guard locker(m_lock);
    m_emptyKinds = empty;
}

std::vector<std::string> LensArea::runIds() const {
    std::lock_guard locker(m_lock);
    return m_runOrder;
}

} // namespace devserver
