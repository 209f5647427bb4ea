// DevConversations: what the chat turns store, and the visible branch.
#include "DevConversations.h"

#include "ChangeFeed.h"
#include "JsonText.h"

#include <algorithm>
#include <set>

namespace devserver {

namespace {

// Returns the first message with this id, or null. The pointer leads into the messages vector, so
// adding a message can invalidate it.
DevMessage* findMessage(DevConversation& conversation, const std::string& id) {
    const auto found = std::find_if(conversation.messages.begin(), conversation.messages.end(),
                                    [&id](const DevMessage& message) { return message.id == id; });
    return found == conversation.messages.end() ? nullptr : &*found;
}

// `id` and every message below it leave the visible branch.
void hideBelow(DevConversation& conversation, const std::string& id) {
    // Passes repeat until one finds no new descendant, because a child may be stored before its
    // parent. For a chain a, b, c hidden from a, the first pass hides a and collects b and c, and
    // the second hides those two. The set only grows, so a cycle can't keep the loop going.
    std::set<std::string> hidden{id};
    bool grew = true;
    while (grew) {
        grew = false;
        for (DevMessage& message : conversation.messages) {
            if (hidden.count(message.id) > 0) {
                message.active = false;
            } else if (message.parentId && hidden.count(*message.parentId) > 0) {
                hidden.insert(message.id);
                grew = true;
            }
        }
    }
}

// The last message on the visible branch: where a new message goes.
std::optional<std::string> visibleTail(const DevConversation& conversation) {
    // Goes by storage order, not by parent links: the active message stored last is the tail.
    // Hidden versions stored after it are skipped.
    for (auto message = conversation.messages.rbegin(); message != conversation.messages.rend(); ++message) {
        if (message->active) {
            return message->id;
        }
    }
    return std::nullopt;
}

// An edited message keeps its other parts (images, files), the new text last.
std::optional<std::string> editedParts(const DevMessage& edited, const std::string& text) {
    // Parts that are missing or aren't an array give nullopt, which leaves the new version with
    // its text alone.
    const std::optional<JsonNode> parts = edited.partsJson ? readJson(*edited.partsJson) : std::nullopt;
    if (!parts || parts->kind != JsonNode::Kind::Array) {
        return std::nullopt;
    }
    std::vector<std::string> kept;
    for (const JsonNode& part : parts->elements) {
        // Every old text part is dropped, since the new text replaces them; the others keep their
        // order.
        if (part.string("type") != "text") {
            kept.push_back(writeJson(part));
        }
    }
    kept.push_back(JsonObject().text("type", "text").text("text", text).str());
    return jsonArray(kept);
}

// The tool calls waiting in `answer` are decided: run, or denied.
void decideTools(DevMessage& answer, bool approved) {
    if (!answer.partsJson) {
        return;
    }
    // This works on the written JSON, so it matches only this exact spelling, with no space after
    // the colon. Every waiting call in the answer gets the same decision.
    const std::string waiting = R"("status":"pending_approval")";
    const std::string decided = approved ? R"("status":"ok")" : R"("status":"denied")";
    std::string& parts = *answer.partsJson;
    for (size_t at = parts.find(waiting); at != std::string::npos;
         at = parts.find(waiting, at + decided.size())) {
        parts.replace(at, waiting.size(), decided);
    }
}

} // namespace

// The caller must hold m_lock. The conversation is already in the map when the reference is
// returned, so the caller's changes go straight to the store.
DevConversation& DevConversations::newConversation(const std::optional<std::string>& modelId,
                                                   const std::optional<std::string>& projectId) {
    std::string id;
    // Numbers already in use are skipped, so a seeded conversation with an id of this form is
    // never overwritten.
    do {
        id = "conv_" + std::to_string(++m_created);
    } while (m_conversations.count(id) > 0);
    DevConversation& conversation = m_conversations[id];
    conversation.id = id;
    conversation.title = "Nouvelle conversation";
    conversation.modelId = modelId;
    setProject(conversation, projectId);
    conversation.createdAt = ChangeFeed::nowText();
    conversation.updatedAt = conversation.createdAt;
    return conversation;
}

// The message's own model wins over the conversation's. The message is looked for in all
// conversations, not just in `conversationId`; if it isn't found or has no model, the conversation
// decides.
std::optional<std::string> DevConversations::modelFor(const std::optional<std::string>& conversationId,
                                                      const std::string& messageId) const {
    std::lock_guard locker(m_lock);
    if (!messageId.empty()) {
        for (const auto& [id, conversation] : m_conversations) {
            for (const DevMessage& message : conversation.messages) {
                if (message.id == messageId && message.modelId) {
                    return message.modelId;
                }
            }
        }
    }
    const auto found = conversationId ? m_conversations.find(*conversationId) : m_conversations.end();
    return found == m_conversations.end() ? std::nullopt : found->second.modelId;
}

std::string DevConversations::create(const std::optional<std::string>& title,
                                     const std::optional<std::string>& modelId,
                                     const std::optional<std::string>& projectId) {
    std::lock_guard locker(m_lock);
    DevConversation& conversation = newConversation(modelId, projectId);
    // A title of spaces alone counts as none and keeps the default, which finishTurn may later
    // replace. A real title is stored untrimmed.
    if (title && title->find_first_not_of(" \t\r\n") != std::string::npos) {
        conversation.title = *title;
    }
    return conversation.summaryJson();
}

// Opens a turn: finds or creates the conversation, prepares the branch for the endpoint, then adds
// an empty streaming answer that finishTurn later fills by its id. An unknown conversation or an
// unsuitable message gives nullopt. An endpoint other than send, edit or regenerate is handled as
// an approval.
std::optional<TurnRecord> DevConversations::beginTurn(const TurnRequest& request) {
    std::lock_guard locker(m_lock);
    DevConversation* conversation = nullptr;
    if (request.conversationId) {
        const auto found = m_conversations.find(*request.conversationId);
        if (found == m_conversations.end()) {
            return std::nullopt;
        }
        conversation = &found->second;
    } else if (request.endpoint == "send") {
        conversation = &newConversation(request.modelId, request.projectId);
    } else {
        // A regenerate, edit or approve names only its message.
        for (auto& [id, candidate] : m_conversations) {
            if (findMessage(candidate, request.messageId) != nullptr) {
                conversation = &candidate;
                break;
            }
        }
        if (conversation == nullptr) {
            return std::nullopt;
        }
    }
    TurnRecord record;
    record.conversationId = conversation->id;
    // True only when this call made the conversation, not for a send into an existing one.
    record.created = !request.conversationId && request.endpoint == "send";
    const std::string now = ChangeFeed::nowText();
    if (request.endpoint == "send" || request.endpoint == "edit") {
        DevMessage user;
        user.id = request.userMessageId;
        user.role = "user";
        user.text = request.text;
        user.partsJson = request.userPartsJson;
        user.createdAt = now;
        if (request.endpoint == "edit") {
            const DevMessage* edited = findMessage(*conversation, request.messageId);
            // Checked before anything is changed, so a refused edit leaves the branch as it was.
            if (edited == nullptr || edited->role != "user") {
                return std::nullopt;
            }
            // Sharing the parent makes the new message a sibling of the edited one, and treeJson
            // shows the two as versions of one turn.
            user.parentId = edited->parentId;
            // Replaces the parts taken from the request: for an edit, the attachments come from
            // the message being edited.
            user.partsJson = editedParts(*edited, request.text);
            hideBelow(*conversation, edited->id); // the new version takes its place
        } else {
            // Empty when nothing is visible, as in a new conversation, so the message becomes a
            // root.
            user.parentId = visibleTail(*conversation);
        }
        // The vector may move its storage here, so `edited` must not be used after this line.
        conversation->messages.push_back(user);
        record.userMessageId = user.id;
        record.parentId = user.id;
        record.prompt = user.text;
    } else {
        DevMessage* target = findMessage(*conversation, request.messageId);
        // Only an answer can be regenerated or approved, and the check again comes before any
        // change.
        if (target == nullptr || target->role != "assistant") {
            return std::nullopt;
        }
        if (request.endpoint == "regenerate") {
            record.parentId = target->parentId.value_or("");
            hideBelow(*conversation, target->id); // the new answer is a version beside it
        } else { // approve: the continuation answers under the answer that asked
            record.parentId = target->id;
            decideTools(*target, request.approved);
            // Continuations from an earlier decision leave the visible branch, while the target
            // itself stays on it. hideBelow changes flags but never the vector, so calling it
            // inside this loop doesn't disturb the iteration.
            for (const DevMessage& message : conversation->messages) {
                if (message.parentId == target->id) {
                    hideBelow(*conversation, message.id);
                }
            }
        }
        // A regenerated answer hangs under the question, so its parent is the prompt. An approval
        // hangs under the target, so the prompt is one step further up.
        const std::string userId =
            request.endpoint == "regenerate" ? record.parentId : target->parentId.value_or("");
        record.userMessageId = userId;
        if (const DevMessage* user = findMessage(*conversation, userId)) {
            record.prompt = user->text;
        }
    }
    DevMessage answer;
    answer.id = request.answerId;
    // The record uses "" for no parent, and this turns it back into an unset one, which treeJson
    // and the other walks test for.
    answer.parentId = record.parentId.empty() ? std::nullopt : std::optional(record.parentId);
    answer.modelId = request.modelId;
    answer.provider = request.provider;
    // This status and liveRun below go together: DevConversations::liveRun needs both to find the
    // answer again from its run.
    answer.status = "streaming";
    answer.createdAt = now;
    conversation->messages.push_back(answer);
    conversation->liveRun = request.runId;
    conversation->streaming = true;
    conversation->lastMessageAt = now;
    conversation->updatedAt = now;
    return record;
}

// Closes the turn that beginTurn opened. A conversation deleted in the meantime is ignored. If
// only the answer is gone, nothing is recorded, but the conversation still stops streaming.
void DevConversations::finishTurn(const std::string& conversationId, const std::string& answerId,
                                  const AnswerRecord& answer) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(conversationId);
    if (found == m_conversations.end()) {
        return;
    }
    DevConversation& conversation = found->second;
    if (DevMessage* message = findMessage(conversation, answerId)) {
        message->text = answer.text;
        message->status = answer.status;
        message->partsJson = answer.partsJson;
        message->followupsJson = answer.followupsJson;
        message->usageJson = answer.usageJson;
        message->costUsd = answer.costUsd;
        message->exactCost = answer.exactCost;
        message->latencyMs = answer.latencyMs;
        message->ttftMs = answer.ttftMs;
        message->error = answer.error;
        message->errorCode = answer.errorCode;
        message->stopReason = answer.stopReason;
        // Comes after the copies above, so the ledger entry is made from the final figures. An
        // answer without a model gets no entry.
        if (message->modelId) {
            m_ledger.push_back(answerOf(conversation, *message));
        }
    }
    // A generated title replaces only the default, so one that was given at creation or changed
    // since is kept.
    if (answer.title && conversation.title == "Nouvelle conversation") {
        conversation.title = *answer.title;
    }
    // Cleared even when the answer wasn't found, otherwise the conversation would stay marked as
    // streaming for good.
    conversation.liveRun.reset();
    conversation.streaming = false;
    conversation.lastMessageAt = ChangeFeed::nowText();
    conversation.updatedAt = *conversation.lastMessageAt;
}

// The caller must hold m_lock. The parent and date set by the caller are overwritten. The tail has
// to be read before the push, or the new message could be found as its own parent.
void DevConversations::append(DevConversation& conversation, DevMessage message) {
    message.parentId = visibleTail(conversation);
    message.createdAt = ChangeFeed::nowText();
    conversation.lastMessageAt = message.createdAt;
    conversation.updatedAt = message.createdAt;
    conversation.messages.push_back(std::move(message));
}

// Adds a message outside any turn, so liveRun and streaming are left alone. Returns the new id, or
// nullopt for an unknown conversation.
std::optional<std::string> DevConversations::appendMessage(const std::string& id, const std::string& role,
                                                           const std::string& text) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    DevConversation& conversation = found->second;
    DevMessage message;
    message.id = "msg_elsewhere_" + std::to_string(++m_appended);
    message.role = role;
    message.text = text;
    if (role == "assistant") {
        message.modelId = conversation.modelId;
    }
    append(conversation, message);
    return message.id;
}

// Stores a question and its answer made outside the conversation, as two ordinary messages. The
// question's id derives from `messageId`: "x" gives "x_q" for the question and "x" for the answer.
bool DevConversations::adopt(const std::string& id, const std::string& prompt, const std::string& answer,
                             const std::string& modelId, const std::string& messageId) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return false;
    }
    DevMessage question;
    question.id = messageId + "_q";
    question.role = "user";
    question.text = prompt;
    // Must be appended before the answer, because append hangs each message under the visible
    // tail.
    append(found->second, std::move(question));
    DevMessage adopted;
    adopted.id = messageId;
    adopted.modelId = modelId;
    adopted.text = answer;
    append(found->second, std::move(adopted));
    return true;
}

// Makes the branch through `messageId` the visible one: its ancestors, the message itself and the
// latest continuation below it. An unknown conversation or message changes nothing and gives
// false.
bool DevConversations::activate(const std::string& id, const std::string& messageId) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end() || findMessage(found->second, messageId) == nullptr) {
        return false;
    }
    DevConversation& conversation = found->second;
    std::set<std::string> path;
    // Up: the message and its ancestors.
    for (const DevMessage* message = findMessage(conversation, messageId); message != nullptr;
         message = message->parentId ? findMessage(conversation, *message->parentId) : nullptr) {
        if (!path.insert(message->id).second) {
            break; // a cycle in hand-made data
        }
    }
    // Down: the latest continuation at each step.
    for (std::string below = messageId;;) {
        // Searching from the end picks the child stored last, so among several versions the newest
        // one is followed. A child already on the path ends the walk, which covers cycles going
        // down.
        const auto child =
            std::find_if(conversation.messages.rbegin(), conversation.messages.rend(),
                         [&below](const DevMessage& message) { return message.parentId == below; });
        if (child == conversation.messages.rend() || !path.insert(child->id).second) {
            break;
        }
        below = child->id;
    }
    // Every flag is rewritten, so exactly the path is active and no message of the former branch
    // stays visible.
    for (DevMessage& message : conversation.messages) {
        message.active = path.count(message.id) > 0;
    }
    return true;
}

// No text removes the draft, while an empty string still counts as one, since hasDraft follows
// has_value(). The activity dates aren't touched, and an unknown id is ignored.
void DevConversations::setDraft(const std::string& id, const std::optional<std::string>& text) {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found != m_conversations.end()) {
        found->second.draft = text;
        found->second.hasDraft = text.has_value();
    }
}

} // namespace devserver
