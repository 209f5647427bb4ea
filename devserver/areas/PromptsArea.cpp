/*
 * Keeps two in-memory lists of JSON records, prompts and presets, and answers the routes that
 * list, create, change and delete them. The constructor seeds both lists from data files and
 * install binds the routes. A handler then parses its request, works on the JsonNode records while
 * it holds m_lock, and answers with JSON text or an empty reply. Both create handlers draw their
 * ids from the one counter m_created. Changes stay in memory; nothing here writes them back to the
 * data files.
 */
#include "areas/PromptsArea.h"

#include "ChangeFeed.h"
#include "DevData.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace devserver {
namespace {

// The list under `key` in data/<file>; empty when the file or the list is missing.
std::vector<JsonNode> recordsOf(const std::string& file, const std::string& key) {
    // Text that does not parse leaves `document` empty, and a member that is not an array counts
    // as missing. `list` points into `document`, so the elements are copied out before it goes
    // away.
    const std::optional<JsonNode> document = readJson(DevData::load(file));
    const JsonNode* list = document ? document->member(key) : nullptr;
    return list != nullptr && list->kind == JsonNode::Kind::Array ? list->elements : std::vector<JsonNode>();
}

JsonNode promptsAreaStringNode(const std::string& text) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = text;
    return node;
}

// The value is held as decimal text in the same field that string nodes use; updatePrompt reads
// the use count back from there.
JsonNode promptsAreaNumberNode(long long value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Number;
    node.text = std::to_string(value);
    return node;
}

JsonNode promptsAreaBoolNode(bool value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Bool;
    node.boolean = value;
    return node;
}

// Copies the records, so the caller's list is untouched. A caller that passes a stored list
// directly must hold the lock during the call.
std::string listBody(const std::string& key, const std::vector<JsonNode>& records) {
    JsonNode list;
    list.kind = JsonNode::Kind::Array;
    list.elements = records;
    JsonNode document;
    document.kind = JsonNode::Kind::Object;
    document.members[key] = std::move(list);
    return writeJson(document);
}

std::string recordBody(const std::string& key, const JsonNode& record) {
    JsonNode document;
    document.kind = JsonNode::Kind::Object;
    document.members[key] = record;
    return writeJson(document);
}

// Compares whole tags, case included: "work" does not match a prompt tagged "homework". A prompt
// without a tags member never matches.
bool carries(const JsonNode& prompt, const std::string& tag) {
    const JsonNode* tags = prompt.member("tags");
    return tags != nullptr && std::any_of(tags->elements.begin(), tags->elements.end(),
                                          [&](const JsonNode& own) { return own.text == tag; });
}

// Plain substring search, byte for byte, so "Plan" does not find "plan". A missing title or body
// is searched as empty text.
bool promptHolds(const JsonNode& prompt, const std::string& search) {
    return prompt.string("title").value_or("").find(search) != std::string::npos ||
           prompt.string("body").value_or("").find(search) != std::string::npos;
}

// The preset body's camelCase members and the stored snake_case keys.
const std::vector<std::pair<std::string, std::string>>& presetKeys() {
    // Each pair is the body key, then the stored key. "id", "builtin" and "sort_order" are absent
    // on purpose of the rule that a request cannot set them: a member added here becomes writable
    // by both create and update.
    static const std::vector<std::pair<std::string, std::string>> keys{
        {"name", "name"},
        {"description", "description"},
        {"icon", "icon"},
        {"routingMode", "routing_mode"},
        {"modelId", "model_id"},
        {"effort", "effort"},
        {"temperature", "temperature"},
        {"maxOutputTokens", "max_output_tokens"},
        {"toolsEnabled", "tools_enabled"},
        {"toolNames", "tool_names"},
        {"systemPrompt", "system_prompt"},
    };
    return keys;
}

// Copies just the listed members that the body has and leaves the others as stored. For example
// {"modelId":"m1"} sets model_id and nothing else; unlisted body members are ignored.
void applyPresetBody(JsonNode& record, const JsonNode& body) {
    for (const auto& [bodyKey, storedKey] : presetKeys()) {
        if (const JsonNode* value = body.member(bodyKey)) {
            record.members[storedKey] = *value;
        }
    }
}

} // namespace

PromptsArea::PromptsArea()
    : m_prompts(recordsOf("prompts.json", "prompts"))
    , m_presets(recordsOf("presets.json", "presets")) {}

// Drops the records created or changed through the routes, but leaves m_created alone, so later
// ids go on counting instead of starting again at 1.
void PromptsArea::servePrompts(const std::string& file) {
    std::lock_guard locker(m_lock);
    m_prompts = recordsOf(file, "prompts");
}

void PromptsArea::servePresets(const std::string& file) {
    std::lock_guard locker(m_lock);
    m_presets = recordsOf(file, "presets");
}

// The records are turned into text under the lock, so the caller gets copies that later requests
// cannot change.
std::vector<std::string> PromptsArea::prompts() const {
    std::lock_guard locker(m_lock);
    std::vector<std::string> texts;
    for (const JsonNode& record : m_prompts) {
        texts.push_back(writeJson(record));
    }
    return texts;
}

std::vector<std::string> PromptsArea::presets() const {
    std::lock_guard locker(m_lock);
    std::vector<std::string> texts;
    for (const JsonNode& record : m_presets) {
        texts.push_back(writeJson(record));
    }
    return texts;
}

// The pointer leads into the vector itself, so it is good only while the lock is held and no
// record is added or removed. A record without an "id" string matches nothing, and the first of
// several equal ids wins.
JsonNode* PromptsArea::find(std::vector<JsonNode>& records, const std::string& id) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const JsonNode& record) { return record.string("id") == id; });
    return found == records.end() ? nullptr : &*found;
}

void PromptsArea::install(Routes& routes) {
    installPrompts(routes);
    installPresets(routes);
}

void PromptsArea::installPrompts(Routes& routes) {
    routes.get("/api/prompts", DevData::signedIn(routes, [this](const auto& request, auto& response) {
                   listPrompts(request, response);
               }));
    routes.post("/api/prompts", DevData::signedIn(routes, [this](const auto& request, auto& response) {
                    createPrompt(request, response);
                }));
    routes.patch(R"(/api/prompts/(.+))",
                 DevData::signedIn(routes, [this](const auto& request, auto& response) {
                     updatePrompt(request, response);
                 }));
    routes.remove(
        R"(/api/prompts/(.+))",
        DevData::signedIn(routes, [this](const httplib::Request& request, httplib::Response& response) {
            const std::string id = DevData::segment(request, 2);
            std::lock_guard locker(m_lock);
            // An unknown id erases nothing and still gets the 204 below.
            std::erase_if(m_prompts, [&](const JsonNode& record) { return record.string("id") == id; });
            DevData::noContent(response);
        }));
}

void PromptsArea::listPrompts(const httplib::Request& request, httplib::Response& response) {
    // httplib gives empty text for an absent parameter, so "?q=" and no q at all both mean no
    // filter. When q and tag are both given, a prompt must pass both.
    const std::string search = request.get_param_value("q");
    const std::string tag = request.get_param_value("tag");
    std::vector<JsonNode> shown;
    {
        // The lock covers only the copying; the answer is written from `shown` after it is
        // released.
        std::lock_guard locker(m_lock);
        for (const JsonNode& prompt : m_prompts) {
            if ((tag.empty() || carries(prompt, tag)) && (search.empty() || promptHolds(prompt, search))) {
                shown.push_back(prompt);
            }
        }
    }
    Routes::json(response, 200, listBody("prompts", shown));
}

void PromptsArea::createPrompt(const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    // Checked before the counter moves, so a refused request uses up no id.
    if (!body || !body->string("title") || !body->string("body")) {
        Routes::error(response, 400, "Le titre et le texte sont obligatoires.", "bad_request");
        return;
    }
    std::lock_guard locker(m_lock);
    JsonNode record;
    record.kind = JsonNode::Kind::Object;
    // Incremented under the lock, so no two records share a number. The counter also serves
    // presets: a first prompt gets prompt_1, and a preset created next gets preset_2.
    record.members["id"] = promptsAreaStringNode("prompt_" + std::to_string(++m_created));
    record.members["title"] = promptsAreaStringNode(*body->string("title"));
    record.members["body"] = promptsAreaStringNode(*body->string("body"));
    JsonNode tags;
    // Starts as an empty array so that the new record has a tags member even when the body gives
    // none.
    tags.kind = JsonNode::Kind::Array;
    if (const JsonNode* given = body->member("tags")) {
        tags = *given;
    }
    record.members["tags"] = tags;
    record.members["favorite"] = promptsAreaBoolNode(body->boolean_("favorite").value_or(false));
    record.members["use_count"] = promptsAreaNumberNode(0);
    record.members["updated_at"] = promptsAreaStringNode(ChangeFeed::nowText());
    // New prompts go to the front and so are listed first, whereas createPreset appends.
    m_prompts.insert(m_prompts.begin(), record);
    Routes::json(response, 201, recordBody("prompt", record));
}

void PromptsArea::updatePrompt(const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    // Held until the end because `record` points into m_prompts. An unknown id or a body that does
    // not parse changes nothing and still gets 204.
    std::lock_guard locker(m_lock);
    JsonNode* record = find(m_prompts, DevData::segment(request, 2));
    if (record != nullptr && body) {
        // Only these four members are taken from the body, so it cannot overwrite the id, the use
        // count or the dates.
        for (const char* key : {"title", "body", "tags", "favorite"}) {
            if (const JsonNode* value = body->member(key)) {
                record->members[key] = *value;
            }
        }
        // "used" is an instruction and is not stored itself.
        if (body->boolean_("used").value_or(false)) {
            const JsonNode* count = record->member("use_count");
            // The count may be stored as a number or as text: "7" reads as 7 and is written back
            // as the number 8. A missing count, or one of another kind, starts from 0, so the
            // first use writes 1.
            long long uses = 0;
            if (count != nullptr &&
                (count->kind == JsonNode::Kind::Number || count->kind == JsonNode::Kind::String)) {
                uses = std::atoll(count->text.c_str());
            }
            record->members["use_count"] = promptsAreaNumberNode(uses + 1);
            record->members["last_used_at"] = promptsAreaStringNode(ChangeFeed::nowText());
        }
        // Set for any body that parses, even one with none of the members above.
        record->members["updated_at"] = promptsAreaStringNode(ChangeFeed::nowText());
    }
    DevData::noContent(response);
}

void PromptsArea::installPresets(Routes& routes) {
    routes.get("/api/presets",
               DevData::signedIn(routes, [this](const httplib::Request&, httplib::Response& response) {
                   // listBody reads m_presets itself here, not a filtered copy, so the lock stays
                   // held while the answer is written.
                   std::lock_guard locker(m_lock);
                   Routes::json(response, 200, listBody("presets", m_presets));
               }));
    routes.post("/api/presets", DevData::signedIn(routes, [this](const auto& request, auto& response) {
                    createPreset(request, response);
                }));
    routes.patch(R"(/api/presets/(.+))",
                 DevData::signedIn(routes, [this](const auto& request, auto& response) {
                     updatePreset(request, response);
                 }));
    routes.remove(R"(/api/presets/(.+))",
                  DevData::signedIn(routes, [this](const auto& request, auto& response) {
                      deletePreset(request, response);
                  }));
}

void PromptsArea::createPreset(const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    if (!body || !body->string("name")) {
        Routes::error(response, 400, "Le nom est obligatoire.", "bad_request");
        return;
    }
    std::lock_guard locker(m_lock);
    JsonNode record;
    record.kind = JsonNode::Kind::Object;
    record.members["id"] = promptsAreaStringNode("preset_" + std::to_string(++m_created));
    record.members["builtin"] = promptsAreaBoolNode(false);
    // Presets created here all get the same order value, so among themselves only their place in
    // the list, oldest first, tells them apart.
    record.members["sort_order"] = promptsAreaNumberNode(100);
    applyPresetBody(record, *body);
    m_presets.push_back(record);
    Routes::json(response, 201, recordBody("preset", record));
}

void PromptsArea::updatePreset(const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    std::lock_guard locker(m_lock);
    JsonNode* record = find(m_presets, DevData::segment(request, 2));
    // A body that does not parse is answered like an unknown id: with the fixed file, leaving the
    // store untouched.
    if (record == nullptr || !body) {
        DevData::serve(response, "preset.json");
        return;
    }
    applyPresetBody(*record, *body);
    // Returns the whole record, unchanged members included, while the lock still protects it.
    Routes::json(response, 200, recordBody("preset", *record));
}

void PromptsArea::deletePreset(const httplib::Request& request, httplib::Response& response) {
    // Taken before the lookup and kept through the erase, so the record cannot change between the
    // built-in check and its removal.
    std::lock_guard locker(m_lock);
    const std::string id = DevData::segment(request, 2);
    const JsonNode* record = find(m_presets, id);
    // A record without a "builtin" member counts as removable. An unknown id skips this test,
    // erases nothing below and gets 204.
    if (record != nullptr && record->boolean_("builtin").value_or(false)) {
        Routes::error(response, 403, "Un profil intégré ne peut pas être supprimé.", "forbidden");
        return;
    }
    std::erase_if(m_presets, [&](const JsonNode& stored) { return stored.string("id") == id; });
    DevData::noContent(response);
}

} // namespace devserver
