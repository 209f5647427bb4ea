#include "DevContextReport.h"

#include "DevConversations.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <cstdio>

namespace devserver {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string routeOf(const std::string& modelId) {
    return startsWith(modelId, "local:") ? "local" : startsWith(modelId, "or:") ? "openrouter" : "direct";
}

// "or:meta/llama-3" → "llama-3": the id without its route prefix and maker.
std::string displayNameOf(const std::string& modelId) {
    std::string name = modelId.substr(modelId.find(':') == std::string::npos ? 0 : modelId.find(':') + 1);
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    return name;
}

std::string modelJson(const std::string& modelId) {
    JsonObject model;
    model.text("id", modelId)
        .text("displayName", displayNameOf(modelId))
        .text("route", routeOf(modelId))
        .text("contextWindow", std::to_string(contextWindowOf(modelId))) // a number as text
        .number("maxOutputTokens", 8192);
    if (routeOf(modelId) == "openrouter") {
        model.text("status", "catalog");
    }
    return model.str();
}

std::string percentText(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", percent);
    return text;
}

// The usage of `answer` as measured figures, or none without usage.
std::optional<std::string> measuredJson(const DevMessage& answer) {
    const std::optional<JsonNode> usage = answer.usageJson ? readJson(*answer.usageJson) : std::nullopt;
    if (!usage || usage->kind != JsonNode::Kind::Object) {
        return std::nullopt;
    }
    JsonObject measured;
    measured.text("source", "provider");
    if (const JsonNode* input = usage->member("input")) {
        measured.raw("inputTokens", input->text);
    }
    if (const JsonNode* output = usage->member("output")) {
        measured.raw("outputTokens", output->text);
    }
    if (answer.modelId) {
        measured.text("model", *answer.modelId);
    }
    measured.text("at", answer.createdAt);
    return measured.str();
}

} // namespace

long long contextWindowOf(const std::string& modelId) {
    return startsWith(modelId, "local:") ? 32'768 : 128'000;
}

std::string contextReportJson(const DevConversation& conversation, const std::optional<std::string>& model) {
    long long characters = 0;
    long long users = 0;
    long long answers = 0;
    const DevMessage* lastAnswer = nullptr;
    for (const DevMessage& message : conversation.messages) {
        if (!message.active) {
            continue;
        }
        characters += static_cast<long long>(message.text.size());
        if (message.role == "user") {
            ++users;
        } else if (message.role == "assistant") {
            ++answers;
            lastAnswer = &message;
        }
    }
    std::optional<std::string> modelId = model ? model : conversation.modelId;
    if (!modelId && lastAnswer) {
        modelId = lastAnswer->modelId;
    }
    JsonObject report;
    if (modelId) {
        report.raw("model", modelJson(*modelId));
    }
    const long long tokens = 180 + characters / 4; // the system prompt, then the transcript
    JsonObject estimate;
    estimate.text("source", "tokenizer").number("nextRequestTokens", tokens);
    if (modelId) {
        estimate.raw("percentOfContext",
                     percentText(100.0 * double(tokens) / double(contextWindowOf(*modelId))));
    }
    report.raw("estimate", estimate.str());
    if (lastAnswer) {
        if (const std::optional<std::string> measured = measuredJson(*lastAnswer)) {
            report.raw("measured", *measured);
        }
    }
    report.raw("messages", JsonObject()
                               .number("count", users + answers)
                               .number("user", users)
                               .number("assistant", answers)
                               .str());
    report.raw("files", "[]");
    report.raw("tools", R"({"enabled":true,"list":[{"name":"web_search","category":"web"},)"
                        R"({"name":"python","category":"code"},"calculator"]})");
    report.raw(
        "cost",
        JsonObject().text("conversationUsd", conversation.totalCostUsd()).text("source", "ledger").str());
    report.boolean("streaming", conversation.liveRun.has_value() || conversation.streaming);
    return report.str();
}

} // namespace devserver
