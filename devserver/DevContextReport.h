#pragma once
// The context report of a stored conversation ("/api/conversations/<id>/context"), computed from its
// visible messages: the next turn's model (the one asked for, else the conversation's, else the last
// answer's) with the catalogue's figures for it, the next request's estimate (four characters a
// token), the last answer's measured usage, the message counts, the declared tools, the
// conversation's cost and whether a run is going on.
// Some numbers are written as JSON strings, as the real server sometimes does ("contextWindow", the
// cost), so clients read both.
#include <optional>
#include <string>

namespace devserver {

class DevCatalogue;
struct DevConversation;

std::string contextReportJson(const DevConversation& conversation, const std::optional<std::string>& model,
                              const DevCatalogue& catalogue);

} // namespace devserver
