#pragma once
// KeyedMembers: the members of one JSON object under a fixed list of keys, found in one walk over the
// object. A record read from many keys, thousands of times (the events of a long timeline), pays a
// lookup per key with KeyedDecoder; this view pays one merge of two sorted lists. Reads follow
// KeyedDecoder's lenient rules: absent for a key that is missing, null, of another type or undecodable.
#include "models/KeyedDecoder.h"

#include <QStringView>
#include <QVarLengthArray>

#include <optional>
#include <span>

namespace parlane {

class KeyedMembers {
public:
    // `sortedKeys` sorted by UTF-16 code units, the order an object keeps its members in. A value that
    // is not an object gives a view in which every key is missing.
    KeyedMembers(const JSONValue& value, std::span<const QStringView> sortedKeys);

    // The member under `sortedKeys[key]` unless it is missing or JSON null.
    const JSONValue* present(size_t key) const { return m_found[qsizetype(key)]; }

    template <typename T> std::optional<T> value(size_t key) const {
        const JSONValue* found = present(key);
        return found ? Decode<T>::from(*found).toOptional() : std::nullopt;
    }
    std::optional<QString> string(size_t key) const { return value<QString>(key); }
    std::optional<bool> boolean(size_t key) const { return value<bool>(key); }
    std::optional<QDateTime> date(size_t key) const { return value<QDateTime>(key); }
    std::optional<qint64> decodeLenientInt(size_t key) const { return lenientInt(present(key)); }
    std::optional<double> decodeLenientDouble(size_t key) const { return lenientDouble(present(key)); }

    // KeyedDecoder's lenient numbers, read from a member already found (null: absent).
    static std::optional<qint64> lenientInt(const JSONValue* found);
    static std::optional<double> lenientDouble(const JSONValue* found);

private:
    QVarLengthArray<const JSONValue*, 40> m_found;
};

} // namespace parlane
