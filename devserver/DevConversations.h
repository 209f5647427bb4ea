#pragma once
// DevConversations: the devserver's conversations, kept in memory and changed by the requests that
// change them (patch, delete, branch). Seeded when the server starts from data/conversations/seed.json:
// hand-written conversations (pinned, favourite, archived, in projects — one whose colour is not a
// colour —, a branch with its label, one with a run still going on, one with a server draft, one
// without messages) and a generated series spread over the last weeks.
// Seed dates are ages before the start, so the sidebar's date groups always have something to show.
// Ids are "conv_" followed by lower-case letters and digits. Thread-safe.
#include "JsonRead.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct DevMessage {
    std::string id;
    std::optional<std::string> parentId;
    std::string role = "assistant";
    std::string text;
    std::optional<std::string> modelId;
    std::string status = "complete";
    bool active = true;
    std::optional<std::string> costUsd; // a JSON number's text
    std::string createdAt;
};

struct DevConversation {
    std::string id;
    std::string title;
    std::optional<std::string> projectId;
    std::optional<std::string> projectName;
    std::optional<std::string> projectColor;
    std::optional<std::string> modelId;
    bool pinned = false;
    bool favorite = false;
    std::optional<std::string> archivedAt;
    std::optional<std::string> parentId;
    std::optional<std::string> branchLabel;
    std::string totalCostUsd = "0";
    std::optional<std::string> lastMessageAt;
    std::string createdAt;
    std::string updatedAt;
    bool hasDraft = false;
    bool streaming = false;
    std::vector<DevMessage> messages;
    std::optional<std::string> draft;
    std::optional<std::string> liveRun;

    // The last activity: the last message, else the creation.
    const std::string& activityAt() const { return lastMessageAt ? *lastMessageAt : createdAt; }
    // As the list and the patch answer it (snake_case keys).
    std::string summaryJson() const;
    // {"conversation":…,"messages":[…],"draft"?:…,"liveRun"?:…}
    std::string detailJson() const;
};

class DevConversations {
public:
    // What the list call asks: `filter` is "all", "favorite", "pinned" or "archived"; `text` a
    // case-insensitive part of the title; `project` a project id ("" for none).
    struct ListQuery {
        std::string filter = "all";
        std::optional<std::string> text;
        std::optional<std::string> project;
        long long limit = defaultLimit;
    };
    static constexpr long long defaultLimit = 50;
    static constexpr long long maxLimit = 500;

    // What the search call asks: `text` as decoded from "q" (matched case-insensitively, trimmed of
    // spaces and tabs), and the filters the store can answer ("model", "project", "role", "favorite").
    struct SearchQuery {
        std::string text;
        std::optional<std::string> model;
        std::optional<std::string> project;
        std::optional<std::string> role;
        bool favoritesOnly = false;
        long long limit = defaultSearchLimit;
    };
    static constexpr long long defaultSearchLimit = 50;

    // Seeded from the data file, dated from now.
    DevConversations();

    // {"conversations":[…]}: pinned first, then the latest activity first (ties by id); every match
    // when the limit is not positive (the route clamps what it is sent).
    std::string listJson(const ListQuery& query) const;
    // {"query": the text as asked, "results":[…]}: in list order, each message whose text holds the
    // query (role, model id, the snippet around the match with it between "<b>" and "</b>"), then a
    // "title" hit ("title:" + id, the title as snippet) for a conversation whose title matches and
    // none of whose messages did. A query of blanks finds nothing.
    std::string searchJson(const SearchQuery& query) const;
    std::optional<std::string> detailJson(const std::string& id) const;
    // Applies a patch body ("title", "pinned", "favorite", "archived", "projectId" (null: out of its
    // project), "modelId", "branchLabel" (null clears)); the new summary, none for an unknown id.
    std::optional<std::string> patch(const std::string& id, const JsonNode& body);
    bool remove(const std::string& id);
    // A new branch of `id` holding its messages up to `messageId`, with the trimmed label; its summary.
    std::optional<std::string> branch(const std::string& id, const std::string& messageId,
                                      const std::optional<std::string>& label);
    bool contains(const std::string& id) const;
    size_t size() const;
    // Adds or replaces a conversation (tests build their own cases).
    void put(DevConversation conversation);
    // Adds `count` generated conversations "conv_g1"… (one question and one answer each, spread over
    // the last months, some pinned, favourite, in projects, branched, with a draft or a run going on):
    // a long list for benchmarks.
    void generate(long long count);

private:
    void seed(const JsonNode& document, std::chrono::system_clock::time_point now);
    void seedSeries(const JsonNode& series, std::chrono::system_clock::time_point now);
    void setProject(DevConversation& conversation, const std::optional<std::string>& projectId) const;
    // Every conversation, pinned first, then the latest activity first (ties by id); lock held.
    std::vector<const DevConversation*> inListOrder() const;

    mutable std::mutex m_lock;
    std::map<std::string, DevConversation> m_conversations;
    std::map<std::string, std::pair<std::string, std::string>> m_projects; // id → name, colour
    long long m_branches = 0;
};

} // namespace devserver
