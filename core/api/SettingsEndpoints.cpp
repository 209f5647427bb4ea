/*
 * Builds the requests for the server's settings, usage report and health, and hands them to the
 * API client, which answers through the caller's `done`. Spending limits take a longer path:
 * updateSpendingLimits() builds the object with spendingLimitsValue(), then goes through
 * updateSetting(), which checks a "spending" object again because callers can also reach it
 * directly. A refused value ends in EndpointCall::failed() and no request is built.
 */
#include "api/SettingsEndpoints.h"

#include "api/EndpointCall.h"
#include "models/KeyedEncoder.h"
#include "models/ServerDate.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane::SettingsEndpoints {

namespace {

APIError invalidLimits() {
    return APIError::invalidRequest(
        u"Limite de dépenses invalide\u00A0: indique un montant positif, ou 0 pour aucune limite."_s);
}

// The finite test rejects NaN and the infinities. −0 passes because it compares equal to 0, so a
// caller that writes the number out has to normalise it.
bool isValidLimit(double value) {
    return std::isfinite(value) && value >= 0;
}

// The same check on a value built elsewhere: a limit present as a number must be a valid limit.
bool spendingValueIsValid(const JSONValue::Object& value) {
    for (const QString& key : {u"dailyLimitUsd"_s, u"monthlyLimitUsd"_s}) {
        const auto limit = value.constFind(key);
        // The order of the tests matters: the end iterator must not be read, and numberRef() is
        // null for a value that is not a number.
        if (limit != value.constEnd() && limit.value().numberRef() != nullptr &&
            !isValidLimit(*limit.value().numberRef())) {
            return false;
        }
    }
    return true;
}

} // namespace

Result<JSONValue::Object, APIError> spendingLimitsValue(double dailyLimitUsd, double monthlyLimitUsd,
                                                        double alertAtPercent) {
    // The threshold only has to be finite, while the limits must also be at least 0: (50, 0, 80)
    // is accepted, (−1, 0, 80) is refused before anything is encoded.
    if (!isValidLimit(dailyLimitUsd) || !isValidLimit(monthlyLimitUsd) || !std::isfinite(alertAtPercent)) {
        return invalidLimits();
    }
    // + 0.0 turns −0 into 0, so "no limit" is always written as 0.
    return KeyedEncoder()
        .set(u"dailyLimitUsd"_s, dailyLimitUsd + 0.0)
        .set(u"monthlyLimitUsd"_s, monthlyLimitUsd + 0.0)
        .set(u"alertAtPercent"_s, alertAtPercent)
        .object();
}

Call settings(APIClient& client, QObject* context, APIClient::Done<ServerSettings> done) {
    return client.request<ServerSettings>({HTTPMethod::Get, u"/api/settings"_s}, std::nullopt, context,
                                          std::move(done));
}

Call updateSetting(APIClient& client, const QString& key, const JSONValue::Object& value, QObject* context,
                   APIClient::Done<void> done) {
    // Only the key "spending" has rules here; the object of another key goes out as the caller
    // built it.
    if (key == u"spending" && !spendingValueIsValid(value)) {
        return EndpointCall::failed<void>(context, std::move(done), invalidLimits());
    }
    APIRequest request{HTTPMethod::Patch, u"/api/settings"_s};
    request.body = KeyedEncoder().set(u"key"_s, key).set(u"value"_s, JSONValue(value)).value();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call updateSpendingLimits(APIClient& client, double dailyLimitUsd, double monthlyLimitUsd,
                          double alertAtPercent, QObject* context, APIClient::Done<void> done) {
    Result<JSONValue::Object, APIError> value =
        spendingLimitsValue(dailyLimitUsd, monthlyLimitUsd, alertAtPercent);
    // This return must come before `*value`, which holds an object only on success.
    if (!value) {
        return EndpointCall::failed<void>(context, std::move(done), value.error());
    }
    return updateSetting(client, u"spending"_s, *value, context, std::move(done));
}

Call usage(APIClient& client, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
           const std::optional<QString>& provider, const std::optional<QString>& model, QObject* context,
           APIClient::Done<UsageReport> done) {
    // An absent date stays absent instead of becoming an empty string, so "no bound" and a bound
    // remain distinct in the query list.
    const auto formatted = [](const std::optional<QDateTime>& date) {
        return date ? std::optional<QString>(ServerDate::format(*date)) : std::nullopt;
    };
    APIRequest request{HTTPMethod::Get, u"/api/usage"_s};
    request.query = {{u"from"_s, formatted(from)},
                     {u"to"_s, formatted(to)},
                     {u"provider"_s, provider},
                     {u"model"_s, model}};
    return client.request<UsageReport>(request, std::nullopt, context, std::move(done));
}

Call health(APIClient& client, QObject* context, APIClient::Done<HealthReport> done) {
    return client.request<HealthReport>({HTTPMethod::Get, u"/api/health"_s}, std::nullopt, context,
                                        std::move(done));
}

} // namespace parlane::SettingsEndpoints
