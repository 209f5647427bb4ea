#pragma once
// ChatScript: the scripted model's answers, as the list of server-sent events one run streams.
// Answer texts come from the fixture files in devserver/fixtures/chat/; the events around them
// cover every kind a chat stream may carry. Event i carries "id: i".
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
};

class ChatScript {
public:
    // "answer" (reasoning, Markdown with code, a table and math, citation, artifact, usage,
    // follow-ups, title), "tools" (a tool call awaiting approval, then its result), "trouble" (a
    // warning, a resync, a partial error). An unknown name plays "answer".
    static std::vector<std::string> events(const std::string& script, const ChatTurn& turn);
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
