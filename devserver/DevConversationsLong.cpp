// DevConversations: the long demo conversation of the seed, and the runs the seed left going on.
#include "ChangeFeed.h"
#include "DevConversations.h"
#include "JsonText.h"

#include <cstdlib>

namespace devserver {

namespace {

using DevConversationsLongTimePoint = std::chrono::system_clock::time_point;

// Reads a whole number from a member of `node`. A missing member, or one that isn't a JSON number,
// gives `fallback`. strtoll stops at the first character that can't belong to an integer, so a
// text of 2.5 gives 2.
long long countOf(const JsonNode& node, const std::string& key, long long fallback) {
    const JsonNode* member = node.member(key);
    return member != nullptr && member->kind == JsonNode::Kind::Number
               ? std::strtoll(member->text.c_str(), nullptr, 10)
               : fallback;
}

// The list is never empty: a missing or empty one yields a single "…". seedLong depends on this,
// as it takes indexes modulo size(), which would divide by zero on an empty list.
std::vector<std::string> texts(const JsonNode& node, const std::string& key) {
    std::vector<std::string> list;
    if (const JsonNode* member = node.member(key)) {
        for (const JsonNode& element : member->elements) {
            list.push_back(element.text);
        }
    }
    if (list.empty()) {
        list.push_back("…");
    }
    return list;
}

// A period of 0 or less switches the feature off, and testing it first keeps the modulo from
// dividing by zero. Since 0 is a multiple of any period, a period of 3 picks turns 0, 3 and 6.
bool every(long long period, long long n) {
    return period > 0 && n % period == 0;
}

std::string toolCallPart(long long n) {
    return JsonObject()
        .text("type", "tool_call")
        .text("id", "call-long-" + std::to_string(n))
        .text("name", "web_search")
        .raw("input", R"({"query":"documentation de référence"})")
        .text("status", "ok")
        .raw("output", R"({"results":4})")
        .number("durationMs", 640)
        .str();
}

} // namespace

// Builds one chain of `count` messages, even indexes asking and odd ones answering; older versions
// are stored in addition to `count`. It takes no lock itself, as it runs inside the constructor.
void DevConversations::seedLong(const JsonNode& spec, DevConversationsLongTimePoint now) {
    DevConversation conversation;
    conversation.id = spec.string("id").value_or("conv_long");
    conversation.title = spec.string("title").value_or("Longue conversation");
    conversation.modelId = spec.string("model_id");
    const long long count = countOf(spec, "count", 2000);
    const long long age = countOf(spec, "age_minutes", 0);
    const std::vector<std::string> questions = texts(spec, "questions");
    const std::vector<std::string> answers = texts(spec, "answers");
    const std::vector<std::string> older = texts(spec, "older_versions");
    // With a count of 2000 and an age of 0, index 0 lies 2000 minutes back and index 1999 one
    // minute back.
    const auto at = [&](long long index) {
        // One message a minute, the last one `age` minutes ago.
        return ChangeFeed::timeText(now - std::chrono::minutes(age + count - index));
    };
    std::optional<std::string> parent;
    for (long long index = 0; index < count; ++index) {
        // Indexes 6 and 7 are both turn 3, so a question and its answer take the same position in
        // their lists, each list wrapping at its own length.
        const long long turn = index / 2;
        DevMessage message;
        message.id = conversation.id + "_m" + std::to_string(index + 1);
        message.parentId = parent;
        message.createdAt = at(index);
        if (index % 2 == 0) {
            message.role = "user";
            message.text = questions[size_t(turn) % questions.size()];
            message.partsJson =
                jsonArray({JsonObject().text("type", "text").text("text", message.text).str()});
        } else {
            message.modelId = conversation.modelId;
            message.text = answers[size_t(turn) % answers.size()];
            std::vector<std::string> parts;
            if (every(countOf(spec, "reasoning_every", 0), turn)) {
                parts.push_back(JsonObject()
                                    .text("type", "reasoning")
                                    .text("text", "Je relis la question, puis je structure la réponse.")
                                    .str());
            }
            if (every(countOf(spec, "tools_every", 0), turn)) {
                parts.push_back(toolCallPart(turn));
            }
            parts.push_back(JsonObject().text("type", "text").text("text", message.text).str());
            message.partsJson = jsonArray(parts);
            // 200 tokens in and 100 out at the model's published 3 $ and 15 $ per million.
            message.usageJson = R"({"input":200,"output":100})";
            // 0.0006 for the input plus 0.0015 for the output.
            message.costUsd = "0.0021";
            message.exactCost = true;
            // The remainders make the figures vary yet stay the same at each start: latency runs
            // from 2400 to 3180, first token from 380 to 540, and the pair repeats after 35 turns.
            message.latencyMs = 2400 + turn % 7 * 130;
            message.ttftMs = 380 + turn % 5 * 40;
            message.provider = "anthropic";
            if (every(countOf(spec, "versions_every", 0), turn)) {
                // Older versions of this answer, off the visible branch.
                for (size_t version = 0; version < older.size(); ++version) {
                    // `parent` is still the question here, so each older version is a sibling of
                    // the current answer, which is how treeJson groups versions. They are stored
                    // before that answer, because activate follows the last stored child.
                    DevMessage previous;
                    previous.id = message.id + "_v" + std::to_string(version + 1);
                    previous.parentId = parent;
                    previous.modelId = conversation.modelId;
                    previous.text = older[version];
                    previous.active = false;
                    previous.createdAt = at(index - 1);
                    conversation.messages.push_back(previous);
                }
            }
        }
        // Must come before the move below, which may empty the id. Older versions never become
        // `parent`, so the chain continues from the current answer.
        parent = message.id;
        conversation.messages.push_back(std::move(message));
    }
    conversation.createdAt = at(0);
    conversation.lastMessageAt = at(count - 1);
    conversation.updatedAt = *conversation.lastMessageAt;
    m_conversations[conversation.id] = std::move(conversation);
}

// Finds the conversation marked with `runId`, then its streaming answer, and takes the prompt from
// that answer's parent. A conversation that carries the run but has no streaming message is passed
// over.
std::optional<LiveRunRecord> DevConversations::liveRun(const std::string& runId) const {
    std::lock_guard locker(m_lock);
    for (const auto& [id, conversation] : m_conversations) {
        if (conversation.liveRun != runId) {
            continue;
        }
        // Searched from the end, so the streaming message stored last wins.
        for (auto answer = conversation.messages.rbegin(); answer != conversation.messages.rend(); ++answer) {
            if (answer->status != "streaming") {
                continue;
            }
            LiveRunRecord record{id, answer->id, answer->parentId.value_or(""), "", answer->modelId};
            for (const DevMessage& message : conversation.messages) {
                if (message.id == record.userMessageId) {
                    record.prompt = message.text;
                }
            }
            return record;
        }
    }
    return std::nullopt;
}

} // namespace devserver
