/*
 * Keeps one JSON answer in memory, seeded from a data file, and serves it whole to readers while
 * writes replace single keys inside its "settings" object. Tests steer it from other threads by
 * refusing or delaying a key or by placing values directly, so the maps and the answer share one
 * lock. A PATCH passes through the delay, then the refusal, then the store, and is also remembered
 * apart from the values tests place.
 */
#include "areas/SettingsArea.h"

#include "DevData.h"

namespace devserver {

SettingsArea::SettingsArea() {
    reset();
}

void SettingsArea::reset() {
    const std::lock_guard<std::mutex> lock(m_lock);
    // A seed that can't be read as JSON leaves an empty object, so the members can still be filled
    // in later.
    m_answer = readJson(DevData::load("settings.json")).value_or(JsonNode{});
    m_answer.kind = JsonNode::Kind::Object;
    m_refusals.clear();
    m_delays.clear();
    m_written.clear();
}

void SettingsArea::install(Routes& routes) {
    routes.get("/api/settings",
               DevData::signedIn(routes, [this](const httplib::Request&, httplib::Response& response) {
                   Routes::json(response, 200, answer());
               }));
    routes.patch("/api/settings", DevData::signedIn(routes, [this, &routes](const httplib::Request& request,
                                                                            httplib::Response& response) {
                     write(routes, request, response);
                 }));
}

void SettingsArea::write(Routes& routes, const httplib::Request& request, httplib::Response& response) {
    const std::optional<JsonNode> body = readJson(request.body);
    const std::optional<std::string> key = body ? body->string("key") : std::nullopt;
    const JsonNode* value = body ? body->member("value") : nullptr;
    if (!key || value == nullptr || value->kind != JsonNode::Kind::Object) {
        Routes::error(response, 400, "Clé et objet attendus.", "bad_request");
        return;
    }
    // The delay is copied out and the lock released before the wait; holding it would block reads
    // and the writes of other keys too.
    std::chrono::milliseconds delay{0};
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (const auto found = m_delays.find(*key); found != m_delays.end()) {
            delay = found->second;
        }
    }
    // An interrupted wait leaves without storing the value.
    if (delay.count() > 0 && !routes.state().pause(delay)) {
        return;
    }
    // Refusals are looked up after the wait, so one set or lifted while the write was held back
    // counts.
    const std::lock_guard<std::mutex> lock(m_lock);
    if (const auto refusal = m_refusals.find(*key); refusal != m_refusals.end()) {
        Routes::error(response, refusal->second.status, refusal->second.message, refusal->second.code);
        return;
    }
    // Two records: the answer readers get, and the last PATCH alone, which put() leaves untouched.
    settings().members[*key] = *value;
    m_written[*key] = *value;
    DevData::noContent(response);
}

JsonNode& SettingsArea::settings() {
    // Indexing creates the member when it is missing; a member of another kind is replaced by an
    // empty object.
    JsonNode& node = m_answer.members["settings"];
    if (node.kind != JsonNode::Kind::Object) {
        node = JsonNode{};
        node.kind = JsonNode::Kind::Object;
    }
    return node;
}

void SettingsArea::refuse(const std::string& key, Refusal refusal) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_refusals[key] = std::move(refusal);
}

void SettingsArea::allow(const std::string& key) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_refusals.erase(key);
}

void SettingsArea::setWriteDelay(const std::string& key, std::chrono::milliseconds delay) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_delays[key] = delay;
}

bool SettingsArea::put(const std::string& key, const std::string& valueJson) {
    const std::optional<JsonNode> value = readJson(valueJson);
    if (!value) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    settings().members[key] = *value;
    return true;
}

bool SettingsArea::setIntegrations(const std::string& objectJson) {
    const std::optional<JsonNode> value = readJson(objectJson);
    if (!value) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    m_answer.members["integrations"] = *value;
    return true;
}

std::optional<std::string> SettingsArea::stored(const std::string& key) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Looks the object up without settings(), which may create it and so can't be called from a
    // const method.
    const JsonNode* all = m_answer.member("settings");
    const JsonNode* value = all != nullptr ? all->member(key) : nullptr;
    return value != nullptr ? std::optional<std::string>(writeJson(*value)) : std::nullopt;
}

std::optional<JsonNode> SettingsArea::written(const std::string& key) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_written.find(key);
    return found != m_written.end() ? std::optional<JsonNode>(found->second) : std::nullopt;
}

std::string SettingsArea::answer() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return writeJson(m_answer);
}

} // namespace devserver
