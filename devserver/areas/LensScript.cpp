/*
 * Writes the event sequence of a lens run for a named script, without sending anything. play()
 * collects the events in a Frames builder, which numbers them, and marks on some frames what the
 * sender must do there: store the lens, cut the connection or stay silent. LensArea streams the
 * result and carries out those marks. When a run is cancelled it asks stopped() for a replacement
 * ending, numbered from where the delivered events stop.
 */
#include "areas/LensScript.h"

#include "ChangeFeed.h"
#include "JsonText.h"
#include "areas/ChatScript.h"

namespace devserver {

namespace {

// Collects the frames of one script and numbers them by position.
class Frames {
public:
    Frames& add(const std::string& name, const std::string& data, int waitMs = 0) {
        // The size before the append is the event's number, so the first is 0 and the third is 2.
        // This matches the positions that LensArea resumes from.
        m_script.frames.push_back(
            {ChatScript::block(static_cast<long long>(m_script.frames.size()), name, data), waitMs});
        return *this;
    }
    // Needs at least one frame. Use the reference at once, since the next add() may move the
    // frames in memory.
    LensFrame& last() { return m_script.frames.back(); }
    LensRunScript& script() { return m_script; }

private:
    LensRunScript m_script;
};

// The url key is written even when empty, while an empty title or claim leaves its key out.
std::string source(const std::string& url, const std::string& title, const std::string& claim) {
    JsonObject object;
    object.text("url", url);
    if (!title.empty()) {
        object.text("title", title);
    }
    if (!claim.empty()) {
        object.text("claim", claim);
    }
    return object.str();
}

const std::string fibonacci =
    source("https://example.org/fibonacci", "Suite de Fibonacci", "La suite commence par 0 et 1.");
const std::string encyclopedia = source("https://www.encyclopedie.example/nombres", "", "");

std::string start(const LensRunRequest& request) {
    return JsonObject()
        .text("lens", request.kind)
        .text("model", request.model)
        .text("provider", request.provider)
        .str();
}

void addText(Frames& frames, const std::string& text) {
    // The waits repeat after five deltas: the sixth waits 20 ms again.
    static const int waits[] = {20, 35, 50, 28, 42};
    int turn = 0;
    for (const std::string& delta : ChatScript::deltas(text, 24)) {
        frames.add("text", JsonObject().text("delta", delta).str(), waits[turn++ % 5]);
    }
}

// The result as "done" carries it, and as the server keeps it (without exactCost and latencyMs).
std::pair<std::string, std::string> results(const LensRunRequest& request, const std::string& text) {
    const std::string usage = JsonObject().number("input", 1200).number("output", 340).str();
    // Builds a fresh object on each call, because the two results share these fields and then
    // differ: the event names the model "model", the kept lens names it "model_id" and adds a
    // status.
    auto common = [&] {
        JsonObject object;
        object.text("id", request.lensId)
            .text("lens", request.kind)
            .text("content", text)
            .raw("sources", jsonArray({fibonacci, encyclopedia}))
            .raw("usage", usage)
            .raw("costUsd", "0.0042")
            .text("createdAt", ChangeFeed::nowText());
        return object;
    };
    return {common().text("model", request.model).boolean("exactCost", true).number("latencyMs", 4200).str(),
            common().text("model_id", request.model).text("status", "complete").str()};
}

// The full run, with three variations. A late run sends its id after "start" and a wait of 1000
// ms, so until then the stream has given the client no id to cancel with.
void normal(Frames& frames, const LensRunRequest& request, bool lateRun, bool drop, bool close) {
    const std::string run = JsonObject().text("runId", request.runId).str();
    if (!lateRun) {
        frames.add("run", run);
    }
    frames.add("start", start(request), 10);
    if (lateRun) {
        frames.add("run", run, 1000);
    }
    frames.add("step", JsonObject().text("step", "s1").text("label", "Lecture de la réponse").str(), 20);
    frames.add("step", JsonObject().text("step", "s2").text("label", "Recherche des sources").str(), 20);
    // The list is uneven on purpose of the data: one source twice, one with an empty url, and a
    // null among the objects.
    frames.add("sources",
               JsonObject()
                   .raw("sources", jsonArray({fibonacci, fibonacci, source("", "Sans adresse", ""), "null"}))
                   .str(),
               20);
    frames.add("step", JsonObject().number("step", 3).text("label", "Rédaction").str(), 20);
    const std::string text = ChatScript::fixture("chat/lens.md");
    const size_t beforeText = frames.script().frames.size();
    addText(frames, text);
    if (drop || close) {
        // Six frames come before the text, so this keeps frames 0 to 7, two of them text. The
        // fixture must give at least two deltas, or resize would add blank frames instead of
        // trimming.
        frames.script().frames.resize(beforeText + 2);
        // "drop" ends in a frame that cuts the connection and whose text is never written. "close"
        // just runs out of frames, so its stream finishes normally but without "done" or "end".
        // Neither keeps a lens.
        if (drop) {
            frames.add("text", "{}").last().cut = true;
        }
        return;
    }
    const auto [done, kept] = results(request, text);
    frames.add("done", done, 20).last().stores = true;
    frames.add("end", "{}");
    frames.script().kept = kept;
}

} // namespace

// Keep this list in step with the branches of play(): a name accepted here without a branch there
// would give just "run", "start" and "end".
bool LensScript::isKnown(const std::string& script) {
    for (const char* name : {"normal", "late-run", "drop", "close", "error-message", "error-field",
                             "error-empty", "end-without-done", "done-bad-json", "done-empty", "silent"}) {
        if (script == name) {
            return true;
        }
    }
    return false;
}

LensRunScript LensScript::play(const std::string& script, const LensRunRequest& request) {
    Frames frames;
    const std::string run = JsonObject().text("runId", request.runId).str();
    if (script == "normal" || script == "late-run" || script == "drop" || script == "close") {
        normal(frames, request, script == "late-run", script == "drop", script == "close");
        return frames.script();
    }
    // The remaining scripts share this opening and, except for "silent", the "end" added at the
    // bottom.
    frames.add("run", run).add("start", start(request), 10);
    if (script == "error-message") {
        frames.add("error", R"({"message":"Modèle indisponible.","code":"model_down"})", 20);
    } else if (script == "error-field") {
        frames.add("error", R"({"error":"Quota dépassé"})", 20);
    } else if (script == "error-empty") {
        frames.add("error", "{}", 20);
    } else if (script == "end-without-done") {
        frames.add("step", R"({"step":"s1","label":"Lecture de la réponse"})", 20);
        addText(frames, "Un début de lens.");
    } else if (script == "done-bad-json") {
        addText(frames, "Un début de lens.");
        // Not marked as storing, so no lens is kept for this run.
        frames.add("done", "{pas du JSON", 20);
    } else if (script == "done-empty") {
        // The mark and the kept text go together: with the mark alone, LensArea would be handed an
        // empty text and keep nothing.
        frames.add("done", emptyLens(request), 20).last().stores = true;
        frames.script().kept = emptyLens(request);
    } else if (script == "silent") {
        frames.add("step", R"({"step":"s1","label":"Lecture de la réponse"})", 20);
        // This "end" is never sent. It gives the silence a place in the sequence, and the early
        // return avoids adding a second one.
        frames.add("end", "{}").last().silence = true;
        return frames.script();
    }
    frames.add("end", "{}");
    return frames.script();
}

// next is the number of the first frame returned, which must equal the count of frames the run
// still holds. The "done" variant has no wait and is marked as storing, so LensArea keeps the
// empty lens; the error variant stores nothing.
std::vector<LensFrame> LensScript::stopped(long long next, const LensRunRequest& request, bool asError) {
    std::vector<LensFrame> frames;
    if (asError) {
        frames.push_back(
            {ChatScript::block(next, "error", R"({"message":"Lens interrompue par le serveur."})")});
    } else {
        frames.push_back({ChatScript::block(next, "done", emptyLens(request)), 0, true});
    }
    frames.push_back({ChatScript::block(next + 1, "end", "{}")});
    return frames;
}

// Carries the run's own lens id, which keep() reads back from the JSON and by which a client can
// delete it.
std::string LensScript::emptyLens(const LensRunRequest& request) {
    return JsonObject()
        .text("id", request.lensId)
        .text("lens", request.kind)
        .text("model", request.model)
        .text("content", "")
        .raw("sources", "[]")
        .text("createdAt", ChangeFeed::nowText())
        .str();
}

} // namespace devserver
