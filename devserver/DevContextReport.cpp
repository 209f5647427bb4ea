/*
 * Works out one report from a conversation and the catalogue, and stores nothing. A pass over the
 * active messages gathers their size, the counts and the last answer; the model is then settled
 * and looked up once, and its entry feeds both its description and the share of the context window
 * used. A model, window or usage that is not known is left out rather than written as zero. The
 * catalogue locks itself inside entry(), so a caller that holds the conversations' lock takes the
 * two in that order.
 */
#include "DevContextReport.h"

#include "DevCatalogue.h"
#include "DevConversations.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <cstdio>
#include <cstdlib>

namespace devserver {

namespace {

// compare() stops at the end of the text, so a text shorter than the prefix just compares unequal.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string routeOf(const std::string& modelId) {
    return startsWith(modelId, "local:") ? "local" : startsWith(modelId, "or:") ? "openrouter" : "direct";
}

// "or:meta/llama-3" → "llama-3": the id without its route prefix and maker.
std::string displayNameOf(const std::string& modelId) {
    // Only the first colon cuts: "or:meta/llama-3:free" becomes "meta/llama-3:free" here, then
    // "llama-3:free" after the last slash. An id without a colon is taken from its start.
    std::string name = modelId.substr(modelId.find(':') == std::string::npos ? 0 : modelId.find(':') + 1);
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    return name;
}

// The context window of a catalogue entry; none when it gives no positive number.
std::optional<long long> contextWindowOf(const JsonNode& entry) {
    const JsonNode* window = entry.member("contextWindow");
    if (window == nullptr || window->kind != JsonNode::Kind::Number) {
        return std::nullopt;
    }
    // strtoll gives 0 for text that does not start with an integer, and the test below turns that
    // into none; the percentage therefore never divides by zero.
    const long long tokens = std::strtoll(window->text.c_str(), nullptr, 10);
    return tokens > 0 ? std::optional(tokens) : std::nullopt;
}

// The next turn's model as the catalogue describes it, so the panel gives the figures of its page;
// an id the catalogue does not list is named after itself, without figures.
std::string modelJson(const std::string& modelId, const std::optional<JsonNode>& entry) {
    JsonObject model;
    model.text("id", modelId);
    if (!entry) {
        model.text("displayName", displayNameOf(modelId)).text("route", routeOf(modelId));
        return model.str();
    }
    // What the entry says comes first; the name and route read from the id only fill its gaps.
    model.text("displayName", entry->string("displayName").value_or(displayNameOf(modelId)))
        .text("route", entry->string("route").value_or(routeOf(modelId)));
    if (const std::optional<std::string> provider = entry->string("provider")) {
        model.text("provider", *provider);
    }
    if (const std::optional<long long> window = contextWindowOf(*entry)) {
        model.text("contextWindow", std::to_string(*window)); // a number as text
    }
    if (const JsonNode* output = entry->member("maxOutputTokens");
        output != nullptr && output->kind == JsonNode::Kind::Number) {
        // The number's own text is copied, so it is served exactly as the catalogue writes it.
        model.raw("maxOutputTokens", output->text);
    }
    if (const std::optional<std::string> status = entry->string("status")) {
        model.text("status", *status);
    }
    return model.str();
}

std::string percentText(double percent) {
    char text[32];
    // Two decimals: 4180 tokens of a window of 128000 are 3.265625 percent, written "3.27".
    std::snprintf(text, sizeof text, "%.2f", percent);
    return text;
}

// The usage of `answer` as measured figures, or none without usage.
std::optional<std::string> measuredJson(const DevMessage& answer) {
    // Stored usage that does not parse, or is not an object, counts as no usage.
    const std::optional<JsonNode> usage = answer.usageJson ? readJson(*answer.usageJson) : std::nullopt;
    if (!usage || usage->kind != JsonNode::Kind::Object) {
        return std::nullopt;
    }
    JsonObject measured;
    measured.text("source", "provider");
    // Each figure is copied as stored, and left out when the usage lacks it.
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

std::string contextReportJson(const DevConversation& conversation, const std::optional<std::string>& model,
                              const DevCatalogue& catalogue) {
    long long characters = 0;
    long long users = 0;
    long long answers = 0;
    const DevMessage* lastAnswer = nullptr;
    for (const DevMessage& message : conversation.messages) {
        if (!message.active) {
            // An inactive message adds nothing to the size or the counts and cannot be the last
            // answer.
            continue;
        }
        // The size is in bytes, so an accented letter in UTF-8 weighs two or more in the estimate.
        characters += static_cast<long long>(message.text.size());
        if (message.role == "user") {
            ++users;
        } else if (message.role == "assistant") {
            ++answers;
            // Points into the conversation's own messages, which stay unchanged while the report
            // is built.
            lastAnswer = &message;
        }
    }
    std::optional<std::string> modelId = model ? model : conversation.modelId;
    // The last answer may name no model either; the report then has neither "model" nor a
    // percentage.
    if (!modelId && lastAnswer) {
        modelId = lastAnswer->modelId;
    }
    const std::optional<JsonNode> entry = modelId ? catalogue.entry(*modelId) : std::nullopt;
    const std::optional<long long> window = entry ? contextWindowOf(*entry) : std::nullopt;
    JsonObject report;
    if (modelId) {
        report.raw("model", modelJson(*modelId, entry));
    }
    // With 4000 bytes of active text this is 180 + 1000 = 1180 tokens, which a window of 8000
    // turns into 14.75 percent below. The integer division drops the remainder.
    const long long tokens = 180 + characters / 4; // the system prompt, then the transcript
    JsonObject estimate;
    estimate.text("source", "tokenizer").number("nextRequestTokens", tokens);
    if (window) {
        estimate.raw("percentOfContext", percentText(100.0 * double(tokens) / double(*window)));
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
    // The list mixes objects with a bare name, so a client has to read both forms.
    report.raw("tools", R"({"enabled":true,"list":[{"name":"web_search","category":"web"},)"
                        R"({"name":"python","category":"code"},"calculator"]})");
    report.raw(
        "cost",
        JsonObject().text("conversationUsd", conversation.totalCostUsd()).text("source", "ledger").str());
    // Either sign of a run is enough, the live run's id or the flag.
    report.boolean("streaming", conversation.liveRun.has_value() || conversation.streaming);
    return report.str();
}

} // namespace devserver
