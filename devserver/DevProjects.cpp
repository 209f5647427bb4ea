/*
 * Keeps projects as JSON nodes in one vector and answers list, create, patch, delete and export
 * requests from it. The constructor fills the vector from a data file; later changes live in
 * memory only. Public methods take m_lock themselves, and answers are built as strings or copies
 * before it is released, so no caller holds a reference into the store. Request members reach a
 * project through the kFields table alone, which also maps their names to the stored keys.
 */
#include "DevProjects.h"

#include "DevData.h"
#include "JsonText.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace devserver {

namespace {

JsonNode stringNode(const std::string& text) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = text;
    return node;
}

JsonNode numberNode(long long value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Number;
    node.text = std::to_string(value);
    return node;
}

// gmtime_r writes into the caller's own struct, where gmtime would share one buffer between
// threads.
std::string nowText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The request's camel-case members and the stored snake-case keys.
const std::pair<const char*, const char*> kFields[] = {
    {"name", "name"},   {"description", "description"},    {"instructions", "instructions"},
    {"notes", "notes"}, {"defaultModel", "default_model"}, {"color", "color"},
    {"icon", "icon"},
};

std::string projectAnswer(const JsonNode& project) {
    return JsonObject().raw("project", writeJson(project)).str();
}

std::string errorBody(const std::string& message) {
    return JsonObject().text("error", message).text("code", "bad_request").str();
}

} // namespace

DevProjects::DevProjects() {
    // If the file can't be parsed or has no "projects" member, the store simply starts empty.
    if (const auto document = readJson(DevData::load("projects.json"))) {
        if (const JsonNode* list = document->member("projects")) {
            m_projects = list->elements;
        }
    }
}

// The caller must already hold m_lock, and may use the iterator only until it releases the lock or
// changes the vector. The const methods repeat the search because this one returns a mutable
// iterator. Don't call contains() from a method that holds the lock: std::mutex is not recursive.
std::vector<JsonNode>::iterator DevProjects::find(const std::string& id) {
    return std::find_if(m_projects.begin(), m_projects.end(),
                        [&](const JsonNode& project) { return project.string("id") == id; });
}

bool DevProjects::contains(const std::string& id) const {
    std::lock_guard lock(m_lock);
    return std::any_of(m_projects.begin(), m_projects.end(),
                       [&](const JsonNode& project) { return project.string("id") == id; });
}

// Two levels of absence: the outer optional is empty for an unknown id, the inner ones for a known
// project without that value.
std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>>
DevProjects::nameAndColor(const std::string& id) const {
    std::lock_guard lock(m_lock);
    const auto found = std::find_if(m_projects.begin(), m_projects.end(),
                                    [&](const JsonNode& project) { return project.string("id") == id; });
    if (found == m_projects.end()) {
        return std::nullopt;
    }
    return std::pair{found->string("name"), found->string("color")};
}

size_t DevProjects::size() const {
    std::lock_guard lock(m_lock);
    return m_projects.size();
}

void DevProjects::clear() {
    std::lock_guard lock(m_lock);
    m_projects.clear();
}

std::string DevProjects::listJson(const std::map<std::string, Counts>& counts) const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> elements;
    // A copy on purpose: the counts are written into it for this answer, and the stored project
    // keeps its own values.
    for (JsonNode project : m_projects) {
        const auto counted = counts.find(project.string("id").value_or(""));
        const Counts held = counted == counts.end() ? Counts{} : counted->second;
        project.members["conversation_count"] = numberNode(held.conversations);
        project.members["file_count"] = numberNode(held.files);
        elements.push_back(writeJson(project));
    }
    return JsonObject().raw("projects", jsonArray(elements)).str();
}

std::vector<std::string> DevProjects::ids() const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> ids;
    for (const JsonNode& project : m_projects) {
        // A project without an id is left out, so this list can be shorter than size().
        if (const std::optional<std::string> id = project.string("id")) {
            ids.push_back(*id);
        }
    }
    return ids;
}

DevProjects::Answer DevProjects::create(const std::string& body) {
    // Parsing and checks come before the lock, so a refused body neither blocks other threads nor
    // uses up an id.
    const auto request = readJson(body);
    if (!request || request->kind != JsonNode::Kind::Object || !request->string("name")) {
        return {400, errorBody("Le nom est obligatoire.")};
    }
    // Looks at every member sent, including those kFields doesn't know: a null in an unknown
    // member is refused, while any other value there is silently ignored.
    for (const auto& [key, value] : request->members) {
        if (value.kind == JsonNode::Kind::Null) {
            return {400, errorBody("Valeur nulle refusée : " + key + ".")};
        }
    }
    std::lock_guard lock(m_lock);
    JsonNode project;
    project.kind = JsonNode::Kind::Object;
    // The counter is raised under the lock and is not reset by remove() or clear(), so a deleted
    // project's number is not given out again: after proj_1 and proj_2, deleting proj_2 makes the
    // next one proj_3.
    project.members["id"] = stringNode("proj_" + std::to_string(++m_created));
    for (const auto& [member, key] : kFields) {
        if (const JsonNode* value = request->member(member)) {
            project.members[key] = *value;
        }
    }
    project.members["conversation_count"] = numberNode(0);
    project.members["file_count"] = numberNode(0);
    project.members["created_at"] = stringNode(nowText());
    m_projects.push_back(project);
    return {201, projectAnswer(project)};
}

std::optional<DevProjects::Answer> DevProjects::patch(const std::string& id, const std::string& body) {
    const auto request = readJson(body);
    std::lock_guard lock(m_lock);
    const auto project = find(id);
    // Tested before the body, so an unknown id gives nullopt even when the body is unreadable, and
    // the caller can tell the two cases apart.
    if (project == m_projects.end()) {
        return std::nullopt;
    }
    if (!request || request->kind != JsonNode::Kind::Object) {
        return Answer{400, errorBody("Corps illisible.")};
    }
    for (const auto& [member, key] : kFields) {
        // Three cases for each field: missing leaves the stored value, null erases the key,
        // anything else replaces it. With {"color":null,"icon":"star"} the colour goes, the icon
        // changes and the name stays.
        if (const JsonNode* value = request->member(member)) {
            if (value->kind == JsonNode::Kind::Null) {
                project->members.erase(key);
            } else {
                project->members[key] = *value;
            }
        }
    }
    // Like the real server, a PATCH answers the stored project without its counts.
    JsonNode answered = *project;
    answered.members.erase("conversation_count");
    answered.members.erase("file_count");
    return Answer{200, projectAnswer(answered)};
}

bool DevProjects::remove(const std::string& id) {
    std::lock_guard lock(m_lock);
    const auto project = find(id);
    if (project == m_projects.end()) {
        return false;
    }
    m_projects.erase(project);
    return true;
}

std::optional<std::string> DevProjects::exported(const std::string& id, const std::string& format) const {
    std::lock_guard lock(m_lock);
    const auto project = std::find_if(m_projects.begin(), m_projects.end(),
                                      [&](const JsonNode& node) { return node.string("id") == id; });
    if (project == m_projects.end()) {
        return std::nullopt;
    }
    // Any format other than "json" gives Markdown. The instructions section is left out when the
    // project has none, and a missing name becomes "Projet".
    if (format == "json") {
        return projectAnswer(*project);
    }
    std::string text = "# Projet " + project->string("name").value_or("Projet") + "\n";
    if (const auto instructions = project->string("instructions")) {
        text += "\n## Instructions\n\n" + *instructions + "\n";
    }
    return text;
}

// Only stored here: exported() returns the bytes and doesn't look at this choice.
void DevProjects::setExportName(ExportName name) {
    std::lock_guard lock(m_lock);
    m_exportName = name;
}

DevProjects::ExportName DevProjects::exportName() const {
    std::lock_guard lock(m_lock);
    return m_exportName;
}

// patch() doesn't read this delay, so a direct call applies its change at once and the wait is
// never spent under m_lock.
void DevProjects::setPatchDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_lock);
    m_patchDelay = delay;
}

std::chrono::milliseconds DevProjects::patchDelay() const {
    std::lock_guard lock(m_lock);
    return m_patchDelay;
}

} // namespace devserver
