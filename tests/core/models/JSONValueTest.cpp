// JSONValue: reading, writing, equality, hashing and the numeric views.
#include "models/JSONValue.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace parlane;

namespace {

using parlane::test::parsed;

QByteArray encoded(const JSONValue& value, bool pretty = false) {
    const Result<QByteArray> data = value.encodedData(pretty);
    EXPECT_TRUE(data.ok());
    return data.ok() ? data.value() : QByteArray();
}

} // namespace

TEST(JSONValue, DecodesEveryKindInOrder) {
    const JSONValue value = parsed(R"([1, true, null, "x", {"a": []}])");
    ASSERT_TRUE(value.isArray());
    const JSONValue::Array array = *value.arrayValue();
    ASSERT_EQ(array.size(), 5);
    EXPECT_EQ(array[0], JSONValue(1));
    EXPECT_EQ(array[1], JSONValue(true));
    EXPECT_TRUE(array[2].isNull());
    EXPECT_EQ(array[3], JSONValue("x"));
    EXPECT_EQ(array[4], JSONValue(JSONValue::Object{{"a", JSONValue(JSONValue::Array{})}}));
}

TEST(JSONValue, ParsesBareScalarsAndRefusesNonJSON) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"42", true},       {"\"x\"", true}, {"null", true},   {" true ", true},      {"-0.5e-3", true},
        {"", false},        {"nul", false},  {"[1,]", false},  {"{\"a\":1,}", false}, {"01", false},
        {"1.", false},      {".5", false},   {"'x'", false},   {"[1] x", false},      {"\"\t\"", false},
        {"\"\\x\"", false}, {"NaN", false},  {"{1:2}", false}, {"\"\xff\"", false},   {"[", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JSONValue::parse(c.text).has_value(), c.ok) << c.text;
    }
}

TEST(JSONValue, ReadsEscapesAndSurrogatePairs) {
    EXPECT_EQ(parsed(R"("a\"b\\c\/d\n\u00e9\ud83d\ude00")"), JSONValue(QString::fromUtf8("a\"b\\c/d\né😀")));
    // A lone surrogate cannot be held as valid text: it becomes the replacement character.
    EXPECT_EQ(parsed(R"("\ud83d!")"), JSONValue(QString::fromUtf8("\xEF\xBF\xBD!")));
}

// Strings are scanned eight bytes at a time and written into text sized from their bytes: every
// kind of piece, at every offset within the first words and with text after it, reads as itself, and
// the pieces that must be refused still are wherever they fall.
TEST(JSONValue, StringPiecesReadTheSameAtEveryOffset) {
    struct Piece {
        QByteArray json;
        std::optional<QString> text; // absent: the string is refused
    };
    const Piece pieces[] = {
        {"\\n", QStringLiteral("\n")},
        {"\\\\", QStringLiteral("\\")},
        {"\\\"", QStringLiteral("\"")},
        {"\\\\\\\"", QStringLiteral("\\\"")}, // an escaped backslash, then an escaped quote
        {"\\u00e9\\ud83d\\ude00", QString::fromUtf8("é😀")},
        {"\\ud83d", QString(QChar(QChar::ReplacementCharacter))},
        {"é€😀", QString::fromUtf8("é€😀")},
        {"é\\n€", QString::fromUtf8("é\n€")},
        {"\xEF\xBB\xBF", QString(QChar(0xFEFF))}, // a byte order mark inside a string is text
        {"\\t\xEF\xBB\xBF", QString(QChar(u'\t')) + QChar(0xFEFF)},
        {"\x01", std::nullopt},
        {"\\n\x1f", std::nullopt},
        {"\xC3(", std::nullopt},
        {"\\n\xC3(", std::nullopt},
        {"\xED\xA0\x80", std::nullopt}, // a surrogate written as UTF-8
        {"\\n\xED\xA0\x80", std::nullopt},
        {"\\x", std::nullopt},
    };
    for (const Piece& piece : pieces) {
        for (int before = 0; before <= 17; ++before) {
            for (const int after : {0, 1, 9}) {
                const QByteArray json =
                    '"' + QByteArray(before, 'a') + piece.json + QByteArray(after, 'b') + '"';
                const std::optional<JSONValue> value = JSONValue::parse(json);
                const std::string name = json.toStdString();
                if (!piece.text) {
                    EXPECT_FALSE(value.has_value()) << name;
                    continue;
                }
                ASSERT_TRUE(value.has_value()) << name;
                EXPECT_EQ(value->stringValue().value_or(QStringLiteral("(not a string)")),
                          QString(before, u'a') + *piece.text + QString(after, u'b'))
                    << name;
            }
        }
    }
    // Unterminated, or closed only by an escaped quote.
    for (const QByteArray& json : {QByteArray("\"abc"), QByteArray("\"abc\\\""), QByteArray("\"a\\n\\\\\\\""),
                                   QByteArray("\"\\"), QByteArray("\"é\\\"")}) {
        EXPECT_FALSE(JSONValue::parse(json).has_value()) << json.toStdString();
    }
    // In an object, keys and values alike.
    EXPECT_EQ(parsed("{\"k\\u00e9\\n\":\"v\\\\\",\"\":\"\\\"\"}"),
              JSONValue(JSONObject{{QString::fromUtf8("ké\n"), JSONValue(QStringLiteral("v\\"))},
                                   {QString(), JSONValue(QStringLiteral("\""))}}));
}

// A large array (a long conversation's messages) is read in parts side by side: it must read as its
// elements do one by one, whatever they hold (brackets, commas and quotes inside strings, nesting,
// escapes at a string's end), and any fault anywhere in it must still refuse the whole document.
TEST(JSONValue, ALargeArrayReadsAsItsElementsDo) {
    const QByteArray kinds[] = {
        R"({"id":"m%1","role":"assistant","content":"Voici ],[ et {\"x\":1}, puis \\ et é€😀\n\u00e9","n":%1})",
        R"([[%1,2.5e3],{"a":[true,false,null],"b":{}},[]])",
        R"("fin par une barre oblique inverse \\")",
        R"(-%1.25)",
        R"({"deep":{"er":{"est":["%1",{"k":"v,]"}]}},"empty":""})",
        R"(null)",
    };
    QList<QByteArray> elements;
    qsizetype bytes = 0;
    for (int index = 0; bytes < 700'000; ++index) {
        QByteArray element = kinds[index % std::size(kinds)];
        element.replace("%1", QByteArray::number(index));
        if (index % 7 == 0) {
            element += QByteArray(index % 5, ' ');
        }
        bytes += element.size();
        elements.append(element);
    }
    JSONValue::Array expected;
    for (const QByteArray& element : elements) {
        const std::optional<JSONValue> one = JSONValue::parse(element);
        ASSERT_TRUE(one.has_value()) << element.toStdString();
        expected.append(*one);
    }
    const QByteArray array = "[\n" + elements.join(",\n") + "\n]";
    const QByteArray object = R"({"before":[1],"items": )" + array + R"(, "after":{"x":[2]}})";

    const std::optional<JSONValue> alone = JSONValue::parse(array);
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(*alone, JSONValue(expected));
    const std::optional<JSONValue> inside = JSONValue::parse(object);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ((*inside)[QStringLiteral("items")], JSONValue(expected));
    EXPECT_EQ((*inside)[QStringLiteral("after")], parsed(R"({"x":[2]})"));

    // One fault, early, in the middle or late: the whole document is refused.
    const auto faulty = [&](qsizetype at, const QByteArray& element) {
        QList<QByteArray> changed = elements;
        changed[at] = element;
        return "[" + changed.join(",") + "]";
    };
    const qsizetype count = elements.size();
    const QList<QByteArray> faults = {
        faulty(1, R"({"a":})"),
        faulty(count / 2, R"("\u12")"),
        faulty(count * 3 / 4, R"(1 2)"),                                // two values without a comma
        faulty(count - 1, R"("x)"),                                     // a string left open at the end
        faulty(count / 3, "\"a\x01b\""),                                // a raw control byte
        faulty(count / 3, QByteArray(600, '[') + QByteArray(600, ']')), // nesting past the limit
        "[" + elements.join(",") + ",]",                                // a trailing comma
        "[," + elements.join(",") + "]",
        "[" + elements.join(",") + "]]",
        array.left(array.size() * 9 / 10),
    };
    for (const QByteArray& json : faults) {
        EXPECT_FALSE(JSONValue::parse(json).has_value()) << json.size();
    }
}

TEST(JSONValue, RefusesNestingBeyondTheLimitInsteadOfOverflowingTheStack) {
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_FALSE(JSONValue::parse(deep).has_value());
    const QByteArray fine = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_TRUE(JSONValue::parse(fine).has_value());
}

TEST(JSONValue, NumberLiteralsOutsideTheDoubleRange) {
    EXPECT_TRUE(parsed("1e400").isNull());
    EXPECT_EQ(parsed("1e-400"), JSONValue(0.0));
    EXPECT_EQ(parsed("12345678901234567890"), JSONValue(12345678901234567890.0));
}

// A literal beyond the double range is classified by the value it denotes, however it is written:
// too large reads as null, too small as a zero of its sign.
TEST(JSONValue, OutOfRangeLiteralsAreClassifiedByTheirValue) {
    const QByteArray zeros400(400, '0');
    const QByteArray zeros500(500, '0');
    struct Case {
        QByteArray literal;
        std::optional<double> value; // absent: null
    };
    const Case cases[] = {
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0." + zeros400 + "1", 0.0}, // 1e-401 written without an exponent
        {"-0." + zeros400 + "1", -0.0},
        {"1" + zeros500 + "e-50", std::nullopt},   // 1e450 written with a negative exponent
        {"1" + zeros500, std::nullopt},            // 1e500 without an exponent
        {"0." + zeros400 + "1e800", std::nullopt}, // 1e399
        {"1" + zeros400 + "e-800", 0.0},           // 1e-400
        {"1" + zeros400 + "e-300", 1e100},         // in range once read whole
    };
    for (const Case& c : cases) {
        const JSONValue value = parsed(c.literal.constData());
        if (!c.value) {
            EXPECT_TRUE(value.isNull()) << c.literal.left(40).toStdString();
            continue;
        }
        ASSERT_NE(value.numberRef(), nullptr) << c.literal.left(40).toStdString();
        EXPECT_EQ(*value.numberRef(), *c.value) << c.literal.left(40).toStdString();
        EXPECT_EQ(std::signbit(*value.numberRef()), std::signbit(*c.value))
            << c.literal.left(40).toStdString();
    }
}

TEST(JSONValue, RepeatedKeyKeepsTheLastValue) {
    EXPECT_EQ(parsed(R"({"a":1,"a":2})"), JSONValue(JSONValue::Object{{"a", 2}}));
}

TEST(JSONValue, EncodesNumbers) {
    struct Case {
        double number;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3"},
        {-0.0, "0"},
        {2.5, "2.5"},
        {-7.0, "-7"},
        {0.1, "0.1"},
        {9007199254740991.0, "9007199254740991"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded(JSONValue(c.number)), QByteArray(c.text)) << c.text;
        // Every written form reads back to the same number.
        EXPECT_EQ(parsed(c.text), JSONValue(c.number)) << c.text;
    }
}

TEST(JSONValue, EncodesSortedKeysAndBareSlashes) {
    const JSONValue value(JSONValue::Object{{"b", 1}, {"a", "x/y"}});
    EXPECT_EQ(encoded(value), QByteArray(R"({"a":"x/y","b":1})"));
    EXPECT_EQ(encoded(JSONValue("s")), QByteArray("\"s\""));
    EXPECT_EQ(encoded(JSONValue()), QByteArray("null"));
    EXPECT_EQ(encoded(JSONValue(QString::fromUtf8("é\"\\\n\x01"))), QByteArray("\"é\\\"\\\\\\n\\u0001\""));
    EXPECT_EQ(encoded(JSONValue(JSONValue::Object{{"k", JSONValue::Array{1, 2}}}), true),
              QByteArray("{\n  \"k\" : [\n    1,\n    2\n  ]\n}"));
}

TEST(JSONValue, RefusesNonFiniteNumbersInsteadOfWritingASubstitute) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(JSONValue(nan).encodedData().ok());
    EXPECT_FALSE(JSONValue(JSONValue::Object{{"deep", JSONValue::Array{1, inf}}}).encodedData().ok());
}

TEST(JSONValue, RoundTripsThroughText) {
    const char* json = R"({"a":[1,2.5,"x",null,true,{"b":{}}],"c":"\u0001/é","d":-3})";
    const JSONValue value = parsed(json);
    EXPECT_EQ(parsed(encoded(value)), value);
    EXPECT_EQ(parsed(encoded(value, true)), value);
}

TEST(JSONValue, EqualityAndHashing) {
    EXPECT_NE(JSONValue(1), JSONValue(true));
    EXPECT_NE(JSONValue(1), JSONValue("1"));
    EXPECT_NE(JSONValue(true), JSONValue("1"));
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    EXPECT_EQ(qHash(JSONValue(0.0)), qHash(JSONValue(-0.0)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(JSONValue(nan), JSONValue(nan));

    const JSONValue ab = parsed(R"({"a":1,"b":[true,"x"]})");
    const JSONValue ba = parsed(R"({"b":[true,"x"],"a":1})");
    EXPECT_EQ(ab, ba);
    EXPECT_EQ(qHash(ab, 7), qHash(ba, 7));
    EXPECT_NE(parsed("[1,2]"), parsed("[2,1]"));
    EXPECT_NE(qHash(parsed("[1,2]")), qHash(parsed("[2,1]")));
    // Swapping values between keys must change the hash, not just reorder the same pairs.
    EXPECT_NE(qHash(parsed(R"({"a":1,"b":2})")), qHash(parsed(R"({"a":2,"b":1})")));
}

TEST(JSONValue, LookupsGiveAbsentForOtherKinds) {
    const JSONValue object = parsed(R"({"a":null})");
    ASSERT_TRUE(object["a"].has_value());
    EXPECT_TRUE(object["a"]->isNull());
    EXPECT_FALSE(object["b"].has_value());
    EXPECT_FALSE(parsed("[1]")["a"].has_value());
    EXPECT_FALSE(JSONValue("a")["a"].has_value());
    EXPECT_EQ(parsed("[1,2]")[1], JSONValue(2));
    EXPECT_FALSE(parsed("[1,2]")[2].has_value());
    EXPECT_FALSE(parsed("[1,2]")[-1].has_value());
    EXPECT_FALSE(JSONValue(1).stringValue().has_value());
    EXPECT_FALSE(JSONValue("true").boolValue().has_value());
}

TEST(JSONValue, IntValue) {
    struct Case {
        JSONValue value;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {2.9, 2},          {-2.9, -2},
        {"42", 42},        {"4.7", 4},
        {"1e3", 1000},     {"0x10", 16},
        {" 42", {}},       {"42 ", {}},
        {"42abc", {}},     {"", {}},
        {"inf", {}},       {true, {}},
        {JSONValue(), {}}, {1e19, {}},
        {-1e19, {}},       {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.intValue(), c.expected) << encoded(c.value).constData();
    }
}

TEST(JSONValue, DoubleValue) {
    EXPECT_EQ(JSONValue("2.5").doubleValue(), 2.5);
    const std::optional<double> nan = JSONValue("nan").doubleValue();
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_FALSE(JSONValue("1,5").doubleValue().has_value());
    EXPECT_FALSE(JSONValue(false).doubleValue().has_value());
    EXPECT_EQ(JSONValue(0.25).doubleValue(), 0.25);
}

TEST(JSONObject, KeepsMembersSortedUniqueAndIndependentBetweenCopies) {
    JSONObject object{{"b", 1}, {"a", 2}, {"b", 3}};
    EXPECT_EQ(object.keys(), QList<QString>({"a", "b"}));
    EXPECT_EQ(object.value("b"), JSONValue(3));

    JSONObject copy = object;
    copy.insert("c", true);
    copy.insert("a", "x");
    EXPECT_EQ(copy.remove("b"), 1);
    EXPECT_EQ(copy.remove("zz"), 0);
    EXPECT_EQ(copy.keys(), QList<QString>({"a", "c"}));
    // The original is untouched by changes to its copy.
    EXPECT_EQ(object.keys(), QList<QString>({"a", "b"}));
    EXPECT_EQ(object.value("a"), JSONValue(2));

    EXPECT_TRUE(JSONObject().isEmpty());
    EXPECT_EQ(JSONObject().constFind("a"), JSONObject().constEnd());
    EXPECT_EQ(JSONObject(), JSONObject::fromMembers({}));
    EXPECT_NE(JSONObject({{"a", 1}}), JSONObject({{"b", 1}}));
    QList<JSONValue> values;
    for (const JSONValue& value : object) {
        values.append(value);
    }
    EXPECT_EQ(values, QList<JSONValue>({2, 3}));
}

TEST(JSONValue, InternedStringsStayDistinctValues) {
    // Short strings are shared while parsing; equal bytes must still give equal, independent values.
    const JSONValue value = parsed(R"([{"k":"v","kk":"v"},{"k":"w"},"k","","",{"":""}])");
    EXPECT_EQ(encoded(value), QByteArray(R"([{"k":"v","kk":"v"},{"k":"w"},"k","","",{"":""}])"));
}
