// The context tab's model against the devserver: the newest load wins whatever the order of the
// answers, a change of conversation clears what was shown, aborted loads change nothing, failures keep
// the report, and equal reports notify nobody.
#include "PanelsFixture.h"

#include "Fault.h"
#include "panels/ContextInspectorModel.h"

#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;

namespace {

class ContextInspectorModelTest : public PanelsFixture {
protected:
    APIClient& api() { return environment->api(); }
    // Waits until the model is at rest.
    bool settled() {
        return waitFor([&] { return !model.isLoading(); });
    }
    static std::string contextPath(const std::string& id) { return "/api/conversations/" + id + "/context"; }
    // Starts a load of `id` once the server has received every earlier one, so scripted answers go
    // to the loads in order.
    void loadInTurn(const QString& id) {
        const size_t received = contextRequests(id).size();
        model.load(id, std::nullopt, api());
        ASSERT_TRUE(waitFor([&] { return contextRequests(id).size() > received; }));
    }

    ContextInspectorModel model;
};

TEST_F(ContextInspectorModelTest, WithoutAConversationNothingIsSentAndWhatWasShownIsCleared) {
    model.load(std::nullopt, std::nullopt, api());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.generation(), 0);

    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(model.report());
    const qint64 generation = model.generation();
    model.load(std::nullopt, QStringLiteral("gpt-4o"), api());
    EXPECT_FALSE(model.report());
    EXPECT_FALSE(model.error());
    EXPECT_FALSE(model.conversationId());
    EXPECT_EQ(model.generation(), generation);
    EXPECT_EQ(contextRequests(QStringLiteral("conv_alpha")).size(), 1u);
}

TEST_F(ContextInspectorModelTest, TheModelQueryItemIsSentOnlyWithAModel) {
    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(settled());
    model.load(QStringLiteral("conv_alpha"), QStringLiteral("local:qwen2.5-coder:14b"), api());
    ASSERT_TRUE(settled());
    const auto requests = contextRequests(QStringLiteral("conv_alpha"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].query, "");
    EXPECT_EQ(requests[1].query, "model=local%3Aqwen2.5-coder%3A14b");
    // The devserver describes the model asked for, as its catalogue does.
    ASSERT_TRUE(model.report() && model.report()->model);
    EXPECT_EQ(model.report()->model->id, "local:qwen2.5-coder:14b");
    EXPECT_EQ(model.report()->model->contextWindow, 32'768);
}

TEST_F(ContextInspectorModelTest, SwitchingConversationsClearsAndDropsTheOldAnswer) {
    server.state().script(contextPath("conv_alpha"), devserver::Fault::delay(400));
    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    model.load(QStringLiteral("conv_beta"), std::nullopt, api());
    EXPECT_EQ(model.conversationId(), "conv_beta");
    ASSERT_TRUE(settled());
    ASSERT_TRUE(answered(contextPath("conv_alpha"))); // A's late answer arrived and was dropped
    ASSERT_TRUE(model.report());
    EXPECT_EQ(model.report()->messages.count, 2); // conv_beta has two messages, conv_alpha four
    EXPECT_EQ(model.conversationId(), "conv_beta");
}

TEST_F(ContextInspectorModelTest, OfTwoLoadsOfOneConversationTheLaterWinsWhateverTheOrder) {
    // The first answer (first load) comes last; the second load's answer is applied, then kept.
    server.state().script(contextPath("conv_ctx_warn"),
                          devserver::Fault::json(R"({"messages":{"count":1}})").after(500));
    loadInTurn(QStringLiteral("conv_ctx_warn"));
    loadInTurn(QStringLiteral("conv_ctx_warn"));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(answered(contextPath("conv_ctx_warn")));
    ASSERT_TRUE(model.report());
    EXPECT_EQ(model.report()->messages.count, 4);

    // The first answer comes first while the second is held: it is dropped, and the report held
    // meanwhile stays.
    const std::string path = contextPath("conv_ctx_warn");
    server.state().script(path, devserver::Fault::json(R"({"messages":{"count":1}})"));
    server.state().script(path, devserver::Fault::json(R"({"messages":{"count":9}})"));
    server.state().holdAnswers(path);
    loadInTurn(QStringLiteral("conv_ctx_warn"));
    loadInTurn(QStringLiteral("conv_ctx_warn"));
    ASSERT_TRUE(waitFor([&] { return server.state().heldAnswers(path) == 2; }));
    server.state().releaseNextAnswer(path);
    ASSERT_TRUE(
        recording.waitQuiet([&] { return recording.runningTo(path) == 1; })); // the first answer is in
    EXPECT_EQ(model.report()->messages.count, 4);
    EXPECT_TRUE(model.isLoading());
    server.state().releaseAnswers(path);
    ASSERT_TRUE(settled());
    EXPECT_EQ(model.report()->messages.count, 9);
}

TEST_F(ContextInspectorModelTest, AnAbortedLoadChangesNothingAndLeavesTheLoadingFlag) {
    server.state().script(contextPath("conv_alpha"), devserver::Fault::delay(300));
    Call call = model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(model.isLoading());
    call.abort();
    ASSERT_TRUE(answered(contextPath("conv_alpha")));
    EXPECT_TRUE(model.isLoading());
    EXPECT_FALSE(model.report());
    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(model.report());
}

TEST_F(ContextInspectorModelTest, AFailureKeepsTheReportAndTheNextAnswerClearsTheError) {
    const struct {
        devserver::Fault fault;
        const char* expected; // the start of the French message
        int times = 1;
    } failures[] = {
        {devserver::Fault::serverError(500, "req_ctx"), ""},
        {devserver::Fault::json("[1,2]"),
         "Réponse inattendue du serveur (/api/conversations/conv_alpha/context)"},
        // A network failure, as the client words it; twice, as Qt may send the request again after a cut.
        {devserver::Fault::drop("application/json", R"({"model":)"), "", 2},
    };
    // Before any report: the error alone.
    server.state().script(contextPath("conv_alpha"), failures[0].fault);
    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(model.report());
    ASSERT_TRUE(model.error());
    for (const auto& failure : failures) {
        model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
        ASSERT_TRUE(settled());
        ASSERT_TRUE(model.report());
        EXPECT_FALSE(model.error());
        server.state().script(contextPath("conv_alpha"), failure.fault, failure.times);
        model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
        ASSERT_TRUE(settled());
        EXPECT_TRUE(model.report()) << failure.expected;
        ASSERT_TRUE(model.error());
        EXPECT_TRUE(model.error()->startsWith(QString::fromUtf8(failure.expected)))
            << model.error()->toStdString() << " / " << failure.expected;
    }
}

TEST_F(ContextInspectorModelTest, AnEqualReportNotifiesNobody) {
    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(settled());
    QSignalSpy reports(&model, &ContextInspectorModel::reportChanged);
    QSignalSpy errors(&model, &ContextInspectorModel::errorChanged);
    QSignalSpy conversations(&model, &ContextInspectorModel::conversationIdChanged);
    model.load(QStringLiteral("conv_alpha"), std::nullopt, api());
    ASSERT_TRUE(settled());
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(conversations.count(), 0);
}

} // namespace
