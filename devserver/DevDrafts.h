#pragma once
// DevDrafts: the composer drafts the owner saved, by scope (a conversation id, "new" or "new:" and a
// project id). A save dated by the client ("updatedAt", the moment of the edit) is kept only when it
// is not older than the draft already kept, so two saves that cross keep the later edit; a save
// without a date is dated by the server, as a server unaware of the field would. An accepted turn
// clears its scope's draft; a save dated before that clear (one held up in the network) stays out.
// Thread-safe.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class DevDrafts {
public:
    // Keeps the draft unless the kept one is later; false when it was dropped as older.
    // `attachmentIds` are JSON string literals; `updatedAt` ISO-8601 UTC text.
    bool save(const std::string& scope, const std::string& text,
              const std::vector<std::string>& attachmentIds, const std::optional<std::string>& updatedAt);
    // Forgets the scope's draft; until the next save the scope has none, also where a data file has one.
    void clear(const std::string& scope);
    // The kept draft object's JSON; `cleared` tells a cleared scope from one never saved.
    std::optional<std::string> find(const std::string& scope, bool& cleared) const;

private:
    struct Draft {
        std::optional<std::string> text; // none: cleared
        std::vector<std::string> attachmentIds;
        std::string updatedAt;
    };

    mutable std::mutex m_lock;
    std::map<std::string, Draft> m_drafts;
};

} // namespace devserver
