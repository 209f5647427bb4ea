// Acting on the comparison shown: the preferred answer (optimistic, taken back on refusal), the
// judge's verdict (which lands only on the comparison it was asked for), adoption into a new or an
// existing conversation, and the export.
#include "ArenaFixture.h"
#include "support/TestSupport.h"

namespace parlane::test {
namespace {

using ArenaActionsTest = ArenaFixture;

// Two comparisons the fixture's server can open. The tests rely on their difference: quebec comes
// with a preferred answer (gpt-4.1) and a verdict, haiku with no preference.
const QString quebec = u"cmp_seed_quebec"_s;
const QString haiku = u"cmp_seed_haiku"_s;

// No comparison is opened here, so the model has no id to act on. The empty request log at the end
// covers the four actions at once.
TEST_F(ArenaActionsTest, NothingIsSentWithoutAComparisonId) {
    // With a judge model set, the missing id is the only thing left that can stop the verdict; the
    // lack of a judge model would stop it too.
    model->setJudgeModel(u"claude-opus-4"_s);
    run([&](auto done) { model->prefer(u"gpt-4.1"_s, &context, done); });
    run([&](auto done) { model->requestVerdict(&context, done); });
    EXPECT_EQ(adopt(u"gpt-4.1"_s, std::nullopt), std::nullopt);
    std::optional<Result<DownloadedFile, APIError>> file;
    // The export has a caller waiting for a file, so it reports the missing comparison through its
    // callback, as a local decoding error, instead of staying silent.
    model->fetchExport(ArenaExportFormat::markdown, &context, [&file](auto result) { file = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return file.has_value(); }, patience(20'000)));
    EXPECT_EQ(file->error(), APIError::decoding(u"Aucune comparaison enregistrée à exporter."_s));
    EXPECT_FALSE(model->exporting());
    EXPECT_EQ(model->preferred(), std::nullopt);
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(ArenaActionsTest, PreferenceShowsAtOnceAndIsTakenBackOnRefusal) {
    loadCatalog();
    ASSERT_TRUE(open(haiku));
    bool finished = false;
    model->prefer(u"gemini-2.5-pro"_s, &context, [&finished] { finished = true; });
    // Nothing has waited for the server since prefer() was called, so this value can only be the
    // optimistic one.
    EXPECT_EQ(model->preferred(), u"gemini-2.5-pro"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    EXPECT_EQ(toastText(), catalog->displayName(u"gemini-2.5-pro"_s) + u" marqué comme réponse préférée"_s);
    EXPECT_EQ(server.compare().preferredModel("cmp_seed_haiku"), "gemini-2.5-pro");
    // Success also updates the entry in the history, not just the comparison on screen.
    EXPECT_EQ(model->history().first().preferredModel, u"gemini-2.5-pro"_s);

    struct Case {
        const char* name;
        Fault fault;
    };
    // An answer with an empty body confirms nothing, so it must undo the preference just as an
    // error status does.
    const Case cases[] = {{"500", Fault::serverError(500, "r")}, {"empty answer", Fault::json("")}};
    for (const Case& c : cases) {
        server.state().script("/api/compare", c.fault);
        // The value to restore is the last confirmed one, gemini-2.5-pro. The second case also
        // depends on the first having rolled back properly, since it starts from what that one
        // left.
        run([&](auto done) { model->prefer(u"claude-sonnet-4"_s, &context, done); });
        EXPECT_EQ(model->preferred(), u"gemini-2.5-pro"_s) << c.name;
        EXPECT_TRUE(toasts->current()->isError) << c.name;
    }
    // Back to none when there was none.
    server.state().script("/api/compare", Fault::json(R"({"comparison":{"id":"c","results":[]}})"));
    ASSERT_TRUE(open(u"c"_s));
    // The first script served the opening of the comparison; this one answers the preference sent
    // to the same path.
    server.state().script("/api/compare", Fault::serverError(500, "r"));
    run([&](auto done) { model->prefer(u"x"_s, &context, done); });
    EXPECT_EQ(model->preferred(), std::nullopt);
}

TEST_F(ArenaActionsTest, RefusalLandingAfterAnotherComparisonIsShownLeavesItAlone) {
    ASSERT_TRUE(open(haiku));
    // Opening haiku already used this path. Without emptying the log, the wait below would be
    // satisfied by that request and not by the preference.
    server.state().clearRequests();
    server.state().script("/api/compare", Fault::serverError(500, "late").after(300));
    bool finished = false;
    model->prefer(u"claude-sonnet-4"_s, &context, [&finished] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.state().requestsTo("/api/compare").empty(); },
                                patience(20'000)));
    ASSERT_TRUE(open(quebec)); // shown while the refusal is on its way
    // The checks mean something only once the refusal has been handled; made earlier, they would
    // pass without the rollback having had its chance to do harm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    EXPECT_EQ(model->comparisonId(), quebec);
    EXPECT_EQ(model->preferred(), u"gpt-4.1"_s); // the stored one, not the haiku's previous (none)
}

TEST_F(ArenaActionsTest, VerdictOrItsFailureShowsOnTheComparison) {
    ASSERT_TRUE(open(haiku));
    run([&](auto done) { model->requestVerdict(&context, done); }); // no judge model: nothing sent
    EXPECT_TRUE(server.state().requestsTo("/api/compare/judge").empty());

    model->setJudgeModel(u"claude-opus-4"_s);
    // The delay keeps the first request pending, so that the flag can be read and a second request
    // attempted while it is still judging.
    server.state().script("/api/compare/judge", Fault::delay(200));
    bool finished = false;
    model->requestVerdict(&context, [&finished] { finished = true; });
    EXPECT_TRUE(model->judging());
    run([&](auto done) { model->requestVerdict(&context, done); }); // one at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    EXPECT_FALSE(model->judging());
    EXPECT_EQ(server.state().requestsTo("/api/compare/judge").size(), 1u);
    ASSERT_TRUE(model->judge().has_value());
    EXPECT_EQ(model->judge()->judgeModel, u"claude-opus-4"_s);

    struct Case {
        const char* name;
        Fault fault;
        QString text;
    };
    // Two ways to fail: an answer that is valid JSON but holds no verdict gets its own sentence,
    // and a refusal by the server is shown as a prefix followed by the server's reason.
    const Case cases[] = {
        {"no verdict", Fault::json("{}"), u"Le juge n'a rien renvoyé."_s},
        {"budget", CompareArea::budgetRefusal(402, false),
         u"Évaluation impossible : Budget atteint — Plafond de dépenses mensuel atteint (25,00 $)."_s},
    };
    for (const Case& c : cases) {
        server.state().script("/api/compare/judge", c.fault);
        run([&](auto done) { model->requestVerdict(&context, done); });
        EXPECT_EQ(model->errorText(), c.text) << c.name;
        EXPECT_TRUE(model->judge().has_value()) << c.name; // the previous verdict stays
    }
}

// A verdict that arrives after another comparison was shown would label that comparison's answers
// with letters given to other answers: it is dropped, and only the judging flag follows the request.
TEST_F(ArenaActionsTest, LateVerdictDoesNotLandOnAnotherComparison) {
    ASSERT_TRUE(open(haiku));
    model->setJudgeModel(u"claude-opus-4"_s);
    // The delay leaves time for quebec to be shown before haiku's verdict arrives.
    server.state().script("/api/compare/judge", Fault::delay(300));
    bool finished = false;
    model->requestVerdict(&context, [&finished] { finished = true; });
    ASSERT_TRUE(open(quebec));
    // Taken while the haiku verdict is still pending, so comparing against it afterwards reveals
    // any overwriting. The judge's name alone would not: quebec's stored verdict names the same
    // model as the one requested. The letter given to gpt-4.1 is checked for that reason.
    const std::optional<ArenaJudge> shown = model->judge();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    EXPECT_EQ(model->judge(), shown);
    EXPECT_EQ(model->judge()->judgeModel, u"claude-opus-4"_s);
    EXPECT_EQ(model->judge()->label(u"gpt-4.1"_s), u"B"_s); // the quebec verdict's own letters
    EXPECT_FALSE(model->judging());
    EXPECT_EQ(model->errorText(), std::nullopt);

    // The same rule for a failure: its message belongs to the comparison it was asked for, and
    // must not appear once the arena has been cleared.
    model->clear();
    ASSERT_TRUE(open(haiku));
    server.state().script("/api/compare/judge", CompareArea::budgetRefusal(402, false).after(300));
    finished = false;
    model->requestVerdict(&context, [&finished] { finished = true; });
    model->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    EXPECT_EQ(model->errorText(), std::nullopt);
}

TEST_F(ArenaActionsTest, AdoptsIntoANewConversationTitledAfterThePrompt) {
    loadCatalog();
    ASSERT_TRUE(open(quebec));
    // The blanks and the line break around the prompt are there to be trimmed: the title sent
    // below is "Une réponse à garder." and nothing more.
    model->setPrompt(u"  Une réponse à garder.\n"_s);
    // No target id means a new conversation: the model first creates it, then adopts the answer
    // into the id it received, which is also the id handed back here.
    const std::optional<QString> adopted = adopt(u"claude-sonnet-4"_s, std::nullopt);
    ASSERT_TRUE(adopted.has_value());
    const auto created = server.state().requestsTo("/api/conversations");
    ASSERT_EQ(created.size(), 2u); // the creation, then the quiet refresh of the list
    EXPECT_EQ(created.front().method, "POST");
    EXPECT_EQ(created.front().body, R"({"modelId":"claude-sonnet-4","title":"Une réponse à garder."})");
    EXPECT_EQ(server.state().requestsTo("/api/conversations/" + adopted->toStdString() + "/adopt").size(),
              1u);
    // The server keeps the new conversation, titled, with the question and the adopted answer.
    const std::optional<std::string> stored =
        server.state().conversations().detailJson(adopted->toStdString());
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->find(R"("title":"Une réponse à garder.")"), std::string::npos);
    EXPECT_NE(stored->find(R"("role":"assistant")"), std::string::npos);
    // Adopting an answer also makes it the preferred one, here in place of quebec's gpt-4.1.
    EXPECT_EQ(model->preferred(), u"claude-sonnet-4"_s);
    EXPECT_EQ(model->adopting(), std::nullopt);
    EXPECT_EQ(toastText(), u"Réponse de "_s + catalog->displayName(u"claude-sonnet-4"_s) +
                               u" adoptée dans la conversation"_s);
}

TEST_F(ArenaActionsTest, AdoptsIntoAnExistingConversationOneAtATime) {
    ASSERT_TRUE(open(quebec));
    server.state().script("/api/conversations/conv_alpha/adopt", Fault::delay(300));
    // The outer optional tells whether the callback has run, the inner one whether the adoption
    // succeeded. With a single optional, a failure would look like an answer still awaited.
    std::optional<std::optional<QString>> first;
    model->adopt(u"gpt-4.1"_s, u"conv_alpha"_s, &context,
                 [&first](std::optional<QString> id) { first = id; });
    EXPECT_EQ(model->adopting(), u"gpt-4.1"_s);
    // The first adoption is held back by the delay, so this one meets a model that is busy. The
    // single request counted below shows it was not sent or queued.
    EXPECT_EQ(adopt(u"claude-sonnet-4"_s, u"conv_alpha"_s), std::nullopt); // refused at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, patience(20'000)));
    EXPECT_EQ(*first, u"conv_alpha"_s);
    EXPECT_EQ(server.state().requestsTo("/api/conversations/conv_alpha/adopt").size(), 1u);
    const auto lists = server.state().requestsTo("/api/conversations");
    // The list may be read again after an adoption, so requests to this path are allowed; only a
    // POST would mean that a conversation was created although a target was given.
    EXPECT_TRUE(std::none_of(lists.begin(), lists.end(), [](const auto& r) { return r.method == "POST"; }));

    // Remembered before a refused adoption, which must leave the preference as it was and free the
    // model for another attempt.
    const std::optional<QString> preferred = model->preferred();
    EXPECT_EQ(adopt(u"claude-sonnet-4"_s, u"conv_absente"_s), std::nullopt);
    EXPECT_EQ(toastText(), u"Adoption impossible : Conversation introuvable."_s);
    EXPECT_TRUE(toasts->current()->isError);
    EXPECT_EQ(model->preferred(), preferred);
    EXPECT_EQ(model->adopting(), std::nullopt);
}

TEST_F(ArenaActionsTest, ExportsTheStoredComparison) {
    ASSERT_TRUE(open(quebec));
    std::optional<Result<DownloadedFile, APIError>> file;
    model->fetchExport(ArenaExportFormat::json, &context, [&file](auto result) { file = result; });
    // Read before any waiting: the flag rises within the call itself, and falls by the time the
    // callback's result is seen.
    EXPECT_TRUE(model->exporting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file.has_value(); }, patience(20'000)));
    EXPECT_FALSE(model->exporting());
    ASSERT_TRUE(file->ok());
    EXPECT_EQ(file->value().filename, u"arene-cmp_seed_quebec.json"_s);

    // Emptied so that the next wait is for the second export; the first file would satisfy it at
    // once.
    file.reset();
    server.state().script("/api/compare/export", Fault::serverError(500, "r"));
    model->fetchExport(ArenaExportFormat::markdown, &context, [&file](auto result) { file = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return file.has_value(); }, patience(20'000)));
    // The server's failure reaches the caller with its status, and the flag falls as it does after
    // a success.
    EXPECT_EQ(file->error().httpStatus, 500);
    EXPECT_FALSE(model->exporting());
}

} // namespace
} // namespace parlane::test
