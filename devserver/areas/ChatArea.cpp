/*
 * Turns each chat request into a fully scripted run and streams that run's stored events one at a
 * time, so that a reattaching client replays the same list. A turn is first written to the
 * conversation store, then played by ChatScript into a Run, kept by id, and served; the stream and
 * cancel routes look the run up again by that id. The answer goes back into the store once, when
 * the last event is about to go out or the run is cancelled. The area's lock covers the run map
 * and the test controls, and each run's own lock covers its progress.
 */
#include "areas/ChatArea.h"

#include "ChangeFeed.h"
#include "JsonRead.h"
#include "JsonText.h"
#include "areas/ChatScript.h"

#include <algorithm>
#include <optional>

namespace devserver {

// One generation, shared by the run map and by each stream that serves it. The ids are set before
// the run is shared and do not change after; `events`, `delivered` and `recorded` are then used
// under `lock`, while `expired` is guarded by the area's m_lock.
struct ChatArea::Run {
    std::mutex lock;
    std::string id;
    std::string conversationId;
    std::string answerId; // empty for a lens run, which stores nothing
    std::vector<std::string> events;
    AnswerRecord answer;  // as the last event leaves it
    std::vector<ScriptedArtifact> artifacts;
    // After events 0 to 3 have gone out this is 4, so it also serves as the length of the part a
    // client may have seen.
    size_t delivered = 0; // one past the highest index written on any stream
    bool expired = false;
    bool recorded = false; // the answer is stored: the run is over
};

namespace {

// The string member `key` of a flat JSON body, read without a JSON library: enough for the ids and
// names the client sends (escapes other than \" and \\ are kept as written).
std::optional<std::string> stringMember(const std::string& body, const std::string& key) {
    // Only the first occurrence of the quoted key counts: without a colon and a string value after
    // it, the result is none.
    const std::string quoted = "\"" + key + "\"";
    size_t position = body.find(quoted);
    if (position == std::string::npos) {
        return std::nullopt;
    }
    position = body.find_first_not_of(" \t\r\n", position + quoted.size());
    if (position == std::string::npos || body[position] != ':') {
        return std::nullopt;
    }
    position = body.find_first_not_of(" \t\r\n", position + 1);
    if (position == std::string::npos || body[position] != '"') {
        return std::nullopt;
    }
    std::string value;
    for (size_t i = position + 1; i < body.size(); ++i) {
        if (body[i] == '\\' && i + 1 < body.size()) {
            // The backslash is dropped and the next character taken as it stands: \" gives a
            // quote, and \n gives the letter n.
            value += body[++i];
        } else if (body[i] == '"') {
            return value;
        } else {
            value += body[i];
        }
    }
    // The body ended before the closing quote: a truncated value counts as absent, not as a
    // shorter id.
    return std::nullopt;
}

// A scalar member as JSON text (other kinds as null): enough to echo what a turn asked for.
std::string scalarJson(const JsonNode& node) {
    switch (node.kind) {
    case JsonNode::Kind::String:
        return jsonString(node.text);
    case JsonNode::Kind::Number:
        // The number's own text is reused, so it is not reformatted by a conversion to floating
        // point.
        return node.text;
    case JsonNode::Kind::Bool:
        return node.boolean ? "true" : "false";
    default:
        return "null";
    }
}

// What the scripted model applies of the turn's settings, and what it ignores.
std::string appliedFor(const JsonNode& body) {
    // Settings of {"temperature":0.2,"effort":"high"} put 0.2 under "applied" and one entry for
    // "effort", with "high" as requested, under "ignored". A setting the turn did not send appears
    // on neither side.
    JsonObject applied;
    std::vector<std::string> ignored;
    if (const JsonNode* settings = body.member("settings")) {
        if (const JsonNode* temperature = settings->member("temperature")) {
            applied.raw("temperature", scalarJson(*temperature));
        }
        for (const char* key : {"effort", "reasoningSummary"}) {
            if (const JsonNode* asked = settings->member(key)) {
                ignored.push_back(JsonObject()
                                      .text("param", key)
                                      .raw("requested", scalarJson(*asked))
                                      .text("reason", "Non pris en charge par le modèle scripté.")
                                      .str());
            }
        }
    }
    return JsonObject().raw("applied", applied.str()).raw("ignored", jsonArray(ignored)).str();
}

// The ids of the files sent with a message.
std::vector<std::string> attachmentIdsOf(const JsonNode& body) {
    // A missing or non-array member gives an empty list, and elements that are not strings are
    // skipped; order and repeats are kept.
    std::vector<std::string> ids;
    if (const JsonNode* list = body.member("attachmentIds");
        list != nullptr && list->kind == JsonNode::Kind::Array) {
        for (const JsonNode& id : list->elements) {
            if (id.kind == JsonNode::Kind::String) {
                ids.push_back(id.text);
            }
        }
    }
    return ids;
}

// The parts of a message sent with files: each file as the file store names it, then the text.
std::optional<std::string> userParts(const DevFiles& files, const std::vector<std::string>& ids,
                                     const std::string& text) {
    // None, as opposed to an empty array, marks a plain text message, whose text travels in
    // TurnRequest::text alone.
    if (ids.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> parts = files.partsOf(ids);
    if (!text.empty()) {
        parts.push_back(JsonObject().text("type", "text").text("text", text).str());
    }
    return jsonArray(parts);
}

// The draft scope a sent turn was written in.
std::string draftScopeOf(const JsonNode& body) {
    // The conversation is looked at first, so a body naming both a conversation and a project uses
    // the conversation's scope.
    if (const auto conversation = body.string("conversationId")) {
        return *conversation;
    }
    const auto project = body.string("projectId");
    return project ? "new:" + *project : "new";
}

} // namespace

void ChatArea::install(Routes& routes) {
    // The handlers outlive this loop, so each captures its own copy of `endpoint`; `routes` is
    // captured by reference and has to live as long as they do.
    for (const std::string endpoint : {"send", "regenerate", "edit", "approve"}) {
        const std::string path = endpoint == "send" ? "/api/chat" : "/api/chat/" + endpoint;
        routes.post(path,
                    [this, &routes, endpoint](const httplib::Request& request, httplib::Response& response) {
                        if (routes.requireSession(request, response)) {
                            startTurn(routes, endpoint, request.body, response);
                        }
                    });
    }
    routes.get(
        "/api/chat/stream", [this, &routes](const httplib::Request& request, httplib::Response& response) {
            if (!routes.requireSession(request, response)) {
                return;
            }
            // findRun returns null both for an unknown run and for an expired one, and this flag
            // tells them apart. An expired run must skip the seeded and hosted lookups: otherwise
            // a seeded run would be played again instead of answering 410.
            bool expired = false;
            const std::string runId = request.get_param_value("run");
            std::shared_ptr<Run> run = findRun(runId, expired);
            if (!run && !expired) {
                run = seededRun(routes.state(), runId);
            }
            if (!run && !expired) {
                for (RunHost* host : hosts()) {
                    // A host that returns true has taken over the response, so nothing more may be
                    // written to it here.
                    if (host->serveRun(routes, runId, Routes::numberParam(request, "after", -1), response)) {
                        return;
                    }
                }
            }
            if (!run) {
                Routes::error(response, expired ? 410 : 404, "Cette génération n'existe plus.", "run_gone");
                return;
            }
            serve(routes, run, Routes::numberParam(request, "after", -1), response);
        });
    routes.post(
        "/api/chat/cancel", [this, &routes](const httplib::Request& request, httplib::Response& response) {
            if (!routes.requireSession(request, response)) {
                return;
            }
            bool expired = false;
            const std::string runId = stringMember(request.body, "runId").value_or("");
            std::shared_ptr<Run> run = findRun(runId, expired);
            bool hosted = false;
            if (!run) {
                const std::vector<RunHost*> others = hosts();
                hosted = std::any_of(others.begin(), others.end(),
                                     [&runId](RunHost* host) { return host->cancelRun(runId); });
            }
            if (run) {
                // Held across the storing and the rewriting of the list, so a stream reads either
                // the old events or the cancelled ending, never a half-changed list.
                std::lock_guard locker(run->lock);
                if (!run->recorded) {
                    // The run ends right after what was delivered; later replays see the same end.
                    record(routes.state(), *run, run->delivered);
                    // The cut has to follow record(), which compares `delivered` with the list's
                    // length. With 10 events and 4 delivered it stores the answer as of 4; had the
                    // list been cut to 4 first, it would take the run for complete and store the
                    // full answer. The new "done" then gets index 4 and "end" index 5.
                    run->events.resize(std::min(run->events.size(), run->delivered));
                    const auto next = static_cast<long long>(run->events.size());
                    run->events.push_back(ChatScript::block(next, "done", R"({"status":"cancelled"})"));
                    run->events.push_back(ChatScript::block(next + 1, "end", "{}"));
                }
            }
            // The status is 200 even when nobody knows the run; only "ok" tells. A run that was
            // already over also gives true, and its ending is left alone.
            Routes::json(response, 200, JsonObject().boolean("ok", run != nullptr || hosted).str());
        });
}

// Goes from cheap refusals to lasting changes: parse, deduplicate, take a number, store the turn,
// link its files, clear the draft, play the script, keep the run, stream it. m_lock is taken for
// two short sections only, so the stores are called without it.
void ChatArea::startTurn(Routes& routes, const std::string& endpoint, const std::string& bodyText,
                         httplib::Response& response) {
    const std::optional<JsonNode> parsed = readJson(bodyText);
    if (!parsed || parsed->kind != JsonNode::Kind::Object) {
        Routes::error(response, 400, "Requête invalide.", "bad_request");
        return;
    }
    const JsonNode& body = *parsed;
    const std::optional<std::string> requestId = body.string("clientRequestId");
    std::string number;
    std::string script;
    std::optional<bool> lost; // a turn to lose, and whether it is stored
    {
        std::lock_guard locker(m_lock);
        if (requestId) {
            const auto known = m_requestConversations.find(*requestId);
            if (known != m_requestConversations.end()) {
                Routes::json(
                    response, 200,
                    JsonObject().boolean("deduplicated", true).text("conversationId", known->second).str());
                return;
            }
        }
        // One number names everything the turn creates: 5 gives "run-5", "msg-user-5" and "msg-5".
        // A turn refused further down has still used up its number, and its queued loss if there
        // was one.
        number = std::to_string(++m_counter);
        script = endpoint == "approve" ? "continue" : m_script;
        if (!m_lostTurns.empty()) {
            lost = m_lostTurns.front();
            m_lostTurns.pop_front();
        }
    }
    // `lost` has three states: none is a normal turn, false is lost before storing, true is lost
    // after it. The false case must leave before beginTurn to keep the store untouched, and its
    // empty answer id makes record() do nothing.
    if (lost && !*lost) {
        serveLost(routes, "run-" + number, std::string(), std::string(), response);
        return;
    }
    DevState& state = routes.state();
    TurnRequest request;
    request.endpoint = endpoint;
    request.conversationId = body.string("conversationId");
    request.projectId = body.string("projectId");
    request.text = body.string("text").value_or("");
    request.messageId = body.string("messageId").value_or("");
    // The model asked for, else the one of the answer continued or of the conversation, else the
    // server's default.
    std::optional<std::string> asked = body.string("modelId");
    if (!asked) {
        asked = state.conversations().modelFor(request.conversationId, request.messageId);
    }
    const DevCatalogue::Model model = state.catalogue().answering(asked);
    request.modelId = model.id;
    request.provider = model.provider;
    request.attachmentIds = attachmentIdsOf(body);
    request.userPartsJson = userParts(state.files(), request.attachmentIds, request.text);
    request.runId = "run-" + number;
    request.userMessageId = "msg-user-" + number;
    request.answerId = "msg-" + number;
    const JsonNode* approved = body.member("approve");
    // An absent or empty "approve" list means the turn is not approved.
    request.approved = approved != nullptr && !approved->elements.empty();
    // Comes before the file links and the draft clearing, so a turn answered with 404 leaves both
    // as they were.
    const std::optional<TurnRecord> stored = state.conversations().beginTurn(request);
    if (!stored) {
        Routes::error(response, 404, "Conversation ou message introuvable.", "not_found");
        return;
    }
    if (!request.attachmentIds.empty()) {
        state.files().link(request.attachmentIds, stored->conversationId, stored->userMessageId);
    }
    // Only a send uses up the composer's text; regenerate, edit and approve leave drafts alone.
    if (endpoint == "send") {
        // The text is sent: it is no longer a draft.
        const std::string scope = draftScopeOf(body);
        // The scope is read from the request, not from the stored turn: a first message was
        // drafted under "new" or "new:<project>", before its conversation had an id.
        state.drafts().clear(scope);
        state.conversations().setDraft(scope, std::nullopt);
    }
    if (lost) {
        serveLost(routes, request.runId, request.answerId, stored->conversationId, response);
        return;
    }
    ChatTurn turn;
    turn.runId = request.runId;
    turn.conversationId = stored->conversationId;
    turn.created = stored->created;
    turn.userMessageId = stored->userMessageId;
    turn.messageId = request.answerId;
    turn.endpoint = endpoint;
    turn.parentId = request.messageId;
    turn.prompt = stored->prompt;
    turn.appliedJson = appliedFor(body);
    turn.approved = request.approved;
    turn.model = model;
    // The whole run is computed here, before the first byte is sent; streaming only walks through
    // the resulting list, which is what makes replays identical.
    ScriptedRun played = ChatScript::play(script, turn);
    auto run = std::make_shared<Run>();
    run->id = turn.runId;
    run->conversationId = turn.conversationId;
    run->answerId = turn.messageId;
    run->events = std::move(played.events);
    run->answer = std::move(played.answer);
    run->artifacts = std::move(played.artifacts);
    {
        // The run is kept before it is served, so a client that reads the run id in the first
        // event can already cancel or reattach. The request id is registered only at this point: a
        // turn that was refused or lost can be sent again under the same id without being taken
        // for a duplicate.
        std::lock_guard locker(m_lock);
        if (requestId) {
            m_requestConversations[*requestId] = turn.conversationId;
        }
        m_runs[run->id] = run;
    }
    serve(routes, run, -1, response);
}

void ChatArea::serveLost(Routes& routes, const std::string& runId, const std::string& answerId,
                         const std::string& conversationId, httplib::Response& response) {
    // This run is not put in m_runs; the stream's closure keeps it alive. Its single event is also
    // its last, so serve() stores the answer just before sending it when there is an answer id.
    auto run = std::make_shared<Run>();
    run->id = runId;
    run->conversationId = conversationId;
    run->answerId = answerId;
    run->events = {ChatScript::block(0, "run", JsonObject().text("runId", runId).str())};
    // As far as the run event leaves it, if stored at all.
    run->answer = ChatScript::delivered(run->events, run->events.size());
    serve(routes, run, -1, response);
}

// The caller holds run.lock. The first call wins: a cancel after the last event, or a second
// stream reaching the end, changes nothing.
void ChatArea::record(DevState& state, Run& run, size_t delivered) {
    if (run.recorded || run.answerId.empty()) {
        return;
    }
    run.recorded = true;
    // With 10 of 10 events delivered the prepared final answer is stored; with 4 of 10 it is
    // rebuilt from those first 4.
    const AnswerRecord answer =
        delivered >= run.events.size() ? run.answer : ChatScript::delivered(run.events, delivered);
    state.conversations().finishTurn(run.conversationId, run.answerId, answer);
    for (const ScriptedArtifact& made : run.artifacts) {
        // An artifact belongs to the event that announces it: one with event index 4 is stored
        // only if at least 5 events were delivered.
        if (made.eventIndex < delivered) {
            // Works on a copy, so the run's own list stays as played; the creation time is that of
            // the storing, not of the play.
            DevArtifact artifact = made.artifact;
            artifact.createdAt = ChangeFeed::nowText();
            state.artifacts().put(std::move(artifact));
        }
    }
}

// The content provider is called again and again after this method has returned, and handles at
// most one event per call. Returning true asks for another call, returning false aborts the
// connection. It therefore owns the run and its progress through shared pointers, while the area
// and the state must outlive the stream.
void ChatArea::serve(Routes& routes, std::shared_ptr<Run> run, long long after, httplib::Response& response) {
    DevState& state = routes.state();
    // The fault and the pace are fixed when the stream opens, so a later setPace affects new
    // streams only. The hold, in contrast, is checked again before each event.
    const StreamFault fault = takeFault();
    std::chrono::milliseconds pace;
    {
        std::lock_guard locker(m_lock);
        pace = m_pace;
    }
    // `next` is an index in the run, `written` a count for this stream alone. A reattach with
    // after=6 starts at next 7 and written 0, so a fault after 3 events strikes once 7, 8 and 9
    // are out.
    struct Progress {
        long long next;
        int written = 0;
    };
    auto progress = std::make_shared<Progress>(Progress{std::max(after + 1, 0LL)});
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    // Exactly "text/event-stream": any other text type would be compressed and held back.
    response.set_chunked_content_provider(
        "text/event-stream", [this, &state, run, fault, pace, progress](size_t, httplib::DataSink& sink) {
            // Polls every 5 ms without a lock, writing nothing, so release() and cancel can get
            // through. A closed connection or a failed pause ends the wait.
            if (held(progress->next)) {
                return state.pause(std::chrono::milliseconds(5)) && sink.is_writable();
            }
            std::string event;
            {
                std::lock_guard locker(run->lock);
                // The length is read again on each call because a cancel may have shortened the
                // list. A client that already has all the events gets an empty stream that ends
                // normally.
                if (progress->next >= static_cast<long long>(run->events.size())) {
                    sink.done();
                    return true;
                }
                // Copied out so that the run is not locked during the pauses and the network write
                // below.
                event = run->events[static_cast<size_t>(progress->next)];
                if (static_cast<size_t>(progress->next) + 1 == run->events.size()) {
                    // The end goes out: the answer is stored first, so a reload after it finds it.
                    record(state, *run, run->events.size());
                }
            }
            // Checked before the write: a value of 3 lets three events through and strikes before
            // the fourth, and 0 strikes before the first. The default of -1 never matches.
            if (progress->written == fault.afterEvents) {
                if (fault.drop) {
                    return Routes::cut(state, sink); // mid-answer: the chunked body never ends
                }
                if (fault.silence.count() > 0 && !state.pause(fault.silence)) {
                    return false;
                }
            }
            // The first event goes out at once; the pace applies between events only.
            if (progress->written > 0 && pace.count() > 0 && !state.pause(pace)) {
                return false;
            }
            // The ninth event of a stream, the seventeenth and so on carry the comment in front.
            // It is added to the local copy, so it has no index and does not show up in replays or
            // runEvents().
            if (progress->written > 0 && progress->written % 8 == 0) {
                event = ": keep-alive\n\n" + event;
            }
            if (!sink.write(event.data(), event.size())) {
                return false;
            }
            std::lock_guard locker(run->lock);
            // Counted only after a successful write, and as a maximum over all streams: when one
            // has sent index 9, a replay still at index 2 leaves the value at 10.
            run->delivered = std::max(run->delivered, static_cast<size_t>(progress->next) + 1);
            ++progress->next;
            ++progress->written;
            return true;
        });
}

// Rebuilds a run from the live record in the conversation store. The script is fixed to "answer",
// whatever setScript chose, and the stored ids are reused so that the end of the stream completes
// the stored answer. Once kept, the run is found by findRun like any other.
std::shared_ptr<ChatArea::Run> ChatArea::seededRun(DevState& state, const std::string& runId) {
    const std::optional<LiveRunRecord> live = state.conversations().liveRun(runId);
    if (!live) {
        return nullptr;
    }
    ChatTurn turn;
    turn.runId = runId;
    turn.conversationId = live->conversationId;
    turn.userMessageId = live->userMessageId;
    turn.messageId = live->answerId;
    turn.prompt = live->prompt;
    turn.model = state.catalogue().answering(live->modelId);
    ScriptedRun played = ChatScript::play("answer", turn);
    auto run = std::make_shared<Run>();
    run->id = runId;
    run->conversationId = live->conversationId;
    run->answerId = live->answerId;
    run->events = std::move(played.events);
    run->answer = std::move(played.answer);
    run->artifacts = std::move(played.artifacts);
    std::lock_guard locker(m_lock);
    // Two readers asking at once share the first one's run.
    const auto [kept, added] = m_runs.try_emplace(runId, run);
    return kept->second;
}

// `expired` is written only when the id is known, so callers must set it to false beforehand.
std::shared_ptr<ChatArea::Run> ChatArea::findRun(const std::string& id, bool& expired) const {
    std::lock_guard locker(m_lock);
    const auto found = m_runs.find(id);
    if (found == m_runs.end()) {
        return nullptr;
    }
    expired = found->second->expired;
    return expired ? nullptr : found->second;
}

// Each stream takes one fault from the front, whether it is a new turn or a reattach; drops and
// silences share this one queue, in the order they were asked for.
ChatArea::StreamFault ChatArea::takeFault() {
    std::lock_guard locker(m_lock);
    if (m_faults.empty()) {
        return {};
    }
    StreamFault fault = m_faults.front();
    m_faults.pop_front();
    return fault;
}

// Only the pointer is kept: the host stays its owner's and must outlive the routes that call it.
void ChatArea::addRunHost(RunHost* host) {
    std::lock_guard locker(m_lock);
    m_hosts.push_back(host);
}

// Returns a copy so that hosts are called without m_lock held.
std::vector<RunHost*> ChatArea::hosts() const {
    std::lock_guard locker(m_lock);
    return m_hosts;
}

// Read when a turn starts; runs already played keep their events.
void ChatArea::setScript(const std::string& script) {
    std::lock_guard locker(m_lock);
    m_script = script;
}

void ChatArea::setPace(std::chrono::milliseconds pace) {
    std::lock_guard locker(m_lock);
    m_pace = pace;
}

// Adds to what is already queued: (1, true) and then (2, false) lose one stored turn followed by
// two unstored ones.
void ChatArea::loseTurns(int times, bool stored) {
    std::lock_guard locker(m_lock);
    for (int index = 0; index < times; ++index) {
        m_lostTurns.push_back(stored);
    }
}

void ChatArea::dropAfter(int events, int times) {
    std::lock_guard locker(m_lock);
    for (int i = 0; i < times; ++i) {
        m_faults.push_back({events, true, {}});
    }
}

void ChatArea::silenceAfter(int events, std::chrono::milliseconds silence, int times) {
    std::lock_guard locker(m_lock);
    for (int i = 0; i < times; ++i) {
        m_faults.push_back({events, false, silence});
    }
}

void ChatArea::holdAfter(long long events) {
    // One hold for all runs, including streams already open. A value of 3 lets indexes 0 to 2 out
    // and stops at 3.
    std::lock_guard locker(m_lock);
    m_hold = events;
}

void ChatArea::release() {
    std::lock_guard locker(m_lock);
    m_hold.reset();
}

bool ChatArea::held(long long next) const {
    std::lock_guard locker(m_lock);
    return m_hold && next >= *m_hold;
}

// Runs are marked, not erased, which is what lets the stream route answer 410 rather than 404.
// Streams already open do not look at the mark and go on.
void ChatArea::expireRuns() {
    std::lock_guard locker(m_lock);
    for (auto& [id, run] : m_runs) {
        run->expired = true;
    }
}

std::vector<std::string> ChatArea::runEvents(const std::string& runId) const {
    std::lock_guard locker(m_lock);
    const auto found = m_runs.find(runId);
    if (found == m_runs.end()) {
        return {};
    }
    // The run's lock is taken inside m_lock. Code that holds a run's lock must not ask for m_lock,
    // or the two could deadlock; the stream checks held() before locking its run for this reason.
    std::lock_guard runLocker(found->second->lock);
    return found->second->events;
}

} // namespace devserver
