#pragma once
// Helpers shared by the record tests: parsing literals, a fixed "now" and the cache round trip.
#include "models/JSONValue.h"
#include "models/Result.h"
#include "models/ServerDate.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace parlane::test {

inline JSONValue parsed(const char* json) {
    const std::optional<JSONValue> value = JSONValue::parse(json);
    EXPECT_TRUE(value.has_value()) << json;
    return value.value_or(JSONValue());
}

inline JSONValue parsed(const QByteArray& json) {
    const std::optional<JSONValue> value = JSONValue::parse(json);
    EXPECT_TRUE(value.has_value()) << json.constData();
    return value.value_or(JSONValue());
}

// The value of a JSON text, or a null value when it does not parse (for the tests that feed any text).
inline JSONValue parsedOrNull(const char* json) {
    return JSONValue::parse(json).value_or(JSONValue());
}

// A server date written in a test; an unreadable one is an invalid date.
inline QDateTime utc(const char* text) {
    return ServerDate::parse(QString::fromUtf8(text)).value_or(QDateTime());
}

// The decoding time used wherever a record fills a missing date.
inline QDateTime fixedNow() {
    return *ServerDate::parse(u"2026-01-15T09:30:00.000Z");
}

// What the cache does: encode to bytes, read the bytes back, decode again.
template <typename T, typename... Now> Result<T> throughCache(const T& record, const Now&... now) {
    const Result<QByteArray> bytes = record.encode().encodedData();
    if (!bytes) {
        return bytes.error();
    }
    const std::optional<JSONValue> reread = JSONValue::parse(*bytes);
    if (!reread) {
        return Error{QStringLiteral("unreadable bytes")};
    }
    return T::decode(*reread, now...);
}

} // namespace parlane::test
