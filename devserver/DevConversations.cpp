/*
 * Holds the conversations in memory, keyed by id, and writes the JSON answers from them. Methods
 * lock m_lock for their whole run, except inListOrder() and recordSeededAnswers(), which take no
 * lock, and answerOf(), which works on what it is handed. Lists, searches and reports use pointers
 * into the stored records and are turned into text before the lock is released. m_ledger keeps the
 * answers given apart from the conversations, so usage outlives a deleted conversation. Files and
 * artifacts belong to other stores, which are asked while the lock is held.
 */
#include "DevConversations.h"

#include "DevConstellation.h"
#include "DevContextReport.h"
#include "DevTimeline.h"

#include "ChangeFeed.h"
#include "DevCost.h"
#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace devserver {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// Works byte by byte and never changes the length, so a position found in the lowered text is also
// the position in the original. searchJson() depends on this to cut its snippets.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Strips line breaks as well as blanks. Once a first character is found a last one exists too: in
// " ab " they are at 1 and 2, so 2 - 1 + 1 = 2 bytes are kept.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Unlike trimmed(), this leaves line breaks in place, so a text made only of them does not come
// back empty.
std::string trimmedBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// In UTF-8 the bytes after a character's first all have the form 10xxxxxx; the mask keeps the top
// two bits to tell them.
bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The text around the match at `at` (`length` bytes), cut at whole UTF-8 characters with "…" where
// it was cut, the match between "<b>" and "</b>", as the server's full-text snippets are.
std::string snippetAround(const std::string& text, size_t at, size_t length) {
    constexpr size_t before = 40;
    constexpr size_t after = 60;
    // A match of 4 bytes at 100 in a text of 300 gives the range 60 to 164, with "…" at both ends.
    // Near the start the subtraction is skipped, as an unsigned size would wrap around.
    size_t start = at > before ? at - before : 0;
    // Both cuts move outwards, away from the match, so a snippet may run a few bytes over but
    // never splits a character.
    while (start > 0 && continuesCharacter(text[start])) {
        --start;
    }
    size_t end = std::min(text.size(), at + length + after);
    while (end < text.size() && continuesCharacter(text[end])) {
        ++end;
    }
    // The pieces rely on start being at or before the match and end at or after it; a match inside
    // the text ensures both, so no length here goes below zero.
    return (start > 0 ? "…" : "") + text.substr(start, at - start) + "<b>" + text.substr(at, length) +
           "</b>" + text.substr(at + length, end - at - length) + (end < text.size() ? "…" : "");
}

// An absent value leaves its key out instead of writing null.
void optionalText(JsonObject& object, const std::string& key, const std::optional<std::string>& value) {
    if (value) {
        object.text(key, *value);
    }
}

std::string messageJson(const DevMessage& message, const std::string& conversationId) {
    // Members written with raw() are pasted in as they are stored: the cost, parts, follow-ups and
    // usage must already be valid JSON, or the whole answer stops being so.
    JsonObject object;
    object.text("id", message.id).text("conversation_id", conversationId);
    optionalText(object, "parent_id", message.parentId);
    object.text("role", message.role).text("text", message.text);
    optionalText(object, "model_id", message.modelId);
    object.text("status", message.status).boolean("active", message.active);
    if (message.costUsd) {
        object.raw("cost_usd", *message.costUsd);
    }
    if (message.exactCost) {
        object.boolean("exactCost", *message.exactCost);
    }
    if (message.latencyMs) {
        object.number("latency_ms", *message.latencyMs);
    }
    if (message.ttftMs) {
        object.number("ttft_ms", *message.ttftMs);
    }
    object.text("created_at", message.createdAt);
    if (message.partsJson) {
        object.raw("parts", *message.partsJson);
    } else if (!message.text.empty()) {
        // A message seeded or sent as plain text is served as the server does: one text part.
        JsonObject part;
        part.text("type", "text").text("text", message.text);
        object.raw("parts", "[" + part.str() + "]");
    }
    if (message.followupsJson) {
        object.raw("followups", *message.followupsJson);
    }
    if (message.usageJson) {
        object.raw("usage", *message.usageJson);
    }
    optionalText(object, "provider", message.provider);
    optionalText(object, "error", message.error);
    optionalText(object, "error_code", message.errorCode);
    optionalText(object, "stop_reason", message.stopReason);
    return object.str();
}

} // namespace

// ---- the records ----

std::string DevConversation::totalCostUsd() const {
    // Added up as integers, so many small costs gather no floating-point error. Inactive messages
    // count as well, and a message without a cost adds nothing.
    long long total = 0;
    for (const DevMessage& message : messages) {
        total += message.costUsd ? DevCost::micros(*message.costUsd) : 0;
    }
    return DevCost::text(total);
}

std::string DevConversation::summaryJson() const {
    JsonObject object;
    object.text("id", id).text("title", title);
    optionalText(object, "project_id", projectId);
    optionalText(object, "project_name", projectName);
    optionalText(object, "project_color", projectColor);
    optionalText(object, "model_id", modelId);
    object.boolean("pinned", pinned).boolean("favorite", favorite);
    optionalText(object, "archived_at", archivedAt);
    optionalText(object, "parent_id", parentId);
    optionalText(object, "branch_label", branchLabel);
    // The count takes in every stored message, inactive ones included, like the cost beside it.
    // The cost is a JSON number here, whereas the context report writes it as text.
    object.text("mode", "chat")
        .number("message_count", static_cast<long long>(messages.size()))
        .raw("total_cost_usd", totalCostUsd());
    optionalText(object, "last_message_at", lastMessageAt);
    object.text("created_at", createdAt)
        .text("updated_at", updatedAt)
        .boolean("has_draft", hasDraft)
        .boolean("streaming", streaming)
        .raw("settings", "{}");
    return object.str();
}

std::string DevConversation::detailJson(const std::vector<std::string>& attachments,
                                        const std::vector<std::string>& artifacts) const {
    std::vector<std::string> elements;
    // The whole history goes out; each message carries its "active" flag, so the client can tell
    // which ones to show.
    for (const DevMessage& message : messages) {
        elements.push_back(messageJson(message, id));
    }
    JsonObject object;
    object.raw("conversation", summaryJson())
        .raw("messages", jsonArray(elements))
        .raw("attachments", jsonArray(attachments))
        .raw("artifacts", jsonArray(artifacts));
    optionalText(object, "draft", draft);
    optionalText(object, "liveRun", liveRun);
    return object.str();
}

// ---- answering ----

std::vector<const DevConversation*> DevConversations::inListOrder() const {
    // Takes no lock: the caller holds it already, and keeps it while using the pointers, which
    // lead straight to the stored records.
    std::vector<const DevConversation*> found;
    found.reserve(m_conversations.size());
    for (const auto& [id, conversation] : m_conversations) {
        found.push_back(&conversation);
    }
    // The id settles equal times, so the order is the same on every call. Moments are compared as
    // text, which follows time only while they are all written in one format.
    std::sort(found.begin(), found.end(), [](const DevConversation* a, const DevConversation* b) {
        if (a->pinned != b->pinned) {
            return a->pinned;
        }
        if (a->activityAt() != b->activityAt()) {
            return a->activityAt() > b->activityAt();
        }
        return a->id < b->id;
    });
    return found;
}

std::string DevConversations::listJson(const ListQuery& query) const {
    std::lock_guard locker(m_lock);
    const std::optional<std::string> text = query.text ? std::optional(lowered(*query.text)) : std::nullopt;
    std::vector<std::string> elements;
    for (const DevConversation* conversation : inListOrder()) {
        // The limit applies to what was kept, not to what was looked at, so filtered conversations
        // do not use it up. A limit of 0 or less means none.
        if (query.limit > 0 && elements.size() >= size_t(query.limit)) {
            break;
        }
        const bool archived = conversation->archivedAt.has_value();
        // Archived conversations show under the "archived" filter and nowhere else: the two sides
        // differ for an archived one under another filter, and for one not archived under this
        // filter. A filter of any other name leaves all those not archived.
        if (archived != (query.filter == "archived") ||
            (query.filter == "favorite" && !conversation->favorite) ||
            (query.filter == "pinned" && !conversation->pinned)) {
            continue;
        }
        if (text && lowered(conversation->title).find(*text) == std::string::npos) {
            continue;
        }
        if (query.project && conversation->projectId.value_or("") != *query.project) {
            continue;
        }
        elements.push_back(conversation->summaryJson());
    }
    return JsonObject().raw("conversations", jsonArray(elements)).str();
}

std::string DevConversations::searchJson(const SearchQuery& query) const {
    std::lock_guard locker(m_lock);
    const std::string text = lowered(trimmedBlanks(query.text));
    std::vector<std::string> results;
    // A limit of 0 or less becomes 1 here, whereas listJson() takes it as no limit.
    const auto full = [&] { return results.size() >= size_t(std::max(query.limit, 1LL)); };
    // Both ends are inclusive. They are compared as text, so the bounds must be written like the
    // stored moments.
    const auto dated = [&query](const std::string& moment) {
        return (!query.from || moment >= *query.from) && (!query.to || moment <= *query.to);
    };
    // A search text of blanks alone goes over an empty list; an empty text would otherwise be
    // found at position 0 of every message.
    for (const DevConversation* conversation :
         text.empty() ? std::vector<const DevConversation*>() : inListOrder()) {
        if ((query.favoritesOnly && !conversation->favorite) ||
            (query.project && conversation->projectId.value_or("") != *query.project)) {
            continue;
        }
        bool messageHit = false;
        for (const DevMessage& message : conversation->messages) {
            const size_t at = lowered(message.text).find(text);
            // full() is tested for each message because a single conversation can fill the list. A
            // message skipped for that reason leaves messageHit false, so the title test below
            // checks full() again.
            if (full() || !message.active || at == std::string::npos ||
                (query.role && message.role != *query.role) ||
                (query.model && message.modelId != query.model) || !dated(message.createdAt)) {
                continue;
            }
            messageHit = true;
            JsonObject hit;
            hit.text("id", message.id).text("conversation_id", conversation->id).text("role", message.role);
            optionalText(hit, "model_id", message.modelId);
            hit.text("created_at", message.createdAt)
                .text("title", conversation->title)
                .text("snippet", snippetAround(message.text, at, text.size()));
            results.push_back(hit.str());
        }
        const size_t inTitle = lowered(conversation->title).find(text);
        // A title counts only when no message of its conversation was a hit, so the conversation
        // is not listed twice for the same words. A role filter rules titles out; the model and
        // date filters look at the conversation's own model and last activity instead of a
        // message's.
        if (!full() && !messageHit && inTitle != std::string::npos && !query.role &&
            (!query.model || conversation->modelId == query.model) && dated(conversation->activityAt())) {
            results.push_back(JsonObject()
                                  .text("id", "title:" + conversation->id)
                                  .text("conversation_id", conversation->id)
                                  .text("role", "title")
                                  .text("created_at", conversation->activityAt())
                                  .text("title", conversation->title)
                                  .text("snippet", snippetAround(conversation->title, inTitle, text.size()))
                                  .str());
        }
    }
    // The query is echoed as it was received, not in the trimmed and lowered form used to search.
    return JsonObject().text("query", query.text).raw("results", jsonArray(results)).str();
}

std::optional<std::string> DevConversations::detailJson(const std::string& id) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    std::vector<std::string> attachments;
    // Either store may be unset, and an empty list then stands in. They are called with m_lock
    // held, so they must not call back into this one.
    for (const DevFile& file : m_files ? m_files->ofConversation(id) : std::vector<DevFile>()) {
        attachments.push_back(file.recordJson(found->second.title));
    }
    std::vector<std::string> artifacts;
    for (const DevArtifact& artifact :
         m_artifacts ? m_artifacts->ofConversation(id) : std::vector<DevArtifact>()) {
        artifacts.push_back(artifact.json());
    }
    return found->second.detailJson(attachments, artifacts);
}

long long DevConversations::projectConversationCount(const std::string& projectId) const {
    std::lock_guard locker(m_lock);
    // A conversation without a project equals no id. Leaving out the archived ones is the rule
    // constellationJson() follows too, so the two counts agree.
    return std::count_if(m_conversations.begin(), m_conversations.end(), [&](const auto& entry) {
        return entry.second.projectId == projectId && !entry.second.archivedAt;
    });
}

std::string DevConversations::constellationJson(long long limit,
                                                const std::optional<std::string>& project) const {
    std::lock_guard locker(m_lock);
    std::vector<const DevConversation*> shown;
    std::map<std::string, long long> projectCounts;
    for (const auto& [id, conversation] : m_conversations) {
        if (conversation.archivedAt) {
            continue;
        }
        // Counted before the project filter and the limit, so a group gives its project's full
        // number even when only some of its conversations are shown.
        if (conversation.projectId) {
            ++projectCounts[*conversation.projectId];
        }
        if (!project || conversation.projectId == project) {
            shown.push_back(&conversation);
        }
    }
    // Pinned conversations do not come first here as they do in inListOrder(): the graph's chains
    // and topic links need plain time order.
    std::sort(shown.begin(), shown.end(), [](const DevConversation* a, const DevConversation* b) {
        return a->activityAt() != b->activityAt() ? a->activityAt() > b->activityAt() : a->id < b->id;
    });
    // A negative limit is raised to 0 before the cast, which would turn it into a huge size. With
    // the minimum taken, the resize only ever shortens the list and adds no null pointers.
    shown.resize(std::min(shown.size(), static_cast<size_t>(std::max(limit, 0LL))));
    // The namespace is needed: the bare name would find this method and not the free function.
    return devserver::constellationJson(shown, projectCounts);
}

std::optional<std::string> DevConversations::title(const std::string& id) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    return found == m_conversations.end() ? std::nullopt : std::optional(found->second.title);
}

std::optional<std::string> DevConversations::contextJson(const std::string& id,
                                                         const std::optional<std::string>& model,
                                                         const DevCatalogue& catalogue) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    // The report reads the stored record by reference, so it is finished before the lock is
    // released.
    return found == m_conversations.end() ? std::nullopt
                                          : std::optional(contextReportJson(found->second, model, catalogue));
}

std::optional<std::string> DevConversations::timelineJson(const std::string& id) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    std::vector<const DevConversation*> branches;
    for (const auto& entry : m_conversations) {
        // Takes direct branches only; a branch made from a branch names that one as its parent.
        if (entry.second.parentId == id) {
            branches.push_back(&entry.second);
        }
    }
    return devserver::timelineJson(found->second, branches);
}

std::optional<std::string> DevConversations::patch(const std::string& id, const JsonNode& body) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    DevConversation& conversation = found->second;
    // Read once, so that archivedAt and updatedAt carry the same moment.
    const std::string now = ChangeFeed::nowText();
    if (const auto title = body.string("title")) {
        conversation.title = *title;
    }
    if (const auto pinned = body.boolean_("pinned")) {
        conversation.pinned = *pinned;
    }
    if (const auto favorite = body.boolean_("favorite")) {
        conversation.favorite = *favorite;
    }
    if (const auto archived = body.boolean_("archived")) {
        // Archiving again moves the date to now; false clears it, which brings the conversation
        // back into the ordinary lists.
        conversation.archivedAt = *archived ? std::optional(now) : std::nullopt;
    }
    // Presence is tested apart from the value, since a missing key must leave the project alone
    // while a null must clear it, and string() alone could not tell the two apart.
    if (body.member("projectId") != nullptr) {
        setProject(conversation, body.string("projectId")); // null: out of its project
    }
    if (const auto model = body.string("modelId")) {
        conversation.modelId = *model;
    }
    // Follows the rule of "projectId": a null clears the label and a missing key keeps it.
    if (body.member("branchLabel") != nullptr) {
        conversation.branchLabel = body.string("branchLabel");
    }
    conversation.updatedAt = now;
    return conversation.summaryJson();
}

bool DevConversations::remove(const std::string& id) {
    std::lock_guard locker(m_lock);
    // The ledger is left alone, so answers() goes on counting what this conversation used. Its
    // branches keep their parentId, for which the constellation then draws no link.
    return m_conversations.erase(id) > 0;
}

void DevConversations::clear() {
    std::lock_guard locker(m_lock);
    // Empties the conversations but not the ledger, which has its own clearAnswers().
    m_conversations.clear();
}

std::optional<std::string> DevConversations::branch(const std::string& id, const std::string& messageId,
                                                    const std::optional<std::string>& label) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    const DevConversation& parent = found->second;
    const auto last =
        std::find_if(parent.messages.begin(), parent.messages.end(),
                     [&messageId](const DevMessage& message) { return message.id == messageId; });
    if (last == parent.messages.end()) {
        return std::nullopt;
    }
    // Starting from a full copy carries the title, project and model over; what concerns the
    // parent alone is reset below. The copied messages keep their ids and costs, so an id may be
    // found in several conversations, but nothing is added to the ledger and usage is not counted
    // twice.
    DevConversation branch = parent;
    // The counter only goes up here, so removing a branch does not free its number for another
    // one.
    branch.id = "conv_b" + std::to_string(++m_branches);
    branch.parentId = parent.id;
    branch.branchLabel = label ? std::optional(trimmed(*label)) : std::nullopt;
    // A label made of blanks alone counts as no label.
    if (branch.branchLabel && branch.branchLabel->empty()) {
        branch.branchLabel.reset();
    }
    // `last` is an iterator into the parent's messages, so the range is taken from there and not
    // from the copy. The + 1 includes the named message: branching at the third of five keeps
    // three.
    branch.messages.assign(parent.messages.begin(), last + 1);
    branch.pinned = false;
    branch.favorite = false;
    branch.archivedAt.reset();
    branch.draft.reset();
    branch.liveRun.reset();
    branch.streaming = false;
    branch.hasDraft = false;
    branch.createdAt = ChangeFeed::nowText();
    branch.updatedAt = branch.createdAt;
    // Written before the move below, which leaves `branch` without its content.
    std::string summary = branch.summaryJson();
    m_conversations[branch.id] = std::move(branch);
    return summary;
}

bool DevConversations::contains(const std::string& id) const {
    std::lock_guard locker(m_lock);
    return m_conversations.count(id) > 0;
}

DevAnswer DevConversations::answerOf(const DevConversation& conversation, const DevMessage& message) {
    // A figure that is missing or not a number counts as 0, so the ledger's token counts can be
    // added up without checks.
    const auto count = [](const JsonNode& usage, const char* key) {
        const JsonNode* member = usage.member(key);
        return member != nullptr && member->kind == JsonNode::Kind::Number
                   ? std::strtoll(member->text.c_str(), nullptr, 10)
                   : 0LL;
    };
    DevAnswer answer;
    answer.conversationId = conversation.id;
    // The title and project are those of this moment. They are what remains once the conversation
    // is removed; until then answers() replaces them with the current ones.
    answer.conversationTitle = conversation.title;
    answer.projectId = conversation.projectId;
    answer.projectName = conversation.projectName;
    answer.modelId = message.modelId.value_or("");
    answer.provider = message.provider;
    answer.status = message.status;
    answer.createdAt = message.createdAt;
    answer.costMicros = message.costUsd ? DevCost::micros(*message.costUsd) : 0;
    answer.exactCost = message.exactCost.value_or(false);
    if (const std::optional<JsonNode> usage =
            message.usageJson ? readJson(*message.usageJson) : std::nullopt) {
        answer.inputTokens = count(*usage, "input");
        answer.outputTokens = count(*usage, "output");
        answer.cachedTokens = count(*usage, "cached");
        answer.reasoningTokens = count(*usage, "reasoning");
    }
    // Timings stay optional, unlike the token counts, so one that was not measured does not read
    // as 0 ms.
    answer.latencyMs = message.latencyMs;
    answer.ttftMs = message.ttftMs;
    return answer;
}

// Appends to the ledger without emptying it and without locking, so it has to run once, before
// other threads use the store; a second run would enter the same answers again.
void DevConversations::recordSeededAnswers() {
    for (const auto& [id, conversation] : m_conversations) {
        for (const DevMessage& message : conversation.messages) {
            // An answer still streaming is passed over, as its cost and usage may not be final,
            // and so is one that names no model.
            if (message.role == "assistant" && message.modelId && message.status != "streaming") {
                m_ledger.push_back(answerOf(conversation, message));
            }
        }
    }
}

std::vector<DevAnswer> DevConversations::answers() const {
    std::lock_guard locker(m_lock);
    // The names are refreshed in a copy; the ledger itself keeps those recorded with each answer.
    std::vector<DevAnswer> found = m_ledger;
    // A conversation still there is counted under its name and project of now.
    for (DevAnswer& answer : found) {
        if (const auto conversation = m_conversations.find(answer.conversationId);
            conversation != m_conversations.end()) {
            answer.conversationTitle = conversation->second.title;
            answer.projectId = conversation->second.projectId;
            answer.projectName = conversation->second.projectName;
        }
    }
    return found;
}

void DevConversations::clearAnswers() {
    std::lock_guard locker(m_lock);
    m_ledger.clear();
}

long long DevConversations::messageCount() const {
    std::lock_guard locker(m_lock);
    long long count = 0;
    for (const auto& [id, conversation] : m_conversations) {
        // Archived conversations and inactive messages are counted too.
        count += static_cast<long long>(conversation.messages.size());
    }
    return count;
}

size_t DevConversations::size() const {
    std::lock_guard locker(m_lock);
    return m_conversations.size();
}

void DevConversations::put(DevConversation conversation) {
    std::lock_guard locker(m_lock);
    // The id is copied first because the move empties the record it comes from. A conversation
    // already stored under that id is replaced whole, and the ledger gets no entry for the new
    // one's answers.
    std::string id = conversation.id;
    m_conversations[id] = std::move(conversation);
}

} // namespace devserver
