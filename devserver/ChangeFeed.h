#pragma once
// ChangeFeed: the devserver's numbered log of changes to the owner's data, served by the Sync area as
// the change feed ("/api/sync") and the live event stream ("/api/events"). Every successful request
// that changes data records its change here (Routes calls recordRequest after the handler ran; see
// changeOf for the entities), and tests may record their own. Thread-safe.
//
// Test controls for the open event streams: dropStreams() cuts them, silenceStreams() makes them send
// nothing more (no change, no keep-alive) while the connection stays open, forgetThrough() makes
// older positions unknown (the feed then answers truncated, the stream a "resync").
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct ChangeRecord {
    long long seq = 0;
    std::string entity;
    std::string id; // empty: none
    bool deleted = false;
    std::string at; // ISO-8601 UTC with milliseconds

    // {"seq":…,"entity":…,"op":…,"id"?:…,"at":…}
    std::string json() const;
};

class ChangeFeed {
public:
    // The entity and id a successful request changed, when it changed synced data: conversations,
    // messages (turns), projects, prompts, presets, memories, settings, models, providers,
    // attachments, artifacts and drafts (the id is the draft's scope).
    struct Change {
        std::string entity;
        std::string id;
        bool deleted = false;
    };
    static std::vector<Change> changeOf(const std::string& method, const std::vector<std::string>& segments,
                                        const std::string& body);

    // Now (or `moment`) as ISO-8601 UTC text with milliseconds.
    static std::string nowText();
    static std::string timeText(std::chrono::system_clock::time_point moment);

    // Appends a change and returns its position.
    long long record(const std::string& entity, const std::string& id = {}, bool deleted = false);
    void recordAll(const std::vector<Change>& changes);

    long long head() const;
    // The changes after `seq`, oldest first.
    std::vector<ChangeRecord> after(long long seq) const;
    // True when changes after `seq` were forgotten, so a client there cannot catch up change by change.
    bool isForgotten(long long seq) const;

    // ---- test controls ----
    void forgetThrough(long long seq);
    void dropStreams();
    void silenceStreams();
    // The pause between keep-alive comments of an idle stream (15 s unless set).
    void setKeepAlive(std::chrono::milliseconds interval);

    // ---- for the streams ----
    struct Controls {
        long long drops = 0;
        long long silences = 0;
        std::chrono::milliseconds keepAlive{15'000};
    };
    Controls controls() const;

private:
    mutable std::mutex m_lock;
    std::vector<ChangeRecord> m_changes;
    long long m_head = 0;
    long long m_forgotten = 0;
    Controls m_controls;
};

} // namespace devserver
