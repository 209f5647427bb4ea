/*
 * Works out a whole comparison run in advance: a list of named frames, each with its time from the
 * start of the run, and one result per model. CompareScript::run lets addModel lay out every model
 * on its own clock, merges these by time, then puts "run" and "start" in front and "done" and
 * "end" behind. Provider, route, text, token counts and costs all derive from the model id and the
 * prompt, so the opening estimate and the final result agree. Nothing here waits or sends; block()
 * only turns a frame into event-stream text for whoever serves it.
 */
#include "areas/CompareScript.h"

#include "JsonText.h"
#include "areas/ChatScript.h"

#include <algorithm>

namespace devserver {

namespace {

using std::chrono::milliseconds;

struct Identity {
    std::string provider;
    std::string route;
    std::string displayName;
};

bool compareScriptStartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The demo catalogue's way of naming models: "or:<maker>/<name>", "local:<name>", or a bare name.
Identity identityOf(const std::string& modelId) {
    // For "or:maker/name" the display name is "name". Without a slash, find gives npos, and npos +
    // 1 wraps to 0, so the whole rest is kept.
    if (compareScriptStartsWith(modelId, "or:")) {
        const std::string rest = modelId.substr(3);
        return {"openrouter", "openrouter", rest.substr(rest.find('/') + 1)};
    }
    if (compareScriptStartsWith(modelId, "local:")) {
        return {"local", "local", modelId.substr(6)};
    }
    // Bare names are matched by how they begin, so "gpt-x" goes to "openai". No prefix here begins
    // another, so their order does not matter. Any other name falls through to "devserver".
    static const std::vector<std::pair<std::string, std::string>> makers{
        {"claude", "anthropic"}, {"gpt", "openai"},      {"o3", "openai"},         {"o4", "openai"},
        {"gemini", "google"},    {"mistral", "mistral"}, {"codestral", "mistral"}, {"deepseek", "deepseek"}};
    for (const auto& [prefix, provider] : makers) {
        if (compareScriptStartsWith(modelId, prefix)) {
            return {provider, "direct", modelId};
        }
    }
    return {"devserver", "direct", modelId};
}

long long inputTokensOf(const CompareRequest& request) {
    // A rough count from UTF-8 bytes, not characters: a 40-byte prompt gives 12 + 10 = 22, an
    // empty one 12.
    return 12 + static_cast<long long>(request.prompt.size()) / 4;
}

std::string startData(const std::string& comparisonId, const CompareRequest& request) {
    std::vector<std::string> models;
    for (const std::string& id : request.modelIds) {
        const Identity identity = identityOf(id);
        const long long tokens = inputTokensOf(request);
        // The price is in millionths of a dollar, 3 per input token: 22 tokens make 66, written as
        // 0.000066. It is the same input rate that resultOf charges.
        const std::string estimate = JsonObject()
                                         .number("inputTokens", tokens)
                                         .raw("inputCostUsd", CompareScript::dollars(tokens * 3))
                                         .text("basis", "Invite mesurée × prix catalogue en entrée")
                                         .str();
        models.push_back(JsonObject()
                             .text("id", id)
                             .text("provider", identity.provider)
                             .text("route", identity.route)
                             .text("displayName", identity.displayName)
                             .raw("estimate", estimate)
                             .str());
    }
    return JsonObject().text("id", comparisonId).raw("models", jsonArray(models)).str();
}

CompareResult resultOf(const std::string& modelId, const CompareRequest& request, bool failed) {
    const Identity identity = identityOf(modelId);
    // A failed model keeps no text, so its output count is 0 and only the input is charged.
    const std::string text = failed ? "" : CompareScript::answerText(modelId);
    const long long input = inputTokensOf(request);
    const long long output = static_cast<long long>(text.size()) / 4;
    // In millionths of a dollar: 22 input and 40 output tokens cost 66 + 600 = 666, or 0.000666.
    // Local models cost nothing.
    const long long cost = identity.route == "local" ? 0 : input * 3 + output * 15;
    JsonObject result;
    result.text("modelId", modelId)
        .text("provider", identity.provider)
        .text("route", identity.route)
        .text("displayName", identity.displayName)
        .text("servedBy", identity.provider)
        .text("text", text)
        .text("reasoning", failed ? "" : "Je compare les points clés avant de répondre.")
        .raw("usage",
             JsonObject().number("input", input).number("output", output).number("reasoning", 9).str())
        .raw("costUsd", CompareScript::dollars(cost))
        .boolean("exactCost", identity.route == "direct")
        .number("latencyMs", 1200 + static_cast<long long>(modelId.size()) * 10)
        .number("ttftMs", 300);
    // The "error" key exists only on a failed result; the other keys are there either way.
    if (failed) {
        result.text("error", "Le fournisseur a refusé la requête.");
    }
    return {modelId, result.str(), cost, failed};
}

// One model's deltas and result, each at its own time.
void addModel(std::vector<CompareFrame>& frames, const std::string& modelId, const CompareRequest& request,
              const CompareOptions& options, bool thinks, CompareResult& result) {
    // Any id containing "broken" fails, which lets a test choose the failing model by its name
    // alone.
    const bool failed = modelId.find("broken") != std::string::npos;
    // Each model starts its own clock at the same moment, which is what interleaves the models
    // once run() sorts the frames. The clock moves before each push: with a delay of 100 and a
    // pace of 20, the first delta comes at 120.
    milliseconds at = options.runDelay;
    const auto add = [&](const std::string& name, const std::string& data) {
        at += options.pace;
        frames.push_back({at, name, data});
    };
    const auto piece = [&modelId](const std::string& delta) {
        return JsonObject().text("model", modelId).text("delta", delta).str();
    };
    for (const std::string& delta : ChatScript::deltas("Je compare les points clés avant de répondre.", 16)) {
        add("reasoning", piece(delta));
    }
    if (thinks) {
        // Only the clock moves: a silent gap between the reasoning and the text, with no frame of
        // its own.
        at += options.thinking;
    }
    if (failed) {
        // The failure comes in the middle of an answer: some text is streamed first, although the
        // result's text stays empty.
        add("text", piece("Je commence"));
        add("model_error",
            JsonObject().text("model", modelId).text("message", "Le fournisseur a refusé la requête.").str());
    } else {
        for (const std::string& delta : ChatScript::deltas(CompareScript::answerText(modelId), 12)) {
            add("text", piece(delta));
        }
    }
    result = resultOf(modelId, request, failed);
    // A failed model gets its "model_done" too. The frame carries the same JSON as the result, and
    // cancelRun reads "modelId" from it to know which results to keep.
    add("model_done", result.json);
}

} // namespace

std::string CompareScript::answerText(const std::string& modelId) {
    return "Réponse de " + identityOf(modelId).displayName +
           " : à Québec, la vieille ville se visite à pied en une journée ; prévoyez le Château "
           "Frontenac, la terrasse Dufferin et une poutine. 🍁 Bon séjour !";
}

// Index 3 gives "id: 3", "event: …" and "data: …" lines, then the blank line that ends the event.
// `data` must be a single line, since a line break inside it would end the field early.
std::string CompareScript::block(long long index, const std::string& name, const std::string& data,
                                 bool crlf) {
    const std::string end = crlf ? "\r\n" : "\n";
    std::string out;
    if (index >= 0) {
        out += "id: " + std::to_string(index) + end;
    }
    return out + "event: " + name + end + "data: " + data + end + end;
}

std::string CompareScript::dollars(long long micros) {
    // Works on digits, so no floating-point rounding creeps in; the amount must not be negative.
    // Padding to seven digits leaves at least one before the point: 66 becomes "0000066", then
    // "0.000066".
    std::string digits = std::to_string(micros);
    digits.insert(0, digits.size() < 7 ? 7 - digits.size() : 0, '0');
    std::string text = digits.substr(0, digits.size() - 6) + "." + digits.substr(digits.size() - 6);
    // Stops at the point, so zeros of the whole part survive: 10000000 gives "10.000000", then
    // "10.", then "10". Zero ends as "0".
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

CompareRun CompareScript::run(const std::string& runId, const std::string& comparisonId,
                              const CompareRequest& request, const CompareOptions& options) {
    CompareRun run;
    std::vector<CompareFrame> middle;
    for (size_t index = 0; index < request.modelIds.size(); ++index) {
        // Only the last of two or more models gets the thinking gap, so the others can finish
        // while it is silent.
        const bool thinks = request.modelIds.size() >= 2 && index + 1 == request.modelIds.size();
        // The result is added first and filled in through the reference, which keeps results in
        // the order of the requested ids.
        run.results.emplace_back();
        addModel(middle, request.modelIds[index], request, options, thinks, run.results.back());
    }
    const milliseconds opening = options.runDelay;
    if (options.badData) {
        middle.push_back({opening, "text", "{pas du json"});
    }
    if (options.unknownName) {
        middle.push_back({opening, "mystery", R"({"x":1})"});
    }
    if (options.intruder) {
        // One pace after the opening, this ties with each model's first delta; being added later,
        // it sorts behind them.
        middle.push_back(
            {opening + options.pace, "text",
             JsonObject().text("model", "demo/intrus").text("delta", "Je n'étais pas invité.").str()});
    }
    // The sort must be stable: with a pace of 0 all of a model's frames can share one time, and
    // their order must still hold. On a tie between models, the one requested first goes first.
    std::stable_sort(middle.begin(), middle.end(),
                     [](const CompareFrame& a, const CompareFrame& b) { return a.at < b.at; });
    milliseconds last = middle.empty() ? opening : middle.back().at;
    // Placed by position and not by the sort, so "run" and "start" lead even when other frames
    // share their time.
    run.frames.push_back({opening, "run", JsonObject().text("runId", runId).str()});
    run.frames.push_back({opening, "start", startData(comparisonId, request)});
    run.frames.insert(run.frames.end(), middle.begin(), middle.end());
    if (options.failure) {
        run.frames.push_back(
            {last, "error", JsonObject().text("message", "Un fournisseur est indisponible.").str()});
    }
    // The closing frames come one pace after the last one, also after an "error". "end" has to
    // stay last, with the latest time, because the scaling below and cancelRun take the run's
    // length from it.
    run.frames.push_back({last + options.pace, "done", JsonObject().text("id", comparisonId).str()});
    run.frames.push_back({last + options.pace, "end", "{}"});
    if (options.duration.count() > 0 && run.frames.back().at.count() > 0) {
        // Stretches or shrinks the whole run, opening delay included: an end at 400 ms and a
        // duration of 1000 give 2.5, so a frame at 100 moves to 250. Rounding down can make times
        // equal but never reorders them.
        const double scale = double(options.duration.count()) / double(run.frames.back().at.count());
        for (CompareFrame& frame : run.frames) {
            frame.at = milliseconds(static_cast<long long>(double(frame.at.count()) * scale));
        }
    }
    return run;
}

} // namespace devserver
