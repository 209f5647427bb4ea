/*
 * Builds two JSON timelines, one from a stored conversation and one made of generated events, both
 * with a "conversation" header and an "events" array. For a stored conversation the messages are
 * walked once, in stored order, and each turns into event texts through the helpers for prompts,
 * responses and branches; only the last model seen is carried from one message to the next. The
 * generated timeline depends on the event number and a fixed start alone, so the same count gives
 * the same text. Nothing is kept between calls.
 */
#include "DevTimeline.h"

#include "DevConversations.h"
#include "JsonText.h"

#include <cstdio>
#include <ctime>

namespace devserver {

namespace {

// The first line of `text`, cut at 120 bytes (on a UTF-8 boundary).
std::string previewOf(const std::string& text) {
    // Without a line break find gives npos, and substr then takes the whole text.
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 120) {
        size_t cut = 120;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. While the first byte left out is
        // one, the cut would split a character, so it moves back: with a two-byte character at 119
        // and 120, the cut goes from 120 to 119. The size check above makes line[120] a valid
        // index.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        line = line.substr(0, cut) + "…";
    }
    return line;
}

// Where `message` stands among the versions of its parent: its 1-based place and their number.
std::pair<long long, long long> versionOf(const DevConversation& conversation, const DevMessage& message) {
    // Versions are the messages with the same role and the same parent, counted in stored order.
    // The second of three answers to one prompt gives {2, 3}.
    long long place = 0;
    long long count = 0;
    for (const DevMessage& other : conversation.messages) {
        if (other.role == message.role && other.parentId == message.parentId) {
            ++count;
            if (other.id == message.id) {
                place = count;
            }
        }
    }
    return {place, count};
}

// Optional figures are left out when the message lacks them, rather than written as zero or null.
std::string responseJson(const DevConversation& conversation, const DevMessage& message) {
    JsonObject event;
    event.text("type", "response")
        .text("at", message.createdAt)
        .text("id", message.id)
        .text("messageId", message.id);
    event.boolean("active", message.active).text("preview", previewOf(message.text));
    if (message.modelId) {
        event.text("model", *message.modelId);
    }
    if (message.provider) {
        event.text("provider", *message.provider);
    }
    event.text("status", message.status);
    if (message.usageJson) {
        // The usage and the cost go in unquoted, as they are stored, so they must already be valid
        // JSON values.
        event.raw("usage", *message.usageJson);
    }
    if (message.costUsd) {
        event.raw("costUsd", *message.costUsd);
    }
    if (message.latencyMs) {
        event.number("latencyMs", *message.latencyMs);
    }
    if (message.ttftMs) {
        event.number("ttftMs", *message.ttftMs);
    }
    const auto [place, count] = versionOf(conversation, message);
    // A message without other versions carries neither key.
    if (count > 1) {
        event.number("variant", place).number("variants", count);
    }
    return event.str();
}

std::string promptJson(const DevConversation& conversation, const DevMessage& message) {
    JsonObject event;
    event.text("type", "prompt")
        .text("at", message.createdAt)
        .text("id", message.id)
        .text("messageId", message.id);
    event.boolean("active", message.active).text("preview", previewOf(message.text));
    event.number("chars", static_cast<long long>(message.text.size()));
    const auto [place, count] = versionOf(conversation, message);
    if (count > 1) {
        event.number("variant", place).number("variants", count);
    }
    return event.str();
}

std::string branchJson(const DevConversation& branch) {
    JsonObject event;
    event.text("type", "branch").text("at", branch.createdAt).text("conversationId", branch.id);
    // The branch's own label comes before its title.
    event.text("title", branch.branchLabel ? *branch.branchLabel : branch.title);
    if (!branch.messages.empty()) {
        event.text("messageId", branch.messages.back().id);
    }
    return event.str();
}

// Writes UTC whatever the machine's time zone. gmtime_r fills the caller's struct, where gmtime
// would share a static one between threads. The text takes 20 characters and its end mark, well
// within the buffer.
std::string isoTime(std::time_t seconds) {
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The remainder of n by 9 picks the kind, and n / 9 the model, so nine events in a row share one
// model. Event 12 is a model switch (12 % 9 = 3) from models[1] to models[2], the model that
// events 18 to 26 then use.
std::string generatedEvent(int n, std::time_t start) {
    static const char* const models[] = {"claude-sonnet-4", "gpt-4o", "local:qwen2.5", "or:meta/llama-3"};
    JsonObject event;
    const std::string messageId = "conv_tl_5000_m" + std::to_string(n);
    const std::string model = models[(n / 9) % 4];
    switch (n % 9) {
    case 0:
        event.text("type", "prompt")
            .text("preview", "Question numéro " + std::to_string(n) + " sur le projet");
        break;
    case 1:
        event.text("type", "response").text("model", model).text("status", "complete");
        event.raw("usage", R"({"input":1200,"output":)" + std::to_string(200 + n % 700) + "}");
        // The time to the first token stays below 700 and the latency starts at 900, so the first
        // is always the shorter.
        event.raw("costUsd", "0.0042").number("latencyMs", 900 + n % 3000).number("ttftMs", 300 + n % 400);
        event.text("preview", "Réponse détaillée, avec des étapes et un tableau récapitulatif.");
        break;
    case 2:
        event.text("type", "tool").text("tool", "web_search").text("status", "ok").number("durationMs", 1300);
        break;
    case 3:
        event.text("type", "model_switch").text("from", model).text("to", models[(n / 9 + 1) % 4]);
        break;
    case 4:
        event.text("type", "file").text("filename", "rapport-" + std::to_string(n) + ".pdf");
        event.text("mime", "application/pdf").number("sizeBytes", 40'000 + n);
        break;
    case 5:
        event.text("type", "image").text("filename", "schema.png").text("mime", "image/png");
        break;
    case 6:
        event.text("type", "artifact").text("title", "Tableau de bord").text("artifactType", "html");
        event.number("version", 1 + n % 5);
        break;
    case 7:
        event.text("type", "response")
            .text("model", model)
            .text("status", "complete")
            .boolean("active", false);
        event.number("variant", 1).number("variants", 2).text("preview", "Une autre version de la réponse.");
        break;
    default:
        event.text("type", "branch")
            .text("title", "Piste " + std::to_string(n))
            .text("conversationId", "conv_alpha");
        break;
    }
    // Fields common to every kind are added once, after the switch. Event 12 falls 12 * 97 = 1164
    // seconds after the start, at 08:19:24.
    event.text("at", isoTime(start + std::time_t(n) * 97)).text("messageId", messageId);
    return event.str();
}

} // namespace

std::string timelineJson(const DevConversation& conversation,
                         const std::vector<const DevConversation*>& branches) {
    std::vector<std::string> events;
    std::optional<std::string> lastModel;
    for (const DevMessage& message : conversation.messages) {
        if (message.role == "user") {
            events.push_back(promptJson(conversation, message));
        } else if (message.role == "assistant") {
            // Inactive answers neither cause a switch nor change the last model, so switches
            // follow the active answers only. With active answers from A, A and B, one switch is
            // written, just before the third answer. The first model seen has nothing to differ
            // from and gives none.
            if (message.active && message.modelId && lastModel && *lastModel != *message.modelId) {
                events.push_back(JsonObject()
                                     .text("type", "model_switch")
                                     .text("at", message.createdAt)
                                     .text("from", *lastModel)
                                     .text("to", *message.modelId)
                                     .str());
            }
            if (message.active && message.modelId) {
                lastModel = message.modelId;
            }
            events.push_back(responseJson(conversation, message));
        }
        // Runs for messages of any role, so a branch can follow one that has no event of its own.
        // The empty check must come first, as back() on an empty vector is undefined.
        for (const DevConversation* branch : branches) {
            if (!branch->messages.empty() && branch->messages.back().id == message.id) {
                events.push_back(branchJson(*branch));
            }
        }
    }
    JsonObject header;
    header.text("id", conversation.id)
        .text("title", conversation.title)
        .text("createdAt", conversation.createdAt);
    if (conversation.parentId) {
        header.text("parentId", *conversation.parentId);
    }
    if (conversation.branchLabel) {
        header.text("branchLabel", *conversation.branchLabel);
    }
    return JsonObject().raw("conversation", header.str()).raw("events", jsonArray(events)).str();
}

// The count must not be negative: reserve would take it as a huge unsigned size. Zero gives an
// empty events array.
std::string generatedTimelineJson(int count) {
    std::tm start{};
    // In std::tm years count from 1900 and months from 0, so 2 is March. timegm reads the fields
    // as UTC, where mktime would apply the local time zone.
    start.tm_year = 2026 - 1900;
    start.tm_mon = 2;
    start.tm_mday = 2;
    start.tm_hour = 8;
    const std::time_t origin = timegm(&start);
    std::vector<std::string> events;
    events.reserve(size_t(count));
    for (int n = 0; n < count; ++n) {
        events.push_back(generatedEvent(n, origin));
    }
    JsonObject header;
    header.text("id", "conv_tl_5000").text("title", "Chronologie générée");
    return JsonObject()
        .raw("conversation", header.str())
        .raw("events", jsonArray(events))
        .text("note", "Chronologie générée pour les essais.")
        .str();
}

} // namespace devserver
