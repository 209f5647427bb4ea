#pragma once
// The server's settings, the usage report and the server's health.
#include "api/APIClient.h"
#include "models/HealthReport.h"
#include "models/ServerSettings.h"
#include "models/UsageReport.h"

#include <QDateTime>

#include <optional>

namespace parlane::SettingsEndpoints {

// The value saved under the key "spending": three JSON numbers. A limit of 0 means "no limit" to the
// server, so a negative or non-finite limit, or a non-finite alert threshold, is refused here rather
// than sent as 0 (which would silently lift the limit) or as null.
Result<JSONValue::Object, APIError> spendingLimitsValue(double dailyLimitUsd, double monthlyLimitUsd,
                                                        double alertAtPercent);

// GET /api/settings, the whole body.
Call settings(APIClient& client, QObject* context, APIClient::Done<ServerSettings> done);
// PATCH /api/settings {"key", "value"}: one key saved with its whole object. A "spending" value is
// checked as spendingLimitsValue() checks it.
Call updateSetting(APIClient& client, const QString& key, const JSONValue::Object& value, QObject* context,
                   APIClient::Done<void> done);
// updateSetting("spending", spendingLimitsValue(…)), refused locally when the limits are.
Call updateSpendingLimits(APIClient& client, double dailyLimitUsd, double monthlyLimitUsd,
                          double alertAtPercent, QObject* context, APIClient::Done<void> done);
// GET /api/usage[?from][&model][&provider][&to]; the bounds in the server's date form.
Call usage(APIClient& client, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
           const std::optional<QString>& provider, const std::optional<QString>& model, QObject* context,
           APIClient::Done<UsageReport> done);
// GET /api/health, the whole body.
Call health(APIClient& client, QObject* context, APIClient::Done<HealthReport> done);

} // namespace parlane::SettingsEndpoints
