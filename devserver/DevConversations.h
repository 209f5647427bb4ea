#pragma once
// DevConversations: the devserver's conversations, kept in memory and changed by the requests that
// change them (patch, delete, branch). Seeded when the server starts from data/conversations/seed.json:
// hand-written conversations (pinned, favourite, archived, in projects — one whose colour is not a
// colour —, a branch with its label, one with a run still going on, one with a server draft, one
// without messages) and a generated series spread over the last weeks.
// Also seeded, from data/conversations/long.json: "conv_long", 2,000 messages of Markdown, code,
// tables and formulas, some with reasoning, a tool call or older versions (seedLong).
// Also seeded, from data/conversations/family.json: "conv_fam0" and its forks nine deep, one of them
// named, whose versions cover every status (and one unknown), a question asked twice first, and an
// answer of "**" only.
// Seed dates are ages before the start, so the sidebar's date groups always have something to show.
// Ids are "conv_" followed by lower-case letters and digits. Thread-safe.
//
// Turns write here too: a turn begins by storing the user message and an answer "streaming" under a
// live run (a new conversation "conv_<n>" when it names none); a regenerated answer or an edited
// message becomes a new version beside the old one, which leaves the visible branch; an approval's
// continuation answers under the answer that asked. The turn's end stores the answer as it finished
// (or as far as it was delivered, when cancelled) and ends the live run.
#include "DevArtifacts.h"
#include "DevCatalogue.h"
#include "DevFiles.h"
#include "DevProjects.h"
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
    std::optional<bool> exactCost;      // the cost is the billed amount
    std::optional<long long> latencyMs;
    std::optional<long long> ttftMs;
    std::string createdAt;
    // Raw JSON, written as they are: the parts (a text-only message has none), the follow-ups (an
    // array of strings) and the usage object.
    std::optional<std::string> partsJson;
    std::optional<std::string> followupsJson;
    std::optional<std::string> usageJson;
    std::optional<std::string> provider;
    std::optional<std::string> error;
    std::optional<std::string> errorCode;
    std::optional<std::string> stopReason;
};

// A turn as the chat area starts it.
struct TurnRequest {
    std::string endpoint = "send"; // "send", "regenerate", "edit" or "approve"
    std::optional<std::string> conversationId;
    std::optional<std::string> projectId;
    std::optional<std::string> modelId;       // the model that answers
    std::string text;                         // the sent or edited text
    std::string messageId;                    // the message regenerated, edited or continued
    std::optional<std::string> userPartsJson; // the attachments' parts of a sent message
    std::vector<std::string> attachmentIds;   // the files sent with the message
    std::optional<std::string> provider;      // who serves the answering model
    std::string runId;
    std::string userMessageId; // for a new user message (send, edit)
    std::string answerId;
    bool approved = true; // an approval: at least one tool call approved
};

// What the turn's stream names, once stored.
struct TurnRecord {
    std::string conversationId;
    bool created = false;
    std::string userMessageId;
    std::string parentId; // the answer's parent
    std::string prompt;   // the user text the answer answers
};

// How a turn's answer ended.
struct AnswerRecord {
    std::string text;
    std::string status = "complete";
    std::optional<std::string> partsJson;
    std::optional<std::string> followupsJson;
    std::optional<std::string> usageJson;
    std::optional<std::string> costUsd;
    std::optional<bool> exactCost;
    std::optional<long long> latencyMs;
    std::optional<long long> ttftMs;
    std::optional<std::string> title; // given to a conversation still untitled
    std::optional<std::string> error;
    std::optional<std::string> errorCode;
    std::optional<std::string> stopReason;
};

// A run the seed left going on, as the chat area needs it to play the rest of the answer.
struct LiveRunRecord {
    std::string conversationId;
    std::string answerId;
    std::string userMessageId;
    std::string prompt;
    std::optional<std::string> modelId; // the model producing the answer
};

// One stored answer as the usage figures count it.
struct DevAnswer {
    std::string conversationId;
    std::string conversationTitle;
    std::optional<std::string> projectId;
    std::optional<std::string> projectName;
    std::string modelId;
    std::optional<std::string> provider;
    std::string status;
    std::string createdAt;
    long long costMicros = 0;
    bool exactCost = false;
    long long inputTokens = 0;
    long long outputTokens = 0;
    long long cachedTokens = 0;
    long long reasoningTokens = 0;
    std::optional<long long> latencyMs;
    std::optional<long long> ttftMs;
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
    // What the conversation cost: the sum of every message's cost, versions off the visible thread
    // included (each was billed).
    std::string totalCostUsd() const;
    // As the list and the patch answer it (snake_case keys).
    std::string summaryJson() const;
    // {"conversation":…,"messages":[…],"attachments":[…],"artifacts":[…],"draft"?:…,"liveRun"?:…};
    // the two lists as raw JSON elements.
    std::string detailJson(const std::vector<std::string>& attachments = {},
                           const std::vector<std::string>& artifacts = {}) const;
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
        // Bounds on the hit's date, in the client's UTC form (compared as text, like the stored dates).
        std::optional<std::string> from;
        std::optional<std::string> to;
        bool favoritesOnly = false;
        long long limit = defaultSearchLimit;
    };
    static constexpr long long defaultSearchLimit = 50;

    // Seeded from the data file, dated from now. A seeded message's files ("attachment_ids") are
    // shown as `files` stores them; the detail lists the conversation's files and artifacts of
    // `files` and `artifacts` (none without them).
    // A project the owner made after the start is named and coloured as `projects` keeps it.
    explicit DevConversations(const DevFiles* files = nullptr, const DevArtifacts* artifacts = nullptr,
                              const DevProjects* projects = nullptr);

    // {"conversations":[…]}: pinned first, then the latest activity first (ties by id); every match
    // when the limit is not positive (the route clamps what it is sent).
    std::string listJson(const ListQuery& query) const;
    // {"query": the text as asked, "results":[…]}: in list order, each message whose text holds the
    // query (role, model id, the snippet around the match with it between "<b>" and "</b>"), then a
    // "title" hit ("title:" + id, the title as snippet) for a conversation whose title matches and
    // none of whose messages did. A query of blanks finds nothing.
    std::string searchJson(const SearchQuery& query) const;
    std::optional<std::string> detailJson(const std::string& id) const;
    // The context report of the conversation (DevContextReport), for the next turn's `model` when
    // given, with the figures `catalogue` gives that model; none for an unknown id.
    std::optional<std::string> contextJson(const std::string& id, const std::optional<std::string>& model,
                                           const DevCatalogue& catalogue) const;
    // The timeline of the conversation (DevTimeline), its branches included; none for an unknown id.
    std::optional<std::string> timelineJson(const std::string& id) const;
    // Applies a patch body ("title", "pinned", "favorite", "archived", "projectId" (null: out of its
    // project), "modelId", "branchLabel" (null clears)); the new summary, none for an unknown id.
    std::optional<std::string> patch(const std::string& id, const JsonNode& body);
    bool remove(const std::string& id);
    // A new empty conversation "conv_<n>" ("Nouvelle conversation" when the title is absent or blank),
    // in the project and with the model given; its summary.
    std::string create(const std::optional<std::string>& title, const std::optional<std::string>& modelId,
                       const std::optional<std::string>& projectId);
    // Forgets every conversation (the owner deleted all their content).
    void clear();
    // The title of a conversation; none for an unknown id.
    std::optional<std::string> title(const std::string& id) const;
    // A new branch of `id` holding its messages up to `messageId`, with the trimmed label; its summary.
    std::optional<std::string> branch(const std::string& id, const std::string& messageId,
                                      const std::optional<std::string>& label);
    bool contains(const std::string& id) const;
    // The conversations of a project that its page lists: those not archived.
    long long projectConversationCount(const std::string& projectId) const;
    // The constellation (DevConstellation) of the `limit` most recent conversations not archived, of
    // `project` when given.
    std::string constellationJson(long long limit, const std::optional<std::string>& project) const;
    // The ledger of every answer a model gave: the seeded ones, then each turn's as it ended. Answers
    // left off the visible thread and those of deleted conversations stay (each was billed); a
    // conversation still there is named as it is now.
    std::vector<DevAnswer> answers() const;
    // Forgets the ledger (the owner deleted their cost history).
    void clearAnswers();
    // {"current":id,"family":[…],"variants":[…]}: the family from its first conversation down (each
    // conversation followed by its forks, oldest first, with its depth), and the groups of messages of
    // `id` sharing a parent and a role, when there are two or more; none for an unknown id.
    std::optional<std::string> treeJson(const std::string& id) const;

    // ---- turns ----
    // The model of a turn that names none: that of `messageId` (the answer regenerated or continued)
    // when some conversation holds it, else that of the conversation; none when neither has one.
    std::optional<std::string> modelFor(const std::optional<std::string>& conversationId,
                                        const std::string& messageId) const;
    // Stores the start of a turn; none when its conversation or message is unknown.
    std::optional<TurnRecord> beginTurn(const TurnRequest& request);
    // Stores how the answer `answerId` of `conversationId` ended, and ends the live run.
    void finishTurn(const std::string& conversationId, const std::string& answerId,
                    const AnswerRecord& answer);
    // Makes the branch through `messageId` the visible one (its latest continuation below it); false
    // when the conversation or the message is unknown.
    bool activate(const std::string& id, const std::string& messageId);
    // A message written elsewhere (another device): `text` under `role` after the last visible message,
    // a complete message "msg_elsewhere_<n>"; its id, none for an unknown conversation.
    std::optional<std::string> appendMessage(const std::string& id, const std::string& role,
                                             const std::string& text);
    // An answer adopted from a comparison: its question ("<messageId>_q"), then `answer` by `modelId`
    // under `messageId`, after the last visible message; false for an unknown conversation.
    bool adopt(const std::string& id, const std::string& prompt, const std::string& answer,
               const std::string& modelId, const std::string& messageId);
    // The detail's draft of a conversation (none clears it); nothing for an unknown id.
    void setDraft(const std::string& id, const std::optional<std::string>& text);
    size_t size() const;
    // The messages of every conversation, every version counted.
    long long messageCount() const;
    // Adds or replaces a conversation (tests build their own cases).
    void put(DevConversation conversation);
    // The conversation whose live run is `runId`, with the answer being produced; none when no
    // conversation is producing under that run.
    std::optional<LiveRunRecord> liveRun(const std::string& runId) const;
    // Adds `count` generated conversations "conv_g1"… (one question and one answer each, spread over
    // the last months, some pinned, favourite, in projects, branched, with a draft or a run going on):
    // a long list for benchmarks.
    void generate(long long count);
    // Replaces every conversation by twelve short ones, newest first: "conv_few_1"… with the second
    // one untitled and the third titled with an "&" (menus that list the latest conversations).
    void useTwelve();

private:
    void seed(const JsonNode& document, std::chrono::system_clock::time_point now);
    void seedSeries(const JsonNode& series, std::chrono::system_clock::time_point now);
    void seedLong(const JsonNode& spec, std::chrono::system_clock::time_point now);
    // The ledger starts with the seeded answers.
    void recordSeededAnswers();
    static DevAnswer answerOf(const DevConversation& conversation, const DevMessage& message);
    void setProject(DevConversation& conversation, const std::optional<std::string>& projectId) const;
    // Every conversation, pinned first, then the latest activity first (ties by id); lock held.
    std::vector<const DevConversation*> inListOrder() const;
    // `message` after the visible thread's last message, dated now; lock held.
    static void append(DevConversation& conversation, DevMessage message);
    // A new empty conversation under a fresh "conv_<n>"; lock held.
    DevConversation& newConversation(const std::optional<std::string>& modelId,
                                     const std::optional<std::string>& projectId);

    const DevFiles* m_files = nullptr;
    const DevArtifacts* m_artifacts = nullptr;
    const DevProjects* m_projectStore = nullptr;
    mutable std::mutex m_lock;
    std::map<std::string, DevConversation> m_conversations;
    std::vector<DevAnswer> m_ledger;
    long long m_branches = 0;
    long long m_created = 0;
    long long m_appended = 0;
};

} // namespace devserver
