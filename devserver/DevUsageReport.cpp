/*
 * Works out the usage report and a single model's measured figures from the stored answers. The
 * report first selects answers with their provider and route resolved, then hands the selections
 * to one function per section, which groups them by a key, adds each group up in a running sum and
 * writes its rows as JSON. Amounts stay whole millionths of a dollar until they are written, so
 * the sections add up without rounding drift. The measured figures skip the selection and read the
 * answers directly. Nothing is kept between calls.
 */
#include "DevUsageReport.h"

#include "DevCost.h"
#include "JsonText.h"

#include <algorithm>
#include <map>
#include <utility>

namespace devserver::DevUsageReport {

namespace {

// The figures of a group of answers.
struct Sum {
    long long requests = 0;
    long long cost = 0;      // millionths of a dollar
    // Counted within the cost, not beside it: the cost minus this is the estimated part.
    long long costExact = 0; // of which billed
    long long input = 0;
    long long output = 0;
    long long cached = 0;
    long long reasoning = 0;
    long long errors = 0;
    long long latencyTotal = 0;
    // Answers that carry a latency, which may be fewer than the requests. Dividing by the requests
    // would pull the average down for answers without one; the time to the first token has its own
    // count for the same reason.
    long long latencies = 0;
    long long ttftTotal = 0;
    long long ttfts = 0;
    // Empty until the first answer, and an empty text sorts before any other, so the first date
    // always replaces it.
    std::string lastAt;

    void add(const DevAnswer& answer) {
        ++requests;
        cost += answer.costMicros;
        costExact += answer.exactCost ? answer.costMicros : 0;
        input += answer.inputTokens;
        output += answer.outputTokens;
        cached += answer.cachedTokens;
        reasoning += answer.reasoningTokens;
        // The comparison as a whole is the condition: either status adds one error. Such an answer
        // still counts as a request, with its tokens and cost.
        errors += answer.status == "error" || answer.status == "incomplete" ? 1 : 0;
        if (answer.latencyMs) {
            latencyTotal += *answer.latencyMs;
            ++latencies;
        }
        if (answer.ttftMs) {
            ttftTotal += *answer.ttftMs;
            ++ttfts;
        }
        // The dates are compared as texts, which gives time order as long as they all share one
        // year-first format.
        lastAt = std::max(lastAt, answer.createdAt);
    }
    // Writes an average only when something was measured, which also avoids a division by zero. A
    // null ttftKey leaves that figure out. The division drops the fraction: 900 and 1001 give 950.
    void averages(JsonObject& object, const char* latencyKey, const char* ttftKey) const {
        if (latencies > 0) {
            object.number(latencyKey, latencyTotal / latencies);
        }
        if (ttftKey != nullptr && ttfts > 0) {
            object.number(ttftKey, ttftTotal / ttfts);
        }
    }
};

// An answer with where it was billed.
struct Billed {
    // Points into the caller's vector, which must outlive this entry and not be resized meanwhile.
    const DevAnswer* answer;
    std::string provider;
    std::string route;
};

std::string money(long long micros) {
    return DevCost::text(micros);
}

// A map cannot be ordered by its values, so the groups are copied to a vector, costliest first.
// The stable sort leaves groups of equal cost in key order, so the same answers give the same
// rows.
template <typename Key> std::vector<std::pair<Key, Sum>> byCost(const std::map<Key, Sum>& groups) {
    std::vector<std::pair<Key, Sum>> sorted(groups.begin(), groups.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.cost > b.second.cost; });
    return sorted;
}

// Selects the answers that match the query. The model and provider filters hold in every case; the
// period counts only with inPeriodOnly.
std::vector<Billed> billed(const std::vector<DevAnswer>& answers, const Query& query,
                           const DevCatalogue& catalogue, bool inPeriodOnly) {
    std::vector<Billed> kept;
    for (const DevAnswer& answer : answers) {
        const std::optional<DevCatalogue::Model> model = catalogue.model(answer.modelId);
        // The answer's own provider wins, then the catalogue's, then "unknown". The route comes
        // from the catalogue, or from the id's prefix for a model it does not have:
        // "or:meta/llama-3" would go to "openrouter", and an id with neither prefix to "direct".
        Billed entry{&answer, answer.provider.value_or(model ? model->provider : "unknown"),
                     model                                    ? model->route
                     : answer.modelId.rfind("or:", 0) == 0    ? "openrouter"
                     : answer.modelId.rfind("local:", 0) == 0 ? "local"
                                                              : "direct"};
        // The provider is compared after the fallback above, so an answer that names none can
        // still match through the catalogue. The period includes its start and excludes its end,
        // so two adjoining periods never count an answer twice.
        if ((query.model && answer.modelId != *query.model) ||
            (query.provider && entry.provider != *query.provider) ||
            (inPeriodOnly && ((query.from && answer.createdAt < *query.from) ||
                              (query.to && answer.createdAt >= *query.to)))) {
            continue;
        }
        kept.push_back(std::move(entry));
    }
    return kept;
}

std::string totalsJson(const Sum& total) {
    JsonObject object;
    object.number("requests", total.requests)
        .raw("cost", money(total.cost))
        .number("input_tokens", total.input)
        .number("output_tokens", total.output)
        .number("cached_tokens", total.cached)
        .number("reasoning_tokens", total.reasoning);
    total.averages(object, "avg_latency", "avg_ttft");
    object.number("errors", total.errors);
    return object.str();
}

std::string modelsJson(const std::vector<Billed>& answers) {
    std::map<std::pair<std::string, std::string>, Sum> groups;
    for (const Billed& entry : answers) {
        // Keyed by model and provider together: one model served by two providers gives two rows.
        groups[{entry.answer->modelId, entry.provider}].add(*entry.answer);
    }
    std::vector<std::string> rows;
    for (const auto& [key, sum] : byCost(groups)) {
        JsonObject row;
        row.text("model_id", key.first)
            .text("provider", key.second)
            .number("requests", sum.requests)
            .raw("cost", money(sum.cost))
            .number("input_tokens", sum.input)
            .number("output_tokens", sum.output);
        // No key for the time to the first token, so these rows carry the average latency only.
        sum.averages(row, "avg_latency", nullptr);
        row.number("errors", sum.errors);
        rows.push_back(row.str());
    }
    return jsonArray(rows);
}

std::string routesJson(const std::vector<Billed>& answers) {
    std::map<std::pair<std::string, std::string>, Sum> groups;
    for (const Billed& entry : answers) {
        groups[{entry.route, entry.provider}].add(*entry.answer);
    }
    std::vector<std::string> rows;
    for (const auto& [key, sum] : byCost(groups)) {
        rows.push_back(JsonObject()
                           .text("route", key.first)
                           .text("provider", key.second)
                           .number("requests", sum.requests)
                           .raw("cost", money(sum.cost))
                           .raw("cost_exact", money(sum.costExact))
                           .str());
    }
    return jsonArray(rows);
}

std::string dailyJson(const std::vector<Billed>& answers) {
    std::map<std::pair<std::string, std::string>, Sum> groups; // by day, then provider
    for (const Billed& entry : answers) {
        // The first ten characters of the date are the day, as in "2026-03-02".
        groups[{entry.answer->createdAt.substr(0, 10), entry.provider}].add(*entry.answer);
    }
    std::vector<std::string> rows;
    // The map's own order is kept here, by day and then by provider, instead of the order by cost.
    // A day without answers has no row.
    for (const auto& [key, sum] : groups) {
        rows.push_back(JsonObject()
                           .text("day", key.first)
                           .text("provider", key.second)
                           .raw("cost", money(sum.cost))
                           .number("requests", sum.requests)
                           .str());
    }
    return jsonArray(rows);
}

std::string conversationsJson(const std::vector<Billed>& answers) {
    constexpr size_t costliest = 20;
    std::map<std::string, Sum> groups;
    std::map<std::string, std::string> titles;
    for (const Billed& entry : answers) {
        groups[entry.answer->conversationId].add(*entry.answer);
        // Overwritten by each answer, so the title of the last one in the list is the one shown.
        titles[entry.answer->conversationId] = entry.answer->conversationTitle;
    }
    std::vector<std::string> rows;
    for (const auto& [id, sum] : byCost(groups)) {
        // The groups come costliest first, so stopping here drops the cheapest ones.
        if (rows.size() == costliest) {
            break;
        }
        rows.push_back(JsonObject()
                           .text("conversation_id", id)
                           .text("title", titles[id])
                           .number("requests", sum.requests)
                           .raw("cost", money(sum.cost))
                           .text("last_at", sum.lastAt)
                           .str());
    }
    return jsonArray(rows);
}

// The projects by cost, then the use outside any project.
std::string projectsJson(const std::vector<Billed>& answers) {
    std::map<std::string, Sum> groups;
    std::map<std::string, std::string> names;
    Sum outside;
    for (const Billed& entry : answers) {
        if (entry.answer->projectId) {
            groups[*entry.answer->projectId].add(*entry.answer);
            // A project without a name is shown under its id.
            names[*entry.answer->projectId] = entry.answer->projectName.value_or(*entry.answer->projectId);
        } else {
            outside.add(*entry.answer);
        }
    }
    std::vector<std::string> rows;
    for (const auto& [id, sum] : byCost(groups)) {
        rows.push_back(JsonObject()
                           .text("project", names[id])
                           .text("project_id", id)
                           .number("requests", sum.requests)
                           .raw("cost", money(sum.cost))
                           .str());
    }
    // This row has no project keys, which tells it from the others, and it stays last whatever its
    // cost. It is left out when every answer belongs to a project.
    if (outside.requests > 0) {
        rows.push_back(
            JsonObject().number("requests", outside.requests).raw("cost", money(outside.cost)).str());
    }
    return jsonArray(rows);
}

std::string monthlyJson(const std::vector<Billed>& answers) {
    std::map<std::string, Sum> groups;
    for (const Billed& entry : answers) {
        groups[entry.answer->createdAt.substr(0, 7)].add(*entry.answer);
    }
    std::vector<std::string> rows;
    for (const auto& [month, sum] : groups) {
        // The seven characters kept name the month, and "-01" makes them a full date: "2026-03"
        // becomes "2026-03-01".
        rows.push_back(JsonObject().text("month", month + "-01").raw("cost", money(sum.cost)).str());
    }
    return jsonArray(rows);
}

// Adds up the answers whose date shares its first ten characters (the day) or seven (the month)
// with now, so now must be written in the same format as the answers' dates. limitsJson goes in as
// it stands and must be valid JSON.
std::string spendingJson(const std::vector<Billed>& answers, const std::string& limitsJson,
                         const std::string& now) {
    long long today = 0;
    long long month = 0;
    for (const Billed& entry : answers) {
        const std::string& at = entry.answer->createdAt;
        today += at.compare(0, 10, now, 0, 10) == 0 ? entry.answer->costMicros : 0;
        month += at.compare(0, 7, now, 0, 7) == 0 ? entry.answer->costMicros : 0;
    }
    return JsonObject().raw("today", money(today)).raw("month", money(month)).raw("limits", limitsJson).str();
}

} // namespace

std::string json(const std::vector<DevAnswer>& answers, const Query& query, const DevCatalogue& catalogue,
                 const std::string& limitsJson, const std::string& now) {
    // Two selections with the same model and provider filters: the first keeps to the period, the
    // second takes every date, so that a period starting in mid-month does not cut the monthly
    // amounts.
    const std::vector<Billed> inPeriod = billed(answers, query, catalogue, true);
    const std::vector<Billed> whenever = billed(answers, query, catalogue, false);
    Sum total;
    for (const Billed& entry : inPeriod) {
        total.add(*entry.answer);
    }
    JsonObject report;
    report.raw("totals", totalsJson(total))
        .raw("daily", dailyJson(inPeriod))
        .raw("byModel", modelsJson(inPeriod))
        .raw("byKind", total.requests > 0 ? jsonArray({JsonObject()
                                                           .text("kind", "chat")
                                                           .number("requests", total.requests)
                                                           .raw("cost", money(total.cost))
                                                           .str()})
                                          : "[]")
        .raw("byRoute", routesJson(inPeriod))
        .raw("byConversation", conversationsJson(inPeriod))
        .raw("byProject", projectsJson(inPeriod))
        .raw("monthly", monthlyJson(whenever))
        .raw("spending", spendingJson(billed(answers, Query{}, catalogue, false), limitsJson, now))
        .raw("costBasis", JsonObject()
                              .raw("exact", money(total.costExact))
                              .raw("estimated", money(total.cost - total.costExact))
                              .text("note", "Les modèles locaux ne coûtent rien.")
                              .str());
    // The period is echoed only with the bounds the request gave.
    if (query.from || query.to) {
        JsonObject range;
        if (query.from) {
            range.text("from", *query.from);
        }
        if (query.to) {
            range.text("to", *query.to);
        }
        report.raw("range", range.str());
    }
    return report.str();
}

// Covers every answer of the model, whatever its date or provider.
std::string measuredJson(const std::vector<DevAnswer>& answers, const std::string& modelId) {
    Sum sum;
    std::vector<long long> latencies;
    std::vector<long long> ttfts;
    long long writingMs = 0; // the time spent writing, from the first token on
    long long written = 0;   // the output tokens of the answers so timed
    std::string firstAt;
    for (const DevAnswer& answer : answers) {
        if (answer.modelId != modelId) {
            continue;
        }
        sum.add(answer);
        // An empty text would win every comparison, so the first answer's date is taken as it is
        // and the minimum starts from there.
        firstAt = firstAt.empty() ? answer.createdAt : std::min(firstAt, answer.createdAt);
        if (answer.latencyMs) {
            latencies.push_back(*answer.latencyMs);
        }
        if (answer.ttftMs) {
            ttfts.push_back(*answer.ttftMs);
        }
        // Only answers with both durations, and some time between them, count towards the rate.
        // Time and tokens are added together, so the two totals cover the same answers.
        if (answer.latencyMs && answer.ttftMs && *answer.latencyMs > *answer.ttftMs) {
            writingMs += *answer.latencyMs - *answer.ttftMs;
            written += answer.outputTokens;
        }
    }
    // Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. With
    // an even number of values it gives the upper of the middle two: 300 for 100, 200, 300 and
    // 400.
    const auto median = [](std::vector<long long> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    JsonObject measured;
    measured.text("source", "Journal d'usage de Parlane")
        .number("requests", sum.requests)
        .number("errors", sum.errors);
    // A model without answers has only its source and zero counts; the cost, tokens and dates
    // would have nothing behind them.
    if (sum.requests == 0) {
        return measured.str();
    }
    if (!latencies.empty()) {
        measured.number("p50_latency_ms", median(latencies));
    }
    if (!ttfts.empty()) {
        measured.number("p50_ttft_ms", median(ttfts));
    }
    if (writingMs > 0) {
        // Tokens a second to one decimal, written without the process locale.
        const long long tenths = written * 10'000 / writingMs;
        measured.raw("tokens_per_sec", std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
    }
    return measured.raw("cost_usd", money(sum.cost))
        .number("input_tokens", sum.input)
        .number("output_tokens", sum.output)
        .text("first_used", firstAt)
        .text("last_used", sum.lastAt)
        .str();
}

} // namespace devserver::DevUsageReport
