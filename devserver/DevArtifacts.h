#pragma once
// DevArtifacts: the artifacts the devserver keeps, answered by id. Seeded with one artifact per kind
// the client previews differently (web pages and drawings, a broken SVG and one of 3 MB among them,
// React with "jsx", "JSX" and no language, code, JSON of 250 items, CSV with quoted cells, LaTeX with
// and without "$", one without content, hostile ids and titles "../x" and "a/b", markup for a title and a type) and "art_1"
// (data/artifact.json, version 2); the answers of chat turns add theirs, with their conversation and
// message. A rename or a save is kept. Thread-safe; it calls no other store.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct DevArtifact {
    std::string id;
    std::string type = "text";
    std::optional<std::string> language;
    std::string title = "Artefact";
    std::optional<std::string> content;
    bool saved = false;
    long long version = 1;
    std::optional<std::string> rootId;
    std::optional<std::string> messageId;
    std::optional<std::string> conversationId;
    std::optional<std::string> createdAt;
    // The id the answer names, when it differs from the one asked (a hostile id).
    std::optional<std::string> answeredId;

    // The artifact's object (snake_case keys).
    std::string json() const;
};

class DevArtifacts {
public:
    DevArtifacts();

    // The ids of the seeded artifacts, one per kind.
    static std::vector<std::string> kindIds();
    // Adds or replaces an artifact.
    void put(DevArtifact artifact);
    std::optional<DevArtifact> find(const std::string& id) const;
    // Keeps the saved flag and the title when given; false for an unknown id.
    bool update(const std::string& id, std::optional<bool> saved, const std::optional<std::string>& title);
    // The artifacts of a conversation, in the order they were made.
    std::vector<DevArtifact> ofConversation(const std::string& conversationId) const;
    // Forgets the artifacts of conversations (the owner deleted all their content).
    void clearConversations();

private:
    mutable std::mutex m_lock;
    std::map<std::string, DevArtifact> m_artifacts;
    std::vector<std::string> m_order;
};

} // namespace devserver
