/*
 * Decodes a health answer strictly and encodes it back. The flag and the version are read one by
 * one, then the integer counters go through a table that pairs each key with the field it fills.
 * The first failure returns its error and drops the report built so far.
 */
#include "models/HealthReport.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<HealthReport> HealthReport::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<bool> ok = fields.require<bool>(u"ok"_s);
    if (!ok) {
        return ok.error();
    }
    Result<std::optional<QString>> version = fields.requireOptional<QString>(u"version"_s);
    if (!version) {
        return version.error();
    }
    HealthReport report{*ok, *version, {}, {}, {}, {}};
    // The table points into the local report, which must therefore be declared before it and
    // outlive it. Another integer counter needs a row here and a matching set() in encode(), or it
    // would be read but not written.
    const std::pair<QString, std::optional<qint64>*> counts[] = {
        {u"modelsAvailable"_s, &report.modelsAvailable},
        {u"activeGenerations"_s, &report.activeGenerations},
        {u"dbMs"_s, &report.dbMs},
        {u"uptimeSec"_s, &report.uptimeSec},
    };
    for (const auto& [key, field] : counts) {
        Result<std::optional<qint64>> count = fields.requireOptional<qint64>(key);
        if (!count) {
            return count.error();
        }
        *field = *count;
    }
    return report;
}

JSONValue HealthReport::encode() const {
    return KeyedEncoder()
        .set(u"ok"_s, ok)
        .set(u"version"_s, version)
        .set(u"modelsAvailable"_s, modelsAvailable)
        .set(u"activeGenerations"_s, activeGenerations)
        .set(u"dbMs"_s, dbMs)
        .set(u"uptimeSec"_s, uptimeSec)
        .value();
}

} // namespace parlane
