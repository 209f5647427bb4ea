// A gallery record is read leniently: only a text "id" is required.
#include "models/GeneratedImageItem.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// The parse result is optional and value() throws std::bad_optional_access when it is absent, so a
// malformed literal in a test ends that test with an exception instead of reading as a null
// record.
JSONValue json(const char* text) {
    return JSONValue::parse(QByteArray(text)).value();
}

} // namespace

TEST(GeneratedImageItem, ReadsEveryRecordItCanAndSkipsTheRest) {
    const struct {
        const char* name;
        const char* record;
        // The aggregates are filled by position: id, file name, prompt, model, creation date. An
        // empty {} is an absent optional, which differs from the present but empty u""_s. nullopt
        // means the record itself is refused.
        std::optional<GeneratedImageItem> expected;
    } cases[] = {
        {"whole record",
         R"({"id":"a","filename":"phare.JPG","meta":{"prompt":"Un phare","model":"gpt-image-1"},
             "created_at":"2026-12-12T19:00:00.000Z","extra":1})",
         GeneratedImageItem{u"a"_s, u"phare.JPG"_s, u"Un phare"_s, u"gpt-image-1"_s,
                            QDateTime(QDate(2026, 12, 12), QTime(19, 0), Qt::UTC)}},
        {"id only", R"({"id":"b"})", GeneratedImageItem{u"b"_s, u"image-b.png"_s, {}, {}, {}}},
        {"meta as text, bare date", R"({"id":"c","meta":"x","created_at":"2026-12-10"})",
         GeneratedImageItem{
             u"c"_s, u"image-c.png"_s, {}, {}, QDateTime(QDate(2026, 12, 10), QTime(0, 0), Qt::UTC)}},
        {"prompt as number, unreadable date, filename as number",
         R"({"id":"d","filename":3,"meta":{"prompt":42},"created_at":"hier"})",
         GeneratedImageItem{u"d"_s, u"image-d.png"_s, {}, {}, {}}},
        {"empty prompt", R"({"id":"e","meta":{"prompt":""}})",
         GeneratedImageItem{u"e"_s, u"image-e.png"_s, u""_s, {}, {}}},
        {"no id", R"({"filename":"x.png"})", std::nullopt},
        {"numeric id", R"({"id":7})", std::nullopt},
        {"not an object", R"("texte")", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Whole optionals are compared, so a refused record matches only nullopt, and a field read
        // wrongly fails the row even when the id is right.
        EXPECT_EQ(GeneratedImageItem::fromJSON(json(row.record)), row.expected);
    }
}

TEST(GeneratedImageItem, CaptionAndDescriptionRules) {
    const GeneratedImageItem bare{u"b"_s, u"image-b.png"_s, {}, {}, {}};
    EXPECT_EQ(bare.caption(), u"image-b.png"_s);
    EXPECT_FALSE(bare.hasPrompt());
    // An empty description is still the caption; only its absence falls back to the file name.
    const GeneratedImageItem empty{u"e"_s, u"image-e.png"_s, u""_s, {}, {}};
    EXPECT_EQ(empty.caption(), u""_s);
    // hasPrompt() is false for an absent prompt and for an empty one, although caption() tells the
    // two apart.
    EXPECT_FALSE(empty.hasPrompt());

    // The bare 42 is dropped without failing the list, so "c" moves from position 2 to position 1.
    const QList<JSONValue> records = {json(R"({"id":"a"})"), json("42"), json(R"({"id":"c"})")};
    const QList<GeneratedImageItem> items = GeneratedImageItem::list(records);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].id, u"c"_s);
}
