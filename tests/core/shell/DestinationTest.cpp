// The window destination's storage string (round trips and refusals), its keyed form and the
// library sections' tables.
#include "shell/Destination.h"
#include "models/JSONValue.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Checks the forms a Destination is saved in, a storage string and a keyed JSON object, along with
// its equality and hash and the tables behind LibrarySection. The two readers treat bad input
// differently: fromStorageString falls back to a new chat, while decode returns an error. The
// round trips start from allLibrarySections, so a section added there is covered without a new
// row. describe serves the failure messages.
std::string describe(const Destination& destination) {
    return destination.storageString().toStdString();
}

TEST(Destination, EveryLibrarySectionAndConversationComesBackUnchanged) {
    QList<Destination> destinations;
    for (LibrarySection section : allLibrarySections()) {
        destinations.append(Destination::library(section));
    }
    destinations.append(Destination::chat(u"conv_a"_s));
    // The five characters of "conv_" and forty more make 45, the longest id that is read back, so
    // left(45) keeps the whole text.
    destinations.append(Destination::chat(u"conv_0123456789abcdefghij0123456789abcdefghij"_s.left(45)));
    destinations.append(Destination::chat());
    for (const Destination& destination : destinations) {
        EXPECT_EQ(Destination::fromStorageString(destination.storageString()), destination)
            << describe(destination);
    }
    EXPECT_EQ(Destination::library(LibrarySection::usage).storageString(), u"lib:usage"_s);
    EXPECT_EQ(Destination::chat(u"conv_7f3a"_s).storageString(), u"chat:conv_7f3a"_s);
    EXPECT_EQ(Destination::chat().storageString(), u"chat:"_s);
    // An empty id and no id share one storage string though the two destinations are unequal, so
    // chat("") comes back as chat() and has no place in the round trip above.
    EXPECT_EQ(Destination::chat(u""_s).storageString(), u"chat:"_s);
    EXPECT_EQ(Destination::fromStorageString(u"chat:"_s), Destination::chat());
}

// Parsing has no failure result, so a refused text is a row whose expected value is plain chat().
// The name ends up in the generated test's name.
struct ParseCase {
    const char* name;
    QString text;
    Destination expected;
};

class DestinationParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(DestinationParsing, GivesTheExpectedPlace) {
    const ParseCase& row = GetParam();
    EXPECT_EQ(Destination::fromStorageString(row.text), row.expected) << row.text.toStdString();
}

// Forty characters after "conv_" are kept and forty-one are refused. The closing lambda names each
// test after its row, so names must be unique and hold only letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Rows, DestinationParsing,
    testing::Values(ParseCase{"librarySection", u"lib:constellation"_s,
                              Destination::library(LibrarySection::constellation)},
                    ParseCase{"conversation", u"chat:conv_x9"_s, Destination::chat(u"conv_x9"_s)},
                    ParseCase{"unknownSection", u"lib:settings"_s, Destination::chat()},
                    ParseCase{"emptySection", u"lib:"_s, Destination::chat()},
                    ParseCase{"sectionOtherCase", u"lib:Usage"_s, Destination::chat()},
                    ParseCase{"prefixOtherCase", u"Chat:conv_a"_s, Destination::chat()},
                    ParseCase{"libraryPrefixOtherCase", u"LIB:usage"_s, Destination::chat()},
                    ParseCase{"chatAlone", u"chat:"_s, Destination::chat()},
                    ParseCase{"empty", u""_s, Destination::chat()},
                    ParseCase{"noPrefix", u"conv_abc"_s, Destination::chat()},
                    // Restored ids must look like conversation ids; anything else opens a new chat.
                    ParseCase{"chatHoldingALibraryString", u"chat:lib:usage"_s, Destination::chat()},
                    ParseCase{"idWithoutPrefix", u"chat:abc"_s, Destination::chat()},
                    ParseCase{"idPrefixOnly", u"chat:conv_"_s, Destination::chat()},
                    ParseCase{"idUpperCase", u"chat:conv_ABC"_s, Destination::chat()},
                    ParseCase{"idWithPathCharacters", u"chat:conv_a/../b"_s, Destination::chat()},
                    ParseCase{"idWithTrailingSpace", u"chat:conv_a "_s, Destination::chat()},
                    ParseCase{"idWithNonAsciiDigit", u"chat:conv_١٢"_s, Destination::chat()},
                    ParseCase{"idFortyCharacters", u"chat:conv_"_s + QString(40, u'z'),
                              Destination::chat(u"conv_"_s + QString(40, u'z'))},
                    ParseCase{"idTooLong", u"chat:conv_"_s + QString(41, u'z'), Destination::chat()}),
    [](const testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

TEST(Destination, EqualityAndHashFollowTheCaseAndItsPayload) {
    EXPECT_EQ(Destination(), Destination::chat());
    EXPECT_NE(Destination::chat(), Destination::chat(u""_s));
    EXPECT_NE(Destination::chat(u"conv_a"_s), Destination::chat(u"conv_b"_s));
    EXPECT_NE(Destination::library(LibrarySection::files), Destination::library(LibrarySection::images));
    // Four values go in and the repeated "conv_a" collapses, which leaves three. That needs equal
    // destinations to have equal hashes.
    QSet<Destination> set{Destination::chat(), Destination::chat(u"conv_a"_s), Destination::chat(u"conv_a"_s),
                          Destination::library(LibrarySection::files)};
    EXPECT_EQ(set.size(), 3);
}

TEST(Destination, KeyedFormRoundTripsAndRefusesAmbiguousObjects) {
    // A chat without an id leaves the payload out and keeps its key with an empty object, so the
    // key alone tells the case.
    EXPECT_EQ(Destination::chat().encode().encodedData().value(), QByteArray(R"({"chat":{}})"));
    EXPECT_EQ(Destination::library(LibrarySection::usage).encode().encodedData().value(),
              QByteArray(R"({"library":{"_0":"usage"}})"));
    for (const Destination& destination : {Destination::chat(), Destination::chat(u"conv_a"_s),
                                           Destination::library(LibrarySection::memory)}) {
        Result<Destination> decoded = Destination::decode(destination.encode());
        // The assertion stops the test before a failed result is dereferenced.
        ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
        EXPECT_EQ(*decoded, destination);
    }
    // The object must have exactly one key: none and two are refused with the same message.
    for (const char* json : {R"({})", R"({"chat":{},"library":{"_0":"usage"}})"}) {
        Result<Destination> decoded = Destination::decode(*JSONValue::parse(json));
        ASSERT_FALSE(decoded.ok()) << json;
        EXPECT_EQ(decoded.error().message, u"Invalid number of keys found, expected one."_s);
    }
    // The section's case matters here as in the storage string, but the result is an error and not
    // a new chat.
    EXPECT_FALSE(Destination::decode(*JSONValue::parse(R"({"library":{"_0":"Usage"}})")).ok());
}

TEST(LibrarySection, TablesInMenuOrder) {
    const QList<LibrarySection>& all = allLibrarySections();
    // A wrong count ends the test here, before the longer list comparisons.
    ASSERT_EQ(all.size(), 11);
    QStringList raw;
    QStringList titles;
    for (LibrarySection section : all) {
        raw.append(rawValue(section));
        titles.append(title(section));
        // The raw value must lead back to its own section, which also proves that no two sections
        // share one.
        EXPECT_EQ(librarySectionFromRawValue(rawValue(section)), section);
        EXPECT_FALSE(symbol(section).isEmpty());
    }
    // Order and spelling are both fixed. The raw values are part of the saved "lib:" strings and
    // of the keyed form, so a renamed one would make older saved places unreadable. The titles
    // below are display text and are not used for reading back.
    EXPECT_EQ(raw,
              (QStringList{u"projects"_s, u"prompts"_s, u"presets"_s, u"files"_s, u"memory"_s, u"models"_s,
                           u"usage"_s, u"compare"_s, u"research"_s, u"images"_s, u"constellation"_s}));
    EXPECT_EQ(titles, (QStringList{u"Projets"_s, u"Prompts"_s, u"Profils"_s, u"Fichiers"_s, u"Mémoire"_s,
                                   u"Explorateur de modèles"_s, u"Utilisation"_s, u"Arena"_s,
                                   u"Recherche approfondie"_s, u"Images"_s, u"Constellation"_s}));
    EXPECT_EQ(symbol(LibrarySection::models), u"cpu"_s);
    EXPECT_EQ(librarySectionFromRawValue(u"Projects"), std::nullopt);
}

} // namespace
