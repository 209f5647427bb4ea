/*
 * Works out what a research looks like at this moment by replaying its run's frames. Nothing is
 * updated while a run goes on: produced counts the frames due by the clock, fold applies that many
 * to empty fields, and json writes the result for the routes. A research without a run answers its
 * stored base instead. produced leaves the locking of the run to its caller, while isLive, of and
 * json lock it themselves.
 */
#include "areas/ResearchState.h"

#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <ctime>

namespace devserver {

namespace {

using ResearchStateClock = std::chrono::steady_clock;

std::string researchStateNowText() {
    const std::time_t when = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A JSON number's text, also from a numeric string.
std::optional<std::string> researchStateNumberText(const JsonNode* node) {
    // Takes a missing member as null, so callers can pass the result of member straight in. The
    // text of a string is not checked for being a number.
    if (node == nullptr) {
        return std::nullopt;
    }
    if (node->kind == JsonNode::Kind::Number || node->kind == JsonNode::Kind::String) {
        return node->text;
    }
    return std::nullopt;
}

void applyStep(ResearchFields& fields, const JsonNode& data) {
    const std::string step = data.string("step").value_or("");
    // The step is recorded whatever its name, but one not listed below leaves the status as it
    // was.
    fields.steps.push_back(step);
    if (step == "plan") {
        fields.status = "searching";
        if (const JsonNode* detail = data.member("detail")) {
            if (const JsonNode* plan = detail->member("plan")) {
                // The plan is kept as JSON text, ready for json to insert with raw.
                fields.planJson = writeJson(*plan);
            }
        }
    } else if (step == "discovery") {
        fields.status = "reading";
    } else if (step == "extraction" || step == "synthesis") {
        fields.status = "synthesizing";
    }
}

void applySource(ResearchFields& fields, const JsonNode& data) {
    const std::optional<std::string> n = researchStateNumberText(data.member("n"));
    if (!n) {
        return;
    }
    // Keyed by number, so the second "source" frame for n updates the entry made by the first and
    // the count stays at five. The number must be one std::stoll can read, as it throws otherwise.
    ResearchFields::Source& source = fields.sources[std::stoll(*n)];
    source.n = std::stoll(*n);
    source.url = data.string("url").value_or("");
    source.title = data.string("title").value_or("");
    source.fetched = data.boolean_("fetched").value_or(false);
    // Members the frame lacks reset to empty or false, so the latest frame decides; only the
    // evidence count is left alone.
    source.failed = data.boolean_("error").value_or(false);
}

// Applies one frame to the fields. Names without a branch, such as "run", "end" or "thinking",
// change nothing. A normal run takes the status through "searching", "reading" and "synthesizing"
// to "complete".
void apply(ResearchFields& fields, const ResearchFrame& frame) {
    const std::optional<JsonNode> data = readJson(frame.data);
    if (!data) {
        // A frame whose data is not JSON is skipped, and the frames after it still count.
        return;
    }
    if (frame.name == "start") {
        fields.conversationId = data->string("conversationId");
    } else if (frame.name == "step") {
        applyStep(fields, *data);
    } else if (frame.name == "source") {
        applySource(fields, *data);
    } else if (frame.name == "evidence") {
        const std::optional<std::string> n = researchStateNumberText(data->member("n"));
        // Looks the source up with find, because operator[] would create an empty source for a
        // number not announced before.
        const auto source = n ? fields.sources.find(std::stoll(*n)) : fields.sources.end();
        if (source != fields.sources.end()) {
            source->second.evidence = researchStateNumberText(data->member("count"));
        }
    } else if (frame.name == "text") {
        // The first piece turns the report from absent to present, so a run stopped before it has
        // no report instead of an empty one.
        fields.report = fields.report.value_or("") + data->string("delta").value_or("");
    } else if (frame.name == "done") {
        fields.status = data->string("status").value_or("complete");
        fields.costUsd = researchStateNumberText(data->member("costUsd"));
        fields.completedAt = researchStateNowText();
    } else if (frame.name == "error") {
        // A cancelled run ends in an "error" frame too; its own "cancelled" status keeps it apart
        // from a failure, which sends none and becomes "error".
        fields.status = data->string("status").value_or("error");
        fields.error = data->string("message").value_or("Erreur");
        fields.completedAt = researchStateNowText();
    }
}

// The result is finished JSON, either a quoted string or null, so it belongs in raw; text would
// quote it a second time.
std::string researchStateOptionalText(const std::optional<std::string>& text) {
    return text ? jsonString(*text) : "null";
}

std::string sourcesJson(const ResearchFields& fields) {
    std::vector<std::string> sources;
    for (const auto& [n, source] : fields.sources) {
        JsonObject object;
        object.number("n", n)
            .text("url", source.url)
            .text("title", source.title)
            .boolean("fetched", source.fetched);
        if (source.evidence) {
            // Written with raw, so a count that came as the string "2" leaves as the number 2.
            object.raw("evidence", *source.evidence);
        }
        if (source.failed) {
            object.boolean("error", true);
        }
        sources.push_back(object.str());
    }
    return jsonArray(sources);
}

// The run's own conversation, else the one the research was given.
std::optional<std::string> conversationOf(const ResearchArea::Research& research,
                                          const ResearchFields& fields) {
    if (fields.conversationId) {
        return fields.conversationId;
    }
    // Reached while "start" is not yet due, or when the run fails before sending it. An empty text
    // means that no conversation was given and becomes null.
    return research.conversationId.empty() ? std::nullopt
                                           : std::optional<std::string>(research.conversationId);
}

} // namespace

namespace ResearchState {

// Starts from empty fields each time, so the result depends on the frames and the count, not on
// earlier calls. A count above the number of frames means all of them.
ResearchFields fold(const std::vector<ResearchFrame>& frames, size_t count) {
    ResearchFields fields;
    for (size_t index = 0; index < count && index < frames.size(); ++index) {
        apply(fields, frames[index]);
    }
    return fields;
}

// The caller must hold run.lock, since cancelling and releasing change the frames, the start time
// and the flags read here.
size_t produced(const ResearchArea::Run& run) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(ResearchStateClock::now() - run.started);
    size_t count = 0;
    // Stops at the first frame not due yet, which relies on the times going up. At 30 ms with a
    // pace of 12 ms, the frames at 0, 12 and 24 are due, so the count is 3.
    while (count < run.frames.size() && run.frames[count].at <= elapsed) {
        ++count;
    }
    if (run.options.holdAfter && !run.released) {
        // The hold is an upper limit: with holdAfter 10 the count follows the clock up to 10 and
        // stays there until release.
        count = std::min(count, *run.options.holdAfter);
    }
    return count;
}

// Live means that a frame is still to come, whatever the status says, so a held run stays live. It
// locks the run itself, unlike produced.
bool isLive(ResearchArea::Run& run) {
    std::lock_guard locker(run.lock);
    return produced(run) < run.frames.size();
}

ResearchFields of(const ResearchArea::Research& research) {
    if (!research.run) {
        // Without a run the base is the whole state; once there is one, the base is no longer
        // read.
        return research.base;
    }
    ResearchArea::Run& run = *research.run;
    std::lock_guard locker(run.lock);
    ResearchFields fields = fold(run.frames, produced(run));
    // In a normal run "done" is frame 219 and "end" frame 220, one pace later. In that gap the run
    // still counts as live, so reporting "complete" would contradict it.
    if (produced(run) < run.frames.size() && fields.status == "complete") {
        fields.status = "synthesizing"; // "done" went out, "end" not yet
    }
    return fields;
}

std::string json(const ResearchArea::Research& research, bool full) {
    // One snapshot feeds all the fields below, so status, cost and sources belong to the same
    // moment. of has released the run's lock by the time isLive takes it.
    const ResearchFields fields = of(research);
    JsonObject object;
    object.text("id", research.id)
        .raw("conversation_id", researchStateOptionalText(conversationOf(research, fields)))
        .text("question", research.question)
        .text("model_id", research.modelId)
        .text("status", fields.status)
        .text("depth", research.depth)
        .raw("cost_usd", fields.costUsd.value_or("null"))
        .raw("error", researchStateOptionalText(fields.error))
        .text("created_at", research.createdAt)
        .raw("completed_at", researchStateOptionalText(fields.completedAt))
        .number("source_count", static_cast<long long>(fields.sources.size()));
    if (research.run && isLive(*research.run)) {
        object.text("live", research.run->id);
    }
    // The long parts are for opening or exporting a single research; the list leaves them out.
    if (full) {
        std::vector<std::string> steps;
        for (const std::string& step : fields.steps) {
            steps.push_back(JsonObject().text("step", step).str());
        }
        object.raw("plan", fields.planJson.value_or("null"))
            .raw("steps", jsonArray(steps))
            .raw("sources", sourcesJson(fields))
            .raw("report_md", researchStateOptionalText(fields.report));
    }
    return object.str();
}

} // namespace ResearchState

} // namespace devserver
