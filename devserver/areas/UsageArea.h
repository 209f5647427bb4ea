#pragma once
// The usage report (signed in only):
//   GET /api/usage[?from][&model][&provider][&to] → the answer chosen for the request: by default
//   ("stored") the report of the answers the conversation store holds for that query
//   (DevUsageReport), under the spending limits the settings hold
// Once a "spending" value has been written through PATCH /api/settings (SettingsArea), every later
// report carries it as its spending limits; while refuseSpendingLimits(true) holds, the settings area
// refuses a "spending" write with 422.
// Every request is recorded (raw query included) like any other; the query changes only the "stored"
// answer. Fixtures, from devserver/data/usage unless said otherwise:
//   "ninety-days" 90 days with damaged rows among good ones · "full" a month of
//   five providers with every section filled · "zero" a period without requests
//   patches of "full" (their members replace the report's): "no-basis" · "empty-note" ·
//   "no-conversations" · "outside-project" (one byProject row without an id) · "one-project" (one
//   with an id) · "eight-providers" · "nine-months" · "same-day-twice" (two rows for one day and
//   provider) · "alert-huge" (an alert threshold of 1e300) · "strict-failure" (limits that do not
//   decode)
//   built here: "not-json" (an HTML page) · "error" (500) · "generated" (three years: six providers,
//   500 models, 300 conversations; see generated())
// Each answer may wait `delay` first. Queued answers (serveNext) go, in order, to the next requests;
// the others get the standing answer (serve).
#include "DataFiles.h"
#include "DevArea.h"
#include "JsonRead.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class SettingsArea;

class UsageArea final : public DevArea {
public:
    struct Answer {
        std::string fixture = "stored";
        std::chrono::milliseconds delay{0};
    };

    // `settings` holds the saved limits and must outlive the area.
    explicit UsageArea(SettingsArea& settings);
    void install(Routes& routes) override;

    // ---- test controls (thread-safe) ----
    void serve(Answer answer);
    void serveNext(Answer answer);
    void refuseSpendingLimits(bool refuse);

    // The three-year report: 1,096 days from 2024-01-01 with a row for each of six providers
    // (five on Sundays), 500 models, 300 conversations, twelve projects and the thirteen kinds.
    // The same text on every call.
    static std::string generated();

private:
    Answer take();
    // The report of the stored answers for the request's query.
    std::string storedReport(DevState& state, const httplib::Request& request) const;
    // The body of `fixture` with the saved spending limits in place; absent for an unknown fixture.
    std::optional<std::string> reportBody(const std::string& fixture) const;

    SettingsArea& m_settings;
    const DataFiles m_data;
    mutable std::mutex m_lock;
    Answer m_standing;
    std::deque<Answer> m_queued;
};

} // namespace devserver
