/*
 * Answers the usage report with whichever body a test has chosen: one computed from the stored
 * conversations, one read from data files, one generated in bulk, or a failure. Each request takes
 * the next queued choice, or the standing one when the queue is empty, then waits out its delay
 * before answering. Spending limits come from the settings area, so a limit saved there shows up
 * in the next report. The generated report is built from a fixed seed and exact integer amounts,
 * which keeps it the same from run to run.
 */
#include "areas/UsageArea.h"

#include "ChangeFeed.h"
#include "DevData.h"
#include "DevUsageReport.h"
#include "JsonText.h"
#include "areas/SettingsArea.h"

#include <array>
#include <random>
#include <utility>
#include <vector>

namespace devserver {

namespace {

// The order matters: generated() refers to positions, with 3 skipping Sundays, 5 costing nothing,
// and 0 and 1 having exact costs.
constexpr std::array<const char*, 6> generatedProviders{"anthropic", "openai",  "openrouter",
                                                        "xai",       "mistral", "local"};
constexpr std::array<const char*, 13> generatedKinds{"chat",      "compare", "research", "title", "memory",
                                                     "embedding", "image",   "tts",      "stt",   "judge",
                                                     "tool",      "lens",    "followups"};
// 366 + 365 + 365 days, as 2024 is a leap year; the last index, 1095, is 2026-12-31.
constexpr int generatedDays = 1096; // 2024-01-01 to 2026-12-31

// Pads on the left with zeros and never cuts: 7 at width 3 gives "007", 1234 at width 3 stays
// "1234". Meant for values of 0 and above, since a minus sign would end up behind the zeros.
std::string usageAreaPadded(long long value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// An amount given in ten-thousandths of a dollar, written with four decimals whatever the process
// locale ("12.0450").
std::string usageAreaMoney(long long tenThousandths) {
    // 120450 splits into 12 and 450, and the padding makes it "12.0450"; without it the result
    // would read "12.450". Integers keep the sums exact.
    return std::to_string(tenThousandths / 10000) + "." + usageAreaPadded(tenThousandths % 10000, 4);
}

// The civil date `days` after 2024-01-01, as "YYYY-MM-DD".
std::string dayAfterNewYear2024(int days) {
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 2024;
    // Takes off whole years, then whole months. Day 59 lies in 2024: minus January's 31 it leaves
    // 28, below February's 29, so it is 2024-02-29. Day 366 leaves 0 for 2025, so it is
    // 2025-01-01. `days` must not be negative.
    for (;;) {
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const int length = leap ? 366 : 365;
        if (days < length) {
            for (int month = 0; month < 12; ++month) {
                const int monthLength = lengths[static_cast<size_t>(month)] + (month == 1 && leap ? 1 : 0);
                if (days < monthLength) {
                    return std::to_string(year) + "-" + usageAreaPadded(month + 1, 2) + "-" +
                           usageAreaPadded(days + 1, 2);
                }
                days -= monthLength;
            }
        }
        days -= length;
        ++year;
    }
}

} // namespace

UsageArea::UsageArea(SettingsArea& settings)
    : m_settings(settings)
    , m_data("usage") {}

void UsageArea::install(Routes& routes) {
    routes.get(
        "/api/usage", DevData::signedIn(routes, [this, &routes](const httplib::Request& request,
                                                                httplib::Response& response) {
            // Taken before the wait, so a queued answer is used up even if the wait is
            // interrupted, and requests arriving meanwhile get the following ones.
            const Answer chosen = take();
            if (chosen.delay.count() > 0 && !routes.state().pause(chosen.delay)) {
                return;
            }
            if (chosen.fixture == "error") {
                Routes::error(response, 500, "Le rapport d'utilisation n'a pas pu être calculé.", "internal");
                response.set_header("x-request-id", "req_usage");
                return;
            }
            if (chosen.fixture == "stored") {
                Routes::json(response, 200, storedReport(routes.state(), request));
                return;
            }
            // A page where the client expects JSON, as a gateway in front of the server might
            // send.
            if (chosen.fixture == "not-json") {
                response.set_content("<html><body>Passerelle en maintenance</body></html>",
                                     "text/html; charset=utf-8");
                return;
            }
            // Remaining names are looked up as "generated" or as data files; a name that matches
            // nothing gets the 404 below, which repeats it so a mistyped test is easy to spot.
            if (const std::optional<std::string> body = reportBody(chosen.fixture)) {
                Routes::json(response, 200, *body);
                return;
            }
            Routes::error(response, 404, "Rapport d'essai inconnu : " + chosen.fixture, "not_found");
        }));
}

// Replaces the standing answer only; answers already queued still go first.
void UsageArea::serve(Answer answer) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_standing = std::move(answer);
}

void UsageArea::serveNext(Answer answer) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_queued.push_back(std::move(answer));
}

// The refusal is placed on the settings area, as limits are saved there; reports are still served.
void UsageArea::refuseSpendingLimits(bool refuse) {
    if (refuse) {
        m_settings.refuse("spending",
                          {422, "Le serveur a refusé ces limites de dépenses.", "invalid_spending"});
    } else {
        m_settings.allow("spending");
    }
}

UsageArea::Answer UsageArea::take() {
    const std::lock_guard<std::mutex> lock(m_lock);
    // The standing answer is copied, not moved, because later requests need it again.
    if (m_queued.empty()) {
        return m_standing;
    }
    Answer next = std::move(m_queued.front());
    m_queued.pop_front();
    return next;
}

std::string UsageArea::storedReport(DevState& state, const httplib::Request& request) const {
    DevUsageReport::Query query;
    // Pairs each parameter name with the query field it fills, so one loop body serves the four
    // filters.
    for (const auto& [key, field] :
         {std::pair{"from", &DevUsageReport::Query::from}, std::pair{"to", &DevUsageReport::Query::to},
          std::pair{"model", &DevUsageReport::Query::model},
          std::pair{"provider", &DevUsageReport::Query::provider}}) {
        // An empty parameter counts as missing: "?model=" does not filter on an empty model name.
        if (request.has_param(key) && !request.get_param_value(key).empty()) {
            query.*field = request.get_param_value(key);
        }
    }
    // stored() also sees values placed by put(), unlike written(), which reportBody uses. With
    // nothing stored, the report carries zero limits and an alert at 80 percent.
    const std::string limits =
        m_settings.stored("spending")
            .value_or(R"({"dailyLimitUsd":0,"monthlyLimitUsd":0,"alertAtPercent":80})");
    return DevUsageReport::json(state.conversations().answers(), query, state.catalogue(), limits,
                                ChangeFeed::nowText());
}

// Finds the base report, merges the fixture's patch into it, then puts in the limits last saved by
// a PATCH. Returns nullopt when the name has neither a report nor a patch. With nothing to change,
// the text is returned as it is, so its layout and number spelling survive.
std::optional<std::string> UsageArea::reportBody(const std::string& fixture) const {
    std::optional<std::string> text =
        fixture == "generated" ? std::optional<std::string>(generated()) : m_data.find("report", fixture);
    const std::optional<std::string> patch = m_data.find("patch", fixture);
    // A fixture may consist of a patch alone, which is then laid over the "full" report.
    if (!text && patch) {
        text = m_data.find("report", "full");
    }
    if (!text) {
        return std::nullopt;
    }
    const std::optional<JsonNode> spending = m_settings.written("spending");
    if (!patch && !spending) {
        return text; // the file's bytes as they stand
    }
    std::optional<JsonNode> report = readJson(*text);
    // A base that is not a JSON object can't be merged into; it goes out unchanged, so
    // deliberately broken reports still work after limits were saved.
    if (!report || report->kind != JsonNode::Kind::Object) {
        return text;
    }
    if (const std::optional<JsonNode> members = patch ? readJson(*patch) : std::nullopt) {
        // The merge covers the top level only: a patch member replaces the whole member of that
        // name, and null removes it. {"daily":null} gives a report without "daily".
        for (const auto& [key, member] : members->members) {
            if (member.kind == JsonNode::Kind::Null) {
                report->members.erase(key);
            } else {
                report->members[key] = member;
            }
        }
    }
    // Looked up after the merge, because the patch may have replaced or removed the block. Without
    // a "spending" object no limits are added.
    const auto block = report->members.find("spending");
    if (spending && block != report->members.end() && block->second.kind == JsonNode::Kind::Object) {
        block->second.members["limits"] = *spending;
    }
    return writeJson(*report);
}

// Builds three years of data for measurements. Costs in "daily", "byRoute", "totals" and
// "costBasis" come from the same sums and agree; models, kinds, projects and months are drawn
// separately and don't add up to them. The draws share one generator, so adding, removing or
// moving one changes the values after it.
std::string UsageArea::generated() {
    // The engine's sequence is fixed by the C++ standard, and the remainders used below avoid the
    // library's distributions, whose results may differ between platforms.
    std::mt19937_64 random(20260047);
    std::vector<std::string> daily;
    std::array<long long, generatedProviders.size()> providerCost{};
    long long totalCost = 0;
    long long totalRequests = 0;
    for (int day = 0; day < generatedDays; ++day) {
        // Day 6 is 2024-01-07, the first Sunday.
        const bool sunday = day % 7 == 6; // 2024-01-01 was a Monday
        for (size_t p = 0; p < generatedProviders.size(); ++p) {
            // Leaves a regular gap in one provider's days, so the data also holds days on which a
            // provider has no row.
            if (sunday && p == 3) {
                continue;
            }
            // The range shrinks with the position: provider 0 draws 100 to 30099, or $0.0100 to
            // $3.0099 a day, and provider 1 at most 15099. The local provider costs 0 and takes no
            // draw.
            const long long cost = p == 5 ? 0 : static_cast<long long>(random() % (30000 / (p + 1))) + 100;
            const long long requests = static_cast<long long>(random() % 40) + 1;
            providerCost[p] += cost;
            totalCost += cost;
            totalRequests += requests;
            JsonObject object;
            object.text("day", dayAfterNewYear2024(day))
                .text("provider", generatedProviders[p])
                .raw("cost", usageAreaMoney(cost))
                .number("requests", requests);
            daily.push_back(object.str());
        }
    }
    std::vector<std::string> models;
    for (int m = 0; m < 500; ++m) {
        const char* provider = generatedProviders[static_cast<size_t>(m) % generatedProviders.size()];
        JsonObject object;
        object.text("model_id", std::string(provider) + "/modele-" + usageAreaPadded(m, 3))
            .text("provider", provider)
            .number("requests", static_cast<long long>(random() % 900) + 1)
            .raw("cost", usageAreaMoney(static_cast<long long>(random() % 900000)))
            .number("input_tokens", static_cast<long long>(random() % 5000000))
            .number("output_tokens", static_cast<long long>(random() % 900000));
        // Models 0, 9, 18 and so on have no latency member at all, which a reader must accept as
        // well as a number.
        if (m % 9 != 0) {
            object.number("avg_latency", static_cast<long long>(random() % 6000) + 200);
        }
        object.number("errors", static_cast<long long>(random() % 4));
        models.push_back(object.str());
    }
    std::vector<std::string> conversations;
    // Costs fall steadily from $90.0000 to $3.2900 and dates go back three days a step, from
    // 2026-12-31 to 2024-07-17. Both must stay at 0 or above: the cost would turn negative from c
    // = 311.
    for (int c = 0; c < 300; ++c) {
        JsonObject object;
        object.text("conversation_id", "conv_g" + usageAreaPadded(c, 3))
            .text("title", "Conversation générée " + std::to_string(c + 1))
            .number("requests", static_cast<long long>(random() % 200) + 1)
            .raw("cost", usageAreaMoney(static_cast<long long>(900000 - c * 2900)))
            .text("last_at", dayAfterNewYear2024(generatedDays - 1 - c * 3) + "T12:00:00Z");
        conversations.push_back(object.str());
    }
    std::vector<std::string> projects;
    for (int p = 0; p < 12; ++p) {
        JsonObject object;
        object.text("project", "Projet " + std::to_string(p + 1))
            .text("project_id", "proj_g" + usageAreaPadded(p, 2))
            .number("requests", static_cast<long long>(random() % 5000) + 10)
            .raw("cost", usageAreaMoney(static_cast<long long>(random() % 5000000)));
        projects.push_back(object.str());
    }
    // Usage outside projects: a row without "project_id", set to a third of the total cost.
    JsonObject outside;
    outside.text("project", "—").number("requests", 18000).raw("cost", usageAreaMoney(totalCost / 3));
    projects.push_back(outside.str());
    std::vector<std::string> kinds;
    for (const char* kind : generatedKinds) {
        JsonObject object;
        object.text("kind", kind)
            .number("requests", static_cast<long long>(random() % 20000))
            .raw("cost", usageAreaMoney(static_cast<long long>(random() % 20000000)));
        kinds.push_back(object.str());
    }
    std::vector<std::string> routes;
    // Costs repeat the daily sums per provider, while the request counts are plain steps (10000,
    // 11000 and so on). Only the first two providers report an exact cost; the others give 0.
    for (size_t p = 0; p < generatedProviders.size(); ++p) {
        const std::string provider = generatedProviders[p];
        const std::string route = provider == "openrouter" ? "openrouter"
                                  : provider == "local"    ? "local"
                                                           : "direct";
        JsonObject object;
        object.text("route", route)
            .text("provider", provider)
            .number("requests", 10000 + static_cast<long long>(p) * 1000)
            .raw("cost", usageAreaMoney(providerCost[p]))
            .raw("cost_exact", usageAreaMoney(p < 2 ? providerCost[p] : 0));
        routes.push_back(object.str());
    }
    std::vector<std::string> months;
    // m = 13 gives 2024 + 1 and 1 + 1, so "2025-02-01".
    for (int m = 0; m < 36; ++m) {
        JsonObject object;
        object.text("month", std::to_string(2024 + m / 12) + "-" + usageAreaPadded(m % 12 + 1, 2) + "-01")
            .raw("cost", usageAreaMoney(static_cast<long long>(random() % 2000000) + 100000));
        months.push_back(object.str());
    }
    // The same two providers as in "byRoute"; the estimate is the remainder, so both parts add up
    // to the total.
    const long long exact = providerCost[0] + providerCost[1];
    return JsonObject()
        .raw("totals", JsonObject()
                           .number("requests", totalRequests)
                           .raw("cost", usageAreaMoney(totalCost))
                           .number("input_tokens", 912345678)
                           .number("output_tokens", 123456789)
                           .number("cached_tokens", 45678901)
                           .number("reasoning_tokens", 3456789)
                           .number("avg_latency", 1870)
                           .number("avg_ttft", 640)
                           .number("errors", 412)
                           .str())
        .raw("daily", jsonArray(daily))
        .raw("byModel", jsonArray(models))
        .raw("byKind", jsonArray(kinds))
        .raw("byRoute", jsonArray(routes))
        .raw("byConversation", jsonArray(conversations))
        .raw("byProject", jsonArray(projects))
        .raw("monthly", jsonArray(months))
        .raw("spending", JsonObject()
                             .raw("today", usageAreaMoney(41234))
                             .raw("month", usageAreaMoney(1834567))
                             .raw("limits", JsonObject()
                                                .number("dailyLimitUsd", 25)
                                                .number("monthlyLimitUsd", 400)
                                                .number("alertAtPercent", 80)
                                                .str())
                             .str())
        .raw("costBasis", JsonObject()
                              .raw("exact", usageAreaMoney(exact))
                              .raw("estimated", usageAreaMoney(totalCost - exact))
                              .text("note", "Trois années générées pour les mesures.")
                              .str())
        .raw("range", JsonObject()
                          .text("from", "2024-01-01T00:00:00.000Z")
                          .text("to", "2027-01-01T00:00:00.000Z")
                          .str())
        .str();
}

} // namespace devserver
