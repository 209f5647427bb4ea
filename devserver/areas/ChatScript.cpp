#include "areas/ChatScript.h"

#include "JsonText.h"

#include <fstream>
#include <sstream>

namespace devserver {

namespace {

// Appends events with consecutive indexes.
class EventList {
public:
    void add(const std::string& name, const std::string& data) {
        m_events.push_back(ChatScript::block(static_cast<long long>(m_events.size()), name, data));
    }
    void addText(const std::string& text) {
        for (const std::string& delta : ChatScript::deltas(text, 16)) {
            add("text", JsonObject().text("delta", delta).str());
        }
    }
    std::vector<std::string> take() { return std::move(m_events); }

private:
    std::vector<std::string> m_events;
};

std::string conversationEvent(const ChatTurn& turn) {
    JsonObject object;
    object.text("id", turn.conversationId)
        .boolean("created", turn.created)
        .text("userMessageId", turn.userMessageId);
    if (turn.endpoint == "regenerate") {
        object.text("regenerated", turn.parentId);
    } else if (turn.endpoint == "edit") {
        object.text("edited", turn.parentId);
    }
    return object.str();
}

std::string startEvent(const std::string& messageId) {
    const std::string routing = JsonObject()
                                    .text("mode", "auto")
                                    .text("selected", "demo/scripted")
                                    .text("reason", "Réponse courte et sans outil.")
                                    .str();
    return JsonObject()
        .text("messageId", messageId)
        .text("model", "demo/scripted")
        .text("provider", "devserver")
        .raw("routing", routing)
        .raw("applied", R"({"temperature":0.7})")
        .str();
}

void opening(EventList& list, const ChatTurn& turn) {
    list.add("run", JsonObject().text("runId", turn.runId).str());
    list.add("conversation", conversationEvent(turn));
    list.add("start", startEvent(turn.messageId));
}

void closing(EventList& list, const ChatTurn& turn, long long outputTokens) {
    list.add("usage", JsonObject()
                          .raw("usage", JsonObject().number("input", 42).number("output", outputTokens).str())
                          .raw("costUsd", "0.0012")
                          .number("latencyMs", 900)
                          .text("ttftMs", "120")
                          .boolean("exactCost", true)
                          .str());
    list.add("followups", JsonObject()
                              .text("messageId", turn.messageId)
                              .raw("suggestions", jsonArray({jsonString("Et en Rust ?"),
                                                             jsonString("Explique la formule.")}))
                              .str());
    list.add("done", JsonObject().text("status", "complete").str());
    list.add("end", "{}");
}

std::vector<std::string> answerScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.add("meta", R"({"retrying":1})");
    list.add("meta", JsonObject().text("servedBy", "devserver-1").str());
    for (const char* delta :
         {"L'utilisateur veut ", "un exemple complet ", "avec code, tableau et formules."}) {
        list.add("reasoning", JsonObject().text("delta", delta).str());
    }
    const std::string text = ChatScript::answerText("answer");
    list.addText(text);
    list.add("part",
             R"({"type":"citation","url":"https://example.org/fibonacci","title":"Suite de Fibonacci"})");
    list.add("artifacts", jsonArray({JsonObject()
                                         .text("id", "art-" + turn.messageId)
                                         .text("type", "code")
                                         .text("language", "python")
                                         .text("title", "fibonacci.py")
                                         .str()}));
    list.add("title", JsonObject().text("title", "Démonstration du modèle scripté").str());
    closing(list, turn, static_cast<long long>(text.size() / 4));
    return list.take();
}

std::vector<std::string> toolsScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.addText("Je lance une recherche.\n\n");
    list.add(
        "tool_call",
        R"({"id":"call-1","name":"web_search","input":{"query":"hauteur tour Eiffel"},"status":"pending_approval"})");
    list.add("tool_result", R"({"id":"call-1","status":"ok","output":{"results":3},"durationMs":"850"})");
    const std::string text = ChatScript::answerText("tools");
    list.addText(text);
    closing(list, turn, static_cast<long long>(text.size() / 4));
    return list.take();
}

std::vector<std::string> troubleScript(const ChatTurn& turn) {
    EventList list;
    opening(list, turn);
    list.addText("Première tentative abandonnée");
    list.add("warning", JsonObject().text("message", "Le fournisseur répond lentement.").str());
    list.add("resync", "{}");
    list.add("start", startEvent(turn.messageId + "-b"));
    list.addText(ChatScript::answerText("trouble"));
    list.add("error", JsonObject()
                          .text("message", "Le fournisseur a interrompu la réponse.")
                          .text("code", "provider_error")
                          .boolean("partial", true)
                          .str());
    list.add("status", JsonObject()
                           .text("status", "incomplete")
                           .text("error", "Le fournisseur a interrompu la réponse.")
                           .text("code", "provider_error")
                           .text("stopReason", "error")
                           .str());
    list.add("done", "{}");
    list.add("end", "{}");
    return list.take();
}

} // namespace

std::vector<std::string> ChatScript::events(const std::string& script, const ChatTurn& turn) {
    if (script == "tools") {
        return toolsScript(turn);
    }
    if (script == "trouble") {
        return troubleScript(turn);
    }
    return answerScript(turn);
}

std::string ChatScript::answerText(const std::string& script) {
    if (script == "tools" || script == "trouble") {
        return fixture("chat/" + script + ".md");
    }
    return fixture("chat/answer.md");
}

std::string ChatScript::block(long long index, const std::string& name, const std::string& data) {
    return "id: " + std::to_string(index) + "\nevent: " + name + "\ndata: " + data + "\n\n";
}

std::vector<std::string> ChatScript::deltas(const std::string& text, size_t size) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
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
    std::ifstream file(std::string(PARLANE_DEVSERVER_FIXTURES) + "/" + relative, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace devserver
