#include "DevConversations.h"

#include "DevContextReport.h"
#include "DevTimeline.h"

#include "ChangeFeed.h"
#include "DevData.h"
#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace devserver {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

long long numberOf(const JsonNode& node, const std::string& key, long long fallback) {
    const JsonNode* member = node.member(key);
    if (member == nullptr || member->kind != JsonNode::Kind::Number) {
        return fallback;
    }
    return std::strtoll(member->text.c_str(), nullptr, 10);
}

// A number given as a JSON number or as text, kept as its text.
std::optional<std::string> numberText(const JsonNode& node, const std::string& key) {
    const JsonNode* member = node.member(key);
    if (member == nullptr ||
        (member->kind != JsonNode::Kind::Number && member->kind != JsonNode::Kind::String)) {
        return std::nullopt;
    }
    return member->text;
}

std::string ago(TimePoint now, long long minutes) {
    return ChangeFeed::timeText(now - std::chrono::minutes(minutes));
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string trimmedBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The text around the match at `at` (`length` bytes), cut at whole UTF-8 characters with "…" where
// it was cut, the match between "<b>" and "</b>", as the server's full-text snippets are.
std::string snippetAround(const std::string& text, size_t at, size_t length) {
    constexpr size_t before = 40;
    constexpr size_t after = 60;
    size_t start = at > before ? at - before : 0;
    while (start > 0 && continuesCharacter(text[start])) {
        --start;
    }
    size_t end = std::min(text.size(), at + length + after);
    while (end < text.size() && continuesCharacter(text[end])) {
        ++end;
    }
    return (start > 0 ? "…" : "") + text.substr(start, at - start) + "<b>" + text.substr(at, length) +
           "</b>" + text.substr(at + length, end - at - length) + (end < text.size() ? "…" : "");
}

std::string replaced(std::string text, const std::string& marker, const std::string& value) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

void optionalText(JsonObject& object, const std::string& key, const std::optional<std::string>& value) {
    if (value) {
        object.text(key, *value);
    }
}

std::string messageJson(const DevMessage& message, const std::string& conversationId) {
    JsonObject object;
    object.text("id", message.id).text("conversation_id", conversationId);
    optionalText(object, "parent_id", message.parentId);
    object.text("role", message.role).text("text", message.text);
    optionalText(object, "model_id", message.modelId);
    object.text("status", message.status).boolean("active", message.active);
    if (message.costUsd) {
        object.raw("cost_usd", *message.costUsd);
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

DevMessage seedMessage(const JsonNode& node, TimePoint now) {
    DevMessage message;
    message.id = node.string("id").value_or("");
    message.parentId = node.string("parent_id");
    message.role = node.string("role").value_or("assistant");
    message.text = node.string("text").value_or("");
    message.modelId = node.string("model_id");
    message.status = node.string("status").value_or("complete");
    message.active = node.boolean_("active").value_or(true);
    message.costUsd = numberText(node, "cost_usd");
    message.createdAt = ago(now, numberOf(node, "age_minutes", 0));
    return message;
}

} // namespace

// ---- the records ----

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
    object.text("mode", "chat")
        .number("message_count", static_cast<long long>(messages.size()))
        .raw("total_cost_usd", totalCostUsd);
    optionalText(object, "last_message_at", lastMessageAt);
    object.text("created_at", createdAt)
        .text("updated_at", updatedAt)
        .boolean("has_draft", hasDraft)
        .boolean("streaming", streaming)
        .raw("settings", "{}");
    return object.str();
}

std::string DevConversation::detailJson() const {
    std::vector<std::string> elements;
    for (const DevMessage& message : messages) {
        elements.push_back(messageJson(message, id));
    }
    JsonObject object;
    object.raw("conversation", summaryJson()).raw("messages", jsonArray(elements));
    optionalText(object, "draft", draft);
    optionalText(object, "liveRun", liveRun);
    return object.str();
}

// ---- seeding ----

DevConversations::DevConversations() {
    const std::optional<JsonNode> document = readJson(DevData::load("conversations/seed.json"));
    if (!document) {
        std::cerr << "devserver: conversations/seed.json is missing or not JSON\n";
        return;
    }
    const TimePoint now = std::chrono::system_clock::now();
    seed(*document, now);
    if (const std::optional<JsonNode> longSeed = readJson(DevData::load("conversations/long.json"))) {
        seedLong(*longSeed, now);
    }
    if (const std::optional<JsonNode> family = readJson(DevData::load("conversations/family.json"))) {
        seed(*family, now);
    }
}

void DevConversations::seed(const JsonNode& document, TimePoint now) {
    if (const JsonNode* projects = document.member("projects")) {
        for (const auto& [id, project] : projects->members) {
            m_projects[id] = {project.string("name").value_or(""), project.string("color").value_or("")};
        }
    }
    if (const JsonNode* list = document.member("conversations")) {
        for (const JsonNode& node : list->elements) {
            DevConversation conversation;
            conversation.id = node.string("id").value_or("");
            conversation.title = node.string("title").value_or("Nouvelle conversation");
            conversation.modelId = node.string("model_id");
            conversation.pinned = node.boolean_("pinned").value_or(false);
            conversation.favorite = node.boolean_("favorite").value_or(false);
            setProject(conversation, node.string("project_id"));
            conversation.totalCostUsd = numberText(node, "total_cost_usd").value_or("0");
            conversation.hasDraft = node.boolean_("has_draft").value_or(false);
            conversation.streaming = node.boolean_("streaming").value_or(false);
            conversation.parentId = node.string("parent_id");
            conversation.branchLabel = node.string("branch_label");
            conversation.draft = node.string("draft");
            conversation.liveRun = node.string("live_run");
            const long long age = numberOf(node, "age_minutes", 0);
            long long oldest = age;
            if (const JsonNode* messages = node.member("messages")) {
                for (const JsonNode& each : messages->elements) {
                    conversation.messages.push_back(seedMessage(each, now));
                    oldest = std::max(oldest, numberOf(each, "age_minutes", 0));
                }
            }
            conversation.createdAt = ago(now, oldest);
            if (!conversation.messages.empty()) {
                conversation.lastMessageAt = ago(now, age);
            }
            conversation.updatedAt = conversation.activityAt();
            if (node.member("archived_age_minutes") != nullptr) {
                conversation.archivedAt = ago(now, numberOf(node, "archived_age_minutes", 0));
            }
            m_conversations[conversation.id] = std::move(conversation);
        }
    }
    if (const JsonNode* series = document.member("series")) {
        seedSeries(*series, now);
    }
}

void DevConversations::seedSeries(const JsonNode& series, TimePoint now) {
    const long long count = numberOf(series, "count", 0);
    const std::string prefix = series.string("id_prefix").value_or("conv_s");
    const long long first = numberOf(series, "first_age_minutes", 0);
    const long long step = numberOf(series, "step_minutes", 60);
    std::vector<std::string> topics;
    if (const JsonNode* list = series.member("topics")) {
        for (const JsonNode& topic : list->elements) {
            topics.push_back(topic.text);
        }
    }
    if (topics.empty()) {
        topics.push_back("Discussion");
    }
    const auto every = [&series](const char* key) { return numberOf(series, key, 0); };
    const auto divides = [](long long period, long long n) { return period > 0 && n % period == 0; };
    for (long long n = 1; n <= count; ++n) {
        DevConversation conversation;
        conversation.id = prefix + std::to_string(n);
        conversation.title = topics[size_t(n - 1) % topics.size()] + " n° " + std::to_string(n);
        conversation.modelId = series.string("model_id");
        const long long age = first + (n - 1) * step;
        DevMessage question;
        question.id = conversation.id + "_m1";
        question.role = "user";
        question.text =
            replaced(series.string("question").value_or("{title}"), "{title}", conversation.title);
        question.createdAt = ago(now, age + 1);
        DevMessage answer;
        answer.id = conversation.id + "_m2";
        answer.parentId = question.id;
        answer.modelId = conversation.modelId;
        answer.text = replaced(series.string("answer").value_or("{title}"), "{title}", conversation.title);
        answer.createdAt = ago(now, age);
        conversation.messages = {question, answer};
        conversation.createdAt = question.createdAt;
        conversation.lastMessageAt = answer.createdAt;
        conversation.updatedAt = answer.createdAt;
        conversation.favorite = divides(every("favorite_every"), n);
        conversation.pinned = divides(every("pinned_every"), n);
        if (divides(every("archived_every"), n)) {
            conversation.archivedAt = answer.createdAt;
        }
        if (const JsonNode* projects = series.member("projects_every")) {
            for (const auto& [project, node] : projects->members) {
                if (!conversation.projectId && divides(std::strtoll(node.text.c_str(), nullptr, 10), n)) {
                    setProject(conversation, project);
                }
            }
        }
        m_conversations[conversation.id] = std::move(conversation);
    }
}

void DevConversations::setProject(DevConversation& conversation,
                                  const std::optional<std::string>& projectId) const {
    conversation.projectId = projectId;
    conversation.projectName.reset();
    conversation.projectColor.reset();
    if (projectId) {
        if (const auto known = m_projects.find(*projectId); known != m_projects.end()) {
            conversation.projectName = known->second.first;
            conversation.projectColor = known->second.second;
        }
    }
}

// ---- answering ----

std::vector<const DevConversation*> DevConversations::inListOrder() const {
    std::vector<const DevConversation*> found;
    found.reserve(m_conversations.size());
    for (const auto& [id, conversation] : m_conversations) {
        found.push_back(&conversation);
    }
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
        if (query.limit > 0 && elements.size() >= size_t(query.limit)) {
            break;
        }
        const bool archived = conversation->archivedAt.has_value();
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
    const auto full = [&] { return results.size() >= size_t(std::max(query.limit, 1LL)); };
    const auto dated = [&query](const std::string& moment) {
        return (!query.from || moment >= *query.from) && (!query.to || moment <= *query.to);
    };
    for (const DevConversation* conversation :
         text.empty() ? std::vector<const DevConversation*>() : inListOrder()) {
        if ((query.favoritesOnly && !conversation->favorite) ||
            (query.project && conversation->projectId.value_or("") != *query.project)) {
            continue;
        }
        bool messageHit = false;
        for (const DevMessage& message : conversation->messages) {
            const size_t at = lowered(message.text).find(text);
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
    return JsonObject().text("query", query.text).raw("results", jsonArray(results)).str();
}

std::optional<std::string> DevConversations::detailJson(const std::string& id) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    return found == m_conversations.end() ? std::nullopt : std::optional(found->second.detailJson());
}

std::optional<std::string> DevConversations::contextJson(const std::string& id,
                                                         const std::optional<std::string>& model) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    return found == m_conversations.end() ? std::nullopt
                                          : std::optional(contextReportJson(found->second, model));
}

std::optional<std::string> DevConversations::timelineJson(const std::string& id) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    std::vector<const DevConversation*> branches;
    for (const auto& entry : m_conversations) {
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
        conversation.archivedAt = *archived ? std::optional(now) : std::nullopt;
    }
    if (body.member("projectId") != nullptr) {
        setProject(conversation, body.string("projectId")); // null: out of its project
    }
    if (const auto model = body.string("modelId")) {
        conversation.modelId = *model;
    }
    if (body.member("branchLabel") != nullptr) {
        conversation.branchLabel = body.string("branchLabel");
    }
    conversation.updatedAt = now;
    return conversation.summaryJson();
}

bool DevConversations::remove(const std::string& id) {
    std::lock_guard locker(m_lock);
    return m_conversations.erase(id) > 0;
}

void DevConversations::clear() {
    std::lock_guard locker(m_lock);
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
    DevConversation branch = parent;
    branch.id = "conv_b" + std::to_string(++m_branches);
    branch.parentId = parent.id;
    branch.branchLabel = label ? std::optional(trimmed(*label)) : std::nullopt;
    if (branch.branchLabel && branch.branchLabel->empty()) {
        branch.branchLabel.reset();
    }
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
    std::string summary = branch.summaryJson();
    m_conversations[branch.id] = std::move(branch);
    return summary;
}

bool DevConversations::contains(const std::string& id) const {
    std::lock_guard locker(m_lock);
    return m_conversations.count(id) > 0;
}

size_t DevConversations::size() const {
    std::lock_guard locker(m_lock);
    return m_conversations.size();
}

void DevConversations::put(DevConversation conversation) {
    std::lock_guard locker(m_lock);
    std::string id = conversation.id;
    m_conversations[id] = std::move(conversation);
}

void DevConversations::generate(long long count) {
    static const char* const models[] = {"claude-sonnet-4", "gpt-4o", "gemini-2.5-pro",
                                         "mistral-large-latest", "local:qwen3-32b"};
    static const char* const topics[] = {"Budget", "Recette", "Voyage", "Code", "Lettre", "Jardin", "Piano"};
    const auto now = std::chrono::system_clock::now();
    std::lock_guard locker(m_lock);
    for (long long n = 1; n <= count; ++n) {
        DevConversation conversation;
        conversation.id = "conv_g" + std::to_string(n);
        conversation.title = std::string(topics[n % 7]) + " — conversation générée n° " + std::to_string(n);
        conversation.modelId = models[n % 5];
        // Twenty minutes apart: 5,000 of them reach back about ten weeks.
        const long long age = 5 + n * 20;
        DevMessage question;
        question.id = conversation.id + "_m1";
        question.role = "user";
        question.text = "Question sur « " + conversation.title + " »";
        question.createdAt = ago(now, age + 1);
        DevMessage answer;
        answer.id = conversation.id + "_m2";
        answer.parentId = question.id;
        answer.modelId = conversation.modelId;
        answer.text = "Réponse sur « " + conversation.title + " »";
        answer.createdAt = ago(now, age);
        conversation.messages = {question, answer};
        conversation.createdAt = question.createdAt;
        conversation.lastMessageAt = answer.createdAt;
        conversation.updatedAt = answer.createdAt;
        conversation.pinned = n % 97 == 0;
        conversation.favorite = n % 13 == 0;
        conversation.hasDraft = n % 17 == 0;
        conversation.streaming = n % 211 == 0;
        if (n % 23 == 0) {
            conversation.parentId = "conv_g" + std::to_string(n - 1);
            conversation.branchLabel = "Variante";
        }
        if (n % 5 == 0) {
            setProject(conversation, n % 10 == 0 ? "proj_cuisine" : "proj_these");
        }
        m_conversations[conversation.id] = std::move(conversation);
    }
}

void DevConversations::useTwelve() {
    static const char* const titles[] = {"Plan de voyage à Québec", "",
                                         "Recettes & desserts",     "Budget du mois",
                                         "Révision de code",        "Lettre de motivation",
                                         "Entretien du vélo",       "Liste d'épicerie",
                                         "Cours de piano",          "Plan de jardin",
                                         "Rapport annuel",          "Horaire de la semaine"};
    const auto now = std::chrono::system_clock::now();
    std::lock_guard locker(m_lock);
    m_conversations.clear();
    long long n = 0;
    for (const char* title : titles) {
        ++n;
        DevConversation conversation;
        conversation.id = "conv_few_" + std::to_string(n);
        conversation.title = title;
        conversation.modelId = "gpt-4o";
        conversation.createdAt = ago(now, n * 10);
        conversation.updatedAt = conversation.createdAt;
        m_conversations[conversation.id] = std::move(conversation);
    }
}

} // namespace devserver
