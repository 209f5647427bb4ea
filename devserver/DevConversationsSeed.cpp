// DevConversations: the seed (the demo conversations, dated from the start) and the generated lists
// that tests and benchmarks ask for.
#include "DevConversations.h"

#include "ChangeFeed.h"
#include "DevData.h"
#include "JsonText.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace devserver {

namespace {

using DevConversationsSeedTimePoint = std::chrono::system_clock::time_point;

// Unlike numberText, this accepts JSON numbers alone: a number written as a string gives
// `fallback`.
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

// Callers pass one shared `now`, so that ages within a load stay exact relative to each other.
std::string ago(DevConversationsSeedTimePoint now, long long minutes) {
    return ChangeFeed::timeText(now - std::chrono::minutes(minutes));
}

// The search resumes after the inserted value, so a value that itself contains the marker isn't
// expanded again and the loop ends. `marker` must not be empty, since an empty one is found at
// every position.
std::string replaced(std::string text, const std::string& marker, const std::string& value) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

// The figures of an answer as the seed gives them: its usage (an object, written as it stands), cost,
// whether the cost is billed, its timings and its provider.
void readFigures(DevMessage& message, const JsonNode& node) {
    // Usage of any other kind, such as a number or a string, leaves usageJson unset.
    if (const JsonNode* usage = node.member("usage");
        usage != nullptr && usage->kind == JsonNode::Kind::Object) {
        message.usageJson = writeJson(*usage);
    }
    message.costUsd = numberText(node, "cost_usd");
    message.exactCost = node.boolean_("exactCost");
    // The presence test keeps "not measured" apart from 0 ms: without it, a seed that gives no
    // latency would show one of 0. The same holds for ttft_ms below.
    if (node.member("latency_ms") != nullptr) {
        message.latencyMs = numberOf(node, "latency_ms", 0);
    }
    if (node.member("ttft_ms") != nullptr) {
        message.ttftMs = numberOf(node, "ttft_ms", 0);
    }
    message.provider = node.string("provider");
}

// Turns one seed entry into a message. Without the matching members it is a complete, active
// answer dated `now`; the parent stays unset, which makes it a root.
DevMessage seedMessage(const JsonNode& node, DevConversationsSeedTimePoint now, const DevFiles* files) {
    DevMessage message;
    message.id = node.string("id").value_or("");
    message.parentId = node.string("parent_id");
    message.role = node.string("role").value_or("assistant");
    message.text = node.string("text").value_or("");
    message.modelId = node.string("model_id");
    message.status = node.string("status").value_or("complete");
    message.active = node.boolean_("active").value_or(true);
    readFigures(message, node);
    message.createdAt = ago(now, numberOf(node, "age_minutes", 0));
    // Files sent with the message: shown as a send shows them, the text last.
    const JsonNode* attached = node.member("attachment_ids");
    // Without a file store or attachments partsJson stays unset, and the message has its plain
    // text alone.
    if (files != nullptr && attached != nullptr && !attached->elements.empty()) {
        std::vector<std::string> ids;
        for (const JsonNode& id : attached->elements) {
            ids.push_back(id.text);
        }
        std::vector<std::string> parts = files->partsOf(ids);
        parts.push_back(JsonObject().text("type", "text").text("text", message.text).str());
        message.partsJson = jsonArray(parts);
    }
    return message;
}

} // namespace

// Loads the documents in order, seed, long, then family, so a later conversation replaces an
// earlier one with the same id. Without a readable seed.json the store stays empty and the other
// two aren't tried; those two are optional. recordSeededAnswers comes last, once every
// conversation is in place.
DevConversations::DevConversations(const DevFiles* files, const DevArtifacts* artifacts,
                                   const DevProjects* projects)
    : m_files(files)
    , m_artifacts(artifacts)
    , m_projectStore(projects) {
    const std::optional<JsonNode> document = readJson(DevData::load("conversations/seed.json"));
    if (!document) {
        std::cerr << "devserver: conversations/seed.json is missing or not JSON\n";
        return;
    }
    // Taken once and passed to all three documents, so their ages count back from the same
    // instant.
    const DevConversationsSeedTimePoint now = std::chrono::system_clock::now();
    seed(*document, now);
    if (const std::optional<JsonNode> longSeed = readJson(DevData::load("conversations/long.json"))) {
        seedLong(*longSeed, now);
    }
    if (const std::optional<JsonNode> family = readJson(DevData::load("conversations/family.json"))) {
        seed(*family, now);
    }
    recordSeededAnswers();
}

// Fills m_conversations from the "conversations" list, then from the optional "series". It doesn't
// lock; the constructor runs it before the object can be shared.
void DevConversations::seed(const JsonNode& document, DevConversationsSeedTimePoint now) {
    if (const JsonNode* list = document.member("conversations")) {
        for (const JsonNode& node : list->elements) {
            DevConversation conversation;
            conversation.id = node.string("id").value_or("");
            conversation.title = node.string("title").value_or("Nouvelle conversation");
            conversation.modelId = node.string("model_id");
            conversation.pinned = node.boolean_("pinned").value_or(false);
            conversation.favorite = node.boolean_("favorite").value_or(false);
            // The name and colour are looked up at once, so m_projectStore must already be set;
            // the constructor's initializer list sees to that.
            setProject(conversation, node.string("project_id"));
            conversation.hasDraft = node.boolean_("has_draft").value_or(false);
            conversation.streaming = node.boolean_("streaming").value_or(false);
            conversation.parentId = node.string("parent_id");
            conversation.branchLabel = node.string("branch_label");
            conversation.draft = node.string("draft");
            conversation.liveRun = node.string("live_run");
            const long long age = numberOf(node, "age_minutes", 0);
            // The conversation's own age dates its last activity, while its creation goes back to
            // its oldest message. With an age of 10 and messages aged 50 and 10, it was created 50
            // minutes ago and last used 10 minutes ago.
            long long oldest = age;
            if (const JsonNode* messages = node.member("messages")) {
                for (const JsonNode& each : messages->elements) {
                    conversation.messages.push_back(seedMessage(each, now, m_files));
                    oldest = std::max(oldest, numberOf(each, "age_minutes", 0));
                }
            }
            conversation.createdAt = ago(now, oldest);
            // A conversation without messages keeps lastMessageAt unset, whatever its age.
            if (!conversation.messages.empty()) {
                conversation.lastMessageAt = ago(now, age);
            }
            // Asked for once createdAt and lastMessageAt are both in place.
            conversation.updatedAt = conversation.activityAt();
            // Presence decides here, not the value: an age of 0 means archived just now, while no
            // member means not archived.
            if (node.member("archived_age_minutes") != nullptr) {
                conversation.archivedAt = ago(now, numberOf(node, "archived_age_minutes", 0));
            }
            // The id is still intact when it is read as the key, because std::move only casts and
            // the assignment comes after. An id that is already stored has its conversation
            // replaced.
            m_conversations[conversation.id] = std::move(conversation);
        }
    }
    if (const JsonNode* series = document.member("series")) {
        seedSeries(*series, now);
    }
}

// Generates numbered conversations of one question and one answer from a few settings. The count
// defaults to 0, so a series without one adds nothing.
void DevConversations::seedSeries(const JsonNode& series, DevConversationsSeedTimePoint now) {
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
    // Keeps the modulo by topics.size() below from dividing by zero.
    if (topics.empty()) {
        topics.push_back("Discussion");
    }
    // A period that isn't given reads as 0, which `divides` treats as never. Numbering starts at
    // 1, so a period of 4 first picks conversation 4.
    const auto every = [&series](const char* key) { return numberOf(series, key, 0); };
    const auto divides = [](long long period, long long n) { return period > 0 && n % period == 0; };
    for (long long n = 1; n <= count; ++n) {
        DevConversation conversation;
        conversation.id = prefix + std::to_string(n);
        // n - 1 makes the first conversation take the first topic; with three topics, number 4
        // returns to it. The number keeps the titles distinct when topics repeat.
        conversation.title = topics[size_t(n - 1) % topics.size()] + " n° " + std::to_string(n);
        conversation.modelId = series.string("model_id");
        // With a first age of 30 and a step of 60, conversations 1, 2 and 3 are 30, 90 and 150
        // minutes old, so higher numbers are older.
        const long long age = first + (n - 1) * step;
        DevMessage question;
        question.id = conversation.id + "_m1";
        question.role = "user";
        // Without a template the title itself becomes the question; the answer works the same way.
        question.text =
            replaced(series.string("question").value_or("{title}"), "{title}", conversation.title);
        // One minute before its answer, so the two sort in the order they were said.
        question.createdAt = ago(now, age + 1);
        DevMessage answer;
        answer.id = conversation.id + "_m2";
        answer.parentId = question.id;
        answer.modelId = conversation.modelId;
        answer.text = replaced(series.string("answer").value_or("{title}"), "{title}", conversation.title);
        answer.createdAt = ago(now, age);
        if (const JsonNode* figures = series.member("answer_figures")) {
            readFigures(answer, *figures);
        }
        conversation.messages = {question, answer};
        conversation.createdAt = question.createdAt;
        conversation.lastMessageAt = answer.createdAt;
        conversation.updatedAt = answer.createdAt;
        conversation.favorite = divides(every("favorite_every"), n);
        conversation.pinned = divides(every("pinned_every"), n);
        if (divides(every("archived_every"), n)) {
            conversation.archivedAt = answer.createdAt;
        }
        // A topic belongs to its project: the bicycle's upkeep to « Vélo », and so on.
        if (const JsonNode* projects = series.member("projects_by_topic")) {
            // Looked up by the bare topic, without the number added to the title. A topic that
            // isn't listed leaves the conversation with no project.
            setProject(conversation, projects->string(topics[size_t(n - 1) % topics.size()]));
        }
        m_conversations[conversation.id] = std::move(conversation);
    }
}

// Keeps the id, name and colour in step, so projectId should be changed through here. An id the
// project store doesn't know is kept, but without a name or colour.
void DevConversations::setProject(DevConversation& conversation,
                                  const std::optional<std::string>& projectId) const {
    conversation.projectId = projectId;
    // Cleared before the early return, otherwise a conversation taken out of its project would
    // keep the old name and colour.
    conversation.projectName.reset();
    conversation.projectColor.reset();
    if (!projectId) {
        return;
    }
    // The project store names its projects (none without one).
    if (const auto stored = m_projectStore ? m_projectStore->nameAndColor(*projectId) : std::nullopt) {
        conversation.projectName = stored->first;
        conversation.projectColor = stored->second;
    }
}

// Adds conv_g1 to conv_g`count` beside what is stored, and replaces those ids when called again.
// Apart from the dates and project names, everything follows from n, so each call gives the same
// conversations.
void DevConversations::generate(long long count) {
    static const char* const models[] = {"claude-sonnet-4", "gpt-4.1", "gemini-2.5-pro",
                                         "mistral-large-latest", "local:qwen3-32b"};
    static const char* const topics[] = {"Budget", "Recette", "Voyage", "Code", "Lettre", "Jardin", "Piano"};
    const auto now = std::chrono::system_clock::now();
    std::lock_guard locker(m_lock);
    for (long long n = 1; n <= count; ++n) {
        DevConversation conversation;
        conversation.id = "conv_g" + std::to_string(n);
        // The divisors 7 here and 5 below are the lengths of the two arrays and must change with
        // them. Number 1 takes index 1, "Recette", and number 7 wraps to "Budget".
        conversation.title = std::string(topics[n % 7]) + " — conversation générée n° " + std::to_string(n);
        conversation.modelId = models[n % 5];
        // Twenty minutes apart: 5,000 of them reach back about ten weeks.
        const long long age = 5 + n * 20;
        DevMessage question;
        question.id = conversation.id + "_m1";
        question.role = "user";
        question.text = "Question sur « " + conversation.title + " »";
        // Number 1 has an age of 25, so it is asked 26 minutes ago and answered 25 minutes ago.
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
        // The periods share no factor, so the flags mostly fall on different conversations and
        // overlap now and then: 221, which is 13 times 17, is both a favourite and has a draft.
        conversation.pinned = n % 97 == 0;
        conversation.favorite = n % 13 == 0;
        conversation.hasDraft = n % 17 == 0;
        conversation.streaming = n % 211 == 0;
        // Number 23 branches from 22, which the loop has already stored. The number before a
        // multiple of 23 is never one itself, so these branches are one level deep.
        if (n % 23 == 0) {
            conversation.parentId = "conv_g" + std::to_string(n - 1);
            conversation.branchLabel = "Variante";
        }
        // Numbers ending in 0 go to one project, those ending in 5 to the other, and the rest have
        // none.
        if (n % 5 == 0) {
            setProject(conversation, n % 10 == 0 ? "proj_cuisine" : "proj_these");
        }
        m_conversations[conversation.id] = std::move(conversation);
    }
}

// Replaces the whole store with twelve conversations that have no messages, the second with an
// empty title. Only m_conversations is cleared; the ledger and the id counters keep their state.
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
        conversation.modelId = "gpt-4.1";
        // The first is 10 minutes old and the twelfth 120, so the array runs from newest to
        // oldest.
        conversation.createdAt = ago(now, n * 10);
        conversation.updatedAt = conversation.createdAt;
        m_conversations[conversation.id] = std::move(conversation);
    }
}

} // namespace devserver
