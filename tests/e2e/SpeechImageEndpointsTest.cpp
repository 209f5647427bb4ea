// The speech and image calls against the devserver.
#include "EndpointFixture.h"

#include "api/ImageEndpoints.h"
#include "api/SpeechEndpoints.h"

#include <limits>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Adds two helpers to the endpoint fixture: one sends a fixed dictation, the other reads back the
// form fields the devserver received.
class SpeechImageEndpointsTest : public EndpointFixture {
protected:
    // Audio, file name and type are always the same, so the rows differ only in language and
    // duration.
    Result<QString, APIError> transcribe(const std::optional<QString>& language,
                                         std::optional<double> duration) {
        return run<QString>(SpeechEndpoints::transcribe, QByteArray("m4a-bytes"), u"dictee.m4a"_s,
                            u"audio/mp4"_s, language, duration);
    }
    // The text fields of the last multipart request, by name.
    std::map<std::string, std::string> lastFields() {
        std::map<std::string, std::string> fields;
        const auto request = server.state().requests().back();
        for (const auto& part : request.parts) {
            // A part with a file name is the audio itself. It is left out here and checked
            // separately, so the map can be compared whole.
            if (part.filename.empty()) {
                fields[part.name] = part.content;
            }
        }
        return fields;
    }
};

// "e\u0301" is one character of two code units; the family emoji is one character of seven.
const QString accented = u"e\u0301"_s;
const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;

QString repeatedText(const QString& text, int times) {
    QString out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

} // namespace

// The limit counts characters as a reader sees them, not code units. 4001 accented letters are
// 8002 code units and are cut to 4000 letters, or 8000 units; a cut by units would stop at half of
// that.
TEST_F(SpeechImageEndpointsTest, CutsTheSpokenTextAfterFourThousandCharacters) {
    struct Case {
        const char* name;
        QString text;
        QString sent;
    };
    // In the last row the 3999 letters leave room for one more character: the emoji sequence goes
    // through whole and the "d" after it is dropped.
    const Case cases[] = {
        {"4,500 letters", repeatedText(u"a"_s, 4500), repeatedText(u"a"_s, 4000)},
        {"exactly 4,000", repeatedText(u"b"_s, 4000), repeatedText(u"b"_s, 4000)},
        {"accents are not split", repeatedText(accented, 4001), repeatedText(accented, 4000)},
        {"an emoji sequence at the cut", repeatedText(u"c"_s, 3999) + family + u"d"_s,
         repeatedText(u"c"_s, 3999) + family},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto audio = run<QByteArray>(SpeechEndpoints::speech, row.text, u"alloy"_s);
        ASSERT_TRUE(audio.ok()) << audio.error().message.toStdString();
        EXPECT_TRUE(audio->startsWith("RIFF"));
        const auto request = server.state().requests().back();
        EXPECT_EQ(request.path, "/api/tts");
        EXPECT_EQ(request.header("accept"), "*/*");
        EXPECT_EQ(request.header("content-type"), "application/json");
        // Put together by hand, which works because none of the texts contains a character that
        // JSON has to escape.
        const QByteArray expected = R"({"text":")" + row.sent.toUtf8() + R"(","voice":"alloy"})";
        EXPECT_EQ(request.body, expected.toStdString());
    }
}

TEST_F(SpeechImageEndpointsTest, SendsTheDictationWithItsLanguageAndDuration) {
    struct Case {
        const char* name;
        std::optional<QString> language;
        std::optional<double> duration;
        std::map<std::string, std::string> fields;
    };
    // A whole duration keeps its decimal, so 12.0 is sent as "12.0", and 0.1 is sent in its
    // shortest form. An empty language is left out just like a missing one, so the last row sends
    // no text fields at all.
    const Case cases[] = {
        {"whole seconds", u"fr"_s, 12.0, {{"durationSec", "12.0"}, {"language", "fr"}}},
        {"a fraction", u"fr-CA"_s, 2.5, {{"durationSec", "2.5"}, {"language", "fr-CA"}}},
        {"shortest round trip", std::nullopt, 0.1, {{"durationSec", "0.1"}}},
        {"empty language, no duration", u""_s, std::nullopt, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto text = transcribe(row.language, row.duration);
        ASSERT_TRUE(text.ok()) << text.error().message.toStdString();
        EXPECT_EQ(*text, u"Bonjour, ceci est une dictée."_s);
        EXPECT_EQ(lastFields(), row.fields);
        const auto parts = server.state().requests().back().parts;
        // Looked up by name, so the test does not depend on the order of the parts.
        const auto audio =
            std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.name == "audio"; });
        // Has to stop the test here, because the lines below read through the iterator.
        ASSERT_NE(audio, parts.end());
        EXPECT_EQ(audio->filename, "dictee.m4a");
        EXPECT_EQ(audio->contentType, "audio/mp4");
        EXPECT_EQ(audio->content, "m4a-bytes");
    }

    server.state().clearRequests();
    // An infinite duration is refused before anything is sent, as the empty request list shows.
    EXPECT_FALSE(transcribe(u"fr"_s, std::numeric_limits<double>::infinity()).ok());
    EXPECT_TRUE(server.state().requests().empty());

    server.state().script("/api/stt", devserver::DevData::answer("health.json"));
    // A readable answer without "text" counts as an empty dictation. The fallback "?" would appear
    // if the call had failed instead.
    EXPECT_EQ(transcribe(std::nullopt, std::nullopt).valueOr(u"?"_s), QString()); // "text" missing
}

TEST_F(SpeechImageEndpointsTest, GeneratesImagesAndReadsTheGallery) {
    using namespace ImageEndpoints;
    // The first two rows really create images, numbers 3 and 4 after the two of the fixture, so
    // the next one gets number 5. An empty quality is sent as "", while options left out do not
    // appear in the body.
    checkRequests({
        {"prompt only",
         [&] {
             return failure(
                 run<QString>(generateImage, u"Un phare"_s, std::nullopt, std::nullopt, std::nullopt));
         },
         {"POST", "/api/images", "", R"({"prompt":"Un phare"})"}},
        {"everything",
         [&] {
             return failure(run<QString>(generateImage, u"Un phare"_s, u"1024x1024"_s, u""_s, u"a/b c"_s));
         },
         {"POST", "/api/images", "",
          R"({"conversationId":"a/b c","prompt":"Un phare","quality":"","size":"1024x1024"})"}},
        {"gallery", [&] { return failure(run<QList<JSONValue>>(images)); }, {"GET", "/api/images", "", ""}},
    });

    // Each generation is a new image, numbered after the fixture's two.
    EXPECT_EQ(run<QString>(generateImage, u"x"_s, std::nullopt, std::nullopt, std::nullopt).valueOr({}),
              u"att_img_5"_s);
    struct Case {
        const char* name;
        devserver::Fault fault;
        APIError expected;
    };
    devserver::Fault budget;
    budget.status = 402;
    budget.body = R"({"error":"Budget quotidien atteint.","code":"budget"})";
    const Case cases[] = {
        {"server's own error", devserver::Fault{}, APIError::decoding(u"La description est vide."_s)},
        {"empty object", devserver::DevData::answer("variants/images-empty.json"),
         APIError::decoding(u"Image non générée."_s)},
        {"HTML page", devserver::Fault::notJSON(), APIError::unreadable()},
        {"budget reached", budget, APIError::server(402, u"Budget quotidien atteint."_s, u"budget"_s)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // An empty fault body marks the row that is not scripted, where the devserver has to give
        // its own answer.
        const bool scripted = !row.fault.body.empty();
        if (scripted) {
            server.state().script("/api/images", row.fault);
        }
        // The unscripted row sends an empty prompt, which is what makes the server complain of an
        // empty description.
        const QString prompt = scripted ? u"x"_s : QString();
        EXPECT_EQ(failure(run<QString>(generateImage, prompt, std::nullopt, std::nullopt, std::nullopt)),
                  row.expected);
    }

    // The three images generated above come first, newest first, then the two of the demo gallery,
    // each with how it was asked for.
    const auto gallery = run<QList<JSONValue>>(images);
    ASSERT_TRUE(gallery.ok());
    // Two from the fixture and three generated; the four failed attempts in the loop above must
    // have added none.
    ASSERT_EQ(gallery->size(), 5);
    // An entry without "meta" is read as an empty value, so the comparison fails normally instead
    // of reading an absent one.
    const auto meta = [&](qsizetype index, const QString& key) {
        return (*gallery)[index]["meta"].value_or(JSONValue())[key];
    };
    EXPECT_EQ((*gallery)[0]["id"], JSONValue(u"att_img_5"_s));
    EXPECT_EQ(meta(0, u"prompt"_s), JSONValue(u"x"_s));
    // Newest first, index 1 is the "everything" row, the only one generated here with a size.
    EXPECT_EQ(meta(1, u"size"_s), JSONValue(u"1024x1024"_s));
    EXPECT_EQ((*gallery)[4]["id"], JSONValue(u"att_img_1"_s));
    EXPECT_EQ(meta(4, u"model"_s), JSONValue(u"gpt-image-1"_s));
    answerNextWith("/api/images", "variants/images-not-a-list.json");
    // An answer that is not a list is read as an empty gallery. The fallback holds one element, so
    // a failed call could not pass for it.
    EXPECT_EQ(run<QList<JSONValue>>(images).valueOr({JSONValue()}), QList<JSONValue>());
}
