#pragma once
// The constellation (signed in only):
//   GET /api/constellation?limit=N[&project=P] → {"nodes":[…],"links":[…],"projects":[…],"basis":{…}}
// Each request is recorded with its "limit" and "project" as the server decoded them, then answered
// with the fixture chosen for it, from devserver/data/constellation unless said otherwise:
//   "stored" (the default, for trials): the stored conversations (DevConstellation), the request's
//          limit (clamped to 10…300, 160 without one) of the most recent, of its project when asked
//   "sample": five fixed conversations; with a project, that project's part of them
//          (sample-<project>.json), or the empty project when it has none
//   "empty" {} · "one" a single node · "small" every link kind, an unknown kind, a repeated pair, a
//   self-link, a dangling link, a basis of a string, a number and a null, nodes with and without
//   their optional fields · "malformed" bad records among good ones · "duplicates" two nodes of one
//   id · "empty-project" no nodes · "array" a top-level JSON array · "error" 500
//   "generated" (built here): `nodes` conversations (at most 300) made from a fixed seed, five
//          projects, branches, project chains and topic links; the request's project keeps its own,
//          then its limit keeps the first ones
// Each answer may wait `delay` first. Queued answers (serveNext) go, in order, to the next requests;
// the others get the standing answer (serve).
#include "DataFiles.h"
#include "DevArea.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class ConstellationArea final : public DevArea {
public:
    struct Answer {
        std::string fixture = "stored";
        int nodes = 0; // for "generated"
        std::chrono::milliseconds delay{0};
    };
    // What one request asked for, decoded; absent when the item was not sent.
    struct Asked {
        std::optional<std::string> limit;
        std::optional<std::string> project;
        bool operator==(const Asked&) const = default;
    };

    ConstellationArea();
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    void serve(Answer answer);
    void serveNext(Answer answer);
    std::vector<Asked> asked() const;

    // The generated graph's JSON for `count` nodes (at most 300), kept to `project` when given and
    // then to the first `limit` nodes.
    static std::string generated(int count, const std::optional<std::string>& project, long long limit);

private:
    Answer take(const Asked& asked);
    void answer(const Answer& chosen, const Asked& asked, DevState& state, httplib::Response& response) const;

    const DataFiles m_data;
    mutable std::mutex m_lock;
    Answer m_standing;
    std::deque<Answer> m_queued;
    std::vector<Asked> m_asked;
};

} // namespace devserver
