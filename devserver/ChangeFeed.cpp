/*
 * Works out which records a request changed, and keeps those changes as a numbered log that
 * readers follow by position. A request is first mapped to changes by its method, path segments
 * and body; recording then gives each one the next number and the current time. A reader asks for
 * what came after its last number, and checks separately whether that stretch was forgotten. One
 * mutex guards the log, the counters and the stream controls.
 */
#include "ChangeFeed.h"

#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <ctime>

namespace devserver {

std::string ChangeFeed::nowText() {
    return timeText(std::chrono::system_clock::now());
}

std::string ChangeFeed::timeText(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Adding 1000 and cutting the first digit pads to three places: 7 ms gives 1007, then "007".
    return std::string(text) + "." + std::to_string(1000 + millis).substr(1) + "Z";
}

namespace {

// Collections whose path is "/api/<collection>[/<id>[/…]]", and the entity they hold.
const std::vector<std::pair<std::string, std::string>>& collections() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"conversations", "conversation"},
        {"projects", "project"},
        {"prompts", "prompt"},
        {"presets", "preset"},
        {"memories", "memory"},
        {"providers", "provider"},
        {"attachments", "attachment"},
        {"artifacts", "artifact"},
        {"settings", "settings"},
        {"models", "model"},
    };
    return table;
}

} // namespace

std::string ChangeRecord::json() const {
    JsonObject object;
    object.number("seq", seq).text("entity", entity).text("op", deleted ? "delete" : "upsert");
    if (!id.empty()) {
        object.text("id", id);
    }
    return object.text("at", at).str();
}

std::vector<ChangeFeed::Change> ChangeFeed::changeOf(const std::string& method,
                                                     const std::vector<std::string>& segments,
                                                     const std::string& body) {
    // The segments are the path split up, such as "api", "projects", "p1"; reads and paths outside
    // the API yield no change.
    if (method == "GET" || segments.size() < 2 || segments[0] != "api") {
        return {};
    }
    const std::string& collection = segments[1];
    const std::string last = segments.back();
    if (collection == "chat") {
        // A turn writes messages into a conversation (a new one when none is named).
        const std::optional<JsonNode> json = readJson(body);
        const std::string conversation = json ? json->string("conversationId").value_or("") : "";
        // One turn yields two changes: a message without an id, and the conversation, whose id
        // stays empty when the body is not JSON or names none.
        return {{"message", {}, false}, {"conversation", conversation, false}};
    }
    if (collection == "drafts" && method == "PUT") {
        const std::optional<JsonNode> json = readJson(body);
        return {{"draft", json ? json->string("scope").value_or("") : "", false}};
    }
    // Questions asked with POST change nothing.
    if (last == "test" || last == "route-suggest" || last == "export") {
        return {};
    }
    for (const auto& [name, entity] : collections()) {
        if (collection == name) {
            // The catalogue and the settings are one record each: what follows names an action.
            const bool single = entity == "model" || entity == "settings";
            const std::string id = segments.size() >= 3 && !single ? segments[2] : std::string();
            // Deleting a provider's key changes the provider, not its existence.
            const bool deleted = method == "DELETE" && segments.size() == 3;
            return {{entity, id, deleted}};
        }
    }
    return {};
}

long long ChangeFeed::record(const std::string& entity, const std::string& id, bool deleted) {
    std::lock_guard locker(m_lock);
    // Numbering and appending under one lock keeps the log sorted by seq. The first change gets 1,
    // so position 0 means before everything.
    m_changes.push_back({++m_head, entity, id, deleted, nowText()});
    return m_head;
}

void ChangeFeed::recordAll(const std::vector<Change>& changes) {
    // The lock is not held here, since record() takes it and the mutex is not recursive; changes
    // from other threads may fall between these.
    for (const Change& change : changes) {
        record(change.entity, change.id, change.deleted);
    }
}

long long ChangeFeed::head() const {
    std::lock_guard locker(m_lock);
    return m_head;
}

std::vector<ChangeRecord> ChangeFeed::after(long long seq) const {
    std::lock_guard locker(m_lock);
    std::vector<ChangeRecord> out;
    std::copy_if(m_changes.begin(), m_changes.end(), std::back_inserter(out),
                 [seq](const ChangeRecord& change) { return change.seq > seq; });
    return out;
}

bool ChangeFeed::isForgotten(long long seq) const {
    std::lock_guard locker(m_lock);
    // The bound itself is still a good position: with everything through 5 forgotten, a reader at
    // 5 misses nothing, while one at 4 has lost change 5.
    return seq < m_forgotten;
}

void ChangeFeed::forgetThrough(long long seq) {
    std::lock_guard locker(m_lock);
    // Capped at the head so that future changes are not forgotten in advance, and kept from moving
    // back. With head 10 and 4 forgotten, 99 gives 10 and 2 gives 4.
    m_forgotten = std::max(m_forgotten, std::min(seq, m_head));
    std::erase_if(m_changes, [this](const ChangeRecord& change) { return change.seq <= m_forgotten; });
}

void ChangeFeed::dropStreams() {
    std::lock_guard locker(m_lock);
    // A count, unlike a flag, lets several readers each notice a rise against their own earlier
    // copy, with nobody having to reset it.
    ++m_controls.drops;
}

void ChangeFeed::silenceStreams() {
    std::lock_guard locker(m_lock);
    ++m_controls.silences;
}

void ChangeFeed::setKeepAlive(std::chrono::milliseconds interval) {
    std::lock_guard locker(m_lock);
    m_controls.keepAlive = interval;
}

ChangeFeed::Controls ChangeFeed::controls() const {
    std::lock_guard locker(m_lock);
    return m_controls;
}

} // namespace devserver
