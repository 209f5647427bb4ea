// The Arena's calls against the devserver: what goes on the wire, the comparison stream as the server
// sends it, and how each JSON answer reads (missing members, empty and non-JSON bodies, refusals),
// the adoption's conversation id as one segment and the export's file names.
#include "EndpointFixture.h"

#include "api/ArenaEndpoints.h"
#include "api/ArenaErrorText.h"
#include "api/EventStream.h"
#include "areas/CompareArea.h"
#include "streaming/SSEParser.h"
#include "support/TestSupport.h"

using devserver::CompareArea;
using devserver::Fault;

namespace parlane::test {
namespace {

using namespace Qt::StringLiterals;

const QString seeded = u"cmp_seed_quebec"_s;

// Wraps each Arena call in a helper that goes through the base fixture's run and returns a Result,
// so a test reads as a plain sequence of calls. The helpers fix the arguments that the tests do
// not vary.
class ArenaEndpointsTest : public EndpointFixture {
protected:
    // The base SetUp comes first, and the compare options are then changed on the server it
    // provides. Both delays go to zero so that a streamed comparison does not spend test time on
    // simulated pauses.
    void SetUp() override {
        EndpointFixture::SetUp();
        devserver::CompareOptions fast;
        fast.pace = std::chrono::milliseconds(0);
        fast.thinking = std::chrono::milliseconds(0);
        server.compare().setOptions(fast);
    }

    Result<QList<ArenaHistoryItem>, APIError> history() {
        return run<QList<ArenaHistoryItem>>(ArenaEndpoints::comparisons);
    }
    // The answer has two layers. A failed Result is a refusal or an unreadable body; a successful
    // one with an empty optional means the body was JSON but held no usable comparison.
    Result<std::optional<ArenaComparison>, APIError> comparison(const QString& id) {
        return run<std::optional<ArenaComparison>>(ArenaEndpoints::comparison, id);
    }
    Result<void, APIError> prefer(const QString& id, const QString& model) {
        return run<void>(ArenaEndpoints::setPreferredModel, id, model);
    }
    // The judge model is fixed here, and the request test expects the same name in the body, so
    // the two must change together.
    Result<std::optional<ArenaJudge>, APIError> judge(const QString& id) {
        return run<std::optional<ArenaJudge>>(ArenaEndpoints::judgeComparison, id, u"claude-opus-4"_s);
    }
    // Only the conversation varies; the comparison and the adopted model are fixed and reappear in
    // the expected body of the request test.
    Result<std::optional<QString>, APIError> adopt(const QString& conversation) {
        return run<std::optional<QString>>(ArenaEndpoints::adoptComparison, conversation, seeded,
                                           u"gpt-4.1"_s);
    }
    Result<DownloadedFile, APIError> exported(ArenaExportFormat format) {
        return run<DownloadedFile>(ArenaEndpoints::exportComparison, seeded, format);
    }

    // Every frame of a comparison stream, as the server sends it.
    QList<SSEEvent> frames(const QStringList& models) {
        QList<SSEEvent> received;
        // One parser lives for the whole stream, because a network chunk can end in the middle of
        // a frame and the rest must join what was already fed.
        SSEParser parser;
        bool finished = false;
        EventStream* stream = ArenaEndpoints::startComparison(*client, u"Deux jours à Québec ?"_s, models,
                                                              Effort::low, std::nullopt, &context);
        QObject::connect(stream, &EventStream::chunk, &context,
                         [&](const QByteArray& bytes) { received += parser.feed(bytes); });
        // An error also ends the wait and is not kept, so a broken stream shows up in the caller's
        // checks on the frames.
        QObject::connect(stream, &EventStream::finished, &context,
                         [&](const std::optional<APIError>&) { finished = true; });
        // Waiting this way runs the event loop, without which neither signal would arrive. It is
        // an EXPECT because an ASSERT returns without a value and cannot be used in a function
        // that returns a list.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
        return received;
    }
};

TEST_F(ArenaEndpointsTest, SendsEachCallAsTheServerExpectsIt) {
    // Each row gives a name, the call, then the expected method, path, query and body. The calls
    // return different types, so each lambda reduces its Result to its failure, which gives all
    // rows one signature.
    checkRequests({
        {"history", [&] { return failure(history()); }, {"GET", "/api/compare", "", ""}},
        {"one",
         [&] { return failure(comparison(seeded)); },
         {"GET", "/api/compare", "id=cmp_seed_quebec", ""}},
        {"preference",
         [&] { return failure(prefer(seeded, u"gpt-4.1"_s)); },
         {"PATCH", "/api/compare", "", R"({"id":"cmp_seed_quebec","preferredModel":"gpt-4.1"})"}},
        {"judge",
         [&] { return failure(judge(seeded)); },
         {"POST", "/api/compare/judge", "", R"({"id":"cmp_seed_quebec","judgeModel":"claude-opus-4"})"}},
        {"adopt",
         [&] { return failure(adopt(u"conv_alpha"_s)); },
         {"POST", "/api/conversations/conv_alpha/adopt", "",
          R"({"comparisonId":"cmp_seed_quebec","modelId":"gpt-4.1"})"}},
        {"export",
         [&] { return failure(exported(ArenaExportFormat::json)); },
         {"GET", "/api/compare/export", "format=json&id=cmp_seed_quebec", ""}},
    });
}

TEST_F(ArenaEndpointsTest, StreamsARunIndexedFromRunToEnd) {
    const QList<SSEEvent> received = frames({u"claude-sonnet-4"_s, u"gpt-4.1"_s});
    // Stops here when too few frames came, since the checks below index the second and the last
    // but one.
    ASSERT_GE(received.size(), 6);
    // The frame numbers must start at 0 and rise by one without a gap, so a frame lost or parsed
    // twice breaks the match with the position.
    for (qsizetype index = 0; index < received.size(); ++index) {
        EXPECT_EQ(received[index].index, index);
    }
    EXPECT_EQ(received.first().event, u"run"_s);
    EXPECT_EQ(received[1].event, u"start"_s);
    EXPECT_EQ(received.last().event, u"end"_s);
    // The stream closes in two steps: "done" is the last frame but one, and "end" comes after it.
    EXPECT_EQ(received[received.size() - 2].event, u"done"_s);
    const auto count = [&](const char16_t* name) {
        return std::count_if(received.cbegin(), received.cend(),
                             [name](const SSEEvent& e) { return e.event == name; });
    };
    // One "model_done" per requested model, here two. The text and reasoning counts below are
    // lower bounds, so the length of the server's sample answers can change.
    EXPECT_EQ(count(u"model_done"), 2);
    EXPECT_GT(count(u"text"), 4);
    EXPECT_GT(count(u"reasoning"), 1);
    const std::string body = server.state().requestsTo("/api/compare").back().body;
    // Compares the exact bytes, so member order matters. The std::nullopt passed by frames() adds
    // no member to the body.
    EXPECT_EQ(
        body,
        R"({"modelIds":["claude-sonnet-4","gpt-4.1"],"prompt":"Deux jours à Québec ?","settings":{"effort":"low"}})");
}

TEST_F(ArenaEndpointsTest, HistoryAndComparisonReadTheirEnvelope) {
    const auto rows = history();
    ASSERT_TRUE(rows.ok());
    // Guards the at(0) and at(1) below, which need both seeded rows.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).id, u"cmp_seed_haiku"_s); // newest first
    EXPECT_EQ(rows->at(1).preferredModel, u"gpt-4.1"_s);
    EXPECT_EQ(rows->at(1).modelIds.size(), 3);
    EXPECT_TRUE(rows->at(1).cost.has_value());
    EXPECT_TRUE(rows->at(1).createdAt.has_value());

    const auto stored = comparison(seeded);
    // Checks both layers of the answer before the double dereference below.
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->columns.size(), 3);
    EXPECT_TRUE((*stored)->judge.has_value());
    // The judge sees models under letters, and label turns a model id back into its letter, "B"
    // for this one.
    EXPECT_EQ((*stored)->judge->label(u"gpt-4.1"_s), u"B"_s);

    struct Case {
        const char* name;
        Fault fault;
        // Whether the body is a JSON object. If so, missing or mistyped members read as empty; if
        // not, the call fails as unreadable.
        bool readable;
    };
    const Case cases[] = {
        {"no member", Fault::json("{}"), true},
        {"member of another type", Fault::json(R"({"comparisons":{"id":"x"},"comparison":[]})"), true},
        {"not JSON", Fault::notJSON(), false},
        {"empty body", Fault::json(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of 2 matches the two calls below, which share this path. Both must run in each
        // case, or a leftover answer would be served to the next one.
        server.state().script("/api/compare", c.fault, 2);
        const auto list = history();
        const auto one = comparison(seeded);
        if (c.readable) {
            EXPECT_TRUE(list.ok() && list->isEmpty());
            EXPECT_TRUE(one.ok() && !one->has_value());
        } else {
            EXPECT_EQ(failure(list), APIError::unreadable());
            EXPECT_EQ(failure(one), APIError::unreadable());
        }
    }
    // An unknown id is a 404 refusal, not a success with an empty optional. The real server
    // answers again here because the scripted answers are used up.
    EXPECT_EQ(failure(comparison(u"cmp_inconnue"_s))->httpStatus, 404);
}

TEST_F(ArenaEndpointsTest, PreferenceNeedsAJSONAnswer) {
    EXPECT_TRUE(prefer(seeded, u"claude-sonnet-4"_s).ok());
    // Reads the choice back from the server's own state, since the call itself returns nothing but
    // success.
    EXPECT_EQ(server.compare().preferredModel("cmp_seed_quebec"), "claude-sonnet-4");
    server.state().script("/api/compare", Fault::json(""));
    EXPECT_EQ(failure(prefer(seeded, u"gpt-4.1"_s)), APIError::unreadable()); // a 2xx without a body
    server.state().script("/api/compare", Fault::serverError(500, "req-7"));
    const auto refused = failure(prefer(seeded, u"gpt-4.1"_s));
    EXPECT_EQ(refused->kind, APIError::Kind::Server);
    // The request id of a server error must survive into the APIError, next to its kind.
    EXPECT_EQ(refused->requestId, u"req-7"_s);
}

TEST_F(ArenaEndpointsTest, JudgeGivesAVerdictOrNothing) {
    const auto verdict = judge(u"cmp_seed_haiku"_s);
    ASSERT_TRUE(verdict.ok() && verdict->has_value());
    EXPECT_EQ((*verdict)->judgeModel, u"claude-opus-4"_s);
    EXPECT_EQ((*verdict)->mapping.size(), 2);
    // The server's verdict ends up with the default disclaimer text.
    EXPECT_EQ((*verdict)->disclaimer, ArenaJudge::defaultDisclaimer());

    // A judge object holding nothing but its model is not a usable verdict. The call still
    // succeeds, with an empty optional, so the caller sees "no verdict" and not an error.
    server.state().script("/api/compare/judge", Fault::json(R"({"judge":{"judgeModel":"j"}})"));
    EXPECT_FALSE(judge(seeded)->has_value());
    server.state().script("/api/compare/judge", CompareArea::budgetRefusal(402, false));
    const auto refused = failure(judge(seeded));
    // Takes a 402 refusal through to the text the user reads, with the amount in French format.
    EXPECT_EQ(arenaErrorText(*refused), u"Budget atteint — Plafond de dépenses mensuel atteint (25,00 $)."_s);
}

TEST_F(ArenaEndpointsTest, AdoptionAnswersAMessageIdAsText) {
    EXPECT_EQ(adopt(u"conv_alpha"_s).value(), u"msg_adopt_1"_s);
    // With a numeric message id the adoption still counts as a success: value() is there, but the
    // id inside is empty, not the number turned into text.
    server.compare().setAdoptIdAsNumber(true);
    EXPECT_EQ(adopt(u"conv_alpha"_s).value(), std::nullopt);

    // The slash must not split the path. Encoded as %2F, "conv/alpha" stays one segment, reaches
    // the adopt route and is refused as an unknown conversation.
    EXPECT_EQ(failure(adopt(u"conv/alpha"_s))->httpStatus, 404);
    EXPECT_EQ(lastRequest().path, "/api/conversations/conv%2Falpha/adopt");
    EXPECT_EQ(failure(adopt(u"conv_absente"_s))->message, u"Conversation introuvable."_s);
}

TEST_F(ArenaEndpointsTest, ExportNamesItsFileSafely) {
    // The form of the server's file name header, and the name the client should draw from it;
    // std::nullopt when the header is absent, so the caller has to choose a name.
    struct Case {
        CompareArea::Disposition disposition;
        std::optional<QString> filename;
    };
    // The extended form keeps its accents, dash and spaces, so names are not reduced to ASCII.
    const Case cases[] = {
        {CompareArea::Disposition::plain, u"arene-cmp_seed_quebec.md"_s},
        {CompareArea::Disposition::extended, u"Arène — Québec.md"_s},
        {CompareArea::Disposition::absent, std::nullopt},
    };
    for (const Case& c : cases) {
        server.compare().setExportDisposition(c.disposition);
        const auto file = exported(ArenaExportFormat::markdown);
        ASSERT_TRUE(file.ok());
        EXPECT_EQ(file->filename, c.filename);
        EXPECT_EQ(file->mime, u"text/markdown"_s);
        EXPECT_TRUE(contents(*file).startsWith("# Comparaison Arena"));
    }
    server.compare().setExportDisposition(CompareArea::Disposition::hostile);
    const auto hostile = exported(ArenaExportFormat::json);
    // A hostile name is cleaned, not dropped: the download succeeds and still has a name.
    ASSERT_TRUE(hostile.ok() && hostile->filename.has_value());
    // Without a slash the name cannot lead into another folder, and without a leading dot it is
    // neither hidden nor "..".
    EXPECT_FALSE(hostile->filename->contains(u'/'));
    EXPECT_FALSE(hostile->filename->startsWith(u'.'));
    EXPECT_EQ(hostile->mime, u"application/json"_s);
    EXPECT_TRUE(JSONValue::parse(contents(*hostile)).has_value());
}

} // namespace
} // namespace parlane::test
