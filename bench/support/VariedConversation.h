/*
 * Fills one conversation in a single pass, alternating user and assistant messages and linking
 * each to the one before through its parent id. Both messages of a pair share a turn number, which
 * selects their texts and decides whether the answer also carries reasoning or a tool call. The
 * dates are counted back from one clock reading, so they keep an even spacing however long the
 * building takes, but they differ from run to run while the texts do not.
 */
#pragma once
// A devserver conversation of `count` messages whose questions and answers are all different
// (VariedAnswers.h), dated one a minute up to now: some answers open with reasoning or a web search,
// as in the seed's long conversation. `salt` makes another conversation with other texts.
#include "ChangeFeed.h"
#include "DevConversations.h"
#include "JsonText.h"
#include "VariedAnswers.h"

#include <chrono>
#include <string>
#include <vector>

namespace parlane::bench {

inline devserver::DevConversation variedConversation(const std::string& id, int salt, int count = 2000) {
    using devserver::JsonObject;
    const auto now = std::chrono::system_clock::now();
    const auto at = [&](int index) {
        // With 2,000 messages, the first is dated 2,000 minutes ago and the last one minute ago.
        return devserver::ChangeFeed::timeText(now - std::chrono::minutes(count - index));
    };
    devserver::DevConversation conversation;
    conversation.id = id;
    conversation.title = "Conversation variée " + std::to_string(salt);
    conversation.modelId = "claude-sonnet-4";
    std::optional<std::string> parent;
    for (int index = 0; index < count; ++index) {
        // Each salt has its own range of turns as long as `count` stays the same: for 2,000
        // messages salt 1 covers 2000 to 2999 and salt 2 covers 4000 to 4999. The product must fit
        // in an int and not be negative.
        const int turn = salt * count + index / 2;
        devserver::DevMessage message;
        message.id = id + "_m" + std::to_string(index + 1);
        message.parentId = parent;
        message.createdAt = at(index);
        std::vector<std::string> parts;
        if (index % 2 == 0) {
            message.role = "user";
            message.text = variedQuestion(turn).toStdString();
        } else {
            message.modelId = conversation.modelId;
            message.text = variedAnswer(turn).toStdString();
            message.costUsd = "0.0021";
            if (turn % 5 == 0) {
                parts.push_back(JsonObject()
                                    .text("type", "reasoning")
                                    .text("text", "Je relis la question " + std::to_string(turn) +
                                                      ", puis je structure la réponse.")
                                    .str());
            }
            // Independent of the reasoning test, so a turn divisible by 35 has both, the reasoning
            // first.
            if (turn % 7 == 0) {
                parts.push_back(JsonObject()
                                    .text("type", "tool_call")
                                    .text("id", "call-varied-" + std::to_string(turn))
                                    .text("name", "web_search")
                                    .raw("input", R"({"query":"documentation de référence"})")
                                    .text("status", "ok")
                                    .raw("output", R"({"results":4})")
                                    .number("durationMs", 640)
                                    .str());
            }
        }
        // Added last, so the text comes after any reasoning or tool call in the list of parts.
        parts.push_back(JsonObject().text("type", "text").text("text", message.text).str());
        message.partsJson = devserver::jsonArray(parts);
        // The id has to be copied before the message is moved into the list, which may leave it
        // empty.
        parent = message.id;
        conversation.messages.push_back(std::move(message));
    }
    conversation.createdAt = at(0);
    conversation.lastMessageAt = at(count - 1);
    conversation.updatedAt = *conversation.lastMessageAt;
    return conversation;
}

} // namespace parlane::bench
