/*
 * Reads, compares and hashes JSON values through the borrowed accessors, which give a pointer when
 * the kind matches and null otherwise. The typed getters copy what they point to, the numeric
 * views also try a text, and lookups answer absent on another kind. Equality and hashing both
 * recurse into arrays and objects and must change together, since equal values have to hash alike.
 */
#include "models/JSONValue.h"

#include "models/NumericText.h"

#include <QHashFunctions>

#include <cstring>

namespace parlane {

std::optional<bool> JSONValue::boolValue() const {
    if (const bool* value = boolRef()) {
        return *value;
    }
    return std::nullopt;
}

std::optional<QString> JSONValue::stringValue() const {
    if (const QString* value = stringRef()) {
        return *value;
    }
    return std::nullopt;
}

std::optional<JSONValue::Array> JSONValue::arrayValue() const {
    if (const Array* value = arrayRef()) {
        return *value;
    }
    return std::nullopt;
}

std::optional<JSONValue::Object> JSONValue::objectValue() const {
    if (const Object* value = objectRef()) {
        return *value;
    }
    return std::nullopt;
}

// A number is tried first, then a text. Other kinds give absent, so true does not read as 1.
std::optional<double> JSONValue::doubleValue() const {
    if (const double* number = numberRef()) {
        return *number;
    }
    if (const QString* text = stringRef()) {
        return parseNumericText(*text);
    }
    return std::nullopt;
}

std::optional<qint64> JSONValue::intValue() const {
    const std::optional<double> number = doubleValue();
    // The value passes through a double, so integers beyond 2^53 can lose precision:
    // 9007199254740993 stored as a qint64 comes back as 9007199254740992.
    return number ? truncatedInt64(*number) : std::nullopt;
}

std::optional<JSONValue> JSONValue::operator[](const QString& key) const {
    if (const JSONValue* member = find(key)) {
        return *member;
    }
    return std::nullopt;
}

std::optional<JSONValue> JSONValue::operator[](qsizetype index) const {
    const Array* array = arrayRef();
    if (array == nullptr || index < 0 || index >= array->size()) {
        return std::nullopt;
    }
    return array->at(index);
}

const JSONValue* JSONValue::find(const QString& key) const {
    const Object* object = objectRef();
    if (object == nullptr) {
        return nullptr;
    }
    const auto it = object->constFind(key);
    // The pointer leads into the object's member array, so it must not be kept once this value is
    // changed or destroyed.
    return it == object->constEnd() ? nullptr : &it.value();
}

bool operator==(const JSONValue& lhs, const JSONValue& rhs) {
    // The number 1 and the text "1" differ here even though intValue() can read both. Equal kinds
    // also guarantee that both pointers dereferenced in each case below are non-null.
    if (lhs.kind() != rhs.kind()) {
        return false;
    }
    switch (lhs.kind()) {
    case JSONValue::Kind::Null:
        return true;
    case JSONValue::Kind::Bool:
        return *lhs.boolRef() == *rhs.boolRef();
    case JSONValue::Kind::Number:
        return *lhs.numberRef() == *rhs.numberRef();
    case JSONValue::Kind::String:
        return *lhs.stringRef() == *rhs.stringRef();
    case JSONValue::Kind::Array:
        return *lhs.arrayRef() == *rhs.arrayRef();
    case JSONValue::Kind::Object:
        // Members are kept sorted, so comparing them pairwise is order-independent.
        return *lhs.objectRef() == *rhs.objectRef();
    }
    return false;
}

size_t qHash(const JSONValue& value, size_t seed) {
    QtPrivate::QHashCombine combine;
    // The kind goes in first so that false, 0 and an empty text do not feed the hash the same
    // input.
    size_t hash = combine(seed, int(value.kind()));
    switch (value.kind()) {
    case JSONValue::Kind::Null:
        return hash;
    case JSONValue::Kind::Bool:
        return combine(hash, *value.boolRef());
    case JSONValue::Kind::Number: {
        // The two zeros compare equal but differ in their sign bit, and the hash is taken from the
        // raw bits, so both are folded onto 0.0 beforehand.
        const double number = *value.numberRef() == 0.0 ? 0.0 : *value.numberRef();
        quint64 bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        return combine(hash, bits);
    }
    case JSONValue::Kind::String:
        return combine(hash, *value.stringRef());
    case JSONValue::Kind::Array: {
        const JSONValue::Array& array = *value.arrayRef();
        hash = combine(hash, array.size());
        for (const JSONValue& element : array) {
            // Each step starts from the previous hash, so position counts: [1, 2] and [2, 1] are
            // combined in different sequences, as equality requires no match between them.
            hash = combine(hash, qHash(element, 0));
        }
        return hash;
    }
    case JSONValue::Kind::Object: {
        // Each member is hashed from the current state on its own; XOR makes the order irrelevant.
        size_t members = 0;
        const JSONValue::Object& object = *value.objectRef();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            // The key seeds the hash of its own value, which ties the two together. If keys and
            // values were hashed apart and XORed, {a: 1, b: 2} and {a: 2, b: 1} would collide.
            members ^= qHash(it.value(), combine(hash, it.key()));
        }
        return combine(hash, members);
    }
    }
    return hash;
}

} // namespace parlane
