// The field rules: lenient numbers, lossy lists, whole lists and strict fields.
#include "models/KeyedDecoder.h"
#include "RecordTestSupport.h"
#include "models/KeyedEncoder.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

using parlane::test::parsedOrNull;

// A minimal record with a strict identifier, for the list rules.
struct Item {
    QString id;
    qint64 count = 0;
    // The list readers build their elements through this static decode. A missing or non-text id
    // ends it with that field's error, while an absent or unreadable count becomes 0: {"id":"a"}
    // gives {"a", 0}, and a count of "3" gives 3.
    static Result<Item> decode(const JSONValue& value) {
        KeyedDecoder fields(value);
        Result<QString> id = fields.require<QString>(QStringLiteral("id"));
        if (!id) {
            return id.error();
        }
        return Item{*id, fields.decodeLenientInt(QStringLiteral("count")).value_or(0)};
    }
    // EXPECT_EQ on QList<Item> needs this comparison.
    bool operator==(const Item&) const = default;
};

} // namespace

// Integers are cut toward zero, so 42.9 gives 42 and -0.5 gives 0. Text follows the same rule once
// it reads as a number in full: surrounding spaces, trailing letters or a decimal comma make it
// absent. 1e19 is above the qint64 maximum of about 9.22e18, so it is absent as an integer yet
// kept as a double.
TEST(KeyedDecoder, LenientNumbers) {
    struct Case {
        const char* json;
        std::optional<qint64> asInt;
        std::optional<double> asDouble;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"42.9", 42, 42.9},
        {"-0.5", 0, -0.5},
        {"\"42\"", 42, 42},
        {"\"42.9\"", 42, 42.9},
        {"\"1e3\"", 1000, 1000},
        {"\"0x1F\"", 31, 31},
        {"\" 42\"", {}, {}},
        {"\"42 \"", {}, {}},
        {"\"42px\"", {}, {}},
        {"\"\"", {}, {}},
        {"true", {}, {}},
        {"null", {}, {}},
        {"[1]", {}, {}},
        {"{\"a\":1}", {}, {}},
        {"\"1,5\"", {}, {}},
        {"0.25", 0, 0.25},
        {"\"0.25\"", 0, 0.25},
        {"1e19", {}, 1e19},
        // Non-finite texts would poison whatever stores or sends the record: they read as absent.
        {"\"inf\"", {}, {}},
        {"\"nan\"", {}, {}},
    };
    for (const Case& c : cases) {
        // The decoder reads members of an object, so the sample is placed under "k". The "null"
        // row therefore tests a key that is there with a null value.
        const JSONValue object(JSONValue::Object{{"k", parsedOrNull(c.json)}});
        KeyedDecoder fields(object);
        EXPECT_EQ(fields.decodeLenientInt(QStringLiteral("k")), c.asInt) << c.json;
        EXPECT_EQ(fields.decodeLenientDouble(QStringLiteral("k")), c.asDouble) << c.json;
    }
    // Here the key itself is missing, which must give the same absence as a null value.
    KeyedDecoder empty(parsedOrNull("{}"));
    EXPECT_FALSE(empty.decodeLenientInt(QStringLiteral("missing")).has_value());
}

// A bad element costs only itself: in the first row the element without an id disappears and "c"
// follows "a". A missing key, a null or a value that is not an array gives an empty list, not a
// failure.
TEST(KeyedDecoder, LossyListKeepsTheGoodElementsInOrder) {
    struct Case {
        const char* json;
        QList<Item> expected;
    };
    const Case cases[] = {
        {R"({"l":[{"id":"a"},{"count":2},{"id":"c","count":"3"}]})", {{"a", 0}, {"c", 3}}},
        {R"({"l":{"id":"a"}})", {}},
        {R"({"l":null})", {}},
        {R"({})", {}},
        {R"({"l":[null,null]})", {}},
        {R"({"l":[1,"x",{"id":"z"}]})", {{"z", 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyedDecoder(parsedOrNull(c.json)).lossyList<Item>(QStringLiteral("l")), c.expected)
            << c.json;
    }
}

TEST(KeyedDecoder, WholeListFailsOnOneBadElement) {
    // The second element has no id, so the whole list is absent; lossyList would have kept "a"
    // from the same input.
    EXPECT_FALSE(
        KeyedDecoder(parsedOrNull(R"({"l":[{"id":"a"},{}]})")).list<Item>(QStringLiteral("l")).has_value());
    EXPECT_EQ(KeyedDecoder(parsedOrNull(R"({"l":["a","b"]})")).stringList(QStringLiteral("l")),
              QStringList({"a", "b"}));
    // The number 2 is not converted to text, and it takes the valid "a" down with it.
    EXPECT_FALSE(KeyedDecoder(parsedOrNull(R"({"l":["a",2]})")).stringList(QStringLiteral("l")).has_value());
}

// A value of the wrong type is not converted here: 5 does not become text and "true" does not
// become a boolean. Only the lenient number readers accept another kind.
TEST(KeyedDecoder, LenientFieldsGiveAbsentOnTheWrongType) {
    KeyedDecoder fields(
        parsedOrNull(R"({"text":5,"flag":"true","when":"yesterday","free":null,"other":{"x":1}})"));
    EXPECT_FALSE(fields.string(QStringLiteral("text")).has_value());
    EXPECT_FALSE(fields.boolean(QStringLiteral("flag")).has_value());
    EXPECT_FALSE(fields.date(QStringLiteral("when")).has_value());
    // A null member counts as absent even for the reader that accepts a value of unspecified kind.
    EXPECT_FALSE(fields.json(QStringLiteral("free")).has_value());
    EXPECT_EQ(fields.json(QStringLiteral("other")), parsedOrNull(R"({"x":1})"));
    // The first key that gives a value wins.
    const auto found = fields.first({QStringLiteral("text"), QStringLiteral("other")},
                                    [&](const QString& key) { return fields.json(key); });
    // The lambda reads with json(), so the 5 under "text" counts as a value and wins over "other".
    // With string() as the reader it would have been absent.
    EXPECT_EQ(found, JSONValue(5));
}

TEST(KeyedDecoder, StrictFieldsFailTheRecord) {
    KeyedDecoder fields(parsedOrNull(R"({"id":7,"at":"2025-13-01","opt":null})"));
    EXPECT_FALSE(fields.require<QString>(QStringLiteral("id")).ok());
    EXPECT_EQ(fields.require<QString>(QStringLiteral("nope")).error().message, u"Missing key nope");
    // Month 13 does not exist, so the date is unreadable and the strict read fails.
    EXPECT_FALSE(fields.require<QDateTime>(QStringLiteral("at")).ok());
    // Two levels are involved: the outer Result says whether the field was acceptable, the inner
    // optional whether it held a value. Null is acceptable and empty, while the numeric id below
    // is present with the wrong type and fails.
    const Result<std::optional<QString>> optional = fields.requireOptional<QString>(QStringLiteral("opt"));
    ASSERT_TRUE(optional.ok());
    EXPECT_FALSE(optional->has_value());
    EXPECT_FALSE(fields.requireOptional<QString>(QStringLiteral("id")).ok());
    // A strict integer must be whole: 2.5 is refused here, whereas decodeLenientInt would cut it
    // to 2.
    EXPECT_FALSE(KeyedDecoder(parsedOrNull(R"({"n":2.5})")).require<qint64>(QStringLiteral("n")).ok());
}

TEST(KeyedEncoder, WritesNoKeyForAbsentValues) {
    KeyedEncoder encoder;
    encoder.set(QStringLiteral("a"), std::optional<QString>())
        .set(QStringLiteral("b"), std::optional<qint64>(3))
        .set(QStringLiteral("when"), QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::UTC))
        .set(QStringLiteral("tags"), QStringList{"x"});
    // Members come out sorted by key, so "tags" precedes "when" although it was set after it.
    // Dates are written in UTC with milliseconds.
    EXPECT_EQ(encoder.value().encodedData().value(),
              QByteArray(R"({"b":3,"tags":["x"],"when":"2025-03-07T00:00:00.000Z"})"));
}
