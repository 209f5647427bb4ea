/*
 * Keeps an object's members in one array sorted by key, without duplicates, and shared between
 * copies until one of them changes. Lookup, insertion and removal all find their place with the
 * same binary search, so whatever writes to the array must leave it sorted. Writers find the
 * position first and detach the shared data afterwards. A fresh empty object has no data at all,
 * which is why the pointer is tested before it is read.
 */
#include "models/JSONObject.h"

#include "models/JSONValue.h"

#include <algorithm>

namespace parlane {

// Defined here because the member list needs a complete JSONValue, while JSONValue itself holds a
// JSONObject.
struct JSONObject::Data : QSharedData {
    QList<Member> members;
};

// Defaulted here and not in the header, since copying or destroying the shared pointer needs the
// complete Data type.
JSONObject::JSONObject() = default;
JSONObject::JSONObject(const JSONObject& other) = default;
JSONObject::JSONObject(JSONObject&& other) noexcept = default;
JSONObject& JSONObject::operator=(const JSONObject& other) = default;
JSONObject& JSONObject::operator=(JSONObject&& other) noexcept = default;
JSONObject::~JSONObject() = default;

JSONObject::JSONObject(std::initializer_list<Member> members) {
    *this = fromMembers(QList<Member>(members.begin(), members.end()));
}

JSONObject JSONObject::fromMembers(QList<Member>&& members) {
    JSONObject object;
    if (members.isEmpty()) {
        return object;
    }
    const auto byKey = [](const Member& lhs, const Member& rhs) { return lhs.first < rhs.first; };
    // Input already in key order skips the sort. The test accepts equal neighbours, so repeated
    // keys still reach the pass below.
    if (!std::is_sorted(members.cbegin(), members.cend(), byKey)) {
        std::stable_sort(members.begin(), members.end(), byKey);
    }
    // Among equal keys the stable sort kept the input order: the last one wins.
    qsizetype kept = 0;
    // Compacts in place: for a=1, a=2, b=3, index 0 is skipped, index 1 moves to 0 and index 2 to
    // 1, leaving kept at 2.
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i].first == members[i + 1].first) {
            continue;
        }
        // Until a duplicate has been skipped, both indexes name the same slot, and this avoids
        // moving a member onto itself.
        if (kept != i) {
            members[kept] = std::move(members[i]);
        }
        ++kept;
    }
    members.resize(kept);
    object.d = new Data;
    object.d->members = std::move(members);
    return object;
}

qsizetype JSONObject::size() const {
    return d ? d->members.size() : 0;
}

JSONObject::const_iterator JSONObject::constBegin() const {
    return const_iterator(d ? d->members.constData() : nullptr);
}

JSONObject::const_iterator JSONObject::constEnd() const {
    return const_iterator(d ? d->members.constData() + d->members.size() : nullptr);
}

// Index of the first member whose key is not less than `key`: where it is, or where it belongs.
// With keys a and c, b gives 1 and d gives 2, which is the size, so callers check the bound before
// reading.
qsizetype JSONObject::lowerBound(const QString& key) const {
    if (!d) {
        return 0;
    }
    const QList<Member>& members = d->members;
    const auto it = std::lower_bound(members.cbegin(), members.cend(), key,
                                     [](const Member& member, const QString& k) { return member.first < k; });
    return it - members.cbegin();
}

JSONObject::const_iterator JSONObject::constFind(const QString& key) const {
    const qsizetype index = lowerBound(key);
    if (d && index < d->members.size() && d->members.at(index).first == key) {
        return const_iterator(d->members.constData() + index);
    }
    return constEnd();
}

JSONValue JSONObject::value(const QString& key) const {
    const const_iterator it = constFind(key);
    return it == constEnd() ? JSONValue() : it.value();
}

JSONValue JSONObject::operator[](const QString& key) const {
    return value(key);
}

QList<QString> JSONObject::keys() const {
    QList<QString> result;
    result.reserve(size());
    for (auto it = constBegin(); it != constEnd(); ++it) {
        result.append(it.key());
    }
    return result;
}

// The explicitly shared pointer does not copy on write by itself, so changes must come through
// here: detach() clones the data when another object shares it. Otherwise an edit would show in
// the other copies.
JSONObject::Data* JSONObject::mutableData() {
    if (!d) {
        d = new Data;
    }
    d.detach();
    return d.data();
}

void JSONObject::insert(const QString& key, const JSONValue& value) {
    const qsizetype index = lowerBound(key);
    // The index found before detaching stays valid, because the clone keeps the members in the
    // same order.
    QList<Member>& members = mutableData()->members;
    if (index < members.size() && members.at(index).first == key) {
        members[index].second = value;
    } else {
        members.insert(index, Member(key, value));
    }
}

qsizetype JSONObject::remove(const QString& key) {
    const qsizetype index = lowerBound(key);
    // A missing key returns before detaching, so a removal without effect copies nothing.
    if (!d || index >= d->members.size() || d->members.at(index).first != key) {
        return 0;
    }
    mutableData()->members.remove(index);
    return 1;
}

bool operator==(const JSONObject& lhs, const JSONObject& rhs) {
    // Settles copies that share their data and pairs of fresh empty objects. An object emptied by
    // remove() keeps its data, so it matches a fresh one through the sizes below.
    if (lhs.d == rhs.d) {
        return true;
    }
    // The size test must come first, as std::equal is given no end for the right side. Iterators
    // yield values alone, hence the separate comparison of keys.
    return lhs.size() == rhs.size() && std::equal(lhs.constBegin(), lhs.constEnd(), rhs.constBegin(),
                                                  [](const JSONValue& a, const JSONValue& b) { return a == b; }) &&
           lhs.keys() == rhs.keys();
}

} // namespace parlane
