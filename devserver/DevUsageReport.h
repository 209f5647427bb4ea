#pragma once
// DevUsageReport: the usage report ("/api/usage") worked out from the answers the devserver stores, so
// that its totals, days, months, models, routes, conversations, projects and billing basis all add up
// to the same amounts: each answer counts once, at its date, for its model, its provider (the
// catalogue's when the answer names none) and its route, with its tokens, duration and cost, billed
// or estimated. Kinds: every stored answer is a "chat" one.
#include "DevCatalogue.h"
#include "DevConversations.h"

#include <optional>
#include <string>
#include <vector>

namespace devserver::DevUsageReport {

// What a request asks: the period [from, to) as the client's UTC texts, a model and a provider.
struct Query {
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::string> model;
    std::optional<std::string> provider;
};

// The report of `answers` for `query`; "spending" counts today's and this month's answers (UTC) of
// every period, under `limitsJson`; "monthly" has each calendar month with answers, whole.
std::string json(const std::vector<DevAnswer>& answers, const Query& query, const DevCatalogue& catalogue,
                 const std::string& limitsJson, const std::string& now);

// A model's usage on this account, as its detail's "measured" record has it (snake_case keys): the
// answers it gave, their errors, median duration and time to the first token, output rate, cost,
// tokens, first and last use.
std::string measuredJson(const std::vector<DevAnswer>& answers, const std::string& modelId);

} // namespace devserver::DevUsageReport
