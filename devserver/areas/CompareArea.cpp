/*
 * Serves model comparisons from memory: start plays CompareScript, hands the frames to serve and
 * keeps the results, which the other handlers list, rate, judge, adopt or export. A new comparison
 * enters m_stored at once with a storedAt in the future, and visible hides it until then, so no
 * timer is needed to imitate a run that is stored only when it ends. seed and addStored put in
 * entries that can be seen immediately. m_lock guards the entries, the counter and the test
 * settings; find and visible expect the caller to hold it.
 */
#include "areas/CompareArea.h"

#include "DevData.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <ctime>

namespace devserver {

using Clock = std::chrono::steady_clock;

namespace {

// Gives a finished JSON value for raw(): a quoted string or the bare word null, so the key is
// present even when nothing was set.
std::string compareAreaOptionalText(const std::optional<std::string>& text) {
    return text ? jsonString(*text) : "null";
}

std::string modelIdsJson(const std::vector<std::string>& modelIds) {
    std::vector<std::string> ids;
    for (const std::string& id : modelIds) {
        ids.push_back(jsonString(id));
    }
    return jsonArray(ids);
}

} // namespace

std::string CompareArea::Stored::rowJson() const {
    // Added up as whole micros and formatted once at the end, so no rounding creeps in between:
    // 1,200 and 800 make exactly 2,000. Failed results are added like the others.
    long long cost = 0;
    for (const CompareResult& result : results) {
        cost += result.costMicros;
    }
    return JsonObject()
        .text("id", id)
        .text("prompt", prompt)
        .raw("model_ids", modelIdsJson(modelIds))
        .raw("preferred_model", compareAreaOptionalText(preferred))
        .text("created_at", createdAt)
        .raw("cost", CompareScript::dollars(cost))
        .str();
}

// The full form. Each result is already JSON text and is embedded as it stands. preferred_model
// and conversation_id are null until set, whereas the judge key is missing until there is a
// verdict.
std::string CompareArea::Stored::json() const {
    std::vector<std::string> objects;
    for (const CompareResult& result : results) {
        objects.push_back(result.json);
    }
    JsonObject object;
    object.text("id", id)
        .text("prompt", prompt)
        .raw("model_ids", modelIdsJson(modelIds))
        .raw("results", jsonArray(objects))
        .raw("preferred_model", compareAreaOptionalText(preferred))
        .raw("conversation_id", compareAreaOptionalText(conversationId))
        .text("created_at", createdAt);
    if (judge) {
        object.raw("judge", *judge);
    }
    return object.str();
}

namespace {

// "YYYY-MM-DDTHH:MM:SSZ", `minutesAgo` before now.
std::string dateText(long long minutesAgo) {
    // 4,320 minutes, for example, become 259,200 seconds, three days back. gmtime_r gives UTC, as
    // the final Z says, and fills a local struct instead of the static one gmtime shares between
    // threads.
    const std::time_t when = std::time(nullptr) - minutesAgo * 60;
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A null pointer or a value that is not an array gives an empty list, and elements that are not
// strings are skipped: ["a", 3, "b"] gives two ids. start counts the models only after this
// filter.
std::vector<std::string> stringsOf(const JsonNode* array) {
    std::vector<std::string> values;
    if (array != nullptr && array->kind == JsonNode::Kind::Array) {
        for (const JsonNode& element : array->elements) {
            if (element.kind == JsonNode::Kind::String) {
                values.push_back(element.text);
            }
        }
    }
    return values;
}

void comparisonNotFound(httplib::Response& response) {
    Routes::error(response, 404, "Comparaison introuvable.", "not_found");
}

} // namespace

CompareArea::CompareArea() {
    // Takes no lock: the object is still being built, so no other thread can reach it yet.
    seed();
}

CompareArea::~CompareArea() = default;

namespace {

// A finished comparison as the script would have answered it, stored `minutesAgo` minutes ago.
std::unique_ptr<CompareArea::Stored> finished(const std::string& id, const std::string& prompt,
                                              const std::vector<std::string>& models, long long minutesAgo) {
    auto stored = std::make_unique<CompareArea::Stored>();
    stored->id = id;
    stored->prompt = prompt;
    stored->modelIds = models;
    // Only the results are kept; the frames are dropped, since nothing is streamed for a
    // comparison that is already over.
    stored->results =
        CompareScript::run("seed", id, CompareRequest{prompt, models, std::nullopt}, CompareOptions{})
            .results;
    stored->createdAt = dateText(minutesAgo);
    // Due at once, however old createdAt claims to be. The two are unrelated: createdAt is a
    // calendar date for the client, while storedAt uses the steady clock, which a change of the
    // system time does not move.
    stored->storedAt = Clock::now();
    return stored;
}

} // namespace

void CompareArea::seed() {
    // Returns the new entry so that further fields can be set on it. The reference outlives later
    // additions, because m_stored holds pointers and the entries themselves do not move.
    const auto add = [this](const std::string& id, const std::string& prompt, std::vector<std::string> models,
                            long long minutesAgo) -> Stored& {
        m_stored.push_back(finished(id, prompt, models, minutesAgo));
        return *m_stored.back();
    };
    Stored& quebec = add("cmp_seed_quebec", "Planifie deux jours à Québec en hiver.",
                         {"claude-sonnet-4", "gpt-4.1", "local:llama3.2:3b"}, 60 * 24 * 3);
    quebec.preferred = "gpt-4.1";
    // Has the same keys as the verdict answerJudge builds, so a judged comparison is there from
    // the start.
    quebec.judge = JsonObject()
                       .text("judgeModel", "claude-opus-4")
                       .text("text", "**B** est la plus complète ; **A** va plus droit au but.")
                       .raw("mapping", JsonObject()
                                           .text("A", "claude-sonnet-4")
                                           .text("B", "gpt-4.1")
                                           .text("C", "local:llama3.2:3b")
                                           .str())
                       .raw("costUsd", "0.0042")
                       .str();
    // Added last because answerGet lists backwards: this one, two hours old, then comes before the
    // one from three days ago.
    add("cmp_seed_haiku", "Écris un haïku sur l'hiver.", {"claude-sonnet-4", "gemini-2.5-pro"}, 60 * 2);
}

std::string CompareArea::addStored(const std::string& prompt, const std::vector<std::string>& modelIds,
                                   long long minutesAgo) {
    std::lock_guard locker(m_lock);
    // The counter is shared with start and answerAdopt, so numbers do not repeat but may skip. The
    // entry goes to the end of m_stored whatever minutesAgo says, so the list shows it above older
    // additions even when its date is earlier.
    const std::string id = "cmp_added_" + std::to_string(++m_counter);
    m_stored.push_back(finished(id, prompt, modelIds, minutesAgo));
    return id;
}

void CompareArea::install(Routes& routes) {
    // Every route below goes through DevData::signedIn. The handlers hold `this`, and two of them
    // also `routes`, by reference, so both objects must live as long as requests can arrive.
    const auto guarded = [&routes](Routes::Handler answer) {
        return DevData::signedIn(routes, std::move(answer));
    };
    routes.post("/api/compare", guarded([this, &routes](const auto& request, auto& response) {
                    start(routes, request, response);
                }));
    routes.get("/api/compare",
               guarded([this](const auto& request, auto& response) { answerGet(request, response); }));
    routes.patch("/api/compare", guarded([this](const auto& request, auto& response) {
                     answerPreference(request, response);
                 }));
    routes.post("/api/compare/judge",
                guarded([this](const auto& request, auto& response) { answerJudge(request, response); }));
    routes.get("/api/compare/export",
               guarded([this](const auto& request, auto& response) { answerExport(request, response); }));
    // (.+) also matches slashes, which is why answerAdopt counts the path segments itself.
    routes.post(R"(/api/conversations/(.+)/adopt)",
                guarded([this, &routes](const auto& request, auto& response) {
                    answerAdopt(routes, request, response);
                }));
}

void CompareArea::start(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    // A body that does not parse or is not an object leaves the model list empty, and so ends in
    // the same 400 as a wrong number of models.
    const std::optional<JsonNode> body = readJson(request.body);
    CompareRequest asked;
    if (body && body->kind == JsonNode::Kind::Object) {
        asked.prompt = body->string("prompt").value_or("");
        asked.modelIds = stringsOf(body->member("modelIds"));
        if (const JsonNode* settings = body->member("settings")) {
            asked.effort = settings->string("effort");
        }
    }
    // Tested before any id is drawn, so a refused request changes neither the counter nor the last
    // ids.
    if (asked.modelIds.size() < 2 || asked.modelIds.size() > 6) {
        Routes::error(response, 400, "Choisis de deux à six modèles.", "bad_request");
        return;
    }
    auto run = std::make_shared<Run>();
    {
        // The lock is taken twice, and the script is built in between without it. This first part
        // draws the ids, number 3 giving "cmp-run-3" and "cmp_3", and copies m_options, so a later
        // setOptions does not affect this run.
        std::lock_guard locker(m_lock);
        const std::string number = std::to_string(++m_counter);
        run->id = "cmp-run-" + number;
        run->comparisonId = "cmp_" + number;
        run->options = m_options;
        m_lastRunId = run->id;
        m_lastComparisonId = run->comparisonId;
    }
    CompareRun script = CompareScript::run(run->id, run->comparisonId, asked, run->options);
    run->frames = std::move(script.frames);
    run->started = Clock::now();
    auto stored = std::make_unique<Stored>();
    stored->id = run->comparisonId;
    stored->prompt = asked.prompt;
    stored->modelIds = asked.modelIds;
    stored->results = std::move(script.results);
    stored->createdAt = dateText(0);
    {
        std::lock_guard locker(m_lock);
        // The script must contain a "done" frame, since its time is read right after without a
        // further test. The search is in run->frames because the frames were moved there.
        const auto done = std::find_if(run->frames.begin(), run->frames.end(),
                                       [](const CompareFrame& frame) { return frame.name == "done"; });
        // With "done" at 800 ms and a store delay of 200 ms, the comparison can be seen one second
        // after the start.
        stored->storedAt = run->started + done->at + m_storeDelay;
        // Registered before serve is called, so a request for this id during the stream finds a
        // known comparison and not a 404.
        m_stored.push_back(std::move(stored));
        m_runs[run->id] = run;
    }
    serve(routes.state(), run, -1, response);
}

// Finds an entry whether it is due or not, and null for an unknown id. The caller must hold m_lock
// for as long as it uses the pointer.
CompareArea::Stored* CompareArea::find(const std::string& comparisonId) const {
    for (const auto& stored : m_stored) {
        if (stored->id == comparisonId) {
            return stored.get();
        }
    }
    return nullptr;
}

// Null means either unknown or not yet due. A caller that has to tell the two apart asks find
// first, as answerGet does.
CompareArea::Stored* CompareArea::visible(const std::string& comparisonId) const {
    Stored* stored = find(comparisonId);
    return stored != nullptr && Clock::now() >= stored->storedAt ? stored : nullptr;
}

void CompareArea::answerGet(const httplib::Request& request, httplib::Response& response) const {
    std::lock_guard locker(m_lock);
    if (request.has_param("id")) {
        const std::string id = request.get_param_value("id");
        if (find(id) == nullptr) {
            comparisonNotFound(response);
            return;
        }
        const Stored* stored = visible(id);
        // A run that has not finished yet is known but not stored: the answer holds no comparison.
        Routes::json(response, 200, stored ? JsonObject().raw("comparison", stored->json()).str() : "{}");
        return;
    }
    std::vector<std::string> rows;
    // Walks backwards to put the latest addition first; the order is that of insertion, not of
    // created_at. Comparisons not yet due are left out.
    for (auto stored = m_stored.rbegin(); stored != m_stored.rend(); ++stored) {
        if (Clock::now() >= (*stored)->storedAt) {
            rows.push_back((*stored)->rowJson());
        }
    }
    Routes::json(response, 200, JsonObject().raw("comparisons", jsonArray(rows)).str());
}

// The common path of the handlers that change a comparison: it reads the body, finds the entry
// named under idKey and passes both to `act`. `act` runs with m_lock held and has to write the
// response itself.
void CompareArea::onStored(const httplib::Request& request, httplib::Response& response,
                           const std::string& idKey,
                           const std::function<void(Stored&, const JsonNode&)>& act) {
    const std::optional<JsonNode> body = readJson(request.body);
    // An unreadable body gives an empty id, which no entry has, so it ends in the 404 below. That
    // is why *body can be used after the check without another test.
    const std::string id = body ? body->string(idKey).value_or("") : "";
    std::lock_guard locker(m_lock);
    Stored* stored = visible(id);
    if (stored == nullptr) {
        comparisonNotFound(response);
        return;
    }
    act(*stored, *body);
}

void CompareArea::answerPreference(const httplib::Request& request, httplib::Response& response) {
    onStored(request, response, "id", [&response](Stored& stored, const JsonNode& body) {
        // A body without preferredModel clears an earlier choice, and the JSON then shows null
        // again.
        stored.preferred = body.string("preferredModel");
        Routes::json(response, 200, "{}");
    });
}

void CompareArea::answerJudge(const httplib::Request& request, httplib::Response& response) {
    onStored(request, response, "id", [&response](Stored& stored, const JsonNode& body) {
        // The letters go to the answers in reverse order: the judge must not read the models' order.
        JsonObject mapping;
        // The letter moves on only when it is used, so failed answers leave no gap. For results X,
        // Y and Z with Y failed, the reverse walk gives A = Z and B = X.
        char letter = 'A';
        for (auto result = stored.results.rbegin(); result != stored.results.rend(); ++result) {
            if (!result->failed) {
                mapping.text(std::string(1, letter++), result->modelId);
            }
        }
        // Replaces any earlier verdict. The wording is fixed and does not depend on the answers;
        // only the judge's name and the mapping vary.
        stored.judge = JsonObject()
                           .text("judgeModel", body.string("judgeModel").value_or("?"))
                           .text("text", "**A** répond le mieux à la question ; **B** reste plus général.")
                           .raw("mapping", mapping.str())
                           .raw("costUsd", "0.0031")
                           .str();
        Routes::json(response, 200, JsonObject().raw("judge", *stored.judge).str());
    });
}

void CompareArea::answerAdopt(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::vector<std::string> segments = Routes::segments(request);
    // The id is the third of the four segments in /api/conversations/<id>/adopt. With any other
    // count it stays empty.
    const std::string conversationId = segments.size() == 4 ? segments[2] : "";
    DevConversations& conversations = routes.state().conversations();
    // Tested before the comparison, so when both are unknown the client hears about the
    // conversation.
    if (!conversations.contains(conversationId)) {
        Routes::error(response, 404, "Conversation introuvable.", "not_found");
        return;
    }
    // Capturing the locals by reference works because onStored calls the function before it
    // returns and does not keep it.
    onStored(request, response, "comparisonId",
             [this, &response, &conversationId, &conversations](Stored& stored, const JsonNode& body) {
                 stored.conversationId = conversationId;
                 const long long number = ++m_counter; // under the lock
                 const std::string messageId = "msg_adopt_" + std::to_string(number);
                 // The conversation keeps the question and the adopted answer.
                 const std::string modelId = body.string("modelId").value_or("");
                 for (const CompareResult& result : stored.results) {
                     // The answer's text is taken from the result's own JSON, so that has to be
                     // parsed back. A result that does not parse is passed over.
                     const std::optional<JsonNode> answer = readJson(result.json);
                     if (result.modelId == modelId && answer) {
                         conversations.adopt(conversationId, stored.prompt,
                                             answer->string("text").value_or(""), modelId, messageId);
                     }
                 }
                 // With number 7 the client gets either 7 or "msg_adopt_7". The conversation is
                 // given the text form in both cases, so the setting changes only the response.
                 Routes::json(response, 200,
                              m_adoptIdAsNumber ? JsonObject().number("messageId", number).str()
                                                : JsonObject().text("messageId", messageId).str());
             });
}

void CompareArea::answerExport(const httplib::Request& request, httplib::Response& response) const {
    std::lock_guard locker(m_lock);
    // A comparison that is not yet due gets the same 404 as an unknown one, unlike in answerGet.
    const Stored* stored = visible(request.get_param_value("id"));
    if (stored == nullptr) {
        comparisonNotFound(response);
        return;
    }
    // Only the exact value "json" selects JSON; any other value, or none, gives Markdown.
    const bool json = request.get_param_value("format") == "json";
    std::string document;
    if (json) {
        document = JsonObject().raw("comparison", stored->json()).str();
    } else {
        document = "# Comparaison Arena\n\nInvite : " + stored->prompt + "\n";
        // Unlike the JSON form, the texts come from CompareScript::answerText by model id, not
        // from the stored results, and each result gets a section, failed or not.
        for (const CompareResult& result : stored->results) {
            document += "\n## " + result.modelId + "\n\n" + CompareScript::answerText(result.modelId) + "\n";
        }
    }
    const std::string extension = json ? "json" : "md";
    switch (m_disposition) {
    case Disposition::plain:
        response.set_header("Content-Disposition",
                            "attachment; filename=\"arene-" + stored->id + "." + extension + "\"");
        break;
    case Disposition::extended:
        // Sends two names: a plain ASCII one, and a percent-encoded UTF-8 one under filename*,
        // which clients that understand it should prefer.
        response.set_header("Content-Disposition",
                            "attachment; filename=\"arene." + extension +
                                "\"; filename*=UTF-8''Ar%C3%A8ne%20%E2%80%94%20Qu%C3%A9bec." + extension);
        break;
    case Disposition::hostile:
        // The name climbs out of its folder and ignores the chosen format. A client that used it
        // as a path unchanged would write outside its download folder.
        response.set_header("Content-Disposition", "attachment; filename=\"../../.bashrc\"");
        break;
    case Disposition::absent:
        break;
    }
    response.status = 200;
    response.set_content(document, json ? "application/json" : "text/markdown; charset=utf-8");
}

// Builds the refusal without installing it; the caller decides where the Fault applies. Without
// the code, a client has only the status and the message to go by.
Fault CompareArea::budgetRefusal(int status, bool withCode) {
    JsonObject body;
    body.text("error", "Plafond de dépenses mensuel atteint (25,00 $).");
    if (withCode) {
        body.text("code", "budget");
    }
    return Fault::json(body.str(), status);
}

// ---- test controls ----

void CompareArea::setOptions(const CompareOptions& options) {
    // Applies to comparisons started afterwards; those already started hold their own copy.
    std::lock_guard locker(m_lock);
    m_options = options;
}

// Queues one fault for each of the `times` streams to hit, all with the same frame count; zero or
// a negative number queues none. The flag is true for a drop and false for a stall.
void CompareArea::dropAfter(int frames, int times) {
    std::lock_guard locker(m_lock);
    for (int i = 0; i < times; ++i) {
        m_faults.push_back({frames, true});
    }
}

// Uses the same queue as dropAfter, so mixed faults come out in the order they were set:
// dropAfter(3, 2) and then stallAfter(5, 1) give two drops and one stall.
void CompareArea::stallAfter(int frames, int times) {
    std::lock_guard locker(m_lock);
    for (int i = 0; i < times; ++i) {
        m_faults.push_back({frames, false});
    }
}

void CompareArea::setCancelEndDelay(std::chrono::milliseconds delay) {
    std::lock_guard locker(m_lock);
    m_cancelEndDelay = delay;
}

void CompareArea::setStoreDelay(std::chrono::milliseconds delay) {
    // start reads the delay when it registers a comparison, so entries already in m_stored keep
    // their time.
    std::lock_guard locker(m_lock);
    m_storeDelay = delay;
}

void CompareArea::setAdoptIdAsNumber(bool asNumber) {
    std::lock_guard locker(m_lock);
    m_adoptIdAsNumber = asNumber;
}

void CompareArea::setExportDisposition(Disposition disposition) {
    std::lock_guard locker(m_lock);
    m_disposition = disposition;
}

// Set as soon as start has drawn the ids, so it can name a run whose frames are still being built.
// seed and addStored do not touch it.
std::optional<std::string> CompareArea::lastRunId() const {
    std::lock_guard locker(m_lock);
    return m_lastRunId;
}

std::optional<std::string> CompareArea::lastComparisonId() const {
    std::lock_guard locker(m_lock);
    return m_lastComparisonId;
}

// Becomes true through the passing of time alone, once storedAt is reached, so a caller can poll
// it.
bool CompareArea::isStored(const std::string& comparisonId) const {
    std::lock_guard locker(m_lock);
    return visible(comparisonId) != nullptr;
}

// Empty in three cases that the caller cannot tell apart: the comparison is unknown, it is not yet
// due, or no preference was set.
std::optional<std::string> CompareArea::preferredModel(const std::string& comparisonId) const {
    std::lock_guard locker(m_lock);
    const Stored* stored = visible(comparisonId);
    return stored ? stored->preferred : std::nullopt;
}

// Each call uses up one queued fault, oldest first. With an empty queue it returns a default
// StreamFault, so the caller needs no separate test for "none".
CompareArea::StreamFault CompareArea::takeFault() {
    std::lock_guard locker(m_lock);
    if (m_faults.empty()) {
        return {};
    }
    StreamFault fault = m_faults.front();
    m_faults.pop_front();
    return fault;
}

} // namespace devserver
