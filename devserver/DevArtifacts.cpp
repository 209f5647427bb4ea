/*
 * Holds the artifacts the devserver answers with, in a map by id beside a list that remembers the
 * order in which ids were first added. The constructor fills it from a built-in table of sample
 * cases and then from a JSON data file; later additions go through the same put(). Lookups hand
 * out copies and changes are made in place, both under one lock. The map and the list must hold
 * the same ids, because the listing code looks up each listed id without checking that it exists.
 */
#include "DevArtifacts.h"

#include "DevData.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <cstdlib>

namespace devserver {

namespace {

// One row of the sample table; the constructor turns it into a full artifact. An unset language or
// content leaves that key out of the JSON.
struct Entry {
    std::string type;
    std::optional<std::string> language;
    std::string title;
    std::optional<std::string> content;
    std::string id; // as answered, when it differs from the one asked
};

std::string bigSvg() {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)";
    const std::string dot = R"(<circle cx="10" cy="10" r="3" fill="#c33"/>)";
    // Appends whole circles until the text reaches 3 MiB (3,145,728 bytes), so the result ends
    // slightly above that size and is still well-formed.
    while (svg.size() < 3u * 1024 * 1024) {
        svg += dot;
    }
    return svg + "</svg>";
}

// Builds a JSON array of the 250 numbers from 0 to 249, with a comma before each one but the
// first.
std::string fiftyOverTwoHundred() {
    std::string json = "[";
    for (int index = 0; index < 250; ++index) {
        if (index > 0) {
            json += ',';
        }
        json += std::to_string(index);
    }
    return json + "]";
}

const std::map<std::string, Entry>& entries() {
    // Built on the first call and kept. The map sorts by id in byte order, so capitals come first:
    // art_react, art_react_JSX, art_react_jsx. The constructor adds the samples in that order.
    static const std::map<std::string, Entry> table = {
        {"art_html",
         {"html", "html", "Page d'accueil", "<!doctype html><h1>Bonjour</h1><script>alert(1)</script>", {}}},
        {"art_svg",
         {"svg",
          "svg",
          "Logo",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60"><rect width="120" height="60" fill="#36c"/><circle cx="60" cy="30" r="20" fill="#fc3"/></svg>)",
          {}}},
        {"art_svg_broken", {"svg", "svg", "Dessin cassé", "<svg><rect", {}}},
        {"art_svg_huge", {"svg", "svg", "Dessin énorme", bigSvg(), {}}},
        {"art_react_jsx", {"react", "jsx", "Compteur", "export default () => <button>+</button>;", {}}},
        {"art_react_JSX", {"react", "JSX", "Compteur", "export default () => <button>+</button>;", {}}},
        {"art_react", {"react", std::nullopt, "Compteur", "export default () => <button>+</button>;", {}}},
        {"art_mermaid", {"mermaid", std::nullopt, "Flux", "graph TD; A-->B;", {}}},
        {"art_python", {"python", "python", "tri.py", "print(sorted([3, 1, 2]))\n", {}}},
        {"art_json",
         {"code",
          "json",
          "Données",
          R"({"nom":"Parlane","liste":)" + fiftyOverTwoHundred() + R"(,"actif":true})",
          {}}},
        {"art_csv",
         {"code",
          "csv",
          "Tableau",
          "nom,citation\nAda,\"Elle dit \"\"bonjour\"\", puis part\"\nBob,\"a,b\"\n",
          {}}},
        {"art_latex_dollar", {"latex", std::nullopt, "Formule", "$E = mc^2$", {}}},
        {"art_latex_bare", {"math", std::nullopt, "Formule nue", "\\frac{a}{b}", {}}},
        {"art_empty", {"html", "html", "Sans contenu", std::nullopt, {}}},
        {"art_hostile_id", {"html", "html", "Page", "<p>x</p>", "../x"}},
        {"art_hostile_title", {"python", "python", "../a/b", "print(1)\n", {}}},
        // Markup where text is expected: shown as written, never rendered.
        {"art_markup",
         {"<b>x</b><img src=\"file:///tmp/parlane-markup.png\">",
          std::nullopt,
          "<b>x</b><img src=\"file:///tmp/parlane-markup.png\">",
          "print(1)\n",
          {}}},
    };
    return table;
}

} // namespace

std::string DevArtifact::json() const {
    JsonObject object;
    // Only the answer carries the other id; the artifact is still stored and looked up under its
    // own. Asking for art_hostile_id thus answers with "../x".
    object.text("id", answeredId.value_or(id))
        .text("type", type)
        .number("version", version)
        .text("title", title)
        .boolean("saved", saved);
    // From here on the fields are optional, and an unset one is left out instead of being written
    // as null.
    if (rootId) {
        object.text("root_id", *rootId);
    }
    if (language) {
        object.text("language", *language);
    }
    if (messageId) {
        object.text("message_id", *messageId);
    }
    if (content) {
        object.text("content", *content);
    }
    if (createdAt) {
        object.text("created_at", *createdAt);
    }
    return object.str();
}

DevArtifacts::DevArtifacts() {
    for (const auto& [id, entry] : entries()) {
        DevArtifact artifact;
        artifact.id = id;
        artifact.type = entry.type;
        artifact.language = entry.language;
        artifact.title = entry.title;
        artifact.content = entry.content;
        artifact.version = 2;
        // An empty id in the table means the artifact answers under the id it was asked by.
        if (!entry.id.empty()) {
            artifact.answeredId = entry.id;
        }
        put(std::move(artifact));
    }
    // Read after the table, so an artifact in the file that reuses a sample's id replaces that
    // sample but keeps its place in the order. If the file does not parse or has no "artifact"
    // member, the samples stand alone.
    const std::optional<JsonNode> file = readJson(DevData::load("artifact.json"));
    if (const JsonNode* node = file ? file->member("artifact") : nullptr) {
        DevArtifact artifact;
        artifact.id = node->string("id").value_or("art_1");
        artifact.type = node->string("type").value_or("text");
        artifact.language = node->string("language");
        artifact.title = node->string("title").value_or("Artefact");
        artifact.content = node->string("content");
        artifact.rootId = node->string("root_id");
        artifact.createdAt = node->string("created_at");
        if (const JsonNode* version = node->member("version")) {
            // Converted from the node's text; strtoll yields 0 when that does not start with a
            // number.
            artifact.version = std::strtoll(version->text.c_str(), nullptr, 10);
        }
        put(std::move(artifact));
    }
}

// Lists the ids of the sample table, not of the store, so it needs no lock and is unaffected by
// later additions or removals. The artifact from the data file is not among them unless it shares
// a sample's id.
std::vector<std::string> DevArtifacts::kindIds() {
    std::vector<std::string> list;
    for (const auto& [id, entry] : entries()) {
        list.push_back(id);
    }
    return list;
}

void DevArtifacts::put(DevArtifact artifact) {
    const std::lock_guard lock(m_lock);
    // An id enters the order list only once; replacing an artifact keeps its position and avoids
    // listing it twice.
    if (m_artifacts.count(artifact.id) == 0) {
        m_order.push_back(artifact.id);
    }
    std::string id = artifact.id;
    m_artifacts[id] = std::move(artifact);
}

std::optional<DevArtifact> DevArtifacts::find(const std::string& id) const {
    const std::lock_guard lock(m_lock);
    const auto found = m_artifacts.find(id);
    // Returns a copy, which the caller can go on using after the lock is released while others
    // change the stored one.
    return found == m_artifacts.end() ? std::nullopt : std::optional(found->second);
}

// Changes just the fields that are given: an unset argument leaves its field alone, while an empty
// title is stored as such. False means the id is unknown, not that nothing changed.
bool DevArtifacts::update(const std::string& id, std::optional<bool> saved,
                          const std::optional<std::string>& title) {
    const std::lock_guard lock(m_lock);
    const auto found = m_artifacts.find(id);
    if (found == m_artifacts.end()) {
        return false;
    }
    if (saved) {
        found->second.saved = *saved;
    }
    if (title) {
        found->second.title = *title;
    }
    return true;
}

std::vector<DevArtifact> DevArtifacts::ofConversation(const std::string& conversationId) const {
    const std::lock_guard lock(m_lock);
    std::vector<DevArtifact> found;
    for (const std::string& id : m_order) {
        // An artifact without a conversation matches no id, not even an empty one. Walking the
        // list instead of the map returns the matches in the order they were first added.
        if (const DevArtifact& artifact = m_artifacts.at(id); artifact.conversationId == conversationId) {
            found.push_back(artifact);
        }
    }
    return found;
}

// Removes the artifacts tied to a conversation and keeps the others in their order.
void DevArtifacts::clearConversations() {
    const std::lock_guard lock(m_lock);
    std::vector<std::string> kept;
    for (const std::string& id : m_order) {
        if (m_artifacts.at(id).conversationId) {
            // Erasing from the map does not disturb the loop, which walks the list; the list
            // itself is replaced only afterwards, so that both hold the same ids again before the
            // lock is released.
            m_artifacts.erase(id);
        } else {
            kept.push_back(id);
        }
    }
    m_order = std::move(kept);
}

} // namespace devserver
