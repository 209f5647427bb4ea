#pragma once
// DevState: what every area of the devserver shares: the requests received, the scripted faults, the
// sessions, the demo data. Thread-safe: the HTTP server answers on a pool of threads while the test
// reads and scripts from its own.
#include "ChangeFeed.h"
#include "DevArtifacts.h"
#include "DevCatalogue.h"
#include "DevConversations.h"
#include "DevDrafts.h"
#include "DevFiles.h"
#include "DevProjects.h"
#include "Fault.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// One part of a multipart body, as the server parsed it.
struct RecordedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One request as it arrived.
struct RecordedRequest {
    std::string method;
    // The raw request target split at its first "?", nothing decoded.
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    // The body bytes; empty for multipart bodies, whose parts are in `parts`.
    std::string body;
    std::vector<RecordedPart> parts;
    // The client's port: requests with the same one came over one kept-alive connection.
    int remotePort = -1;

    // Case-insensitive; every value of a repeated header joined by ", ".
    std::optional<std::string> header(const std::string& name) const;
};

class DevState {
public:
    DevState();

    // ---- requests received ----
    void record(RecordedRequest request);
    std::vector<RecordedRequest> requests() const;
    // Requests whose raw path equals `path`.
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    // Requests with `method` whose raw path equals `path`.
    std::vector<RecordedRequest> requestsTo(const std::string& path, const std::string& method) const;
    void clearRequests();

    // ---- scripted faults ----
    // The next `times` requests to `path` (decoded path, no query) get `fault`; times < 0: all of them.
    void script(const std::string& path, Fault fault, int times = 1);
    std::optional<Fault> takeFault(const std::string& path);
    // Drops every fault still scripted for `path`.
    void unscript(const std::string& path);

    // ---- held answers ----
    // From now on, requests to `path` (decoded path, no query) are recorded, then wait to be answered
    // until released: a test acts while an answer is outstanding, or orders answers, however slow
    // the machine.
    void holdAnswers(const std::string& path);
    // The earliest request still waiting (or the next to come) goes on; the others keep waiting.
    void releaseNextAnswer(const std::string& path);
    // Every request waiting goes on, and the hold ends.
    void releaseAnswers(const std::string& path);
    // Requests to `path` waiting in its hold.
    long long heldAnswers(const std::string& path) const;
    // For routes: waits while the hold on `path` keeps this request; false when the server began
    // stopping meanwhile.
    bool passHold(const std::string& path);

    // ---- sessions ----
    // A new valid session token, as the sign-in shortcut gives it.
    std::string issueSession();
    bool isValidSession(const std::string& token) const;
    void endSessions();
    void endSession(const std::string& token);
    // The one-time setup code printed at start.
    const std::string& setupCode() const { return m_setupCode; }
    // A new setup or recovery code: 20 letters and digits in groups of four, "XXXX-XXXX-XXXX-XXXX-XXXX".
    static std::string oneTimeCode();
    // A code as typed, reduced to what identifies it: its letters and digits, in capitals (the client
    // sends the text unchanged, separators and case included).
    static std::string normalisedCode(const std::string& typed);

    // ---- the change log behind "/api/sync" and "/api/events" ----
    ChangeFeed& changes() { return m_changes; }

    // ---- the owner's conversations (thread-safe on their own) ----
    DevConversations& conversations() { return m_conversations; }
    // ---- the owner's files and generated images, with their bytes (thread-safe on their own) ----
    DevFiles& files() { return m_files; }
    // ---- the artifacts of the turns and the seeded kinds (thread-safe on their own) ----
    DevArtifacts& artifacts() { return m_artifacts; }
    // ---- the demo model catalogue and the owner's model flags (thread-safe on their own) ----
    DevCatalogue& catalogue() { return m_catalogue; }
    // ---- the composer drafts, by scope (thread-safe on their own) ----
    DevDrafts& drafts() { return m_drafts; }
    // ---- the owner's projects (thread-safe on their own) ----
    DevProjects& projects() { return m_projects; }

    // ---- lifecycle ----
    // Sleeps up to `duration`; false when the server began stopping meanwhile.
    bool pause(std::chrono::milliseconds duration);
    void beginStopping();
    bool stopping() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_stopped;
    std::condition_variable m_released;
    struct Hold {
        long long arrived = 0; // tickets handed out, in order of arrival
        long long allowed = 0; // tickets below this go on
    };
    std::map<std::string, Hold> m_holds;
    bool m_stopping = false;
    std::vector<RecordedRequest> m_requests;
    std::map<std::string, std::vector<std::pair<Fault, int>>> m_faults;
    std::set<std::string> m_sessions;
    std::string m_setupCode;
    ChangeFeed m_changes;
    // Before the conversations, which read them.
    DevFiles m_files;
    DevArtifacts m_artifacts;
    DevCatalogue m_catalogue;
    DevProjects m_projects;
    DevConversations m_conversations;
    DevDrafts m_drafts;
};

} // namespace devserver
