#pragma once
// JSONValue: the one free-form JSON value (tool inputs and outputs, settings, capabilities,
// event payloads). A plain value with six kinds and a single numeric kind held as a double.
#include "models/JSONObject.h"
#include "models/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace parlane {

class JSONValue {
public:
    // Declaration order gives the kind index fed first by hashing.
    enum class Kind { Null, Bool, Number, String, Array, Object };

    using Array = QList<JSONValue>;
    // Keys unique and sorted (UTF-16 code units): the order the encoder writes.
    using Object = JSONObject;

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : m_value(value) {}
    JSONValue(double value) : m_value(value) {}
    JSONValue(int value) : m_value(double(value)) {}
    JSONValue(qint64 value) : m_value(double(value)) {}
    JSONValue(const QString& value) : m_value(value) {}
    JSONValue(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
    JSONValue(Array value) : m_value(std::move(value)) {}
    JSONValue(Object value) : m_value(std::move(value)) {}

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }

    // Payloads of one kind; absent for every other kind (no conversion between kinds).
    std::optional<bool> boolValue() const;
    std::optional<QString> stringValue() const;
    std::optional<Array> arrayValue() const;
    std::optional<Object> objectValue() const;

    // Numeric views: a number, or a text read by the numeric text rule.
    // intValue truncates toward zero; non-finite and out-of-range numbers give absent.
    std::optional<qint64> intValue() const;
    std::optional<double> doubleValue() const;

    // Member lookup on an object (absent for other kinds and missing keys) and index lookup on an array.
    std::optional<JSONValue> operator[](const QString& key) const;
    std::optional<JSONValue> operator[](qsizetype index) const;

    // Borrowed access for decoders: no copy, null when absent.
    const JSONValue* find(const QString& key) const;
    const QString* stringRef() const { return std::get_if<QString>(&m_value); }
    const double* numberRef() const { return std::get_if<double>(&m_value); }
    const bool* boolRef() const { return std::get_if<bool>(&m_value); }
    const Array* arrayRef() const { return std::get_if<Array>(&m_value); }
    const Object* objectRef() const { return std::get_if<Object>(&m_value); }

    // Reads any JSON value, a bare scalar at the top level included; absent when the bytes are not JSON.
    static std::optional<JSONValue> parse(QByteArrayView json);

    // The compact (or indented) UTF-8 JSON text with sorted keys and bare slashes. Fails, rather
    // than writing a substitute, when the value holds a non-finite number.
    Result<QByteArray> encodedData(bool pretty = false) const;

    // Numbers compare as doubles (−0 == 0, NaN equals nothing); objects compare as maps.
    friend bool operator==(const JSONValue& lhs, const JSONValue& rhs);

private:
    std::variant<std::monostate, bool, double, QString, Array, Object> m_value;
};

// Consistent with ==: −0 hashes like 0; object members combine independently of their order.
size_t qHash(const JSONValue& value, size_t seed = 0);

inline const QString& JSONObject::const_iterator::key() const {
    return m_member->first;
}
inline const JSONValue& JSONObject::const_iterator::value() const {
    return m_member->second;
}
inline const JSONValue& JSONObject::const_iterator::operator*() const {
    return m_member->second;
}
inline const JSONValue* JSONObject::const_iterator::operator->() const {
    return &m_member->second;
}
inline JSONObject::const_iterator& JSONObject::const_iterator::operator++() {
    ++m_member;
    return *this;
}

} // namespace parlane
