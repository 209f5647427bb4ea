#pragma once
// The owner's memories, kept while the server runs (signed in only):
//   GET /api/memories[?q][&status] → {"memories":[…]} in stored order; "q" keeps the memories whose
//       content holds it (ASCII letters compared without case), "status" those of exactly that status
//   POST /api/memories {"content","category"[,"projectId"]} → 201 {"ok":true,"id":"mem_new_<n>"}, the new
//       memory first ("manual", "active", used 0 times, dated now); 400 without a text "content"
//   PATCH /api/memories/<id> → 200 {"ok":true}: "content", "category" and "status" replace, the date
//       moves to now
//   DELETE /api/memories/<id> → 204
//   GET /api/memories/export?format=md|json → the stored memories as Markdown or as JSON, named
//       "memoires.<format>" unless `setExportNamed(false)`
// Seeded from data/memories.json: an active memory, two candidates (one extracted from a named
// conversation, used "3" times as text; one imported), a disabled one of a category this client does
// not know, an "archived" one without category and one without status. Ids the store does not hold are
// answered as before the store existed (200, 204), so endpoint tests may use any id. Every change goes
// through the change feed like any mutating request ("memory" invalidations).
// Test controls: `serve` replaces the stored list with a data file's; `memories()` gives the stored
// records as JSON text; the answer with one unreadable record is data/variants/memories-bad-element.json,
// scripted as a fault like failures and late answers.
#include "DevArea.h"
#include "JsonRead.h"

#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class MemoriesArea final : public DevArea {
public:
    MemoriesArea();
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    void serve(const std::string& file);
    // Replaces the stored list with these records (JSON objects as text; unreadable ones are skipped).
    void serveRecords(const std::vector<std::string>& records);
    std::vector<std::string> memories() const;
    void setExportNamed(bool named);

private:
    void list(const httplib::Request& request, httplib::Response& response);
    void create(const httplib::Request& request, httplib::Response& response);
    void update(const httplib::Request& request, httplib::Response& response);
    void exportAll(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex m_lock;
    std::vector<JsonNode> m_memories;
    long long m_created = 0;
    bool m_exportNamed = true;
};

} // namespace devserver
