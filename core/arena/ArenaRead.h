#pragma once
// ArenaRead: the lenient member readers every Arena record is built with. None of them fails: a
// member that is missing or of another JSON type gives absent (or the caller's default), and a
// lookup on a value that is not an object behaves as if every member were missing.
#include "models/JSONValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane::ArenaRead {

// The member when it is a JSON string, the empty string included.
std::optional<QString> string(const JSONValue& object, const QString& key);
// As string(), absent becoming the empty string.
QString stringOrEmpty(const JSONValue& object, const QString& key);
// A non-empty JSON string: the member that identifies a record.
std::optional<QString> requiredId(const JSONValue& object, const QString& key);
// The integer view of JSONValue: a number truncated toward zero, or a text that is a number as a
// whole (C locale, no blank around it); absent outside the signed 64-bit range and for non-finite
// values.
std::optional<qint64> integer(const JSONValue& object, const QString& key);
// A JSON number, or a text that is a number as a whole; never a non-finite value ("inf" and "nan"
// texts read as absent, so no record ever holds one).
std::optional<double> money(const JSONValue& object, const QString& key);
// A string read by the server's lenient date parsing; absent when missing, not a string or unreadable.
std::optional<QDateTime> date(const JSONValue& object, const QString& key);
// A JSON boolean only.
std::optional<bool> boolean(const JSONValue& object, const QString& key);
// The string elements of an array member, in order; the other elements are skipped; empty when the
// member is missing or not an array.
QStringList strings(const JSONValue& object, const QString& key);

} // namespace parlane::ArenaRead
