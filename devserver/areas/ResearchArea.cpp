/*
 * Answers the deep research routes from memory: a list of researches, seeded at construction, and
 * the scripted runs launched for them. Starting and resuming go through launch, which writes all
 * the run's frames at once, then through serve, which sends them as they fall due. Listing,
 * opening, exporting and deleting work out from the clock how far a run has gone. m_lock guards
 * the area's own data and each run has its own lock, taken second when both are needed. serve
 * takes m_lock itself, so it must be called after that lock is released.
 */
#include "areas/ResearchArea.h"

#include "DevData.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "areas/ResearchState.h"

#include <algorithm>
#include <ctime>

namespace devserver {

using Clock = std::chrono::steady_clock;

namespace {

// "YYYY-MM-DDTHH:MM:SSZ", `minutesAgo` before now.
std::string researchAreaDateText(long long minutesAgo) {
    // The offset is taken off in whole seconds before the split into calendar parts, so 60 * 26
    // minutes lands 26 hours back even across a month's end.
    const std::time_t when = std::time(nullptr) - minutesAgo * 60;
    std::tm parts{};
    // The parts must be in UTC because the format ends in a literal Z; local time would name
    // another instant.
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void researchNotFound(httplib::Response& response) {
    Routes::error(response, 404, "Recherche introuvable.", "not_found");
}

} // namespace

// Seeds without taking m_lock, since no other thread can know the area yet.
ResearchArea::ResearchArea() {
    seed();
}

// Defined here because the header only declares Research, and the unique_ptrs in m_research need
// the full type to delete it.
ResearchArea::~ResearchArea() = default;

// Seeded researches get a base state and no run, so ResearchState::of returns that base as it
// stands. launch is not involved: m_counter stays 0 and lastRunId stays empty until a research is
// started or resumed.
void ResearchArea::seed() {
    const auto add = [this](const std::string& id, const std::string& question, const std::string& status,
                            long long minutesAgo) -> Research& {
        auto research = std::make_unique<Research>();
        research->id = id;
        research->question = question;
        research->modelId = "claude-sonnet-4";
        research->depth = "standard";
        research->createdAt = researchAreaDateText(minutesAgo);
        research->base.status = status;
        m_research.push_back(std::move(research));
        // The reference outlives later growth of m_research: the vector moves the unique_ptrs, not
        // the Research objects they own.
        return *m_research.back();
    };
    // The complete one holds what a normal run leaves: its frames folded from start to end.
    Research& complete =
        add("rs_seed_complete", "Comment le climat change-t-il la saison des sucres au Québec ?", "complete",
            60 * 26);
    ResearchAsk ask{complete.id, "seed", "conv_research_seed", complete.question, complete.modelId, false};
    const std::vector<ResearchFrame> frames = ResearchScript::frames(ask, ResearchOptions{});
    complete.base = ResearchState::fold(frames, frames.size());
    // fold stamps the current time as the completion, so it is replaced here with a time one hour
    // after the creation.
    complete.base.completedAt = researchAreaDateText(60 * 25);
    complete.conversationId = "conv_research_seed";

    Research& interrupted = add("rs_seed_interrupted", "Quelles aides existent pour les petites érablières ?",
                                "interrupted", 60 * 50);
    // The 12 frames are "run", "start", the plan step, five sources as found, the discovery step
    // and sources 1 to 3 read again. Sources 4 and 5 therefore stay unread.
    interrupted.base = ResearchState::fold(frames, 12); // stopped during discovery
    // fold replaced the whole base, and with it the status given to add: the discovery step left
    // "reading" there.
    interrupted.base.status = "interrupted";
    Research& failed = add("rs_seed_error", "Évolution du prix du sirop depuis 2000", "error", 60 * 24 * 3);
    failed.base.error = "Le modèle a refusé la requête.";
    failed.base.steps = {"plan"};
    add("rs_seed_cancelled", "Histoire des cabanes à sucre", "cancelled", 60 * 24 * 6).base.costUsd = "0.02";
    add("rs_seed_stale", "Les érables de Vermont et du Québec", "searching", 60 * 24 * 9);
}

void ResearchArea::install(Routes& routes) {
    // Puts the signed-in check of DevData in front of a handler. The handlers keep this area and
    // routes by pointer and reference, so both must outlive the serving.
    const auto guarded = [&routes](Routes::Handler answer) {
        return DevData::signedIn(routes, std::move(answer));
    };
    routes.get("/api/research", guarded([this](const auto&, auto& response) { answerList(response); }));
    routes.post("/api/research", guarded([this, &routes](const auto& request, auto& response) {
                    start(routes, request, response);
                }));
    // (.+) also matches slashes, so the handlers count the path segments. GET /api/research/a/b
    // has four instead of three, which gives an empty id and a 404.
    routes.get(R"(/api/research/(.+))", guarded([this, &routes](const auto& request, auto& response) {
                   answerRun(routes, request, response);
               }));
    routes.post(R"(/api/research/(.+)/resume)", guarded([this, &routes](const auto& request, auto& response) {
                    resume(routes, request, response);
                }));
    routes.remove(R"(/api/research/(.+))",
                  guarded([this](const auto& request, auto& response) { answerDelete(request, response); }));
}

// Creates the run, with its frames and start time, and makes it the research's current one. The
// caller holds m_lock, and still has to pass the returned run to serve once the lock is released.
std::shared_ptr<ResearchArea::Run> ResearchArea::launch(Research& research, bool resumed) {
    auto run = std::make_shared<Run>();
    run->id = "rs-run-" + std::to_string(++m_counter);
    run->researchId = research.id;
    // A copy, so setOptions changes later runs and leaves this one's pace and hold alone.
    run->options = m_options;
    // Filled on the first run only, so a resumed research stays in the same conversation.
    if (research.conversationId.empty()) {
        research.conversationId = "conv_research_" + std::to_string(m_counter);
    }
    const ResearchAsk ask{research.id,       run->id,          research.conversationId,
                          research.question, research.modelId, resumed};
    run->frames = ResearchScript::frames(ask, run->options);
    run->started = Clock::now();
    // From here on the research's state comes from this run, not from its base or an earlier run.
    // A resumed research thus shows its progress from the beginning again.
    research.run = run;
    // Earlier runs stay in the map, so they can still be found by id for a replay after a resume
    // or a deletion.
    m_runs[run->id] = run;
    m_lastRunId = run->id;
    m_lastResearchId = research.id;
    return run;
}

void ResearchArea::start(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    const std::string question = body ? body->string("question").value_or("") : "";
    const std::string modelId = body ? body->string("modelId").value_or("") : "";
    if (question.empty() || modelId.empty()) {
        Routes::error(response, 400, "Une question et un modèle sont nécessaires.", "bad_request");
        return;
    }
    std::shared_ptr<Run> run;
    {
        std::lock_guard locker(m_lock);
        auto research = std::make_unique<Research>();
        // launch raises the counter by one, so the numbers match: the first start gives "rs_1" and
        // "rs-run-1". A resume uses up a number too, which leaves gaps between research ids but no
        // duplicates.
        research->id = "rs_" + std::to_string(m_counter + 1);
        research->question = question;
        research->modelId = modelId;
        // body holds a value here: without one the question is empty and the 400 above has already
        // been answered.
        research->depth = body->string("depth").value_or("standard");
        research->createdAt = researchAreaDateText(0);
        run = launch(*research, false);
        // Moving the pointer leaves the Research where it is. Since launch and this insertion
        // share one lock, no reader sees the run without its research.
        m_research.push_back(std::move(research));
    }
    // serve calls takeDrop, which locks m_lock; called inside the block above it would deadlock.
    // -1 asks for the frames from the first one, as 0 would.
    serve(routes.state(), run, -1, response);
}

void ResearchArea::resume(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::vector<std::string> segments = Routes::segments(request);
    // The four segments are "api", "research", the id and "resume". With any other count the id is
    // empty, matches no research and ends in a 404.
    const std::string id = segments.size() == 4 ? segments[2] : "";
    std::shared_ptr<Run> run;
    {
        std::lock_guard locker(m_lock);
        Research* research = find(id);
        if (research == nullptr) {
            researchNotFound(response);
            return;
        }
        // Checked under the same lock as the launch below, so of two resumes arriving together the
        // second finds the first one's run live and gets the 409.
        if (research->run && ResearchState::isLive(*research->run)) {
            Routes::error(response, 409, "Cette recherche est déjà en cours.", "running");
            return;
        }
        run = launch(*research, true);
    }
    serve(routes.state(), run, -1, response);
}

void ResearchArea::answerList(httplib::Response& response) const {
    std::lock_guard locker(m_lock);
    std::vector<std::string> rows;
    for (auto research = m_research.rbegin(); research != m_research.rend(); ++research) {
        // Short rows: false leaves out the plan, steps, sources and report.
        rows.push_back(ResearchState::json(**research, false));
    }
    Routes::json(response, 200, JsonObject().raw("runs", jsonArray(rows)).str());
}

void ResearchArea::answerRun(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::vector<std::string> segments = Routes::segments(request);
    const std::string id = segments.size() == 3 ? segments[2] : "";
    std::chrono::milliseconds delay{0};
    {
        // The lock is held only to read the delay. Keeping it during the pause would block the
        // other routes and the test controls.
        std::lock_guard locker(m_lock);
        const auto found = m_openDelays.find(id);
        delay = found != m_openDelays.end() ? found->second : delay;
    }
    if (delay.count() > 0 && !routes.state().pause(delay)) {
        return;
    }
    // The research is looked up after the pause, so the answer shows the state at that moment, or
    // a 404 if it was deleted meanwhile.
    std::lock_guard locker(m_lock);
    const Research* research = find(id);
    if (research == nullptr) {
        researchNotFound(response);
        return;
    }
    if (request.has_param("format")) {
        answerExport(*research, request.get_param_value("format"), response);
        return;
    }
    JsonObject answer;
    answer.raw("run", ResearchState::json(*research, true));
    if (research->run && ResearchState::isLive(*research->run)) {
        answer.text("live", research->run->id);
    }
    Routes::json(response, 200, answer.str());
}

// The caller holds m_lock, which protects both research and m_exportName. Locking it again here
// would deadlock.
void ResearchArea::answerExport(const Research& research, const std::string& format,
                                httplib::Response& response) const {
    std::string document;
    std::string type;
    if (format == "md") {
        // With no report yet, the export is just the question as a heading.
        document = ResearchState::of(research).report.value_or("# " + research.question + "\n");
        type = "text/markdown; charset=utf-8";
    } else if (format == "docx") {
        // Only the first four bytes are those of a zip archive, the container of a docx; plain
        // text follows. The space after \x04 also ends the escape, which would otherwise take in a
        // following hex digit such as "d".
        document = "PK\x03\x04 document Word de démonstration : " + research.question;
        type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    } else if (format == "json") {
        document = ResearchState::json(research, true);
        type = "application/json";
    } else {
        // Returns before the switch, so a refusal carries no attachment name.
        Routes::error(response, 400, "Format inconnu.", "bad_request");
        return;
    }
    switch (m_exportName) {
    case ExportName::named:
        response.set_header("Content-Disposition",
                            "attachment; filename=\"recherche-" + research.id + "." + format + "\"");
        break;
    case ExportName::hostile:
        response.set_header("Content-Disposition", "attachment; filename=\"../x\"");
        break;
    case ExportName::unnamed:
        break;
    }
    response.status = 200;
    response.set_content(document, type);
}

void ResearchArea::answerDelete(const httplib::Request& request, httplib::Response& response) {
    const std::vector<std::string> segments = Routes::segments(request);
    const std::string id = segments.size() == 3 ? segments[2] : "";
    std::lock_guard locker(m_lock);
    // Searches by iterator instead of calling find, because erase needs the position.
    const auto found =
        std::find_if(m_research.begin(), m_research.end(),
                     [&id](const std::unique_ptr<Research>& research) { return research->id == id; });
    if (found == m_research.end()) {
        researchNotFound(response);
        return;
    }
    if ((*found)->run && ResearchState::isLive(*(*found)->run)) {
        Routes::error(response, 409, "Cette recherche est en cours.", "running");
        return;
    }
    // Only the research goes. Its runs stay in m_runs, and a stream still sending the last frames
    // shares ownership of its run.
    m_research.erase(found);
    response.status = 204;
}

// The pointer is good until the research is erased, so it must not be used after m_lock is
// released. An unknown or empty id gives nullptr.
ResearchArea::Research* ResearchArea::find(const std::string& id) const {
    for (const auto& research : m_research) {
        if (research->id == id) {
            return research.get();
        }
    }
    return nullptr;
}

Fault ResearchArea::budgetRefusal() {
    return Fault::json(JsonObject()
                           .text("error", "Plafond de dépenses mensuel atteint (25,00 $).")
                           .text("code", "budget")
                           .str(),
                       402);
}

// ---- test controls ----

void ResearchArea::setOptions(const ResearchOptions& options) {
    std::lock_guard locker(m_lock);
    m_options = options;
}

// Lifts the hold of the runs launched so far; a later run with holdAfter set holds until the next
// call.
void ResearchArea::release() {
    std::lock_guard locker(m_lock);
    for (const auto& [id, run] : m_runs) {
        // m_lock first, then the run's lock, the same order as in the handlers that read a run's
        // state. Reversing it in one place could deadlock.
        std::lock_guard runLocker(run->lock);
        const std::optional<size_t> hold = run->options.holdAfter;
        if (!hold || run->released) {
            continue;
        }
        run->released = true;
        // Held past its next frame's time: the schedule goes on from that frame, now.
        if (*hold < run->frames.size() && Clock::now() - run->started > run->frames[*hold].at) {
            // With a pace of 12 ms and a hold after 10 frames, frame index 10 is due at 120 ms.
            // Released at 500 ms, the start moves to 120 ms ago: that frame goes out now and the
            // next 12 ms later, where otherwise all the overdue ones would come in a burst.
            run->started = Clock::now() - run->frames[*hold].at;
        }
    }
}

void ResearchArea::dropAfter(int frames, int times) {
    std::lock_guard locker(m_lock);
    for (int i = 0; i < times; ++i) {
        // One entry for each stream to cut. Entries add up over calls and are used in the order
        // they were added.
        m_drops.push_back(frames);
    }
}

void ResearchArea::setOpenDelay(const std::string& id, std::chrono::milliseconds delay) {
    std::lock_guard locker(m_lock);
    // A delay of zero turns an earlier one off, since answerRun pauses only above zero. The id
    // need not exist yet.
    m_openDelays[id] = delay;
}

void ResearchArea::setExportName(ExportName name) {
    std::lock_guard locker(m_lock);
    m_exportName = name;
}

std::optional<std::string> ResearchArea::lastRunId() const {
    std::lock_guard locker(m_lock);
    return m_lastRunId;
}

std::optional<std::string> ResearchArea::lastResearchId() const {
    std::lock_guard locker(m_lock);
    return m_lastResearchId;
}

bool ResearchArea::contains(const std::string& researchId) const {
    std::lock_guard locker(m_lock);
    return find(researchId) != nullptr;
}

// Uses up one planned cut, or returns nothing when none is left. serve calls it once per stream,
// so the cuts go to streams in the order they are served.
std::optional<int> ResearchArea::takeDrop() {
    std::lock_guard locker(m_lock);
    if (m_drops.empty()) {
        return std::nullopt;
    }
    const int frames = m_drops.front();
    m_drops.pop_front();
    return frames;
}

} // namespace devserver
