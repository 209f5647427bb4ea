#pragma once
// DevProjects: the owner's projects as the devserver keeps them, seeded from data/projects.json (its
// awkward values included) and changed by creations, patches and deletions, so the next list shows
// them. The list's counts are given by the caller, from the conversations and files stored (the
// project's page lists exactly those). Thread-safe; it calls no other store, so others may call it
// under their own locks. Ids the store does not hold are answered by the fixed files, as before.
//   create: 201 with "project"; 400 without a "name" string or with any null member
//   patch:  200 with "project" as stored, without its counts; null members clear a field
//   export: the project's Markdown or JSON, named as `exportName` says
#include "JsonRead.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

class DevProjects {
public:
    struct Answer {
        int status = 200;
        std::string body;
    };
    // How an export names its file: "projet.<format>" in a plain quoted name; the extended UTF-8 name
    // "Projet Thèse.<format>"; no name at all; or the hostile plain name "../../.bashrc".
    enum class ExportName { plain, extended, none, hostile };

    // What a project holds, as its list entry counts it.
    struct Counts {
        long long conversations = 0;
        long long files = 0;
    };

    DevProjects();

    // {"projects":[…]} in the stored order, each with "conversation_count" and "file_count" from
    // `counts` (by id; none counted for an id it lacks).
    std::string listJson(const std::map<std::string, Counts>& counts) const;
    // The ids of the stored projects, in order.
    std::vector<std::string> ids() const;
    Answer create(const std::string& body);
    // Absent when the store does not hold `id`.
    std::optional<Answer> patch(const std::string& id, const std::string& body);
    bool remove(const std::string& id);
    // The export's bytes; absent when the store does not hold `id`.
    std::optional<std::string> exported(const std::string& id, const std::string& format) const;
    bool contains(const std::string& id) const;
    // The name and colour of a stored project (each absent when it has none); none for an unknown id.
    std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>>
    nameAndColor(const std::string& id) const;
    size_t size() const;
    // Forgets every project (the owner deleted all their content).
    void clear();

    // ---- test controls ----
    void setExportName(ExportName name);
    ExportName exportName() const;
    // Each PATCH waits this long before it is applied.
    void setPatchDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds patchDelay() const;

private:
    std::vector<JsonNode>::iterator find(const std::string& id);

    mutable std::mutex m_lock;
    std::vector<JsonNode> m_projects;
    int m_created = 0;
    ExportName m_exportName = ExportName::plain;
    std::chrono::milliseconds m_patchDelay{0};
};

} // namespace devserver
