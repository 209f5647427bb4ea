/*
 * Reads single members out of a JSON value and reports trouble as absence instead of an error.
 * Each reader looks the key up, then asks the member for a typed view, so a missing key and a
 * wrong type end in the same result. The id, default and date readers build on string(), which
 * makes its idea of a string theirs as well.
 */
#include "arena/ArenaRead.h"

#include "models/FiniteNumber.h"
#include "models/ServerDate.h"

namespace parlane::ArenaRead {

std::optional<QString> string(const JSONValue& object, const QString& key) {
    const JSONValue* member = object.find(key);
    const QString* text = member != nullptr ? member->stringRef() : nullptr;
    return text != nullptr ? std::optional<QString>(*text) : std::nullopt;
}

QString stringOrEmpty(const JSONValue& object, const QString& key) {
    return string(object, key).value_or(QString());
}

std::optional<QString> requiredId(const JSONValue& object, const QString& key) {
    std::optional<QString> id = string(object, key);
    // An empty id is treated like a missing one, so record parsers need a single test.
    return id && !id->isEmpty() ? id : std::nullopt;
}

std::optional<qint64> integer(const JSONValue& object, const QString& key) {
    const JSONValue* member = object.find(key);
    return member != nullptr ? member->intValue() : std::nullopt;
}

std::optional<double> money(const JSONValue& object, const QString& key) {
    const JSONValue* member = object.find(key);
    // doubleValue() can yield a non-finite number from a text, hence the filter before the value
    // reaches a record.
    return member != nullptr ? finiteOrAbsent(member->doubleValue()) : std::nullopt;
}

std::optional<QDateTime> date(const JSONValue& object, const QString& key) {
    const std::optional<QString> text = string(object, key);
    // Two steps can give absent here: the member is no string, or its text is not a readable date.
    return text ? ServerDate::parse(*text) : std::nullopt;
}

std::optional<bool> boolean(const JSONValue& object, const QString& key) {
    const JSONValue* member = object.find(key);
    const bool* flag = member != nullptr ? member->boolRef() : nullptr;
    return flag != nullptr ? std::optional<bool>(*flag) : std::nullopt;
}

QStringList strings(const JSONValue& object, const QString& key) {
    const JSONValue* member = object.find(key);
    const JSONValue::Array* array = member != nullptr ? member->arrayRef() : nullptr;
    QStringList values;
    if (array == nullptr) {
        return values;
    }
    for (const JSONValue& element : *array) {
        // Skipping shifts positions: ["a", 1, "b"] gives a, b, so indexes do not match the JSON
        // array.
        if (const QString* text = element.stringRef()) {
            values.append(*text);
        }
    }
    return values;
}

} // namespace parlane::ArenaRead
