/*
 * Builds the graph answer from the conversations it is given and relies on their order, most
 * recent first: project chains and topic links both join a node to one that comes earlier in the
 * list. One pass writes the nodes, the branch links and the project chains; addTopicLinks() then
 * compares the titles, and the project groups come last, in order of first appearance. Nothing
 * here takes a lock, and pointers to the conversations are kept throughout, so the caller keeps
 * the store locked until the text is returned.
 */
#include "DevConstellation.h"

#include "DevConversations.h"
#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace devserver {

namespace {

// Words of five bytes or more, in lower case: what a title is about ("Budget du mois n° 12" →
// {"budget"}); short words, numbers and signs say nothing of the subject.
std::set<std::string> subjectWords(const std::string& title) {
    std::set<std::string> words;
    std::string word;
    // Closes the current word, keeping it if it is long enough. It runs once more after the loop,
    // or a title's last word would be lost.
    const auto keep = [&] {
        if (word.size() >= 5) {
            words.insert(word);
        }
        word.clear();
    };
    for (const char c : title) {
        // The ctype functions are undefined for a negative char, hence the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as letters, so "été"
        // stays one word; it is kept too, as its two accented letters take two bytes each and make
        // it five bytes long.
        if (std::isalpha(byte) || byte >= 0x80) {
            word += static_cast<char>(std::tolower(byte));
        } else {
            keep();
        }
    }
    keep();
    return words;
}

std::string constellationNode(const DevConversation& conversation) {
    JsonObject json;
    json.text("id", conversation.id).text("title", conversation.title);
    const auto optional = [&json](const char* key, const std::optional<std::string>& value) {
        if (value) {
            json.text(key, *value);
        }
    };
    optional("projectId", conversation.projectId);
    optional("projectName", conversation.projectName);
    optional("projectColor", conversation.projectColor);
    optional("modelId", conversation.modelId);
    // The count the list gives (every message, versions included), so the two agree.
    json.number("messages", static_cast<long long>(conversation.messages.size()))
        .raw("costUsd", conversation.totalCostUsd());
    optional("parentId", conversation.parentId);
    optional("branchLabel", conversation.branchLabel);
    json.boolean("pinned", conversation.pinned)
        .boolean("favorite", conversation.favorite)
        .text("lastAt", conversation.activityAt())
        .text("createdAt", conversation.createdAt);
    return json.str();
}

// One topic link for each node: to a more recent node sharing the most subject words, the nearest in
// time among equals, so that a subject reads as a chain; none when no word is shared.
void addTopicLinks(const std::vector<const DevConversation*>& nodes, std::vector<std::string>& links) {
    // One set per title, at the same index as its node, worked out once because the loops below
    // use each set many times.
    std::vector<std::set<std::string>> words;
    for (const DevConversation* node : nodes) {
        words.push_back(subjectWords(node->title));
    }
    for (size_t i = 1; i < nodes.size(); ++i) {
        size_t best = i;
        size_t bestShared = 0;
        for (size_t j = 0; j < i; ++j) {
            const auto shared = static_cast<size_t>(
                std::count_if(words[i].begin(), words[i].end(),
                              [&](const std::string& word) { return words[j].count(word); }));
            // ">=" lets a later j win a tie, and the greatest j is the nearest in time to i. If
            // node 3 shares 1, 2 and 2 words with nodes 0, 1 and 2, it links to node 2.
            if (shared > 0 && shared >= bestShared) {
                best = j;
                bestShared = shared;
            }
        }
        if (bestShared == 0) {
            continue;
        }
        // In hundredths, written without the process's locale: "0.50", or "1" for the same subject.
        const size_t hundredths = bestShared * 100 / std::max(words[i].size(), words[best].size());
        // Below ten a zero must be put in: 1 word out of 12 gives 8, written "0.08" and not "0.8".
        const std::string weight = hundredths >= 100 ? std::string("1")
                                   : hundredths < 10 ? "0.0" + std::to_string(hundredths)
                                                     : "0." + std::to_string(hundredths);
        links.push_back(constellationLinkJson(nodes[i]->id, nodes[best]->id, "topic", weight));
    }
}

} // namespace

std::string constellationJson(const std::vector<const DevConversation*>& nodes,
                              const std::map<std::string, long long>& projectCounts) {
    // Collected ahead of the main pass, since a branch's parent may come later in the list or not
    // be shown at all; a link to a node that is not in the answer is left out.
    std::set<std::string> shown;
    for (const DevConversation* node : nodes) {
        shown.insert(node->id);
    }
    std::vector<std::string> nodeJson;
    std::vector<std::string> links;
    std::map<std::string, const DevConversation*> lastOfProject;
    std::vector<std::string> projectOrder;
    for (const DevConversation* node : nodes) {
        nodeJson.push_back(constellationNode(*node));
        if (node->parentId && shown.count(*node->parentId)) {
            links.push_back(constellationLinkJson(node->id, *node->parentId, "branch", ""));
        }
        if (node->projectId) {
            // try_emplace leaves an existing entry alone, so `previous` is then the conversation
            // of this project seen just before. It is linked to this one and replaced by it: A, B
            // and C of one project give the links A to B and B to C.
            const auto [previous, first] = lastOfProject.try_emplace(*node->projectId, node);
            if (first) {
                projectOrder.push_back(*node->projectId);
            } else {
                links.push_back(constellationLinkJson(previous->second->id, node->id, "project", "1"));
                previous->second = node;
            }
        }
    }
    addTopicLinks(nodes, links);
    std::vector<std::string> groups;
    for (const std::string& id : projectOrder) {
        // The last conversation stored for the project, the oldest one shown, gives the group its
        // name and colour.
        const DevConversation& any = *lastOfProject.at(id);
        JsonObject group;
        group.text("id", id);
        if (any.projectName) {
            group.text("name", *any.projectName);
        }
        if (any.projectColor) {
            group.text("color", *any.projectColor);
        }
        const auto counted = projectCounts.find(id);
        groups.push_back(group.number("count", counted == projectCounts.end() ? 0 : counted->second).str());
    }
    return JsonObject()
        .raw("nodes", jsonArray(nodeJson))
        .raw("links", jsonArray(links))
        .raw("projects", jsonArray(groups))
        .raw("basis", constellationBasisJson())
        .str();
}

std::string constellationLinkJson(const std::string& source, const std::string& target, const char* kind,
                                  const std::string& weight) {
    JsonObject json;
    json.text("source", source).text("target", target).text("kind", kind);
    // The weight goes in raw, as a JSON number, so it has to be valid number text already.
    if (!weight.empty()) {
        json.raw("weight", weight);
    }
    return json.str();
}

std::string constellationBasisJson() {
    return JsonObject()
        .text("branch", "Une bifurcation relie une conversation à celle dont elle est partie.")
        .text("project", "Deux conversations du même projet.")
        .text("topic", "Deux conversations proches par leur sujet.")
        .str();
}

} // namespace devserver
