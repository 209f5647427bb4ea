// DevConversations: the branch tree of a conversation, worked out from the store as the server does:
// the family (from the first conversation down, each fork under the one it came from) and the turns
// that exist in several versions.
#include "DevConversations.h"
#include "JsonText.h"

#include <algorithm>
#include <map>
#include <set>

namespace devserver {

namespace {

// How much of a version's text the tree previews.
constexpr size_t previewBytes = 140;

std::string preview(const std::string& text) {
    if (text.size() <= previewBytes) {
        return text;
    }
    size_t end = previewBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end; // never cut inside a character
    }
    return text.substr(0, end);
}

std::string nodeJson(const DevConversation& conversation, long long depth) {
    JsonObject node;
    node.text("id", conversation.id);
    if (conversation.parentId) {
        node.text("parent_id", *conversation.parentId);
    }
    node.text("title", conversation.title);
    if (conversation.branchLabel) {
        node.text("branch_label", *conversation.branchLabel);
    }
    if (conversation.modelId) {
        node.text("model_id", *conversation.modelId);
    }
    node.number("message_count", static_cast<long long>(conversation.messages.size()));
    if (conversation.lastMessageAt) {
        node.text("last_at", *conversation.lastMessageAt);
    }
    node.text("created_at", conversation.createdAt).number("depth", depth);
    return node.str();
}

std::string optionJson(const DevMessage& message) {
    JsonObject option;
    option.text("id", message.id).boolean("active", message.active);
    if (message.modelId) {
        option.text("model", *message.modelId);
    }
    option.text("status", message.status)
        .text("createdAt", message.createdAt)
        .text("preview", preview(message.text));
    return option.str();
}

} // namespace

std::optional<std::string> DevConversations::treeJson(const std::string& id) const {
    std::lock_guard locker(m_lock);
    const auto found = m_conversations.find(id);
    if (found == m_conversations.end()) {
        return std::nullopt;
    }
    // Up to the first conversation of the family (a parent that is gone ends the climb).
    std::string root = id;
    std::set<std::string> climbed{root};
    for (auto at = found; at->second.parentId;) {
        const auto parent = m_conversations.find(*at->second.parentId);
        if (parent == m_conversations.end() || !climbed.insert(parent->first).second) {
            break;
        }
        root = parent->first;
        at = parent;
    }
    // Then down, each conversation followed by its forks, oldest first.
    std::map<std::string, std::vector<const DevConversation*>> forks;
    for (const auto& [key, conversation] : m_conversations) {
        if (conversation.parentId && key != root) {
            forks[*conversation.parentId].push_back(&conversation);
        }
    }
    for (auto& [parent, children] : forks) {
        std::sort(children.begin(), children.end(), [](const DevConversation* a, const DevConversation* b) {
            return a->createdAt != b->createdAt ? a->createdAt < b->createdAt : a->id < b->id;
        });
    }
    std::vector<std::string> family;
    std::set<std::string> visited;
    const auto visit = [&](const auto& self, const DevConversation& conversation, long long depth) -> void {
        if (!visited.insert(conversation.id).second) {
            return;
        }
        family.push_back(nodeJson(conversation, depth));
        for (const DevConversation* child : forks[conversation.id]) {
            self(self, *child, depth + 1);
        }
    };
    visit(visit, m_conversations.at(root), 0);

    // The versions of a turn share their parent message and their role.
    std::vector<std::pair<std::string, std::string>> order;
    std::map<std::pair<std::string, std::string>, std::vector<const DevMessage*>> groups;
    for (const DevMessage& message : found->second.messages) {
        const std::pair<std::string, std::string> key{message.parentId.value_or(""), message.role};
        if (groups[key].empty()) {
            order.push_back(key);
        }
        groups[key].push_back(&message);
    }
    std::vector<std::string> variants;
    for (const auto& key : order) {
        const std::vector<const DevMessage*>& options = groups[key];
        if (options.size() < 2) {
            continue;
        }
        std::vector<std::string> elements;
        for (const DevMessage* option : options) {
            elements.push_back(optionJson(*option));
        }
        JsonObject group;
        if (!key.first.empty()) {
            group.text("parent_id", key.first);
        }
        group.text("role", key.second).raw("options", jsonArray(elements));
        variants.push_back(group.str());
    }
    return JsonObject()
        .text("current", id)
        .raw("family", jsonArray(family))
        .raw("variants", jsonArray(variants))
        .str();
}

} // namespace devserver
