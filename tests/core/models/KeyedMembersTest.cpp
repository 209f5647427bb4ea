// The one-walk member view finds what a keyed lookup finds, whatever other keys stand between.
#include "models/KeyedMembers.h"

#include <gtest/gtest.h>

#include <array>

using namespace parlane;

TEST(KeyedMembers, FindsWhatAKeyedLookupFinds) {
    // Sorted by code units: prefixes, an upper-case letter and a non-ASCII key among them.
    constexpr std::array<QStringView, 7> keys = {u"Z", u"a", u"ab", u"b", u"size", u"sizeBytes", u"é"};
    // The objects cover no members, all the keys, and none of them but close neighbours: "sizeA"
    // and "sizeC" sort on either side of "sizeBytes", and "sizeByte" is a prefix of it.
    const char* const objects[] = {
        R"({})",
        R"({"a":1,"ab":2,"b":3,"size":4,"sizeBytes":5,"Z":6,"é":7})",
        R"({"0":0,"A":1,"aa":2,"abc":3,"c":4,"sizeA":5,"sizeC":6,"zz":7,"ê":8})",
        R"({"ab":"x","sizeBytes":null,"é":{"a":1}})",
        R"({"a":null,"b":[1],"size":"9","zzz":true})",
        R"({"sizeBytes":1,"sizeByte":2,"sizeBytesX":3})",
    };
    for (const char* json : objects) {
        const JSONValue value = JSONValue::parse(json).value();
        const KeyedMembers members(value, keys);
        const KeyedDecoder decoder(value);
        for (size_t i = 0; i < keys.size(); ++i) {
            const JSONValue* expected = decoder.present(keys[i].toString());
            // Members are asked for by their index in keys, so the index must follow that array's
            // order.
            const JSONValue* found = members.present(i);
            // Presence is compared before content and stops the test on a mismatch, so neither
            // pointer is null when both are dereferenced below.
            ASSERT_EQ(found != nullptr, expected != nullptr)
                << json << " " << keys[i].toString().toStdString();
            if (expected != nullptr) {
                EXPECT_EQ(*found, *expected) << json << " " << keys[i].toString().toStdString();
            }
        }
    }
    // Null, text and an array have no members, so each index must give a null pointer. The text
    // "a" equals one of the keys and must still not match.
    for (const JSONValue& other : {JSONValue(), JSONValue("a"), JSONValue(JSONValue::Array{JSONValue(1)})}) {
        const KeyedMembers members(other, keys);
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(members.present(i), nullptr);
        }
    }
}
