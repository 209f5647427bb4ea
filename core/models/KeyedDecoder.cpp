/*
 * Converts JSON values to plain C++ types and finds an object's members by key. The conversions
 * check the JSON type first and return an error on a mismatch, so the text "5" is not accepted as
 * a number. The lenient number reads pass through present(), then leave the conversion to
 * KeyedMembers, which receives a null pointer for a missing or null member.
 */
#include "models/KeyedDecoder.h"

#include "models/KeyedMembers.h"
#include "models/NumericText.h"

#include <cmath>

namespace parlane {
namespace {

Error typeMismatch(const char* expected) {
    return Error{QStringLiteral("Type mismatch: expected ") + QLatin1String(expected)};
}

} // namespace

Result<QString> Decode<QString>::from(const JSONValue& value) {
    if (const QString* text = value.stringRef()) {
        return *text;
    }
    return typeMismatch("a string");
}

Result<bool> Decode<bool>::from(const JSONValue& value) {
    if (const bool* flag = value.boolRef()) {
        return *flag;
    }
    return typeMismatch("a boolean");
}

Result<double> Decode<double>::from(const JSONValue& value) {
    const double* number = value.numberRef();
    if (number == nullptr || !std::isfinite(*number)) {
        return typeMismatch("a finite number");
    }
    return *number;
}

Result<qint64> Decode<qint64>::from(const JSONValue& value) {
    const double* number = value.numberRef();
    // 3.0 passes and 3.5 does not. NaN fails as well, being unequal to itself, while infinity
    // equals its own truncation and is left to the range check below.
    if (number == nullptr || std::trunc(*number) != *number) {
        return typeMismatch("an integer");
    }
    if (const std::optional<qint64> integer = truncatedInt64(*number)) {
        return *integer;
    }
    return typeMismatch("an integer in the 64-bit range");
}

KeyedDecoder::KeyedDecoder(const JSONValue& value) {
    if (const JSONValue::Object* object = value.objectRef()) {
        m_object = *object;
        m_isObject = true;
    }
}

// The result points into m_object, so it must not be kept longer than this decoder.
const JSONValue* KeyedDecoder::member(const QString& key) const {
    const auto it = m_object.constFind(key);
    return it == m_object.constEnd() ? nullptr : &it.value();
}

const JSONValue* KeyedDecoder::present(const QString& key) const {
    const JSONValue* found = member(key);
    return found != nullptr && !found->isNull() ? found : nullptr;
}

std::optional<qint64> KeyedDecoder::decodeLenientInt(const QString& key) const {
    return KeyedMembers::lenientInt(present(key));
}

std::optional<double> KeyedDecoder::decodeLenientDouble(const QString& key) const {
    return KeyedMembers::lenientDouble(present(key));
}

} // namespace parlane
