/*
 * Keeps the owner's memories as raw JSON records in one ordered list and serves, edits and exports
 * them. Records stay JSON nodes rather than a struct, so members this code does not know survive
 * being listed, patched and exported as JSON. The list, the id counter and the export flag are
 * shared by request handlers and test controls under one mutex, which is not recursive: a method
 * holding it must not call another that takes it.
 */
#include "areas/MemoriesArea.h"

#include "ChangeFeed.h"
#include "DevData.h"

#include <algorithm>
#include <cctype>

namespace devserver {
namespace {

// An unreadable document, or one whose "memories" is missing or not an array, gives an empty list
// rather than an error.
std::vector<JsonNode> recordsIn(const std::string& file) {
    const std::optional<JsonNode> document = readJson(DevData::load(file));
    const JsonNode* list = document ? document->member("memories") : nullptr;
    return list != nullptr && list->kind == JsonNode::Kind::Array ? list->elements : std::vector<JsonNode>();
}

JsonNode memoriesAreaTextNode(const std::string& text) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = text;
    return node;
}

std::string memoriesAreaLowered(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of accented UTF-8 letters would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Both sides are lowered before a plain substring search: "THÉ" does not find "thé" in the C
// locale, since only the ASCII letters are folded there.
bool memoryHolds(const JsonNode& memory, const std::string& search) {
    return memoriesAreaLowered(memory.string("content").value_or("")).find(memoriesAreaLowered(search)) !=
           std::string::npos;
}

// Missing members get defaults in the text only, the record itself stays as it is: one holding
// just the content "Aime le thé" gives "- Aime le thé (context, active)".
std::string markdownOf(const std::vector<JsonNode>& memories) {
    std::string text = "# Mémoires\n";
    for (const JsonNode& memory : memories) {
        text += "\n- " + memory.string("content").value_or("") + " (" +
                memory.string("category").value_or("context") + ", " +
                memory.string("status").value_or("active") + ")";
    }
    return text + "\n";
}

} // namespace

MemoriesArea::MemoriesArea()
    : m_memories(recordsIn("memories.json")) {}

void MemoriesArea::serve(const std::string& file) {
    std::lock_guard locker(m_lock);
    m_memories = recordsIn(file);
}

// Records are parsed into a local list first and swapped in under the lock, so a reader sees the
// whole old list or the whole new one. An empty argument empties the store.
void MemoriesArea::serveRecords(const std::vector<std::string>& records) {
    std::vector<JsonNode> kept;
    for (const std::string& record : records) {
        // Readable JSON that is not an object, such as a number or an array, is skipped as well.
        if (std::optional<JsonNode> node = readJson(record); node && node->kind == JsonNode::Kind::Object) {
            kept.push_back(std::move(*node));
        }
    }
    std::lock_guard locker(m_lock);
    m_memories = std::move(kept);
}

std::vector<std::string> MemoriesArea::memories() const {
    std::lock_guard locker(m_lock);
    std::vector<std::string> texts;
    for (const JsonNode& record : m_memories) {
        texts.push_back(writeJson(record));
    }
    return texts;
}

void MemoriesArea::setExportNamed(bool named) {
    std::lock_guard locker(m_lock);
    m_exportNamed = named;
}

void MemoriesArea::install(Routes& routes) {
    routes.get("/api/memories/export", DevData::signedIn(routes, [this](const auto& request, auto& response) {
                   exportAll(request, response);
               }));
    routes.get("/api/memories", DevData::signedIn(routes, [this](const auto& request, auto& response) {
                   list(request, response);
               }));
    routes.post("/api/memories", DevData::signedIn(routes, [this](const auto& request, auto& response) {
                    create(request, response);
                }));
    routes.patch(R"(/api/memories/(.+))",
                 DevData::signedIn(
                     routes, [this](const auto& request, auto& response) { update(request, response); }));
    routes.remove(
        R"(/api/memories/(.+))",
        DevData::signedIn(routes, [this](const httplib::Request& request, httplib::Response& response) {
            const std::string id = DevData::segment(request, 2);
            std::lock_guard locker(m_lock);
            // Erases every record with this id, and none when the id is unknown; the answer is 204
            // either way. A record without an id gives an empty optional, which equals no string.
            std::erase_if(m_memories, [&](const JsonNode& record) { return record.string("id") == id; });
            DevData::noContent(response);
        }));
}

void MemoriesArea::list(const httplib::Request& request, httplib::Response& response) {
    const std::string search = request.get_param_value("q");
    const std::string status = request.get_param_value("status");
    JsonNode shown;
    // Matches are copied under the lock, and the JSON is written once it is released.
    shown.kind = JsonNode::Kind::Array;
    {
        std::lock_guard locker(m_lock);
        for (const JsonNode& memory : m_memories) {
            // has_param separates a missing filter from an empty one: "?status=" keeps only
            // records whose status is the empty string. A record without a status passes only when
            // no filter is given, as no default is assumed here.
            const bool statusMatches = !request.has_param("status") || memory.string("status") == status;
            if (statusMatches && (search.empty() || memoryHolds(memory, search))) {
                shown.elements.push_back(memory);
            }
        }
    }
    JsonNode document;
    document.kind = JsonNode::Kind::Object;
    document.members["memories"] = std::move(shown);
    Routes::json(response, 200, writeJson(document));
}

void MemoriesArea::create(const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    if (!body || !body->string("content")) {
        Routes::error(response, 400, "Le contenu est obligatoire.", "bad_request");
        return;
    }
    // Taken before the counter moves, so two simultaneous requests cannot get the same id.
    std::lock_guard locker(m_lock);
    JsonNode record;
    record.kind = JsonNode::Kind::Object;
    // The counter starts at 0 and is raised first, giving "mem_new_1", then "mem_new_2". Replacing
    // the list through serve or serveRecords does not reset it.
    const std::string id = "mem_new_" + std::to_string(++m_created);
    record.members["id"] = memoriesAreaTextNode(id);
    record.members["content"] = memoriesAreaTextNode(*body->string("content"));
    record.members["category"] = memoriesAreaTextNode(body->string("category").value_or("context"));
    record.members["source"] = memoriesAreaTextNode("manual");
    record.members["status"] = memoriesAreaTextNode("active");
    if (const std::optional<std::string> project = body->string("projectId")) {
        record.members["project_id"] = memoriesAreaTextNode(*project);
    }
    JsonNode uses;
    uses.kind = JsonNode::Kind::Number;
    // JsonNode holds a number as its text, hence the string under the Number kind.
    uses.text = "0";
    record.members["use_count"] = uses;
    record.members["updated_at"] = memoriesAreaTextNode(ChangeFeed::nowText());
    m_memories.insert(m_memories.begin(), record);
    // The id is a fixed prefix and digits, so it can be joined into the JSON without escaping.
    Routes::json(response, 201, R"({"ok":true,"id":")" + id + R"("})");
}

void MemoriesArea::update(const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    const std::string id = DevData::segment(request, 2);
    // Held to the end, because the iterator found below is valid only while no other request
    // changes the list.
    std::lock_guard locker(m_lock);
    const auto found = std::find_if(m_memories.begin(), m_memories.end(),
                                    [&](const JsonNode& record) { return record.string("id") == id; });
    // With an unknown id or an unreadable body nothing changes, yet the answer is still 200.
    if (found != m_memories.end() && body) {
        for (const char* key : {"content", "category", "status"}) {
            // Only keys that read as text replace a value; the others keep the stored one.
            if (const std::optional<std::string> value = body->string(key)) {
                found->members[key] = memoriesAreaTextNode(*value);
            }
        }
        // The date moves even when the body held none of the three keys.
        found->members["updated_at"] = memoriesAreaTextNode(ChangeFeed::nowText());
    }
    Routes::json(response, 200, R"({"ok":true})");
}

void MemoriesArea::exportAll(const httplib::Request& request, httplib::Response& response) {
    const std::string format = request.get_param_value("format");
    // Covers both the list and m_exportNamed, so the bytes and the naming choice belong to the
    // same moment.
    std::lock_guard locker(m_lock);
    std::string bytes;
    std::string type;
    // Any value other than "json", a missing one included, gives Markdown.
    if (format == "json") {
        JsonNode list;
        list.kind = JsonNode::Kind::Array;
        list.elements = m_memories;
        JsonNode document;
        document.kind = JsonNode::Kind::Object;
        document.members["memories"] = std::move(list);
        bytes = writeJson(document);
        type = "application/json";
    } else {
        bytes = markdownOf(m_memories);
        type = "text/markdown; charset=utf-8";
    }
    if (m_exportNamed) {
        DevData::file(response, bytes, type, "memoires." + format);
        return;
    }
    response.status = 200;
    response.set_content(bytes, type);
}

} // namespace devserver
