#pragma once
// KeyedDecoder: the keyed view of one JSON object being decoded into a record, with the two field
// rules every record follows.
//
// Lenient reads (the default for nearly every field) give absent for a key that is missing, null,
// of another JSON type or undecodable; the caller applies the field's default with value_or().
// Strict reads (`require…`) fail the record with a diagnostic instead.
#include "models/JSONValue.h"
#include "models/Lossy.h"
#include "models/Result.h"
#include "models/ServerDate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace parlane {

// How one JSON value decodes into a T. Records provide `static Result<T> decode(const JSONValue&)`;
// the plain types below are specialised.
template <typename T>
struct Decode {
    static Result<T> from(const JSONValue& value) { return T::decode(value); }
};

template <>
struct Decode<QString> {
    static Result<QString> from(const JSONValue& value);
};
template <>
struct Decode<bool> {
    static Result<bool> from(const JSONValue& value);
};
// A finite JSON number.
template <>
struct Decode<double> {
    static Result<double> from(const JSONValue& value);
};
// A JSON number with no fraction that fits a signed 64-bit integer.
template <>
struct Decode<qint64> {
    static Result<qint64> from(const JSONValue& value);
};
template <>
struct Decode<QDateTime> {
    static Result<QDateTime> from(const JSONValue& value) { return ServerDate::decode(value); }
};
template <>
struct Decode<JSONValue> {
    static Result<JSONValue> from(const JSONValue& value) { return value; }
};
// A JSON array read whole, for strict lists: the first element that fails to decode fails the list.
template <typename T>
struct Decode<QList<T>> {
    static Result<QList<T>> from(const JSONValue& value) {
        const JSONValue::Array* array = value.arrayRef();
        if (array == nullptr) {
            return Error{QStringLiteral("Type mismatch: expected an array")};
        }
        QList<T> result;
        result.reserve(array->size());
        for (qsizetype index = 0; index < array->size(); ++index) {
            Result<T> decoded = Decode<T>::from(array->at(index));
            if (!decoded) {
                return Error{QStringLiteral("[%1]: ").arg(index) + decoded.error().message};
            }
            result.append(std::move(decoded).value());
        }
        return result;
    }
};

class KeyedDecoder {
public:
    // A value that is not an object gives a view in which every key is missing.
    explicit KeyedDecoder(const JSONValue& value);

    bool isObject() const { return m_isObject; }
    // The failure of a record whose JSON value is not an object.
    static Error notAnObject() { return Error{QStringLiteral("Type mismatch: expected an object")}; }
    // The member under `key`, a JSON null included; null when the key is missing.
    const JSONValue* member(const QString& key) const;
    // The member under `key` unless it is missing or JSON null.
    const JSONValue* present(const QString& key) const;

    // ---- lenient reads ----
    template <typename T>
    std::optional<T> value(const QString& key) const {
        const JSONValue* found = present(key);
        return found ? Decode<T>::from(*found).toOptional() : std::nullopt;
    }
    std::optional<QString> string(const QString& key) const { return value<QString>(key); }
    std::optional<bool> boolean(const QString& key) const { return value<bool>(key); }
    std::optional<double> number(const QString& key) const { return value<double>(key); }
    std::optional<QDateTime> date(const QString& key) const { return value<QDateTime>(key); }
    // A free-form value; JSON null reads as absent.
    std::optional<JSONValue> json(const QString& key) const { return value<JSONValue>(key); }

    // A number given as a JSON number or as a numeric text, truncated toward zero; absent when
    // non-finite or outside the signed 64-bit range.
    std::optional<qint64> decodeLenientInt(const QString& key) const;
    // A number given as a JSON number or as a numeric text. Non-finite numbers read as absent:
    // they could be neither stored in the cache nor sent back to the server.
    std::optional<double> decodeLenientDouble(const QString& key) const;

    // A list read whole: one element that fails to decode makes the whole list absent.
    template <typename T>
    std::optional<QList<T>> list(const QString& key) const {
        const JSONValue* found = present(key);
        const JSONValue::Array* array = found ? found->arrayRef() : nullptr;
        if (array == nullptr) {
            return std::nullopt;
        }
        QList<T> result;
        result.reserve(array->size());
        for (const JSONValue& element : *array) {
            Result<T> decoded = Decode<T>::from(element);
            if (!decoded) {
                return std::nullopt;
            }
            result.append(std::move(decoded).value());
        }
        return result;
    }
    std::optional<QStringList> stringList(const QString& key) const { return list<QString>(key); }

    // A lossy list: elements that fail to decode are dropped, the others keep their order.
    // A missing key or a value that is not an array gives an empty list.
    template <typename T>
    QList<T> lossyList(const QString& key) const {
        const JSONValue* found = present(key);
        const JSONValue::Array* array = found ? found->arrayRef() : nullptr;
        QList<T> result;
        if (array == nullptr) {
            return result;
        }
        result.reserve(array->size());
        for (const JSONValue& element : *array) {
            Lossy<T> decoded = Lossy<T>::decode(element);
            if (decoded.value) {
                result.append(std::move(*decoded.value));
            }
        }
        return result;
    }

    // The first key of `keys` whose lenient read gives a value.
    template <typename Read>
    auto first(std::initializer_list<QString> keys, Read read) const -> decltype(read(QString())) {
        for (const QString& key : keys) {
            if (auto found = read(key)) {
                return found;
            }
        }
        return {};
    }

    // ---- strict reads ----
    // A required field: missing, null or undecodable fails the record.
    template <typename T>
    Result<T> require(const QString& key) const {
        const JSONValue* found = member(key);
        if (found == nullptr) {
            return Error{QStringLiteral("Missing key ") + key};
        }
        Result<T> decoded = Decode<T>::from(*found);
        if (!decoded) {
            return Error{key + QStringLiteral(": ") + decoded.error().message};
        }
        return decoded;
    }
    // An optional strict field: missing or null gives absent, a present undecodable value fails.
    template <typename T>
    Result<std::optional<T>> requireOptional(const QString& key) const {
        const JSONValue* found = present(key);
        if (found == nullptr) {
            return std::optional<T>();
        }
        Result<T> decoded = Decode<T>::from(*found);
        if (!decoded) {
            return Error{key + QStringLiteral(": ") + decoded.error().message};
        }
        return std::optional<T>(std::move(decoded).value());
    }

private:
    // A shared copy (reference-counted, no deep copy), so the view may outlive the value it was made from.
    JSONValue::Object m_object;
    bool m_isObject = false;
};

} // namespace parlane
