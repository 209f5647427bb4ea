#pragma once
// The constellation of the stored conversations ("/api/constellation"), worked out from the same
// store the sidebar lists: the most recent conversations not archived (of one project when asked),
// each a node with its title, project, model, message count and cost as the list gives them; links
// from a branch to the conversation it left, through each project's conversations in order, and to
// the closest more recent conversation in subject (the longer words of their titles shared, weighted
// by their share); each project with its count of conversations, as the projects list counts them.
#include <map>
#include <string>
#include <vector>

namespace devserver {

struct DevConversation;

// `nodes`: the conversations shown, most recent first. `projectCounts`: every project's count.
std::string constellationJson(const std::vector<const DevConversation*>& nodes,
                              const std::map<std::string, long long>& projectCounts);

// One link of a graph, "weight" left out when empty (the generated graphs use it too).
std::string constellationLinkJson(const std::string& source, const std::string& target, const char* kind,
                                  const std::string& weight);
// The explanation of each kind of link.
std::string constellationBasisJson();

} // namespace devserver
