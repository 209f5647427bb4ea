// Attachment and Artifact: defaults, alternate keys, lenient fields, the derived part, round trips.
#include "models/Artifact.h"
#include "models/Attachment.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using parlane::test::parsed;

namespace {

// Decodes JSON that the test expects to be valid. On failure the test is marked failed and goes on
// with a default Attachment, since value() may only be read from a successful result. Cases meant
// to fail call Attachment::decode directly.
Attachment attachment(const char* json) {
    const Result<Attachment> decoded = Attachment::decode(parsed(json));
    EXPECT_TRUE(decoded.ok()) << json;
    return decoded.ok() ? decoded.value() : Attachment();
}

Artifact artifact(const char* json) {
    const Result<Artifact> decoded = Artifact::decode(parsed(json));
    EXPECT_TRUE(decoded.ok()) << json;
    return decoded.ok() ? decoded.value() : Artifact();
}

} // namespace

TEST(Attachment, OnlyIdGivesTheDefaultsAndThreeKeys) {
    const Attachment a = attachment(R"({"id":"a"})");
    // The record built from the id alone equals the decoded one, so the defaults of the type and
    // those of decode have to change together.
    EXPECT_EQ(a, (Attachment{"a"}));
    EXPECT_EQ(a.filename, QStringLiteral("fichier"));
    EXPECT_EQ(a.mime, QStringLiteral("application/octet-stream"));
    // Unset optional fields are left out of the output rather than written as null; the two
    // defaulted texts are written like real ones.
    EXPECT_EQ(a.encode(), parsed(R"({"id":"a","filename":"fichier","mime":"application/octet-stream"})"));
    for (const char* json : {R"({"id":5})", R"({})", R"([])"}) {
        EXPECT_FALSE(Attachment::decode(parsed(json)).ok()) << json;
    }
    // A filename of the wrong type falls back to the default, but an empty text is a value and is
    // kept.
    EXPECT_EQ(attachment(R"({"id":"a","filename":3})").filename, QStringLiteral("fichier"));
    EXPECT_EQ(attachment(R"({"id":"a","filename":""})").filename, QString());
}

TEST(Attachment, AlternateKeys) {
    // size_bytes wins over size and page_count over pages, whatever their order in the JSON. The
    // alternate is read when the primary is missing, null or not a number: with "beaucoup" and 10
    // the size is 10. Numeric text is accepted, so "2048" gives 2048, while true is not a number
    // and leaves the size unset.
    const struct {
        const char* json;
        std::optional<qint64> size;
        std::optional<qint64> pages;
    } cases[] = {
        {R"({"id":"a","size":"2048","pages":"4"})", 2048, 4},
        {R"({"id":"a","size_bytes":5,"size":10,"page_count":1,"pages":2})", 5, 1},
        {R"({"id":"a","size_bytes":null,"size":10,"page_count":null,"pages":2})", 10, 2},
        {R"({"id":"a","size_bytes":"beaucoup","size":10,"page_count":"x","pages":2})", 10, 2},
        {R"({"id":"a","size_bytes":true})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const Attachment a = attachment(c.json);
        EXPECT_EQ(a.sizeBytes, c.size) << c.json;
        EXPECT_EQ(a.pageCount, c.pages) << c.json;
    }
    // Written back under the primary keys only.
    const JSONValue encoded = attachment(R"({"id":"a","size":10,"pages":2})").encode();
    EXPECT_EQ(encoded, parsed(R"({"id":"a","filename":"fichier","mime":"application/octet-stream",
                                  "size_bytes":10,"page_count":2})"));
}

TEST(Attachment, AnUnreadableDateIsAbsent) {
    // A date in another format costs only the date: the attachment still decodes and its other
    // fields are read, the text "12" becoming 12.
    const Attachment a = attachment(R"({"id":"a","created_at":"07/03/2025","chars":"12"})");
    EXPECT_FALSE(a.createdAt.has_value());
    EXPECT_EQ(a.chars, 12);
}

TEST(Attachment, IsImageAndAsPart) {
    // The comparison is case-sensitive: image/png is an image and IMAGE/PNG is not.
    const struct {
        const char* mime;
        bool image;
    } cases[] = {{"image/png", true},  {"image/jpeg", true},       {"image/svg+xml", true},
                 {"IMAGE/PNG", false}, {"application/pdf", false}, {"application/octet-stream", false}};
    for (const auto& c : cases) {
        // The mime is set on the record itself, without decode, so the result depends on the
        // current field value.
        Attachment a{"a"};
        a.mime = QString::fromUtf8(c.mime);
        EXPECT_EQ(a.isImage(), c.image) << c.mime;
    }
    const Attachment photo =
        attachment(R"({"id":"p","filename":"photo.jpg","mime":"image/jpeg","size_bytes":9})");
    // An image part takes id, mime and filename only; the size of 9 is not carried over.
    EXPECT_EQ(photo.asPart(), MessagePart(MessagePart::Image{"p", "image/jpeg", "photo.jpg"}));
    const Attachment pdf = attachment(
        R"({"id":"d","filename":"rapport.pdf","mime":"application/pdf","size_bytes":40000,"pages":12})");
    // Anything that is not an image becomes a file part, which also carries size and page count.
    // The 12 arrives through the alternate key pages.
    EXPECT_EQ(pdf.asPart(), MessagePart(MessagePart::File{"d", "application/pdf", "rapport.pdf", 40000, 12}));
}

TEST(Artifact, DefaultsAndLenientFields) {
    const Artifact a = artifact(R"({"id":"r"})");
    // As with attachments, the defaults of the type and of decode must agree.
    EXPECT_EQ(a, (Artifact{"r"}));
    EXPECT_EQ(a.version, 1);
    EXPECT_EQ(a.type, QStringLiteral("text"));
    EXPECT_EQ(a.title, QStringLiteral("Artefact"));
    // For the optional fields this tests presence, not content: an empty text would count as set.
    EXPECT_FALSE(a.saved || a.rootId || a.language || a.messageId || a.content || a.createdAt);
    // version and saved are written even at their defaults, unlike the unset optional fields.
    EXPECT_EQ(a.encode(), parsed(R"({"id":"r","version":1,"type":"text","title":"Artefact","saved":false})"));
    // The version may come as numeric text, and unreadable text falls back to 1. saved is
    // stricter: only the JSON value true sets it, neither "true" nor 1.
    EXPECT_EQ(artifact(R"({"id":"r","version":"3"})").version, 3);
    EXPECT_EQ(artifact(R"({"id":"r","version":"trois"})").version, 1);
    EXPECT_FALSE(artifact(R"({"id":"r","saved":"true"})").saved);
    EXPECT_FALSE(artifact(R"({"id":"r","saved":1})").saved);
    EXPECT_TRUE(artifact(R"({"id":"r","saved":true})").saved);
    // The id is the one field without a default here, so a title alone is not enough.
    EXPECT_FALSE(Artifact::decode(parsed(R"({"title":"T"})")).ok());
}

TEST(AttachmentArtifact, RoundTripThroughTheCache) {
    // Nearly every field is set so that a key encode forgets, or writes in a form decode does not
    // accept, breaks the equality. The comparison is between records, not texts: "size":"12" has
    // already become a number by then. The quarter second in created_at has to survive too.
    const Attachment full = attachment(R"({"id":"a","filename":"f.pdf","mime":"application/pdf","size":"12",
        "kind":"doc","pages":3,"message_id":"m","index_status":"ready","index_error":"none","chunk_count":4,
        "chars":500,"conversation_id":"c","project_id":"p","conversation_title":"T",
        "created_at":"2025-03-07T14:05:09.250Z"})");
    EXPECT_EQ(test::throughCache(full).toOptional(), full);
    const Artifact code = artifact(R"({"id":"r","root_id":"r0","version":2,"type":"code","language":"cpp",
        "title":"main.cpp","saved":true,"message_id":"m","content":"int main() {}",
        "created_at":"2025-03-07"})");
    EXPECT_EQ(test::throughCache(code).toOptional(), code);
}
