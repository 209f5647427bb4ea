// The attachment and artifact calls against the devserver, with the multipart upload.
#include "EndpointFixture.h"

#include "api/ArtifactEndpoints.h"
#include "api/AttachmentEndpoints.h"
#include "api/DownloadedFile.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Adds an upload helper to the endpoint fixture; the other calls go straight through run with the
// endpoint function and its arguments.
class AttachmentEndpointsTest : public EndpointFixture {
protected:
    // An upload goes to a conversation, a project or neither. The progress list may be left null
    // by tests that do not look at it.
    Result<QList<Attachment>, APIError> upload(const QList<UploadFile>& files,
                                               const std::optional<QString>& conversation,
                                               const std::optional<QString>& project,
                                               QList<double>* progress = nullptr) {
        // Captures the pointer, not the list, so the fractions land in the caller's list in the
        // order they are reported.
        std::function<void(double)> report = [progress](double fraction) {
            if (progress != nullptr) {
                progress->append(fraction);
            }
        };
        return run<QList<Attachment>>(AttachmentEndpoints::uploadAttachment, files, conversation, project,
                                      report);
    }
};

using Listing = AttachmentEndpoints::Listing;

} // namespace

TEST_F(AttachmentEndpointsTest, SendsEachJSONCallAsTheServerExpectsIt) {
    using namespace AttachmentEndpoints;
    using namespace ArtifactEndpoints;
    // The id "a/b c" runs through these rows because it holds a slash and a space: it must come
    // out as "a%2Fb%20c", a single path segment. In the first row "+" becomes "%2B", since a bare
    // plus in a query is commonly read as a space. The arguments are project, conversation and
    // search text, while the expected query is in order of member name.
    checkRequests({
        {"listing, everything",
         [&] { return failure(run<Listing>(attachments, u"p 1"_s, u"a/b c"_s, u"+"_s)); },
         {"GET", "/api/attachments", "conversation=a%2Fb%20c&project=p%201&q=%2B", ""}},
        {"listing, nothing",
         [&] { return failure(run<Listing>(attachments, std::nullopt, std::nullopt, std::nullopt)); },
         {"GET", "/api/attachments", "", ""}},
        {"download",
         [&] { return failure(run<DownloadedFile>(downloadAttachment, u"a/b c"_s)); },
         {"GET", "/api/attachments/a%2Fb%20c", "", ""}},
        {"delete",
         [&] { return failure(run<void>(deleteAttachment, u"a/b c"_s)); },
         {"DELETE", "/api/attachments/a%2Fb%20c", "", "{}"}},
        // The server knows no file or artifact "a/b c": its answers are scripted.
        {"reindex",
         [&] {
             // Scripts are registered under the decoded path, while the expected request shows the
             // path as sent. The script is set inside the lambda, just before the call that uses
             // it.
             server.state().script("/api/attachments/a/b c/reindex",
                                   devserver::Fault::json(R"({"ok":true})"));
             return failure(run<void>(reindexAttachment, u"a/b c"_s));
         },
         {"POST", "/api/attachments/a%2Fb%20c/reindex", "", "{}"}},
        {"artifact",
         [&] {
             server.state().script("/api/artifacts/a/b c",
                                   devserver::Fault::json(R"({"artifact":{"id":"a/b c"}})"));
             return failure(run<Artifact>(artifact, u"a/b c"_s));
         },
         {"GET", "/api/artifacts/a%2Fb%20c", "", ""}},
        {"rename only",
         [&] {
             server.state().script("/api/artifacts/a/b c", devserver::Fault::json(R"({"ok":true})"));
             // The optional arguments are the saved flag, then the title. One left at std::nullopt
             // must be missing from the body, not sent as null, so that a rename does not touch
             // the saved state; the "unsave only" row checks the reverse.
             return failure(run<void>(updateArtifact, u"a/b c"_s, std::nullopt, u"Tri"_s));
         },
         {"PATCH", "/api/artifacts/a%2Fb%20c", "", R"({"title":"Tri"})"}},
        {"unsave only",
         [&] { return failure(run<void>(updateArtifact, u"art_1"_s, false, std::nullopt)); },
         {"PATCH", "/api/artifacts/art_1", "", R"({"saved":false})"}},
    });
}

TEST_F(AttachmentEndpointsTest, UploadsEachFileAsAPartThenTheIds) {
    const QList<UploadFile> files = {{u"rapport.pdf"_s, u"application/pdf"_s, "%PDF-1.4"},
                                     {u"../notes\u0007.md"_s, u"text/markdown"_s, "# Notes"}};
    QList<double> progress;
    const auto uploaded = upload(files, u"conv_alpha"_s, std::nullopt, &progress);
    ASSERT_TRUE(uploaded.ok()) << uploaded.error().message.toStdString();
    // One record per file, each under the id the server stored it by.
    ASSERT_EQ(uploaded->size(), 2);
    EXPECT_TRUE((*uploaded)[0].id.startsWith(u"att_up_"_s));
    EXPECT_EQ((*uploaded)[1].filename, u"notes.md"_s);
    EXPECT_EQ((*uploaded)[0].conversationId, u"conv_alpha"_s);
    ASSERT_FALSE(progress.isEmpty());
    // The last report must be exactly 1.0, so a progress bar ends full. Intermediate values depend
    // on how the bytes were sent and are not checked.
    EXPECT_EQ(progress.back(), 1.0);

    // Looks at what the server received, after the checks on what it answered.
    const auto request = server.state().requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/attachments");
    // Two files and one conversation id make three parts; a project part would make four.
    ASSERT_EQ(request.parts.size(), 3u);
    // cpp-httplib keeps parts by name, in the order received within a name.
    std::vector<std::string> fileNames;
    // Parts are told apart by name, not position, because "conversationId" sorts before "file" in
    // the server's container, whatever order was sent.
    for (const auto& part : request.parts) {
        if (part.name == "file") {
            fileNames.push_back(part.filename);
        } else {
            EXPECT_EQ(part.name, "conversationId");
            EXPECT_EQ(part.content, "conv_alpha");
        }
    }
    EXPECT_EQ(fileNames, (std::vector<std::string>{"rapport.pdf", "notes.md"}));
    // A find result of 0 means the header starts with this text; the rest of the boundary is left
    // open.
    EXPECT_TRUE(request.header("content-type")->find("multipart/form-data; boundary=parlane-") == 0);

    // A project upload carries only "projectId".
    ASSERT_TRUE(upload({files[0]}, std::nullopt, u"proj_cuisine"_s).ok());
    const auto projectUpload = server.state().requests().back();
    // One file and one project id. "file" sorts before "projectId", so the id is at index 1 below.
    ASSERT_EQ(projectUpload.parts.size(), 2u);
    EXPECT_EQ(projectUpload.parts[1].name, "projectId");
}

// An upload is stricter than a listing: its answer must give a readable record for what was sent.
TEST_F(AttachmentEndpointsTest, FailsAnUploadAnswerWithoutItsList) {
    const APIError unexpectedUpload =
        APIError::decoding(u"Réponse inattendue du serveur (pièces jointes)."_s);
    const QList<UploadFile> files = {{u"a.txt"_s, u"text/plain"_s, "a"}};
    // This answer is valid JSON without an "attachments" member. For a listing that means nothing
    // stored; for an upload it is an error.
    answerNextWith("/api/attachments", "health.json");
    EXPECT_EQ(failure(upload(files, std::nullopt, std::nullopt)), unexpectedUpload);
    // One bad element fails the whole upload answer, although the same answer read as a listing
    // keeps its good elements.
    answerNextWith("/api/attachments", "variants/attachments-bad-element.json");
    EXPECT_EQ(failure(upload(files, std::nullopt, std::nullopt)), unexpectedUpload);
}

TEST_F(AttachmentEndpointsTest, ListsFilesInEveryIndexStateWithTheStorageFigures) {
    const auto listing =
        run<Listing>(AttachmentEndpoints::attachments, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(listing.ok()) << listing.error().message.toStdString();
    // The library's files, newest first, the generated pictures among them; each file's size and the
    // storage used are those of the bytes the server keeps.
    QStringList states;
    for (const Attachment& attachment : listing->attachments) {
        // Generated pictures are left out of the status list but still go through the size check
        // below.
        if (attachment.kind != u"generated-image"_s) {
            // A missing status becomes "?", so it shows in the failed comparison instead of
            // shortening the list.
            states.append(attachment.indexStatus.value_or(u"?"_s));
        }
        const auto stored = server.state().files().find(attachment.id.toStdString());
        // Stops before the dereference below if the listing names a file the server does not keep.
        ASSERT_TRUE(stored.has_value()) << attachment.id.toStdString();
        EXPECT_EQ(attachment.sizeBytes, qint64(stored->bytes.size()));
    }
    // The order counts as well: one file in each index state, in the order the listing gives them.
    EXPECT_EQ(states, (QStringList{u"indexed"_s, u"skipped"_s, u"failed"_s, u"pending"_s}));
    EXPECT_EQ(listing->usedBytes, server.state().files().usedBytes());
    EXPECT_EQ(listing->quotaMb, 500);
}

TEST_F(AttachmentEndpointsTest, DropsABadFileAloneAndReportsAnUnreadableListing) {
    // One bad element used to empty the whole list; an unreadable answer used to read as "no files".
    answerNextWith("/api/attachments", "variants/attachments-bad-element.json");
    const auto listing =
        run<Listing>(AttachmentEndpoints::attachments, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->attachments.size(), 2);
    // The elements that remain keep their order and ids after the bad one is dropped.
    EXPECT_EQ(listing->attachments[0].id, u"att_1"_s);
    EXPECT_EQ(listing->attachments[1].id, u"att_2"_s);
    EXPECT_EQ(listing->usedBytes, 1024); // sent as a text
    EXPECT_EQ(listing->quotaMb, 500);

    struct Case {
        const char* name;
        devserver::Fault fault;
    };
    // Three answers whose shape is wrong as a whole: no JSON, a list at the top, and a member of
    // the wrong type. Unlike a single bad element, these must fail the call, or the user would see
    // an empty library.
    const Case cases[] = {
        {"HTML page", devserver::Fault::notJSON()},
        {"list where an object belongs", devserver::DevData::answer("variants/presets-bare-array.json")},
        {"attachments not a list", devserver::DevData::answer("variants/attachments-not-a-list.json")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Scripts one answer for the single call that follows, so each case starts with nothing
        // left over.
        server.state().script("/api/attachments", row.fault);
        EXPECT_EQ(
            failure(run<Listing>(AttachmentEndpoints::attachments, std::nullopt, std::nullopt, std::nullopt)),
            unexpected(u"/api/attachments"_s));
    }

    // No "storage" and no "attachments": nothing stored yet.
    answerNextWith("/api/attachments", "health.json");
    const auto empty =
        run<Listing>(AttachmentEndpoints::attachments, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(empty.ok());
    // Equal to a default Listing, so the absent storage figures take the type's own defaults.
    EXPECT_EQ(*empty, Listing{});
}

TEST_F(AttachmentEndpointsTest, ReadsAnArtifactAndNamesItsPathWhenUnreadable) {
    const auto artifact = run<Artifact>(ArtifactEndpoints::artifact, u"art_1"_s);
    ASSERT_TRUE(artifact.ok()) << artifact.error().message.toStdString();
    EXPECT_EQ(artifact->title, u"tri_fusion.py"_s);
    EXPECT_EQ(artifact->version, 2);
    // The script uses the decoded path, but the error below must name the encoded one, the path as
    // it was requested.
    answerNextWith("/api/artifacts/a/b c", "health.json");
    EXPECT_EQ(failure(run<Artifact>(ArtifactEndpoints::artifact, u"a/b c"_s)),
              unexpected(u"/api/artifacts/a%2Fb%20c"_s));
}
