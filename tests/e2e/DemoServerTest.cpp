// The devserver behaves as the server the client was written for, read through the client's own calls:
// what is sent is kept and served back (a new conversation in its project, a turn's files, model,
// figures and artifact, the owner's model flags), the demo catalogue speaks the server's vocabulary and
// its default model's detail is whole, generated images have bytes, a description and one date, the
// usage report adds up to what the answers cost and lists the 20 costliest conversations, and a lens is
// dated when it ran. And the screens that count the same things agree: a model's figures in the context
// report and in the catalogue, a project's counts and its page (and a colour the screens can draw), the
// constellation and the conversation list, a provider's models and the catalogue's, a picture's indexing
// and the other pictures'.
#include "DevCatalogue.h"
#include "DevUsageReport.h"
#include "EndpointFixture.h"
#include "JsonText.h"

#include "api/ArtifactEndpoints.h"
#include "api/AttachmentEndpoints.h"
#include "api/CatalogEndpoints.h"
#include "api/ConstellationEndpoints.h"
#include "api/ConversationEndpoints.h"
#include "api/ImageEndpoints.h"
#include "api/LensEndpoints.h"
#include "api/ProjectEndpoints.h"
#include "api/ProviderEndpoints.h"
#include "api/ReportEndpoints.h"
#include "api/SettingsEndpoints.h"
#include "areas/AttachmentsArea.h"
#include "models/BenchmarkLabels.h"
#include "models/KeyedEncoder.h"

#include <QDateTime>
#include <QRegularExpression>

#include <numeric>

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

// Checks the devserver end to end through the client's own endpoint calls and decoders. The
// fixture tests mostly write something, such as a conversation, an upload, a turn, a flag or a
// lens, then read it back through another endpoint and compare the two. sendTurn returns once the
// answer's stream has ended, so a detail, artifact or usage read made after it sees the stored
// answer. The reading helpers note a failed call and hand back an empty value, while the tests
// assert on the calls they make themselves. Two plain tests need no requests and call the
// devserver's JSON and usage report writers directly.
class DemoServerTest : public EndpointFixture {
protected:
    // Sends a turn as the chat does and reads its whole stream; the answer is stored once it ends.
    void sendTurn(const QString& conversationId, const QString& text, const QStringList& files = {},
                  const std::optional<QString>& modelId = std::nullopt) {
        // Built by hand and passed to send rather than run, because the reply is an event stream
        // to read as raw text, not one value to decode.
        APIRequest request{HTTPMethod::Post, u"/api/chat"_s};
        request.body = KeyedEncoder()
                           .set(u"conversationId"_s, conversationId)
                           .set(u"text"_s, text)
                           .set(u"attachmentIds"_s, files)
                           .set(u"modelId"_s, modelId)
                           .value();
        const auto streamed = send(request);
        // ASSERT leaves only this helper, not the test that called it, and it compiles only in a
        // function returning void. That is why the helpers below, which return a value, use
        // EXPECT.
        ASSERT_TRUE(streamed.ok()) << streamed.error().message.toStdString();
        // A successful status shows that the stream opened; the end event shows that the turn went
        // through to its last step, which the reads that follow depend on.
        ASSERT_TRUE(streamed->body.contains("event: end"));
    }
    ConversationDetail detail(const QString& id) {
        const auto loaded = run<ConversationDetail>(ConversationEndpoints::conversation, id);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? std::string() : loaded.error().message.toStdString());
        // After a failed load this is an empty detail, so a test that indexes into messages should
        // first assert their number.
        return loaded.valueOr({});
    }
    // Every conversation the sidebar lists (archived ones aside), or those of `project`.
    QList<Conversation> listed(const std::optional<QString>& project = std::nullopt) {
        // An unset Nullable leaves the project filter out, while of() restricts the list to that
        // one project.
        const auto list = run<QList<Conversation>>(
            ConversationEndpoints::listConversations, ConversationFilter::all, std::nullopt,
            project ? Nullable<QString>::of(*project) : Nullable<QString>(), 500);
        EXPECT_TRUE(list.ok()) << (list.ok() ? std::string() : list.error().message.toStdString());
        return list.valueOr({});
    }
    UsageReport usage() {
        // The first two arguments bound the period. Left empty, the report covers every month, so
        // two reports taken around one turn differ by that turn.
        const auto report = run<UsageReport>(SettingsEndpoints::usage, std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt);
        EXPECT_TRUE(report.ok()) << (report.ok() ? std::string() : report.error().message.toStdString());
        return report.valueOr({});
    }
};

// The devserver writes every text so that the client reads it back unchanged: escapes at the start, in
// the middle and at the end of a text, every control character, and UTF-8 passed through whole.
TEST(DevServerJson, TextsReadBackAsTheyWereWritten) {
    std::string controls;
    // Starts at NUL, which a std::string holds like any other character. JSON forbids these 32
    // characters raw inside a string, so the writer has to escape each of them.
    for (char c = 0; c < 0x20; ++c) {
        controls += c;
    }
    // The cases place escapes alone, at both ends and side by side. DEL and the joined emoji need
    // no escape and must come through whole, and the last case sets a single quote mark between
    // two runs of 100,000 plain characters.
    const std::string cases[] = {
        "",
        "simple",
        "\"entre guillemets\"",
        "a\\b\\",
        "ligne\nautre\r\n\tfin",
        controls,
        controls + "x" + controls,
        "été — « ok » 👩\u200d💻 \x7f",
        std::string(100'000, 'a') + "\"" + std::string(100'000, 'b'),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // raw inserts its argument as JSON already written, so a badly closed text before it would
        // break the parse of the whole object.
        const std::string written = devserver::JsonObject().text("t", text).raw("n", "[1]").str();
        const std::optional<JSONValue> read =
            JSONValue::parse(QByteArrayView(written.data(), written.size()));
        // Shows the first 80 characters only, since the longest case writes more than 200,000.
        ASSERT_TRUE(read.has_value()) << written.substr(0, 80);
        // fromStdString decodes UTF-8 and goes by the string's length, so the cases holding a NUL
        // are compared to their end.
        EXPECT_EQ((*read)[u"t"_s]->stringValue(), QString::fromStdString(text));
        // The items reach jsonArray already written: the text keeps its single pair of quotes and
        // 2 stays a number. Escaping them again here would alter both.
        EXPECT_EQ(devserver::jsonArray({devserver::jsonString(text), "2"}),
                  "[" + devserver::jsonString(text) + ",2]");
    }
}

// The usage report lists only the 20 costliest conversations, costliest first; the others still count
// in every total.
TEST(DevUsageReport, ListsTheTwentyCostliestConversations) {
    // 7 and 25 share no factor, so the 25 indexes give 25 different remainders and no two costs
    // tie. Index 1 costs 8,000 micros, index 7 gives 49 % 25 + 1 = 25, the dearest at 25,000, and
    // index 25 gives 1,000, the cheapest.
    std::vector<devserver::DevAnswer> answers;
    for (int index = 1; index <= 25; ++index) {
        devserver::DevAnswer answer;
        answer.conversationId = "conv_" + std::to_string(index);
        answer.conversationTitle = "Conversation " + std::to_string(index);
        answer.modelId = "gpt-4.1";
        answer.status = "complete";
        answer.createdAt = "2026-03-07T14:05:00.000Z";
        // 1 to 25 thousandths of a dollar, in an order that is neither the ids' nor its reverse.
        answer.costMicros = ((index * 7) % 25 + 1) * 1000;
        answers.push_back(answer);
    }
    // The last argument is the report's present moment, passed in so that the result does not
    // depend on the day the test runs.
    const std::string json = devserver::DevUsageReport::json(
        answers, {}, devserver::DevCatalogue(),
        R"({"dailyLimitUsd":0,"monthlyLimitUsd":0,"alertAtPercent":80})", "2026-03-07T15:00:00.000Z");
    // Text that does not parse becomes an empty value for decode, instead of an empty optional
    // being dereferenced.
    const auto report =
        UsageReport::decode(JSONValue::parse(QByteArray::fromStdString(json)).value_or(JSONValue()));
    ASSERT_TRUE(report.ok()) << json.substr(0, 200);
    ASSERT_EQ(report->byConversation.size(), 20);
    for (qsizetype rank = 0; rank < 20; ++rank) {
        SCOPED_TRACE(rank);
        // Rank 0 costs 25 thousandths, 0.025, and rank 19 costs 6 thousandths, 0.006. The five
        // conversations from 0.001 to 0.005 are the ones left off the list.
        EXPECT_NEAR(report->byConversation[rank].cost, double(25 - rank) / 1000, 1e-9);
        EXPECT_EQ(report->byConversation[rank].requests, 1);
    }
    EXPECT_EQ(report->totals.requests, 25);
    // 1 + 2 + ... + 25 is 325 thousandths. Summing just the listed twenty would give 0.310, so
    // this tells whether the total was taken before the list was cut.
    EXPECT_NEAR(report->totals.cost, 0.325, 1e-9);
}

TEST_F(DemoServerTest, ANewConversationIsKeptInItsProjectAndOpens) {
    const auto created = run<Conversation>(ConversationEndpoints::createConversation, u"Menu des fêtes"_s,
                                           u"gpt-4.1"_s, u"proj_cuisine"_s);
    ASSERT_TRUE(created.ok()) << created.error().message.toStdString();
    const ConversationDetail opened = detail(created->id);
    EXPECT_EQ(opened.conversation.title, u"Menu des fêtes"_s);
    EXPECT_EQ(opened.conversation.modelId, u"gpt-4.1"_s);
    EXPECT_EQ(opened.conversation.projectId, u"proj_cuisine"_s);
    // The name was never sent: the server has to find it from the project's id.
    EXPECT_EQ(opened.conversation.projectName, u"Cuisine"_s);
    EXPECT_TRUE(opened.messages.isEmpty());
    // This local hides the fixture's helper of the same name for the rest of the test.
    const auto listed =
        run<QList<Conversation>>(ConversationEndpoints::listConversations, ConversationFilter::all,
                                 std::nullopt, Nullable<QString>::of(u"proj_cuisine"_s), 300);
    ASSERT_TRUE(listed.ok());
    EXPECT_TRUE(std::any_of(listed->begin(), listed->end(),
                            [&](const Conversation& each) { return each.id == created->id; }));
}

TEST_F(DemoServerTest, ATurnKeepsItsFilesItsModelItsFiguresAndItsArtifact) {
    // The upload comes before the turn because the turn names its files by the ids returned here.
    // Those ids come back in the order of the files sent, which the indexes below rely on.
    const auto uploaded = run<QList<Attachment>>(
        AttachmentEndpoints::uploadAttachment,
        QList<UploadFile>{
            {u"horaires.csv"_s, u"text/csv"_s, "jour;départ\nsamedi;9 h\n"},
            {u"plan.png"_s, u"image/png"_s, QByteArray::fromStdString(devserver::AttachmentsArea::png())}},
        u"conv_beta"_s, std::nullopt, std::function<void(double)>());
    ASSERT_TRUE(uploaded.ok()) << uploaded.error().message.toStdString();
    ASSERT_EQ(uploaded->size(), 2);
    sendTurn(u"conv_beta"_s, u"Voici les horaires."_s, {(*uploaded)[0].id, (*uploaded)[1].id});

    const ConversationDetail reloaded = detail(u"conv_beta"_s);
    // The conversation already held two messages, so the question just sent is at index 2 and its
    // answer at index 3. Changing the demo content of conv_beta shifts both.
    ASSERT_EQ(reloaded.messages.size(), 4);
    // The files as they were sent: name, type, size; the files list them under the conversation.
    const Message& question = reloaded.messages[2];
    ASSERT_EQ(question.parts.size(), 3);
    ASSERT_NE(question.parts[0].as<MessagePart::File>(), nullptr);
    EXPECT_EQ(question.parts[0].as<MessagePart::File>()->name, u"horaires.csv"_s);
    EXPECT_EQ(question.parts[0].as<MessagePart::File>()->mime, u"text/csv"_s);
    // A size in bytes, not characters: the accented letter counts for two in UTF-8.
    EXPECT_EQ(question.parts[0].as<MessagePart::File>()->size,
              qint64(QByteArray("jour;départ\nsamedi;9 h\n").size()));
    ASSERT_NE(question.parts[1].as<MessagePart::Image>(), nullptr);
    EXPECT_EQ(question.parts[1].as<MessagePart::Image>()->name, u"plan.png"_s);
    EXPECT_EQ(reloaded.attachments.size(), 2);
    for (const Attachment& file : reloaded.attachments) {
        // The files were uploaded before their message existed, so sending the turn must have tied
        // them to it.
        EXPECT_EQ(file.messageId, question.id);
    }

    // The answer of the conversation's model, with what its stream said it cost and took.
    const Message& answer = reloaded.messages[3];
    EXPECT_EQ(answer.modelId, u"gpt-4.1"_s);
    EXPECT_EQ(answer.provider, u"openai"_s);
    ASSERT_TRUE(answer.costUsd.has_value());
    ASSERT_TRUE(answer.usage.has_value());
    // The model's prices are 2 dollars per million input tokens and 8 per million output tokens.
    // With 1,000 in and 500 out, that is (2,000 + 4,000) / 1,000,000 = 0.006 dollars. The
    // tolerance of one millionth leaves room for a cost rounded to whole micros.
    EXPECT_NEAR(*answer.costUsd, (double(answer.usage->input) * 2 + double(answer.usage->output) * 8) / 1e6,
                1e-6);
    EXPECT_EQ(answer.exactCost, true);
    EXPECT_TRUE(answer.latencyMs.has_value());
    EXPECT_EQ(answer.ttftMs, 120);
    // A model asked for labels the answer, whatever the conversation's.
    sendTurn(u"conv_beta"_s, u"Et en plus court ?"_s, {}, u"claude-sonnet-4"_s);
    const ConversationDetail again = detail(u"conv_beta"_s);
    EXPECT_EQ(again.messages.last().modelId, u"claude-sonnet-4"_s);
    EXPECT_EQ(again.messages.last().provider, u"anthropic"_s);
    // The conversation costs what its messages cost.
    const double total =
        std::accumulate(again.messages.begin(), again.messages.end(), 0.0,
                        [](double sum, const Message& m) { return sum + m.costUsd.value_or(0); });
    EXPECT_NEAR(again.conversation.totalCostUsd, total, 1e-9);

    // Each answer's artifact is itself, with its content.
    for (const Message& each : {answer, again.messages.last()}) {
        QString artifactId;
        for (const MessagePart& part : each.parts) {
            if (const auto* reference = part.as<MessagePart::ArtifactRef>()) {
                artifactId = reference->artifactId;
            }
        }
        ASSERT_FALSE(artifactId.isEmpty());
        const auto artifact = run<Artifact>(ArtifactEndpoints::artifact, artifactId);
        ASSERT_TRUE(artifact.ok()) << artifact.error().message.toStdString();
        EXPECT_EQ(artifact->id, artifactId);
        EXPECT_EQ(artifact->title, u"fibonacci.py"_s);
        EXPECT_EQ(artifact->messageId, each.id);
        EXPECT_TRUE(artifact->content.value_or(QString()).contains(u"def fibonacci"_s));
    }
    // An unknown id must be refused with a 404 rather than answered with some stock artifact.
    EXPECT_EQ(run<Artifact>(ArtifactEndpoints::artifact, u"art_inconnu"_s).error().httpStatus, 404);
}

TEST_F(DemoServerTest, TheCatalogueSpeaksTheServersVocabularyAndKeepsTheOwnersFlags) {
    const auto catalog = run<ModelCatalog>(CatalogEndpoints::models, true, std::nullopt);
    ASSERT_TRUE(catalog.ok()) << catalog.error().message.toStdString();
    const QStringList statuses{u"verified"_s, u"catalog"_s, u"unavailable"_s, u"unsupported"_s,
                               u"untested"_s};
    for (const AIModel& model : catalog->models) {
        EXPECT_TRUE(statuses.contains(model.status))
            << model.id.toStdString() << " " << model.status.toStdString();
        // Reads as an implication: a model routed through openrouter must have the status catalog,
        // while the other routes may have any status in the list above.
        EXPECT_TRUE(model.route != u"openrouter"_s || model.status == u"catalog"_s) << model.id.toStdString();
    }
    ASSERT_TRUE(catalog->defaultModel.has_value());
    const std::optional<AIModel> fallback = catalog->model(catalog->defaultModel);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_TRUE(fallback->isChatUsable());
    EXPECT_TRUE(fallback->isVerified());

    // The default model's detail: the catalogue's entry and every live section, its usage measured
    // from the stored answers.
    const auto detail = run<ModelDetail>(CatalogEndpoints::modelDetail, fallback->id);
    ASSERT_TRUE(detail.ok()) << detail.error().message.toStdString();
    // Compares the whole entry, so a field that differs between the list and the detail page fails
    // here.
    EXPECT_EQ(detail->model, *fallback);
    ASSERT_TRUE(detail->params.has_value());
    ASSERT_TRUE(detail->measured.has_value());
    // Relies on the stored demo answers: more than a thousand of them must belong to the default
    // model.
    EXPECT_GT(detail->measured->requests, 1000);
    ASSERT_TRUE(detail->endpoints.has_value());
    EXPECT_FALSE(detail->endpoints->list.isEmpty());
    EXPECT_FALSE(detail->twins.isEmpty());
    EXPECT_FALSE(benchmarkSources(detail->model).isEmpty());
    EXPECT_TRUE(detail->model.benchmark.has_value());
    EXPECT_TRUE(detail->model.description.has_value());

    // The owner's flags, default and dock are kept and served back.
    ASSERT_TRUE(
        run<void>(CatalogEndpoints::updateModel, u"o3"_s, true, true, std::optional<bool>(true)).ok());
    ASSERT_TRUE(run<void>(CatalogEndpoints::updateDock, QStringList{u"o3"_s, u"gpt-4.1"_s}).ok());
    // o3 has just been hidden, yet this listing must still hold it with its flag set, and hiding
    // it must not stop it from being the default.
    const auto changed = run<ModelCatalog>(CatalogEndpoints::models, true, std::nullopt);
    ASSERT_TRUE(changed.ok());
    const std::optional<AIModel> o3 = changed->model(u"o3"_s);
    ASSERT_TRUE(o3.has_value());
    EXPECT_TRUE(o3->hidden);
    EXPECT_TRUE(o3->favorite);
    EXPECT_EQ(changed->defaultModel, u"o3"_s);
    // Compares the lists in order, so a dock holding the same two models the other way round would
    // fail.
    EXPECT_EQ(changed->dock, (QStringList{u"o3"_s, u"gpt-4.1"_s}));
}

TEST_F(DemoServerTest, GeneratedImagesHaveTheirPictureDescriptionAndOneDate) {
    const auto generated =
        run<QString>(ImageEndpoints::generateImage, u"Un traversier sur le Saint-Laurent"_s,
                     std::optional<QString>(u"1536x1024"_s), std::optional<QString>(u"high"_s), std::nullopt);
    ASSERT_TRUE(generated.ok()) << generated.error().message.toStdString();
    const auto gallery = run<QList<JSONValue>>(ImageEndpoints::images);
    ASSERT_TRUE(gallery.ok());
    const auto listing = run<AttachmentEndpoints::Listing>(AttachmentEndpoints::attachments, std::nullopt,
                                                           std::nullopt, std::nullopt);
    ASSERT_TRUE(listing.ok());
    ASSERT_GE(gallery->size(), 3);
    // The newest picture comes first: the one generated above has to be ahead of the demo's own.
    EXPECT_EQ((*gallery)[0]["id"], JSONValue(*generated));
    for (const JSONValue& image : *gallery) {
        // A missing or non-text id becomes an empty string, which then has to fail the download or
        // the search among the files rather than stop the test on an empty optional.
        const QString id = image["id"].value_or(JSONValue()).stringValue().value_or(QString());
        SCOPED_TRACE(id.toStdString());
        const JSONValue meta = image["meta"].value_or(JSONValue());
        EXPECT_TRUE(meta["prompt"].value_or(JSONValue()).stringValue().has_value());
        EXPECT_EQ(meta["model"], JSONValue(u"gpt-image-1"_s));
        // Its bytes: a PNG of a few hundred pixels a side.
        const auto file = run<DownloadedFile>(AttachmentEndpoints::downloadAttachment, id);
        ASSERT_TRUE(file.ok());
        // The size reads below reach byte 23, so this must hold before they index into the data.
        ASSERT_GT(file->data.size(), 24);
        EXPECT_TRUE(file->data.startsWith("\x89PNG"));
        // Reads four bytes, highest first, as PNG stores its integers. 00 00 06 00 gives 6 << 8 =
        // 1536. The cast to quint8 comes first because char may be signed, and a byte of 0x80 or
        // more would otherwise spread its sign over the higher bits.
        const auto side = [&](int at) {
            return (quint32(quint8(file->data[at])) << 24) | (quint32(quint8(file->data[at + 1])) << 16) |
                   (quint32(quint8(file->data[at + 2])) << 8) | quint32(quint8(file->data[at + 3]));
        };
        // The signature takes 8 bytes, then the first chunk's length and type take 4 each, which
        // puts the width at byte 16 and the height at byte 20.
        EXPECT_GE(side(16), 256u); // IHDR width
        EXPECT_GE(side(20), 256u); // and height
        // The same date in the gallery and among the files.
        const auto listed = std::find_if(listing->attachments.begin(), listing->attachments.end(),
                                         [&](const Attachment& each) { return each.id == id; });
        ASSERT_NE(listed, listing->attachments.end());
        ASSERT_TRUE(listed->createdAt.has_value());
        // The decoded date is encoded again so that both sides are compared in the form the client
        // sends.
        EXPECT_EQ(image["created_at"], ServerDate::encode(*listed->createdAt));
        EXPECT_EQ(listed->kind, u"generated-image"_s);
        EXPECT_EQ(listed->sizeBytes, file->data.size());
    }
}

TEST_F(DemoServerTest, TheUsageReportAddsUpToWhatTheAnswersCost) {
    const auto check = [](const UsageReport& report) {
        // Takes any list of rows with a cost, so one lambda serves every breakdown although their
        // row types differ.
        const auto sum = [](const auto& rows) {
            return std::accumulate(rows.begin(), rows.end(), 0.0,
                                   [](double total, const auto& row) { return total + row.cost; });
        };
        // Without this, a report with no answers would pass every sum below as zero against zero.
        EXPECT_GT(report.totals.requests, 0);
        EXPECT_NEAR(sum(report.daily), report.totals.cost, 1e-6);
        EXPECT_NEAR(sum(report.byModel), report.totals.cost, 1e-6);
        EXPECT_NEAR(sum(report.byKind), report.totals.cost, 1e-6);
        EXPECT_NEAR(sum(report.byRoute), report.totals.cost, 1e-6);
        // An answer whose conversation has no project must still fall in one of these rows, or the
        // sum would come short of the total.
        EXPECT_NEAR(sum(report.byProject), report.totals.cost, 1e-6);
        EXPECT_NEAR(sum(report.monthly), report.totals.cost, 1e-6); // no period: every month
        ASSERT_TRUE(report.costBasis.has_value());
        EXPECT_NEAR(report.costBasis->exact + report.costBasis->estimated, report.totals.cost, 1e-6);
    };
    const UsageReport before = usage();
    check(before);
    // The one turn sent between the two reports: every difference checked below must come from it
    // alone.
    sendTurn(u"conv_alpha"_s, u"Un dernier conseil ?"_s);
    const UsageReport after = usage();
    check(after);
    const Message answer = detail(u"conv_alpha"_s).messages.last();
    EXPECT_EQ(after.totals.requests, before.totals.requests + 1);
    EXPECT_NEAR(after.totals.cost - before.totals.cost, answer.costUsd.value_or(0), 1e-6);
    EXPECT_NEAR(after.spending.today - before.spending.today, answer.costUsd.value_or(0), 1e-6);

    // A period counts only its answers.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The end is set a minute ahead so that the answer just stored falls inside the period even if
    // the clocks read differ slightly.
    const auto lastHour = run<UsageReport>(SettingsEndpoints::usage, std::optional(now.addSecs(-3600)),
                                           std::optional(now.addSecs(60)), std::nullopt, std::nullopt);
    ASSERT_TRUE(lastHour.ok());
    // Strictly fewer, which needs demo answers older than an hour; a period that was ignored would
    // give equal counts.
    EXPECT_LT(lastHour->totals.requests, after.totals.requests);
    EXPECT_GE(lastHour->totals.requests, 1);
}

TEST_F(DemoServerTest, ALensIsDatedWhenItRan) {
    APIRequest start{HTTPMethod::Post, u"/api/lens"_s};
    start.body = KeyedEncoder().set(u"messageId"_s, u"conv_alpha_m2"_s).set(u"lens"_s, u"verify"_s).value();
    // Both bounds allow a second of slack, so a stored date cut to whole seconds still passes.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const auto streamed = send(start);
    ASSERT_TRUE(streamed.ok()) << streamed.error().message.toStdString();
    const auto kept = run<LensList>(LensEndpoints::lenses, u"conv_alpha_m2"_s);
    ASSERT_TRUE(kept.ok());
    ASSERT_FALSE(kept->lenses.isEmpty());
    // Falling within the bounds below also shows that the lens just run comes first, since one
    // kept from earlier would be dated before them.
    const StoredLens& lens = kept->lenses.first();
    ASSERT_TRUE(lens.createdAt.has_value());
    EXPECT_GE(*lens.createdAt, before);
    EXPECT_LE(*lens.createdAt, QDateTime::currentDateTimeUtc().addSecs(1));
    // Without a model asked for, the server's default model wrote it.
    EXPECT_EQ(lens.modelId, u"claude-sonnet-4"_s);
}

TEST_F(DemoServerTest, TheContextReportGivesTheModelTheFiguresOfItsPage) {
    const auto catalog = run<ModelCatalog>(CatalogEndpoints::models, true, std::nullopt);
    ASSERT_TRUE(catalog.ok());
    // The conversation's own model, then one asked for, then one the catalogue does not list.
    for (const std::optional<QString>& asked :
         {std::optional<QString>(), std::optional(u"gpt-4.1"_s), std::optional(u"local:absent"_s)}) {
        SCOPED_TRACE(asked.value_or(u"(the conversation's)"_s).toStdString());
        const auto report = run<ContextReport>(ReportEndpoints::conversationContext, u"conv_alpha"_s, asked);
        ASSERT_TRUE(report.ok()) << report.error().message.toStdString();
        ASSERT_TRUE(report->model.has_value());
        // Empty for local:absent. The report must still name that model, but with both limits
        // unset and no percentage, as there is no window to measure against.
        const std::optional<AIModel> model = catalog->model(report->model->id);
        EXPECT_EQ(report->model->id, asked.value_or(u"claude-sonnet-4"_s));
        EXPECT_EQ(report->model->contextWindow, model ? model->contextWindow : std::nullopt);
        EXPECT_EQ(report->model->maxOutputTokens, model ? model->maxOutputTokens : std::nullopt);
        EXPECT_EQ(report->estimate->percentOfContext.has_value(), model.has_value());
    }
}

TEST_F(DemoServerTest, AProjectCountsWhatItsPageListsAndEveryProjectOfAConversationExists) {
    const auto projects = run<QList<Project>>(ProjectEndpoints::projects);
    ASSERT_TRUE(projects.ok());
    QStringList known;
    for (const Project& project : *projects) {
        SCOPED_TRACE(project.id.toStdString());
        known.append(project.id);
        const auto files = run<AttachmentEndpoints::Listing>(AttachmentEndpoints::attachments, project.id,
                                                             std::nullopt, std::nullopt);
        ASSERT_TRUE(files.ok());
        // An unset count is not equal to zero here, so even an empty project must state its count.
        // The list leaves archived conversations aside, and the count has to do the same.
        EXPECT_EQ(project.conversationCount, listed(project.id).size());
        EXPECT_EQ(project.fileCount, files->attachments.size());
        // A colour the screens can draw, not a name they would show as the accent like any other.
        if (project.color) {
            // Six lowercase hexadecimal digits exactly: #1a2b3c passes, while #1A2B3C, #abc and a
            // colour name do not.
            EXPECT_TRUE(QRegularExpression(u"^#[0-9a-f]{6}$"_s).match(*project.color).hasMatch())
                << project.color->toStdString();
        }
    }
    // Keeps the comparisons above from passing on projects that are all empty.
    EXPECT_GT(projects->front().conversationCount.value_or(0), 1);
    for (const Conversation& conversation : listed()) {
        if (conversation.projectId) {
            EXPECT_TRUE(known.contains(*conversation.projectId)) << conversation.id.toStdString();
        }
    }
}

TEST_F(DemoServerTest, TheConstellationIsTheListsMostRecentConversations) {
    QList<Conversation> all = listed();
    // Most recent first, with ties settled by id. std::sort does not keep equal elements in place,
    // so without the tie rule two conversations active at the same moment could swap and break the
    // comparison by position below.
    std::sort(all.begin(), all.end(), [](const Conversation& a, const Conversation& b) {
        return a.lastActivityAt() != b.lastActivityAt() ? a.lastActivityAt() > b.lastActivityAt()
                                                        : a.id < b.id;
    });
    const auto graph = run<Constellation>(ConstellationEndpoints::constellation, 160, std::nullopt);
    ASSERT_TRUE(graph.ok()) << graph.error().message.toStdString();
    // Must equal the limit asked for, so the demo needs at least 160 conversations that are not
    // archived.
    ASSERT_EQ(graph->nodes.size(), 160);
    for (qsizetype i = 0; i < graph->nodes.size(); ++i) {
        const Constellation::Node& node = graph->nodes[i];
        SCOPED_TRACE(node.id.toStdString());
        EXPECT_EQ(node.id, all[i].id);
        EXPECT_EQ(node.title, all[i].title);
        EXPECT_EQ(node.messages, all[i].messageCount);
        EXPECT_EQ(node.projectId, all[i].projectId);
    }
    for (const char* kind : {"branch", "project", "topic"}) {
        EXPECT_FALSE(graph->linksOfKind(QString::fromLatin1(kind)).isEmpty()) << kind;
    }
    // A project's group counts its conversations as the projects list does.
    const auto projects = run<QList<Project>>(ProjectEndpoints::projects);
    ASSERT_TRUE(projects.ok());
    ASSERT_FALSE(graph->projects.isEmpty());
    for (const Constellation::ProjectGroup& group : graph->projects) {
        const auto project = std::find_if(projects->begin(), projects->end(),
                                          [&](const Project& each) { return each.id == group.id; });
        ASSERT_NE(project, projects->end()) << group.id.toStdString();
        // The group counts the whole project, including conversations too old to be among the 160
        // nodes. An unset count becomes -1, which no group can match.
        EXPECT_EQ(group.count, project->conversationCount.value_or(-1));
        EXPECT_EQ(group.name, project->name);
    }
    // One project's graph: its conversations only.
    const auto cuisine = run<Constellation>(ConstellationEndpoints::constellation, 300, u"proj_cuisine"_s);
    ASSERT_TRUE(cuisine.ok());
    EXPECT_EQ(cuisine->nodes.size(), listed(u"proj_cuisine"_s).size());
}

TEST_F(DemoServerTest, AProviderCountsTheCatalogueModelsItServes) {
    const auto catalog = run<ModelCatalog>(CatalogEndpoints::models, true, std::nullopt);
    const auto overview = run<ProvidersOverview>(ProviderEndpoints::providers);
    ASSERT_TRUE(catalog.ok());
    ASSERT_TRUE(overview.ok());
    int counted = 0;
    for (const ProviderInfo& provider : overview->providers) {
        SCOPED_TRACE(provider.id.toStdString());
        // Recounted from the catalogue for each provider: three models of which two are of kind
        // chat give a total of 3 and a chat count of 2.
        ProviderInfo::Counts expected;
        for (const AIModel& model : catalog->models) {
            if (model.provider == provider.id) {
                ++expected.total;
                expected.chat += model.kind == u"chat"_s ? 1 : 0;
            }
        }
        // A provider with no model in the catalogue must leave its counts unset, not report zeros.
        EXPECT_EQ(provider.models, expected.total > 0 ? std::optional(expected) : std::nullopt);
        counted += provider.models ? 1 : 0;
    }
    // Without a minimum, a catalogue and an overview that were both empty would agree and pass.
    EXPECT_GE(counted, 5);
}

// A picture holds no text to index: pasted, it reads like every other picture, never indexed;
// a document is indexed in passages of its text.
TEST_F(DemoServerTest, APastedPictureIsNeverIndexedAndADocumentIsCutInPassages) {
    const auto uploaded = run<QList<Attachment>>(
        AttachmentEndpoints::uploadAttachment,
        QList<UploadFile>{{u"image-collee.png"_s, u"image/png"_s,
                           QByteArray::fromStdString(devserver::AttachmentsArea::png())},
                          {u"notes.txt"_s, u"text/plain"_s, QByteArray(2500, 'a')}},
        u"conv_beta"_s, std::nullopt, std::function<void(double)>());
    ASSERT_TRUE(uploaded.ok()) << uploaded.error().message.toStdString();
    // Lists the files anew at each call, so it reads the state of that moment. An unset status
    // reads as a dash, an unset passage count as -1, and a file that is not listed as absent. The
    // -1 is cast to qint64 because every return of the lambda must have the same type.
    const auto status = [&](const QString& id) {
        const auto listing = run<AttachmentEndpoints::Listing>(AttachmentEndpoints::attachments, std::nullopt,
                                                               u"conv_beta"_s, std::nullopt);
        for (const Attachment& file : listing.valueOr({}).attachments) {
            if (file.id == id) {
                return std::pair{file.indexStatus.value_or(u"-"_s), file.chunkCount.value_or(-1)};
            }
        }
        return std::pair{u"absent"_s, qint64(-1)};
    };
    // Reads the list four times before checking, so that a picture whose indexing moved on from
    // one listing to the next would no longer read as skipped.
    for (int listing = 0; listing < 4; ++listing) {
        status((*uploaded)[0].id);
    }
    EXPECT_EQ(status((*uploaded)[0].id), (std::pair{u"skipped"_s, qint64(-1)}));
    // The 2,500 characters of the text file must come out as three passages; changing the length
    // of a passage may change this number.
    EXPECT_EQ(status((*uploaded)[1].id), (std::pair{u"indexed"_s, qint64(3)}));
}

} // namespace
} // namespace parlane::test
