/*
 * Converts the usage report and several of its nested records to and from JSON. The report's
 * decode() reads the strict parts first and returns at the first failure, then gathers the
 * tolerant parts, which cannot fail it. Each nested record has its own decode() and encode(),
 * which the report reaches through the keyed helpers. Amounts pass through finiteOrAbsent() on the
 * way out, so a record's encoder drops the key of an amount that is not finite.
 */
#include "models/UsageReport.h"

#include "models/FiniteNumber.h"
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {
Result<UsageReport> UsageReport::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // Totals fails only when it is missing or not an object; damaged numbers inside it do not stop
    // the report.
    Result<Totals> totals = fields.require<Totals>(u"totals"_s);
    if (!totals) {
        return totals.error();
    }
    Result<QList<Daily>> daily = fields.require<QList<Daily>>(u"daily"_s);
    if (!daily) {
        return daily.error();
    }
    Result<QList<ByModel>> byModel = fields.require<QList<ByModel>>(u"byModel"_s);
    if (!byModel) {
        return byModel.error();
    }
    Result<QList<ByKind>> byKind = fields.require<QList<ByKind>>(u"byKind"_s);
    if (!byKind) {
        return byKind.error();
    }
    Result<Spending> spending = fields.require<Spending>(u"spending"_s);
    if (!spending) {
        return spending.error();
    }
    // Filled by position, so this list must keep the order in which UsageReport declares its
    // members. byRoute, byConversation and byProject stand next to each other in both places.
    return UsageReport{
        *totals,
        *daily,
        *byModel,
        *byKind,
        *spending,
        fields.lossyList<ByRoute>(u"byRoute"_s),
        fields.lossyList<ByConversation>(u"byConversation"_s),
        fields.lossyList<ByProject>(u"byProject"_s),
        fields.lossyList<Monthly>(u"monthly"_s),
        fields.value<CostBasis>(u"costBasis"_s),
        fields.value<Range>(u"range"_s),
    };
}

JSONValue UsageReport::encode() const {
    return KeyedEncoder()
        .set(u"totals"_s, totals)
        .set(u"daily"_s, daily)
        .set(u"byModel"_s, byModel)
        .set(u"byKind"_s, byKind)
        .set(u"spending"_s, spending)
        .set(u"byRoute"_s, byRoute)
        .set(u"byConversation"_s, byConversation)
        .set(u"byProject"_s, byProject)
        .set(u"monthly"_s, monthly)
        .set(u"costBasis"_s, costBasis)
        .set(u"range"_s, range)
        .value();
}

Result<UsageReport::Totals> UsageReport::Totals::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Totals totals;
    // Counts and cost fall back to 0, but the two averages stay absent: 0 would read as a measured
    // latency of zero milliseconds.
    totals.requests = fields.decodeLenientInt(u"requests"_s).value_or(0);
    totals.cost = fields.decodeLenientDouble(u"cost"_s).value_or(0);
    totals.inputTokens = fields.decodeLenientInt(u"input_tokens"_s).value_or(0);
    totals.outputTokens = fields.decodeLenientInt(u"output_tokens"_s).value_or(0);
    totals.cachedTokens = fields.decodeLenientInt(u"cached_tokens"_s).value_or(0);
    totals.reasoningTokens = fields.decodeLenientInt(u"reasoning_tokens"_s).value_or(0);
    totals.avgLatency = fields.decodeLenientInt(u"avg_latency"_s);
    totals.avgTtft = fields.decodeLenientInt(u"avg_ttft"_s);
    totals.errors = fields.decodeLenientInt(u"errors"_s).value_or(0);
    return totals;
}

JSONValue UsageReport::Totals::encode() const {
    return KeyedEncoder()
        .set(u"requests"_s, requests)
        .set(u"cost"_s, finiteOrAbsent(cost))
        .set(u"input_tokens"_s, inputTokens)
        .set(u"output_tokens"_s, outputTokens)
        .set(u"cached_tokens"_s, cachedTokens)
        .set(u"reasoning_tokens"_s, reasoningTokens)
        .set(u"avg_latency"_s, avgLatency)
        .set(u"avg_ttft"_s, avgTtft)
        .set(u"errors"_s, errors)
        .value();
}

Result<UsageReport::Spending::Limits> UsageReport::Spending::Limits::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // Strict numbers: a text, a null or a missing key fails; so does a non-finite amount.
    Result<double> daily = fields.require<double>(u"dailyLimitUsd"_s);
    if (!daily) {
        return daily.error();
    }
    Result<double> monthly = fields.require<double>(u"monthlyLimitUsd"_s);
    if (!monthly) {
        return monthly.error();
    }
    Result<double> alert = fields.require<double>(u"alertAtPercent"_s);
    if (!alert) {
        return alert.error();
    }
    return Limits{*daily, *monthly, *alert};
}

// Leaving out a key has a stronger effect here than in Totals: all three keys are required, so
// limits encoded with an amount that is not finite do not decode again.
JSONValue UsageReport::Spending::Limits::encode() const {
    return KeyedEncoder()
        .set(u"dailyLimitUsd"_s, finiteOrAbsent(dailyLimitUsd))
        .set(u"monthlyLimitUsd"_s, finiteOrAbsent(monthlyLimitUsd))
        .set(u"alertAtPercent"_s, finiteOrAbsent(alertAtPercent))
        .value();
}

Result<UsageReport::Spending> UsageReport::Spending::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<double> today = fields.require<double>(u"today"_s);
    if (!today) {
        return today.error();
    }
    Result<double> month = fields.require<double>(u"month"_s);
    if (!month) {
        return month.error();
    }
    // The strictness nests: a text such as "80" for "alertAtPercent" fails Limits, then Spending,
    // then the whole report.
    Result<Limits> limits = fields.require<Limits>(u"limits"_s);
    if (!limits) {
        return limits.error();
    }
    return Spending{*today, *month, *limits};
}

JSONValue UsageReport::Spending::encode() const {
    return KeyedEncoder()
        .set(u"today"_s, finiteOrAbsent(today))
        .set(u"month"_s, finiteOrAbsent(month))
        .set(u"limits"_s, limits)
        .value();
}

Result<UsageReport::CostBasis> UsageReport::CostBasis::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // An empty object is valid and gives 0 for both amounts and no note. This differs from an
    // absent cost basis, which the report keeps as an empty optional.
    return CostBasis{
        fields.decodeLenientDouble(u"exact"_s).value_or(0),
        fields.decodeLenientDouble(u"estimated"_s).value_or(0),
        fields.string(u"note"_s),
    };
}

JSONValue UsageReport::CostBasis::encode() const {
    return KeyedEncoder()
        .set(u"exact"_s, finiteOrAbsent(exact))
        .set(u"estimated"_s, finiteOrAbsent(estimated))
        .set(u"note"_s, note)
        .value();
}

Result<UsageReport::Range> UsageReport::Range::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    // Both dates are optional, so an empty object is a valid range with two open ends; this check
    // keeps other JSON types from being taken for one.
    if (!fields.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    // The outer Result tells whether the date could be read, the inner optional whether there was
    // one. A missing or null "from" passes this step and leaves that end open.
    Result<std::optional<QDateTime>> from = fields.requireOptional<QDateTime>(u"from"_s);
    if (!from) {
        return from.error();
    }
    Result<std::optional<QDateTime>> to = fields.requireOptional<QDateTime>(u"to"_s);
    if (!to) {
        return to.error();
    }
    return Range{*from, *to};
}

// An open end leaves its key out, which decode() reads back as open.
JSONValue UsageReport::Range::encode() const {
    return KeyedEncoder().set(u"from"_s, from).set(u"to"_s, to).value();
}

} // namespace parlane
