/*
 * Answers the constellation endpoint with a graph picked by the test controls: from the
 * conversation store, from a data file, or generated here. A request passes the session check,
 * take() records it and picks its answer under the lock, any delay runs, and answer() turns the
 * fixture name into a response. A generated graph comes from one random engine shared by two
 * steps: generateNodes draws the nodes, then generateLinks draws the links among those that
 * generated() kept. The seed is fixed, so equal arguments give equal graphs, and adding or moving
 * a draw changes what follows it.
 */
#include "areas/ConstellationArea.h"

#include "DevConstellation.h"
#include "DevState.h"
#include "JsonText.h"

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace devserver {

namespace {

// lastAtOf relies on this bound to stay within May 2026: the last possible node, 299, falls on
// 2026-05-21.
constexpr int maxGenerated = 300;

struct GeneratedProject {
    const char* id;
    const char* name;
    const char* color;
};

// The 6 and the 5 in generateNodes are tied to the size of this table; change them together, or a
// drawn index may miss a project or run past the end.
constexpr std::array<GeneratedProject, 5> generatedProjects{{
    {"proj_g0", "Recherche", "#2563eb"},
    {"proj_g1", "Cuisine", "#ea580c"},
    {"proj_g2", "Voyages", "#16a34a"},
    {"proj_g3", "Code", "#9333ea"},
    {"proj_g4", "Lectures", "#db2777"},
}};
constexpr std::array<const char*, 4> generatedModels{"gpt-4o", "claude-sonnet", "mistral-large",
                                                     "llama-3.1-70b"};

// The JSON is rendered as soon as the node is drawn, so filtering only selects nodes; project and
// parent stay beside it for the links and the counts.
struct GeneratedNode {
    std::string id;
    int project = -1; // an index into generatedProjects; −1: outside any project
    long long messages = 0;
    int parent = -1;
    std::string json;
};

// Fills with zeros on the left and leaves a longer value whole: 7 in width 3 gives "007", 1234
// gives "1234".
std::string padded(long long value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// Node i was last active i × 37 minutes before 2026-05-28 23:59.
std::string lastAtOf(int index) {
    // Minutes counted so that dividing by 1440 gives the day of the month directly. Node 1: 41759
    // − 37 = 41722, which is day 28 and 1402 minutes, hence 23:22.
    const long long minutes = (28LL * 1440 + 23 * 60 + 59) - index * 37LL;
    return "2026-05-" + padded(minutes / 1440, 2) + "T" + padded(minutes % 1440 / 60, 2) + ":" +
           padded(minutes % 60, 2) + ":00Z";
}

// Draws each node completely before the next, so node i is the same whatever the count. Plain
// modulo on the engine's output, rather than a standard distribution, keeps the values equal
// across standard libraries.
std::vector<GeneratedNode> generateNodes(int count, std::mt19937_64& random) {
    std::vector<GeneratedNode> nodes;
    for (int i = 0; i < count; ++i) {
        GeneratedNode node;
        node.id = "conv_g" + padded(i, 3);
        // Six outcomes for five projects: a draw of 5 leaves the node outside any project.
        const int project = static_cast<int>(random() % 6);
        node.project = project < 5 ? project : -1;
        node.messages = static_cast<long long>(random() % 90);
        // The first three nodes are never branches and, since the index is tested first, use no
        // draw here. A parent has a lower index than its branch, so parents cannot form a cycle.
        const bool branches = i >= 3 && random() % 7 == 0;
        node.parent = branches ? static_cast<int>(random() % static_cast<unsigned>(i)) : -1;
        JsonObject json;
        json.text("id", node.id).text("title", "Conversation générée " + std::to_string(i + 1));
        if (node.project >= 0) {
            const GeneratedProject& group = generatedProjects[static_cast<size_t>(node.project)];
            json.text("projectId", group.id)
                .text("projectName", group.name)
                .text("projectColor", group.color);
        }
        // The four-digit padding sets the scale of the cost: a draw of 42 gives 0.0042, where the
        // bare number would read 0.42. The highest cost is 0.4999.
        json.text("modelId", generatedModels[random() % generatedModels.size()])
            .number("messages", node.messages)
            .raw("costUsd", "0." + padded(static_cast<long long>(random() % 5000), 4));
        // Written before any filtering, so "parentId" may name a node that the project or the
        // limit leaves out; generateLinks then drops only the link.
        if (node.parent >= 0) {
            json.text("parentId", "conv_g" + padded(node.parent, 3))
                .text("branchLabel", "Variante " + std::to_string(i));
        }
        // The day of creation stays between 01 and 28: node 30 gets 2026-04-03.
        json.boolean("pinned", random() % 13 == 0)
            .boolean("favorite", random() % 11 == 0)
            .text("lastAt", lastAtOf(i))
            .text("createdAt", "2026-04-" + padded(1 + i % 28, 2));
        node.json = json.str();
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Branches to their parents, each project as a chain in list order, and one topic link per node to
// an earlier one.
std::vector<std::string> generateLinks(const std::vector<GeneratedNode>& nodes, const std::set<int>& kept,
                                       std::mt19937_64& random) {
    std::vector<std::string> links;
    // The last kept node of each project, −1 before the first. Kept nodes 0, 4 and 9 of one
    // project give the links 0 to 4 and 4 to 9.
    std::array<int, generatedProjects.size()> lastOfProject{};
    lastOfProject.fill(-1);
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        const GeneratedNode& node = nodes[static_cast<size_t>(i)];
        // Both draws come before the kept test, so a node left out uses as many as a kept one, and
        // a filter does not change the topic or weight of the nodes that remain. Node 0 has no
        // earlier node, and a modulo by zero must be avoided.
        const int topic = i > 0 ? static_cast<int>(random() % static_cast<unsigned>(i)) : -1;
        const std::string weight = "0." + padded(static_cast<long long>(random() % 100), 2);
        if (!kept.count(i)) {
            continue;
        }
        // Both ends must be kept, or the link would name a node absent from the answer.
        if (node.parent >= 0 && kept.count(node.parent)) {
            links.push_back(
                constellationLinkJson(node.id, nodes[static_cast<size_t>(node.parent)].id, "branch", ""));
        }
        if (node.project >= 0) {
            int& previous = lastOfProject[static_cast<size_t>(node.project)];
            if (previous >= 0) {
                links.push_back(
                    constellationLinkJson(nodes[static_cast<size_t>(previous)].id, node.id, "project", "1"));
            }
            previous = i;
        }
        if (topic >= 0 && kept.count(topic)) {
            links.push_back(
                constellationLinkJson(node.id, nodes[static_cast<size_t>(topic)].id, "topic", weight));
        }
    }
    return links;
}

} // namespace

ConstellationArea::ConstellationArea()
    : m_data("constellation") {}

std::string ConstellationArea::generated(int count, const std::optional<std::string>& project,
                                         long long limit) {
    std::mt19937_64 random(20260528);
    const std::vector<GeneratedNode> nodes = generateNodes(std::clamp(count, 0, maxGenerated), random);
    std::set<int> kept;
    std::array<long long, generatedProjects.size()> counts{};
    std::vector<std::string> nodeJson;
    // The limit counts the nodes that pass the project filter, not the nodes examined; zero or
    // less keeps none.
    for (int i = 0; i < static_cast<int>(nodes.size()) && static_cast<long long>(kept.size()) < limit; ++i) {
        const GeneratedNode& node = nodes[static_cast<size_t>(i)];
        if (project &&
            (node.project < 0 || generatedProjects[static_cast<size_t>(node.project)].id != *project)) {
            continue;
        }
        kept.insert(i);
        nodeJson.push_back(node.json);
        if (node.project >= 0) {
            ++counts[static_cast<size_t>(node.project)];
        }
    }
    std::vector<std::string> groups;
    for (size_t p = 0; p < generatedProjects.size(); ++p) {
        // Counts cover kept nodes only, and a project without one is not listed.
        if (counts[p] > 0) {
            groups.push_back(JsonObject()
                                 .text("id", generatedProjects[p].id)
                                 .text("name", generatedProjects[p].name)
                                 .text("color", generatedProjects[p].color)
                                 .number("count", counts[p])
                                 .str());
        }
    }
    return JsonObject()
        .raw("nodes", jsonArray(nodeJson))
        .raw("links", jsonArray(generateLinks(nodes, kept, random)))
        .raw("projects", jsonArray(groups))
        .raw("basis", constellationBasisJson())
        .str();
}

void ConstellationArea::install(Routes& routes) {
    routes.get("/api/constellation",
               [this, &routes](const httplib::Request& request, httplib::Response& response) {
                   // Checked before take(), so a request without a session is not recorded and
                   // uses up no queued answer.
                   if (!routes.requireSession(request, response)) {
                       return;
                   }
                   Asked asked;
                   if (request.has_param("limit")) {
                       asked.limit = request.get_param_value("limit");
                   }
                   if (request.has_param("project")) {
                       asked.project = request.get_param_value("project");
                   }
                   // Taken before the delay, so queued answers follow the order in which requests
                   // arrive here, and the lock is not held during the wait.
                   const Answer chosen = take(asked);
                   if (chosen.delay.count() > 0 && !routes.state().pause(chosen.delay)) {
                       return;
                   }
                   answer(chosen, asked, routes.state(), response);
               });
}

void ConstellationArea::serve(Answer answer) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_standing = std::move(answer);
}

void ConstellationArea::serveNext(Answer answer) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_queued.push_back(std::move(answer));
}

std::vector<ConstellationArea::Asked> ConstellationArea::asked() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_asked;
}

// Recording and picking share one lock, so the n-th recorded request is the one that got the n-th
// pick. A queued answer serves once; the standing one is copied and stays.
ConstellationArea::Answer ConstellationArea::take(const Asked& asked) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_asked.push_back(asked);
    if (m_queued.empty()) {
        return m_standing;
    }
    Answer next = std::move(m_queued.front());
    m_queued.pop_front();
    return next;
}

void ConstellationArea::answer(const Answer& chosen, const Asked& asked, DevState& state,
                               httplib::Response& response) const {
    if (chosen.fixture == "error") {
        Routes::error(response, 500, "La constellation n'a pas pu être calculée.", "internal");
        response.set_header("x-request-id", "req_constellation");
        return;
    }
    long long limit = 160;
    // Text that is not a number, or is too large for one, makes stoll throw and leaves 160. The
    // clamp then turns 5 into 10 and 9999 into 300.
    try {
        limit = asked.limit ? std::stoll(*asked.limit) : limit;
    } catch (...) {
    }
    limit = std::clamp(limit, 10LL, 300LL);
    if (chosen.fixture == "stored") {
        Routes::json(response, 200, state.conversations().constellationJson(limit, asked.project));
        return;
    }
    if (chosen.fixture == "generated") {
        Routes::json(response, 200, generated(chosen.nodes, asked.project, limit));
        return;
    }
    std::optional<std::string> body;
    // Only "sample" looks for a file per project; the other file fixtures give the same body
    // whatever project was asked.
    if (chosen.fixture == "sample" && asked.project) {
        body = m_data.find("graph", "sample:" + *asked.project);
        if (!body) {
            body = m_data.find("graph", "empty-project");
        }
    } else {
        body = m_data.find("graph", chosen.fixture);
    }
    if (!body) {
        Routes::error(response, 404, "Graphe d'essai inconnu : " + chosen.fixture, "not_found");
        return;
    }
    Routes::json(response, 200, *body);
}

} // namespace devserver
