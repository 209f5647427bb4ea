// The lens tab's model against the devserver: runs and how each ends (stored, failed, stopped before
// or after the server named them, within or past the grace), the answer changing under a run, the
// lists (kinds kept, late answers), deletions. Waits of the model run on a manual clock.
#include "DevServerFixture.h"

#include "Fault.h"
#include "api/LensEndpoints.h"
#include "areas/LensArea.h"
#include "panels/LensModel.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

namespace parlane::test {
namespace {

const QString answer = QStringLiteral("msg_lens_1");
const QString otherAnswer = QStringLiteral("msg_lens_2");
const QString closedEarly = QStringLiteral("La connexion s'est fermée avant la fin de la lens.");

class LensModelTest : public DevServerFixture {
protected:
    void SetUp() override {
        DevServerFixture::SetUp();
        signIn();
        server.lens().setPace(5);
    }
    void TearDown() override {
        model.reset();
        DevServerFixture::TearDown();
    }

    bool waitFor(const std::function<bool()>& condition, int ms = 10'000) {
        return QTest::qWaitFor(condition, patience(ms));
    }
    // Examines `id` and waits for its list.
    void examine(const QString& id) {
        model->load(id, *client);
        ASSERT_TRUE(waitFor([&] { return !model->isLoading(); }));
    }
    size_t requestsTo(const std::string& path, const std::string& method) {
        size_t count = 0;
        for (const auto& request : server.state().requestsTo(path)) {
            count += request.method == method ? 1 : 0;
        }
        return count;
    }
    bool runSettled() {
        return waitFor([&] { return !model->run() || model->run()->isFinished; });
    }

    ManualClock clock;
    std::unique_ptr<LensModel> model = std::make_unique<LensModel>(clock);
};

// How each kind of run ends: stored and selected, or finished with the error the run card shows.
TEST_F(LensModelTest, EachRunEndsStoredOrWithItsError) {
    struct Case {
        const char* name;
        std::string script;
        std::optional<devserver::Fault> fault; // on the run's request
        std::optional<QString> error;          // none: the result is stored and selected
    };
    const std::vector<Case> cases = {
        {"done, then the connection closes", "normal", {}, {}},
        {"an empty done is kept when nobody stopped it", "done-empty", {}, {}},
        {"closed before done", "close", {}, closedEarly},
        {"cut before done", "drop", {}, QStringLiteral("Hors ligne : la requête n'a pas été envoyée.")},
        {"error with a message", "error-message", {}, QStringLiteral("Modèle indisponible.")},
        {"error with an error member", "error-field", {}, QStringLiteral("Quota dépassé")},
        {"error without a text", "error-empty", {}, QStringLiteral("Erreur")},
        {"end without done", "end-without-done", {}, QStringLiteral("Le flux s'est terminé sans résultat.")},
        {"done that is not JSON",
         "done-bad-json",
         {},
         QStringLiteral("Le flux s'est terminé sans résultat.")},
        {"JSON with an error", "normal", devserver::Fault::json(R"({"error":"Quota dépassé"})"),
         QStringLiteral("Quota dépassé")},
        {"JSON without an error", "normal", devserver::Fault::json("{}"),
         QStringLiteral("Réponse inattendue du serveur.")},
        {"a refusal", "normal", devserver::Fault::serverError(500, "req-1"),
         QStringLiteral("Erreur interne.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        model = std::make_unique<LensModel>(clock);
        examine(answer + QString::number(&row - cases.data())); // an answer of its own: nothing kept
        server.lens().setScript(row.script);
        if (row.fault) {
            server.state().script("/api/lens", *row.fault);
        }
        model->start(QStringLiteral("verify"), *client);
        ASSERT_TRUE(model->isRunning());
        if (row.error) {
            ASSERT_TRUE(runSettled());
            ASSERT_TRUE(model->run());
            EXPECT_EQ(model->run()->error, row.error);
            EXPECT_TRUE(model->lenses().isEmpty());
            model->closeRun();
            EXPECT_FALSE(model->run());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !model->run(); }));
        ASSERT_FALSE(model->lenses().isEmpty());
        EXPECT_EQ(model->selectedId(), model->lenses().first().id);
        EXPECT_EQ(model->selected(), &model->lenses().first());
        EXPECT_FALSE(model->isCancelling());
    }
}

TEST_F(LensModelTest, AStoredRunTakesWhatTheServerMeasuredFromTheQuietReload) {
    examine(answer);
    const qint64 generation = model->generation();
    model->setModelId(QStringLiteral("gpt-4o"));
    model->start(QStringLiteral("verify"), *client);
    ASSERT_TRUE(waitFor([&] { return !model->lenses().isEmpty() && model->lenses().first().status; }));
    const StoredLens& stored = model->lenses().first();
    EXPECT_EQ(stored.status, "complete"); // the server's copy…
    EXPECT_EQ(stored.exactCost, true);    // …with what only the result carried
    EXPECT_EQ(stored.latencyMs, 4200);
    EXPECT_EQ(stored.modelId, "gpt-4o");
    EXPECT_EQ(stored.sources.size(), 2);
    EXPECT_EQ(model->selectedId(), stored.id);
    EXPECT_EQ(model->generation(), generation); // quiet: no load counted, no loading flag
    EXPECT_FALSE(model->isLoading());
    const auto bodies = server.state().requestsTo("/api/lens");
    EXPECT_NE(bodies[1].body.find(R"("modelId":"gpt-4o")"), std::string::npos);
}

TEST_F(LensModelTest, AStopOnceTheRunIsNamedEndsAsTheServerSays) {
    using Stop = devserver::LensArea::StopAnswer;
    struct Case {
        const char* name;
        Stop answer;
        std::string script;
        bool storedAfter; // the result is stored (the server went on to the end)
        std::optional<QString> error;
    };
    const std::vector<Case> cases = {
        {"an empty result is deleted", Stop::emptyDone, "normal", false, {}},
        {"an error is shown", Stop::error, "normal", false,
         QStringLiteral("Lens interrompue par le serveur.")},
        {"a full result is kept", Stop::ignore, "normal", true, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        model = std::make_unique<LensModel>(clock);
        examine(answer + QString::number(&row - cases.data()));
        server.lens().setStopAnswer(row.answer);
        server.lens().setPace(60);
        const size_t deletes = requestsTo("/api/lens", "DELETE");
        model->start(QStringLiteral("summary"), *client);
        ASSERT_TRUE(waitFor([&] { return model->run() && model->run()->runId; }));
        const QString runId = *model->run()->runId;
        model->cancel(*client);
        EXPECT_TRUE(model->isCancelling());
        ASSERT_TRUE(waitFor([&] { return !model->isCancelling(); }));
        const auto cancels = server.state().requestsTo("/api/chat/cancel");
        ASSERT_FALSE(cancels.empty());
        EXPECT_EQ(cancels.back().body, "{\"runId\":\"" + runId.toStdString() + "\"}");
        if (row.error) {
            ASSERT_TRUE(model->run());
            EXPECT_EQ(model->run()->error, row.error);
        } else if (row.storedAfter) {
            EXPECT_FALSE(model->run());
            ASSERT_EQ(model->lenses().size(), 1);
            EXPECT_EQ(model->selectedId(), model->lenses().first().id);
        } else {
            ASSERT_TRUE(waitFor([&] { return !model->run(); }));
            EXPECT_EQ(requestsTo("/api/lens", "DELETE"), deletes + 1);
            EXPECT_TRUE(model->lenses().isEmpty());
            examine(*model->messageId()); // the server no longer holds it
            EXPECT_TRUE(model->lenses().isEmpty());
        }
    }
}

TEST_F(LensModelTest, AStopTheServerIgnoresDropsTheRunAfterTheGrace) {
    examine(answer);
    server.lens().setScript("silent");
    server.lens().setStopAnswer(devserver::LensArea::StopAnswer::ignore);
    model->start(QStringLiteral("summary"), *client);
    ASSERT_TRUE(waitFor([&] { return model->run() && !model->run()->steps.isEmpty(); }));
    model->cancel(*client);
    ASSERT_TRUE(waitFor([&] { return !server.state().requestsTo("/api/chat/cancel").empty(); }));
    clock.advance(3900ms);
    EXPECT_TRUE(model->run());
    EXPECT_TRUE(model->isCancelling());
    clock.advance(100ms);
    EXPECT_FALSE(model->run());
    EXPECT_FALSE(model->isCancelling());
}

// A stop before the server named the run: the run leaves at once, nothing more of its stream is
// applied, and the stop goes out as soon as the stream names the run.
TEST_F(LensModelTest, AStopBeforeTheRunIsNamedIsSentOnceItIsNamed) {
    examine(answer);
    server.lens().setScript("late-run");
    server.lens().setPace(-1); // the script's own waits: "run" a second after "start"
    model->start(QStringLiteral("summary"), *client);
    ASSERT_TRUE(waitFor([&] { return model->run() && model->run()->started; }));
    ASSERT_FALSE(model->run()->runId);
    model->cancel(*client);
    EXPECT_FALSE(model->run());
    EXPECT_FALSE(model->isCancelling());
    ASSERT_TRUE(waitFor([&] { return !server.state().requestsTo("/api/chat/cancel").empty(); }, 5000));
    const std::string runId = server.lens().runIds().back();
    EXPECT_EQ(server.state().requestsTo("/api/chat/cancel").front().body, "{\"runId\":\"" + runId + "\"}");
    // The stopped stream read to its end, the cancel answered: nothing more can come of them.
    ASSERT_TRUE(recording.waitIdle());
    EXPECT_FALSE(model->run());
    EXPECT_TRUE(model->lenses().isEmpty());
    // A new lens starts at once.
    server.lens().setScript("normal");
    model->start(QStringLiteral("verify"), *client);
    ASSERT_TRUE(waitFor([&] { return !model->lenses().isEmpty(); }));
    EXPECT_EQ(model->lenses().size(), 1);
}

TEST_F(LensModelTest, AnotherAnswerAbandonsTheRunningLens) {
    examine(answer);
    server.lens().setPace(80);
    model->start(QStringLiteral("verify"), *client);
    ASSERT_TRUE(waitFor([&] { return model->run() && model->run()->started; }));
    examine(otherAnswer);
    EXPECT_FALSE(model->run());
    ASSERT_TRUE(recording.waitIdle()); // the old stream is over for the client
    EXPECT_FALSE(model->run());
    EXPECT_TRUE(model->lenses().isEmpty());
    EXPECT_EQ(model->messageId(), otherAnswer);
}

TEST_F(LensModelTest, ExaminingKeepsKindsAndModelAndReloadingKeepsTheRun) {
    examine(answer);
    ASSERT_EQ(model->kinds().size(), 3);
    EXPECT_EQ(model->label(QStringLiteral("verify")), "Vérifier les faits");
    EXPECT_EQ(model->label(QStringLiteral("gone")), "gone");
    model->setModelId(QStringLiteral("gpt-4o"));
    server.lens().setEmptyKinds(true);
    examine(otherAnswer);
    EXPECT_EQ(model->kinds().size(), 3);
    EXPECT_EQ(model->modelId(), "gpt-4o");
    // The same answer again: its list is asked for without clearing the running lens.
    server.lens().setPace(60);
    model->start(QStringLiteral("verify"), *client);
    model->load(otherAnswer, *client);
    EXPECT_TRUE(model->isRunning());
    ASSERT_TRUE(waitFor([&] { return !model->lenses().isEmpty(); }));
    // No answer: everything is cleared but the kinds.
    model->load(std::nullopt, *client);
    EXPECT_FALSE(model->messageId());
    EXPECT_TRUE(model->lenses().isEmpty());
    EXPECT_FALSE(model->selectedId());
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->kinds().size(), 3);
    model->start(QStringLiteral("verify"), *client);
    EXPECT_FALSE(model->run());
}

TEST_F(LensModelTest, DeletingSelectsTheFirstRemainingAndRefusalsChangeNothing) {
    examine(answer);
    for (int i = 0; i < 3; ++i) {
        model->start(QStringLiteral("summary"), *client);
        ASSERT_TRUE(waitFor([&] { return model->lenses().size() == i + 1 && !model->run(); }));
    }
    examine(answer);
    ASSERT_EQ(model->lenses().size(), 3);
    const QString first = model->lenses()[0].id;
    const QString second = model->lenses()[1].id;
    const QString third = model->lenses()[2].id;
    auto remove = [&](const QString& id) {
        std::optional<std::optional<APIError>> outcome;
        model->deleteLens(id, *client, &context,
                          [&](const std::optional<APIError>& error) { outcome = error; });
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(APIError::cancelled());
    };
    model->setSelectedId(second);
    EXPECT_FALSE(remove(third));
    EXPECT_EQ(model->selectedId(), second);
    EXPECT_FALSE(remove(second));
    EXPECT_EQ(model->selectedId(), first);
    // Refusals: the list stays as it was.
    server.state().script("/api/lens", devserver::Fault::serverError(500, "req-2"));
    const std::optional<APIError> refused = remove(first);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->httpStatus, 500);
    const std::optional<APIError> gone = remove(second);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->httpStatus, 404);
    EXPECT_EQ(model->lenses().size(), 1);
    EXPECT_EQ(model->selectedId(), first);
}

// A list asked for before a deletion and answered after it does not bring the lens back.
TEST_F(LensModelTest, ALateListDoesNotBringBackADeletedLens) {
    examine(answer);
    model->start(QStringLiteral("summary"), *client);
    ASSERT_TRUE(waitFor([&] { return !model->run() && !model->lenses().isEmpty(); }));
    const QString id = model->lenses().first().id;
    const auto before = requestJSON(LensEndpoints::lensesRequest(answer));
    ASSERT_TRUE(before.ok());
    const std::string captured = before->encodedData().valueOr({}).toStdString();
    server.state().script("/api/lens", devserver::Fault::json(captured).after(500));
    const size_t asked = requestsTo("/api/lens", "GET");
    model->load(answer, *client);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/lens", "GET") > asked; }));
    std::optional<std::optional<APIError>> outcome;
    model->deleteLens(id, *client, &context, [&](const std::optional<APIError>& error) { outcome = error; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    ASSERT_TRUE(waitFor([&] { return !model->isLoading(); }));
    EXPECT_TRUE(model->lenses().isEmpty());
    EXPECT_FALSE(model->selectedId());
}

// A stopped lens whose empty result is being deleted: a lens started meanwhile goes on.
TEST_F(LensModelTest, ALensStartedWhileAStoppedOneIsDeletedGoesOn) {
    examine(answer);
    server.lens().setPace(60);
    model->start(QStringLiteral("summary"), *client);
    ASSERT_TRUE(waitFor([&] { return model->run() && model->run()->runId; }));
    server.state().script("/api/lens", devserver::Fault::delay(600)); // the DELETE to come
    model->cancel(*client);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/lens", "DELETE") == 1; }));
    ASSERT_TRUE(model->run() && model->run()->isFinished);
    server.lens().setPace(5);
    model->start(QStringLiteral("verify"), *client);
    ASSERT_TRUE(model->isRunning());
    ASSERT_TRUE(recording.waitIdle()); // the DELETE answered, the new lens ran
    ASSERT_TRUE(waitFor([&] { return !model->lenses().isEmpty(); }));
    EXPECT_EQ(model->lenses().first().lens, "verify");
    EXPECT_EQ(model->lenses().size(), 1);
}

} // namespace
} // namespace parlane::test
