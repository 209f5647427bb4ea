#include "areas/ChatScript.h"

#include "DevCost.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace devserver {

namespace {

// Appends events with consecutive indexes and builds, beside them, the answer they make.
class EventList {
public:
    // The index is the number of events already held, so the first event gets id 0 and an id
    // equals its position in the list.
    void add(const std::string& name, const std::string& data) {
        m_events.push_back(ChatScript::block(static_cast<long long>(m_events.size()), name, data));
    }
    // Streams the text in pieces but keeps it whole. m_text runs on across all calls, while the
    // parts follow the order in which text and other parts came.
    void addText(const std::string& text, size_t deltaSize = 16) {
        for (const std::string& delta : ChatScript::deltas(text, deltaSize)) {
            add("text", JsonObject().text("delta", delta).str());
        }
        m_text += text;
        // Consecutive texts grow the same part; a raw part in between makes the next text open a
        // new one. In toolsScript, text, tool call and text give three parts.
        if (m_parts.empty() || m_parts.back().first != "text") {
            m_parts.push_back({"text", {}});
        }
        m_parts.back().second += text;
    }
    void addReasoning(const std::vector<std::string>& pieces) {
        std::string reasoning;
        for (const std::string& piece : pieces) {
            add("reasoning", JsonObject().text("delta", piece).str());
            reasoning += piece;
        }
        // Reasoning goes ahead of every part gathered so far, whenever it was sent. A second call
        // would therefore put its block before the first one.
        m_parts.insert(m_parts.begin(), {"reasoning", reasoning});
    }
    // A part the answer keeps as sent, `type` included.
    void addPart(const std::string& event, const std::string& data, const std::string& part) {
        add(event, data);
        m_parts.push_back({"raw", part});
    }
    // The answer starts over (a resync).
    void restart() {
        // Only the answer's text and parts are dropped. m_events stays, so ids keep counting after
        // a resync, and m_answer keeps its fields.
        m_text.clear();
        m_parts.clear();
    }

    AnswerRecord& answer() { return m_answer; }
    size_t size() const { return m_events.size(); }
    // Call this right after adding the event that announces the artifact: the index is that of the
    // last event, so another add in between would tie the artifact to the wrong one. The list must
    // not be empty, or the subtraction wraps around.
    void addArtifact(DevArtifact artifact) {
        m_artifacts.push_back({std::move(artifact), m_events.size() - 1});
    }
    // Moves the contents out, so a script calls it once, as its last step. Raw parts are already
    // complete JSON objects and go in unchanged; the others are wrapped here with their kind as
    // `type`. Only text and partsJson are overwritten, so what the script set through answer()
    // stays.
    ScriptedRun take() {
        std::vector<std::string> parts;
        for (const auto& [kind, content] : m_parts) {
            parts.push_back(kind == "raw" ? content
                                          : JsonObject().text("type", kind).text("text", content).str());
        }
        m_answer.text = m_text;
        m_answer.partsJson = jsonArray(parts);
        return {std::move(m_events), std::move(m_answer), std::move(m_artifacts)};
    }

private:
    std::vector<std::string> m_events;
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_parts; // kind ("text", "reasoning", "raw"), content
    AnswerRecord m_answer;
    std::vector<ScriptedArtifact> m_artifacts;
};

// A plain "send" matches no branch and gets no extra field. The other endpoints give parentId
// under a key that tells what was done with that message.
std::string conversationEvent(const ChatTurn& turn) {
    JsonObject object;
    object.text("id", turn.conversationId)
        .boolean("created", turn.created)
        .text("userMessageId", turn.userMessageId);
    if (turn.endpoint == "regenerate") {
        object.text("regenerated", turn.parentId);
    } else if (turn.endpoint == "edit") {
        object.text("edited", turn.parentId);
    } else if (turn.endpoint == "approve") {
        object.text("continued", turn.parentId);
    }
    return object.str();
}

// The message id is a separate parameter because troubleScript sends a second start, with another
// id, for the same turn. `routing` is built first and embedded as raw JSON, so it stays an object
// instead of becoming a quoted string.
std::string startEvent(const std::string& messageId, const ChatTurn& turn) {
    const std::string routing = JsonObject()
                                    .text("mode", "auto")
                                    .text("selected", turn.model.id)
                                    .text("reason", "Réponse courte et sans outil.")
                                    .str();
    return JsonObject()
        .text("messageId", messageId)
        .text("model", turn.model.id)
        .text("provider", turn.model.provider)
        .raw("routing", routing)
        .raw("applied", turn.appliedJson)
        .str();
}

void opening(EventList& list, const ChatTurn& turn) {
    list.add("run", JsonObject().text("runId", turn.runId).str());
    list.add("conversation", conversationEvent(turn));
    list.add("start", startEvent(turn.messageId, turn));
}

// A conversation gets its title once, from its first answer.
void title(EventList& list, const ChatTurn& turn, const std::string& text) {
    // For an existing conversation neither the event nor the record gets a title. Scripts that
    // also call usage call title first, so a new conversation's latency comes out one event, or 40
    // ms, longer.
    if (turn.created) {
        list.add("title", JsonObject().text("title", text).str());
        list.answer().title = text;
    }
}

// The turn's tokens, priced at the answering model's prices: billed, as the provider reports them.
void usage(EventList& list, const ChatTurn& turn, long long outputTokens) {
    constexpr long long inputTokens = 42;
    const std::string tokens = JsonObject().number("input", inputTokens).number("output", outputTokens).str();
    const std::string cost = DevCost::text(DevCost::micros(turn.model.cost(inputTokens, outputTokens)));
    // A nominal pace of 40 ms an event after the first token.
    const long long latency = 120 + 40 * static_cast<long long>(list.size());
    // The events were counted before this one joins the list: with 10 already there, the latency
    // is 120 + 40 × 10 = 520 ms. ttftMs travels as text here but is a number in the record.
    list.add("usage", JsonObject()
                          .raw("usage", tokens)
                          .raw("costUsd", cost)
                          .number("latencyMs", latency)
                          .text("ttftMs", "120")
                          .boolean("exactCost", true)
                          .str());
    // The record gets the same values the event carried, so the stream and the kept answer agree.
    AnswerRecord& answer = list.answer();
    answer.usageJson = tokens;
    answer.costUsd = cost;
    answer.exactCost = true;
    answer.latencyMs = latency;
    answer.ttftMs = 120;
}

void followups(EventList& list, const ChatTurn& turn) {
    const std::string suggestions =
        jsonArray({jsonString("Et en Rust ?"), jsonString("Explique la formule.")});
    list.add("followups",
             JsonObject().text("messageId", turn.messageId).raw("suggestions", suggestions).str());
    list.answer().followupsJson = suggestions;
}

// Closes a run that ended normally. troubleScript and failEarlyScript write these two events
// themselves, because their outcome is not "complete".
void done(EventList& list) {
    list.add("done", JsonObject().text("status", "complete").str());
    list.add("end", "{}");
}

const char* const kReasoning[] = {"L'utilisateur veut ", "un exemple complet ",
                                  "avec code, tableau et formules."};

void citation(EventList& list, const std::string& url, const std::string& name) {
    const std::string part = JsonObject().text("type", "citation").text("url", url).text("title", name).str();
    // A citation looks the same on the wire and in the kept answer, so one object serves as both
    // event data and part.
    list.addPart("part", part, part);
}

ScriptedRun answerScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.add("meta", R"({"retrying":1})");
    list.add("meta", JsonObject().text("servedBy", "devserver-1").str());
    list.addReasoning(std::vector<std::string>(std::begin(kReasoning), std::end(kReasoning)));
    const std::string text = ChatScript::answerText("answer");
    list.addText(text);
    citation(list, "https://example.org/fibonacci", "Suite de Fibonacci");
    // Derived from the message id, so artifact ids differ as long as message ids do. The event,
    // the kept part and the stored artifact must all carry this same id.
    const std::string artifactId = "art-" + turn.messageId;
    list.addPart("artifacts",
                 jsonArray({JsonObject()
                                .text("id", artifactId)
                                .text("type", "code")
                                .text("language", "python")
                                .text("title", "fibonacci.py")
                                .str()}),
                 JsonObject()
                     .text("type", "artifact")
                     .text("artifactId", artifactId)
                     .text("title", "fibonacci.py")
                     .text("artifactType", "code")
                     .text("language", "python")
                     .str());
    DevArtifact artifact;
    artifact.id = artifactId;
    artifact.type = "code";
    artifact.language = "python";
    artifact.title = "fibonacci.py";
    artifact.content = ChatScript::fixture("chat/fibonacci.py");
    artifact.rootId = artifactId;
    artifact.messageId = turn.messageId;
    artifact.conversationId = turn.conversationId;
    list.addArtifact(std::move(artifact));
    title(list, turn, "Démonstration du modèle scripté");
    // Output tokens are estimated at one for every four bytes of text, rounded down: 1,000 bytes
    // count as 250. Accented letters take more than one byte in UTF-8 and so weigh more.
    usage(list, turn, static_cast<long long>(text.size() / 4));
    followups(list, turn);
    done(list);
    return list.take();
}

// The call as the event carries it. Its id, name and input must match those in toolPart, and the
// tool_result event in toolsScript refers to the same "call-1".
std::string toolCall(const std::string& status) {
    return JsonObject()
        .text("id", "call-1")
        .text("name", "web_search")
        .raw("input", R"({"query":"hauteur tour Eiffel"})")
        .text("status", status)
        .str();
}

// The call as the answer keeps it. Output and duration are written only with a result, so a call
// still waiting for approval has neither key.
std::string toolPart(const std::string& status, bool withResult) {
    JsonObject part;
    part.text("type", "tool_call")
        .text("id", "call-1")
        .text("name", "web_search")
        .raw("input", R"({"query":"hauteur tour Eiffel"})")
        .text("status", status);
    if (withResult) {
        part.raw("output", R"({"results":3})").number("durationMs", 850);
    }
    return part.str();
}

ScriptedRun toolsScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.addText("Je lance une recherche.\n\n");
    // The event shows the call before its result, while the part gets its final status and output
    // at once, since EventList has no way to change a part later.
    list.addPart("tool_call", toolCall("pending_approval"), toolPart("ok", true));
    list.add("tool_result", R"({"id":"call-1","status":"ok","output":{"results":3},"durationMs":"850"})");
    const std::string text = ChatScript::answerText("tools");
    list.addText(text);
    title(list, turn, "Hauteur de la tour Eiffel");
    // Only the text after the search counts toward the tokens, not the opening sentence.
    usage(list, turn, static_cast<long long>(text.size() / 4));
    followups(list, turn);
    done(list);
    return list.take();
}

ScriptedRun approvalScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.addText(ChatScript::fixture("chat/approval.md"));
    // The event and the kept part are both pending, and no tool_result follows. The decision is
    // played by continueScript, in a turn of its own.
    list.addPart("tool_call", toolCall("pending_approval"), toolPart("pending_approval", false));
    title(list, turn, "Hauteur de la tour Eiffel");
    usage(list, turn, 24);
    done(list);
    return list.take();
}

// Sends no title and no follow-ups. The decision only changes which text is streamed, and the
// token count follows the chosen text.
ScriptedRun continueScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    const std::string text =
        turn.approved ? ChatScript::answerText("tools") : ChatScript::fixture("chat/denied.md");
    list.addText(text);
    usage(list, turn, static_cast<long long>(text.size() / 4));
    done(list);
    return list.take();
}

ScriptedRun troubleScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.addText("Première tentative abandonnée");
    list.add("warning", JsonObject().text("message", "Le fournisseur répond lentement.").str());
    list.add("resync", "{}");
    // Has to stand between the abandoned text and the new one: the first attempt was streamed but
    // must not be kept. delivered does the same when it meets the resync event.
    list.restart();
    // The second attempt is announced under a new id: for a turn with message id "m1" it is
    // "m1-b".
    list.add("start", startEvent(turn.messageId + "-b", turn));
    list.addText(ChatScript::answerText("trouble"));
    const std::string error = "Le fournisseur a interrompu la réponse.";
    list.add(
        "error",
        JsonObject().text("message", error).text("code", "provider_error").boolean("partial", true).str());
    list.add("status", JsonObject()
                           .text("status", "incomplete")
                           .text("error", error)
                           .text("code", "provider_error")
                           .text("stopReason", "error")
                           .str());
    // done() would send the status "complete" here, so the closing events are written out. The
    // outcome was already given by the status event above.
    list.add("done", "{}");
    list.add("end", "{}");
    AnswerRecord& answer = list.answer();
    // Repeats the outcome of the error and status events in the record. take fills in only text
    // and parts, so without these lines the record would keep its default status.
    answer.status = "incomplete";
    answer.error = error;
    answer.errorCode = "provider_error";
    answer.stopReason = "error";
    return list.take();
}

// Does not use opening, because that would send a start event. The record ends up with no text and
// no parts, only the error.
ScriptedRun failEarlyScript(const ChatTurn& turn) {
    EventList list;
    list.add("run", JsonObject().text("runId", turn.runId).str());
    list.add("conversation", conversationEvent(turn));
    const std::string error = "Le modèle scripté est indisponible pour le moment.";
    list.add("error", JsonObject().text("message", error).text("code", "model_unavailable").str());
    list.add("done", JsonObject().text("status", "error").str());
    list.add("end", "{}");
    list.answer().status = "error";
    list.answer().error = error;
    list.answer().errorCode = "model_unavailable";
    return list.take();
}

// An answer far past anything a model writes: a title of a million characters with markup,
// `characters` of text in deltas of 100,000, and `calls` tool calls.
ScriptedRun floodScript(const ChatTurn& turn, size_t characters, size_t calls) {
    EventList list;
    opening(list, turn);
    std::string longTitle = "<b>x</b><img src=\"file:///tmp/parlane-markup.png\">";
    // resize pads the markup with 't' to a total of 1,000,000 bytes, markup included. The title
    // goes out only when the turn created the conversation.
    longTitle.resize(1'000'000, 't');
    title(list, turn, longTitle);
    // The default of 1,200,000 characters gives 120 text events of 10,000 bytes each; 'a' is a
    // single byte, so no delta has to stretch.
    list.addText(std::string(characters, 'a'), 10'000);
    for (size_t index = 0; index < calls; ++index) {
        const std::string id = "call-" + std::to_string(index);
        const std::string call =
            JsonObject().text("id", id).text("name", "calcul").raw("input", "{}").text("status", "ok").str();
        list.addPart("tool_call", call,
                     JsonObject()
                         .text("type", "tool_call")
                         .text("id", id)
                         .text("name", "calcul")
                         .raw("input", "{}")
                         .text("status", "ok")
                         .str());
    }
    done(list);
    return list.take();
}

// ---- the script chosen by the prompt ----

struct Wishes {
    // Each flag stands for one section of composedScript. A new flag must also join any(), or a
    // prompt naming only that section would fall back to answerScript.
    bool reasoning = false, code = false, table = false, math = false, citations = false, followups = false;
    bool any() const { return reasoning || code || table || math || citations || followups; }
};

// A plain substring search, not a match of whole words: "table" is also found in "tableau" or
// "comptable". The text must already be in lower case, as the words are.
bool mentions(const std::string& lowered, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&lowered](const char* word) { return lowered.find(word) != std::string::npos; });
}

ScriptedRun composedScript(const ChatTurn& turn, const Wishes& wishes) {
    EventList list;
    opening(list, turn);
    if (wishes.reasoning) {
        list.addReasoning({"Je relis la demande, ", "je choisis les sections utiles ", "puis je réponds."});
    }
    list.addText("Voici ce que vous avez demandé.\n\n");
    // The order is fixed here, whatever order the prompt used. Asking for math and code gives the
    // introduction, chat/code.md and then chat/math.md, all merged into one text part.
    const std::pair<bool, const char*> sections[] = {
        {wishes.code, "chat/code.md"}, {wishes.table, "chat/table.md"}, {wishes.math, "chat/math.md"}};
    for (const auto& [wanted, file] : sections) {
        if (wanted) {
            list.addText(ChatScript::fixture(file));
        }
    }
    if (wishes.citations) {
        list.addText("Selon les sources citées, la suite de Fibonacci commence par 0 et 1.\n");
        citation(list, "https://example.org/fibonacci", "Suite de Fibonacci");
        citation(list, "https://fr.wikipedia.org/wiki/Suite_de_Fibonacci", "Wikipédia : Suite de Fibonacci");
    }
    title(list, turn, "Démonstration à la demande");
    usage(list, turn, 120);
    if (wishes.followups) {
        followups(list, turn);
    }
    done(list);
    return list.take();
}

ScriptedRun autoScript(const ChatTurn& turn) {
    std::string lowered = turn.prompt;
    // Works byte by byte. The parameter is unsigned because tolower is undefined for negative char
    // values other than EOF. In the "C" locale the bytes of accented letters stay as they are, so
    // a capital "É" is not lowered; "quation" in the math list, without the first letter, matches
    // both spellings.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Tested first, so a tool word wins over any section named beside it: "recherche et tableau"
    // gives the approval script.
    if (mentions(lowered, {"outil", "tool", "recherche"})) {
        return approvalScript(turn);
    }
    Wishes wishes;
    wishes.reasoning = mentions(lowered, {"raisonn", "réfléchi", "reasoning"});
    wishes.code = mentions(lowered, {"code", "programme"});
    wishes.table = mentions(lowered, {"tableau", "table"});
    wishes.math = mentions(lowered, {"math", "formule", "quation"});
    wishes.citations = mentions(lowered, {"source", "citation"});
    wishes.followups = mentions(lowered, {"suggestion", "relance", "follow"});
    return wishes.any() ? composedScript(turn, wishes) : answerScript(turn);
}

} // namespace

// An unknown name is not an error: whatever matches no branch, "answer" included, plays the full
// answer.
ScriptedRun ChatScript::play(const std::string& script, const ChatTurn& turn) {
    if (script == "auto") {
        return autoScript(turn);
    }
    if (script == "tools") {
        return toolsScript(turn);
    }
    if (script == "approval") {
        return approvalScript(turn);
    }
    if (script == "continue") {
        return continueScript(turn);
    }
    if (script == "trouble") {
        return troubleScript(turn);
    }
    if (script == "fail-early") {
        return failEarlyScript(turn);
    }
    if (script.rfind("flood", 0) == 0) {
        // "flood", "flood:<characters>" or "flood:<characters>:<calls>".
        const size_t colon = script.find(':');
        // For "flood:500:3" the colons are at 5 and 9, so the pieces are substr(6, 3), "500", and
        // substr(10), "3". For "flood:500" there is no second colon: the length becomes huge,
        // substr stops at the end of the string, and the calls stay at 2,100. stoull throws when
        // no number follows a colon.
        const size_t second = colon == std::string::npos ? colon : script.find(':', colon + 1);
        const size_t characters = colon == std::string::npos
                                      ? 1'200'000
                                      : std::stoull(script.substr(colon + 1, second - colon - 1));
        const size_t calls = second == std::string::npos ? 2'100 : std::stoull(script.substr(second + 1));
        return floodScript(turn, characters, calls);
    }
    return answerScript(turn);
}

std::vector<std::string> ChatScript::events(const std::string& script, const ChatTurn& turn) {
    return play(script, turn).events;
}

// Rebuilds the answer from the blocks alone, so it holds only what was sent. Text and reasoning
// deltas count; titles, usage, tool calls and citations are passed over. A count beyond the list
// is cut to its size, and a count of 0 gives an empty, cancelled answer.
AnswerRecord ChatScript::delivered(const std::vector<std::string>& events, size_t count) {
    AnswerRecord answer;
    answer.status = "cancelled";
    std::string reasoning;
    for (size_t index = 0; index < std::min(count, events.size()); ++index) {
        const std::string& block = events[index];
        const size_t name = block.find("event: ");
        const size_t data = block.find("data: ");
        if (name == std::string::npos || data == std::string::npos) {
            continue;
        }
        // 7 is the length of "event: ", and the name ends at the newline. In a block starting "id:
        // 3", the label is at 6 and that newline at 17, so an event "text" gives 17 - 6 - 7 = 4
        // characters. The data is cut the same way, with 6 for "data: ".
        const std::string event = block.substr(name + 7, block.find('\n', name) - name - 7);
        if (event == "resync") {
            answer.text.clear();
            reasoning.clear();
            continue;
        }
        const std::optional<JsonNode> payload =
            readJson(block.substr(data + 6, block.find('\n', data) - data - 6));
        // Data that does not parse or has no delta adds nothing, so one odd event does not stop
        // the replay.
        const std::string delta = payload ? payload->string("delta").value_or("") : "";
        if (event == "text") {
            answer.text += delta;
        } else if (event == "reasoning") {
            reasoning += delta;
        }
    }
    std::vector<std::string> parts;
    // Reasoning comes first, as in EventList. Text that a tool call had split comes back as a
    // single part here, unlike in take.
    if (!reasoning.empty()) {
        parts.push_back(JsonObject().text("type", "reasoning").text("text", reasoning).str());
    }
    if (!answer.text.empty()) {
        parts.push_back(JsonObject().text("type", "text").text("text", answer.text).str());
    }
    answer.partsJson = jsonArray(parts);
    return answer;
}

std::string ChatScript::answerText(const std::string& script) {
    if (script == "tools" || script == "trouble") {
        return fixture("chat/" + script + ".md");
    }
    return fixture("chat/answer.md");
}

// The blank line at the end is what makes a client dispatch the event. A raw newline inside the
// name or the data would break the block, and delivered would read only the first line of the
// data.
std::string ChatScript::block(long long index, const std::string& name, const std::string& data) {
    return "id: " + std::to_string(index) + "\nevent: " + name + "\ndata: " + data + "\n\n";
}

// `size` must be at least 1: with 0 a piece can be empty and the loop would never advance. An
// empty text gives no pieces.
std::vector<std::string> ChatScript::deltas(const std::string& text, size_t size) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        // With size 16 and a two-byte "é" at bytes 15 and 16, end first falls on 16, inside the
        // letter, and then moves to 17, so this piece is 17 bytes long.
        size_t end = std::min(text.size(), start + size);
        // Continuation bytes (10xxxxxx) belong to the character before them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string ChatScript::fixture(const std::string& relative) {
    // Binary mode keeps the file's bytes as they are, line ends included, so byte-based token
    // counts do not depend on the platform. A file that cannot be opened raises no error, so a
    // mistyped name shows up only as missing text.
    std::ifstream file(std::string(PARLANE_DEVSERVER_FIXTURES) + "/" + relative, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace devserver
