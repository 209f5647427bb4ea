/*
 * Holds one JSON document of providers in memory and answers the routes that show it, set or
 * remove a provider's key, and test a provider. The constructor loads the document through reset.
 * setKey and removeKey look up an entry with provider and edit it in place under m_lock, while
 * overview hands out a copy with model counts filled in. The key text is not kept, only a masked
 * hint of it. The test route reads none of this state and picks its answer by id.
 */
#include "areas/ProvidersArea.h"

#include "ChangeFeed.h"
#include "DevData.h"
#include "JsonText.h"

#include <chrono>

namespace devserver {

namespace {

JsonNode providersAreaTextNode(const std::string& text) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = text;
    return node;
}

JsonNode providersAreaBoolNode(bool value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Bool;
    node.boolean = value;
    return node;
}

// The server's environment holds a key for these providers too: revoking the stored one falls back.
bool hasEnvironmentKey(const std::string& id) {
    return id == "openai" || id == "openrouter";
}

// A hint that shows only the key's ends, as the server masks stored keys.
std::string maskedHint(const std::string& key) {
    std::string ascii;
    for (char c : key) {
        // Bytes of non-ASCII characters are dropped, so the cuts by position below cannot split a
        // UTF-8 character.
        if (static_cast<unsigned char>(c) < 0x80) {
            ascii += c;
        }
    }
    // Short keys show only their last two characters: "abcdefgh" becomes "…gh". The size test
    // keeps the subtraction from wrapping below zero for keys under two characters; an empty key
    // gives "…".
    if (ascii.size() <= 8) {
        return "…" + ascii.substr(ascii.size() > 2 ? ascii.size() - 2 : 0);
    }
    // At least nine characters are left here, so the two ends never overlap: "sk-1234567" becomes
    // "sk-…4567".
    return ascii.substr(0, 3) + "…" + ascii.substr(ascii.size() - 4);
}

std::string testAnswer(const std::string& id) {
    if (id == "xai") {
        return R"({"ok":false,"message":"Clé refusée (401).","info":null})";
    }
    if (id == "openrouter") {
        // The inner quotes in a raw value make it a JSON string, so usageDaily is text while usage
        // is a number.
        const std::string info = JsonObject()
                                     .raw("usage", "12.5")
                                     .raw("usageDaily", "\"0.0042\"")
                                     .raw("usageMonthly", "3.2")
                                     .raw("limit", "50")
                                     .raw("limitRemaining", "\"illimité\"")
                                     .boolean("isFreeTier", false)
                                     .text("expiresAt", "2027-06-30")
                                     .text("checkedAt", ChangeFeed::nowText())
                                     .str();
        return JsonObject()
            .boolean("ok", true)
            .text("message", "Clé valide (OpenRouter).")
            .raw("info", info)
            .str();
    }
    if (id == "google") {
        return R"({"ok":true,"message":"","info":"quota inconnu"})";
    }
    if (id == "local") {
        return R"({"ok":true})";
    }
    // Reached by every id not named above, whether or not the provider list holds it.
    return JsonObject()
        .boolean("ok", true)
        .text("message", "Clé valide.")
        .raw("info", R"({"models":3,"rateLimitRpm":500})")
        .str();
}

} // namespace

ProvidersArea::ProvidersArea() {
    reset();
}

void ProvidersArea::reset() {
    std::lock_guard locker(m_lock);
    // If the file does not parse, an empty node takes its place; overview then adds no counts and
    // provider finds nothing.
    m_answer = readJson(DevData::load("providers.json")).value_or(JsonNode{});
}

std::string ProvidersArea::overview(const DevCatalogue& catalogue) {
    std::lock_guard locker(m_lock);
    // The counts go into a copy, so m_answer keeps its seeded members and each call counts afresh.
    // m_lock stays held during the countsOf calls, so the catalogue must not call back into this
    // object.
    JsonNode answer = m_answer;
    const auto list = answer.members.find("providers");
    if (list == answer.members.end()) {
        return writeJson(answer);
    }
    // The card's "au registre · de chat" are the models the explorer lists for the provider.
    for (JsonNode& entry : list->second.elements) {
        const std::optional<std::string> id = entry.string("id");
        const DevCatalogue::Counts counts = id ? catalogue.countsOf(*id) : DevCatalogue::Counts{};
        // With no models, or no id to count by, the member is left out instead of showing zeros;
        // this also removes a count that came from the data file.
        if (counts.total == 0) {
            entry.members.erase("models");
            continue;
        }
        // Built as text and parsed back into a node: 12 models, 9 of them chat, give
        // {"total":12,"chat":9}.
        entry.members["models"] =
            *readJson(JsonObject().number("total", counts.total).number("chat", counts.chat).str());
    }
    return writeJson(answer);
}

// The pointer leads into m_answer, and reset replaces that document, so the caller must keep the
// lock until its last use of the entry.
JsonNode* ProvidersArea::provider(const std::string& id) {
    const auto list = m_answer.members.find("providers");
    if (list == m_answer.members.end()) {
        return nullptr;
    }
    for (JsonNode& entry : list->second.elements) {
        if (entry.string("id") == id) {
            return &entry;
        }
    }
    return nullptr;
}

void ProvidersArea::setKey(const std::string& id, const std::string& key, httplib::Response& response) {
    std::lock_guard locker(m_lock);
    JsonNode* entry = provider(id);
    if (entry == nullptr) {
        // A provider the list does not show (yet): accepted, nothing to show for it.
        DevData::noContent(response);
        return;
    }
    entry->members["configured"] = providersAreaBoolNode(true);
    // Replaces whatever source was there, "env" included. removeKey compares against this exact
    // word to tell whether a stored key was erased.
    entry->members["keySource"] = providersAreaTextNode("stored");
    entry->members["keyHint"] = providersAreaTextNode(maskedHint(key));
    entry->members["validatedAt"] = providersAreaTextNode(ChangeFeed::nowText());
    DevData::noContent(response);
}

void ProvidersArea::removeKey(const std::string& id, httplib::Response& response) {
    std::lock_guard locker(m_lock);
    JsonNode* entry = provider(id);
    // Worked out before the edits below, which overwrite keySource.
    const bool removed = entry != nullptr && entry->string("keySource") == "stored";
    const bool fallback = hasEnvironmentKey(id);
    if (entry != nullptr) {
        // A stored "openai" key falls back to "env" and reports both flags true; a second delete
        // reports removed false, fallback true. Another provider with a stored key ends up
        // unconfigured, and one without only loses its validation date.
        if (fallback) {
            entry->members["configured"] = providersAreaBoolNode(true);
            entry->members["keySource"] = providersAreaTextNode("env");
            entry->members["keyHint"] = providersAreaTextNode("sk-…env0");
        } else if (removed) {
            entry->members["configured"] = providersAreaBoolNode(false);
            entry->members["keySource"] = providersAreaTextNode("none");
            entry->members.erase("keyHint");
        }
        entry->members.erase("validatedAt");
    }
    // An id missing from the list still gets 200, and `fallback` depends on the id alone.
    Routes::json(response, 200, JsonObject().boolean("removed", removed).boolean("fallback", fallback).str());
}

void ProvidersArea::install(Routes& routes) {
    // `routes` is captured by reference and asked for the catalogue on each request, so it must
    // outlive this handler.
    routes.get("/api/providers", DevData::signedIn(routes, [this, &routes](const httplib::Request&,
                                                                           httplib::Response& response) {
                   Routes::json(response, 200, overview(routes.state().catalogue()));
               }));
    routes.put(R"(/api/providers/(.+)/key)", DevData::signedIn(routes, [this](const httplib::Request& request,
                                                                              httplib::Response& response) {
                   const std::string id = DevData::segment(request, 2);
                   // Refused before the body is read, so this provider's entry stays as it was
                   // whatever key is sent.
                   if (id == "xai") {
                       Routes::error(response, 422, "xAI a répondu 401 : clé inconnue.", "provider_401");
                       return;
                   }
                   const std::optional<JsonNode> body = readJson(request.body);
                   const std::string key = body ? body->string("key").value_or("") : "";
                   // rfind from position 0 can match only at the start: "bad-1" is refused,
                   // "notbad" is not.
                   if (key.rfind("bad", 0) == 0) {
                       // A refusal without a message of its own, as the server's validator sends it.
                       Routes::json(response, 422, R"({"detail":"invalid"})");
                       return;
                   }
                   setKey(id, key, response);
               }));
    routes.remove(
        R"(/api/providers/(.+)/key)",
        DevData::signedIn(routes, [this](const httplib::Request& request, httplib::Response& response) {
            removeKey(DevData::segment(request, 2), response);
        }));
    routes.post(R"(/api/providers/(.+)/test)",
                DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                    Routes::json(response, 200, testAnswer(DevData::segment(request, 2)));
                }));
}

} // namespace devserver
