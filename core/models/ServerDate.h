#pragma once
// ServerDate: the date text of the server's JSON. Dates are UTC QDateTimes with millisecond precision.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace parlane::ServerDate {

// Reads "YYYY-MM-DDTHH:MM:SS[.fff…](Z|±HHMM|±HH:MM)" or a bare "YYYY-MM-DD" (midnight UTC).
// Fractions beyond milliseconds are truncated. Anything else gives absent, and so does a date whose
// UTC instant falls outside the years 1 to 9999: every accepted date reads back from format().
std::optional<QDateTime> parse(QStringView text);

// A JSON string read by parse(); a type mismatch or an unreadable text fails with "Invalid date …".
Result<QDateTime> decode(const JSONValue& value);

// "YYYY-MM-DDTHH:MM:SS.sssZ" in UTC.
QString format(const QDateTime& date);

// The JSON form written for a date: the string format() gives.
JSONValue encode(const QDateTime& date);

} // namespace parlane::ServerDate
