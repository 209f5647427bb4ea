#pragma once
// ChatScript: the scripted model's answers, as the list of server-sent events one run streams and
// the answer the conversation keeps once the run is over. Answer texts come from the fixture files in
// devserver/fixtures/chat/; the events around them cover every kind a chat stream may carry. Event i
// carries "id: i".
//
// Scripts:
//   "auto"       (the default) chosen by the prompt's words, so a person can ask for each kind:
//                "outil"/"tool"/"recherche" → "approval"; otherwise the sections asked for —
//                "code"/"programme", "tableau"/"table", "math"/"formule"/"équation",
//                "raisonne"/"réfléchi"/"reasoning", "source"/"citation", "suggestion"/"relance"/"follow"
//                — and the whole demonstration ("answer") when the prompt names none
//   "answer"     reasoning, Markdown with code, a table and math, a citation, an artifact (kept with
//                its content, fixtures/chat/fibonacci.py), usage, follow-ups, a provider retry (meta
//                "retrying"); a title for a new conversation
//   "tools"      a tool call run at once, then its result and the answer
//   "approval"   a tool call waiting for the owner's approval; the turn ends there
//   "continue"   what an approval continues with (the answer with the search, or without it)
//   "trouble"    a warning, a resync, then an answer the provider cuts (an error after `start`)
//   "fail-early" an error before any `start`: the turn has no answer
//   "flood"      far past any real answer: a title of a million characters with markup, 1.2 million
//                characters of text and 2,100 tool calls ("flood:<n>": n characters of text;
//                "flood:<n>:<calls>": and that many tool calls)
// Every `start` names the model that answers (ChatTurn::model) and its provider, and lists, under
// "applied", the parameters the turn asked for that the scripted model ignores ("effort",
// "reasoningSummary"). The usage event carries the cost of the turn's tokens at that model's prices
// (billed), its duration and its time to the first token; the answer keeps them.
#include "DevArtifacts.h"
#include "DevCatalogue.h"
#include "DevConversations.h"

#include <string>
#include <vector>

namespace devserver {

struct ChatTurn {
    std::string runId;
    std::string conversationId;
    bool created = false;
    std::string userMessageId;
    std::string messageId;
    // "send", "regenerate", "edit" or "approve": how the conversation event describes the turn.
    std::string endpoint = "send";
    std::string parentId;
    // The text the answer answers (its words choose the "auto" script).
    std::string prompt;
    // The `start` event's "applied" object.
    std::string appliedJson = R"({"applied":{"temperature":0.7},"ignored":[]})";
    // An approval's decision: at least one tool call approved.
    bool approved = true;
    // The model that answers: named in `start`, its provider serving, its prices giving the cost.
    DevCatalogue::Model model{"claude-sonnet-4", "anthropic", "Claude Sonnet 4", "direct", 3.0, 15.0};
};

// An artifact an answer produces, and the index of the event that announces it.
struct ScriptedArtifact {
    DevArtifact artifact;
    size_t eventIndex = 0;
};

struct ScriptedRun {
    std::vector<std::string> events;
    // The answer as the conversation keeps it once every event was delivered.
    AnswerRecord answer;
    // The artifacts it produces, kept once their event is delivered.
    std::vector<ScriptedArtifact> artifacts;
};

class ChatScript {
public:
    static ScriptedRun play(const std::string& script, const ChatTurn& turn);
    static std::vector<std::string> events(const std::string& script, const ChatTurn& turn);
    // The answer as far as the first `count` events delivered it (a cancelled run): its text and
    // reasoning, marked cancelled.
    static AnswerRecord delivered(const std::vector<std::string>& events, size_t count);
    // The Markdown text the script streams as text deltas (after a resync, for "trouble").
    static std::string answerText(const std::string& script);
    // One server-sent event block, blank line included.
    static std::string block(long long index, const std::string& name, const std::string& data);
    // `text` cut into deltas of about `size` bytes, never inside a UTF-8 character.
    static std::vector<std::string> deltas(const std::string& text, size_t size);
    // The content of devserver/fixtures/<relative>; empty when missing.
    static std::string fixture(const std::string& relative);
};

} // namespace devserver
