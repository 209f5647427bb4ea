#pragma once
// The timeline of a stored conversation ("/api/conversations/<id>/timeline"), reconstructed from its
// messages in order: a "prompt" for each user message, a "model_switch" when an answer's model differs
// from the previous answer's, then a "response" with its model, status, usage, cost and its place
// among its versions ("variant"/"variants", "active" false for a version off the visible thread); and
// a "branch" for each conversation branched from it, after the message it was branched at.
// Also the generated timeline of the fixed id "conv_tl_5000": 5,000 events of every kind over ten
// days, for benchmarks and scrolling.
#include <string>
#include <vector>

namespace devserver {

struct DevConversation;

std::string timelineJson(const DevConversation& conversation,
                         const std::vector<const DevConversation*>& branches);

// `count` events, one every 97 seconds from 2026-03-02 08:00 UTC, cycling through the kinds.
std::string generatedTimelineJson(int count);

} // namespace devserver
