#pragma once
// KeyedEncoder: builds the JSON object a record encodes to. An absent optional writes no key at all,
// never null; dates are written in the server's form.
#include "models/JSONValue.h"
#include "models/ServerDate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

// How one value encodes. Records provide `JSONValue encode() const`; the plain types are specialised.
template <typename T>
struct Encode {
    static JSONValue to(const T& value) { return value.encode(); }
};
template <>
struct Encode<QString> {
    static JSONValue to(const QString& value) { return value; }
};
template <>
struct Encode<bool> {
    static JSONValue to(bool value) { return value; }
};
template <>
struct Encode<double> {
    static JSONValue to(double value) { return value; }
};
template <>
struct Encode<qint64> {
    static JSONValue to(qint64 value) { return value; }
};
template <>
struct Encode<int> {
    static JSONValue to(int value) { return value; }
};
template <>
struct Encode<QDateTime> {
    static JSONValue to(const QDateTime& value) { return ServerDate::encode(value); }
};
template <>
struct Encode<JSONValue> {
    static JSONValue to(const JSONValue& value) { return value; }
};
template <typename T>
struct Encode<QList<T>> {
    static JSONValue to(const QList<T>& values) {
        JSONValue::Array array;
        array.reserve(values.size());
        for (const T& value : values) {
            array.append(Encode<T>::to(value));
        }
        return array;
    }
};

class KeyedEncoder {
public:
    template <typename T>
    KeyedEncoder& set(const QString& key, const T& value) {
        m_object.insert(key, Encode<T>::to(value));
        return *this;
    }
    template <typename T>
    KeyedEncoder& set(const QString& key, const std::optional<T>& value) {
        if (value) {
            m_object.insert(key, Encode<T>::to(*value));
        }
        return *this;
    }
    KeyedEncoder& set(const QString& key, const char* text) { return set(key, QString::fromUtf8(text)); }

    JSONValue value() const { return m_object; }
    JSONValue::Object object() const { return m_object; }

private:
    JSONValue::Object m_object;
};

} // namespace parlane
