#pragma once
// JSONObject: the members of a JSON object, kept as one sorted, implicitly shared array. One
// allocation per object (instead of one node per member) keeps parsing and freeing large answers
// cheap. The interface follows QMap's where the project uses it: iteration in key order yields the
// values, and iterators give key() and value().
#include <QList>
#include <QSharedData>
#include <QString>

#include <initializer_list>
#include <utility>

namespace parlane {

class JSONValue;

class JSONObject {
public:
    using Member = std::pair<QString, JSONValue>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using difference_type = qsizetype;
        using value_type = JSONValue;
        using pointer = const JSONValue*;
        using reference = const JSONValue&;

        const_iterator() = default;
        explicit const_iterator(const Member* member) : m_member(member) {}
        // Defined in JSONValue.h, where a member's type is complete.
        inline const QString& key() const;
        inline const JSONValue& value() const;
        inline const JSONValue& operator*() const;
        inline const JSONValue* operator->() const;
        inline const_iterator& operator++();
        bool operator==(const const_iterator&) const = default;

    private:
        const Member* m_member = nullptr;
    };
    using iterator = const_iterator;

    JSONObject();
    JSONObject(const JSONObject& other);
    JSONObject(JSONObject&& other) noexcept;
    JSONObject& operator=(const JSONObject& other);
    JSONObject& operator=(JSONObject&& other) noexcept;
    ~JSONObject();

    // A repeated key keeps its last value.
    JSONObject(std::initializer_list<Member> members);
    // Takes members in any order; sorts them and keeps the last of repeated keys.
    static JSONObject fromMembers(QList<Member>&& members);

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    const_iterator constFind(const QString& key) const;
    const_iterator find(const QString& key) const { return constFind(key); }
    bool contains(const QString& key) const { return constFind(key) != constEnd(); }
    // The member under `key`, or null when missing (as QMap's const lookup gives a default value).
    JSONValue value(const QString& key) const;
    JSONValue operator[](const QString& key) const;
    QList<QString> keys() const;

    // Inserts or replaces the member under `key`.
    void insert(const QString& key, const JSONValue& value);
    qsizetype remove(const QString& key);

    const_iterator constBegin() const;
    const_iterator constEnd() const;
    const_iterator begin() const { return constBegin(); }
    const_iterator end() const { return constEnd(); }
    const_iterator cbegin() const { return constBegin(); }
    const_iterator cend() const { return constEnd(); }

    friend bool operator==(const JSONObject& lhs, const JSONObject& rhs);

private:
    struct Data;
    qsizetype lowerBound(const QString& key) const;
    Data* mutableData();

    // Shared between copies; null for an empty object. Members sorted by key (UTF-16 code units),
    // keys unique.
    QExplicitlySharedDataPointer<Data> d;
};

} // namespace parlane
