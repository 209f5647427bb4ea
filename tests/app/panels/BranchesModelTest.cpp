// The branches tab's model against the devserver: what a load keeps and clears, how a name is sent
// and where the answer goes, when a version switch is held back, and the two roads of a switch (through
// the chat when it holds the message, else straight to the server) with their failures.
#include "PanelsFixture.h"

#include "Fault.h"
#include "chat/ConversationStore.h"
#include "design/ToastCenter.h"
#include "panels/BranchesModel.h"

#include <QSignalSpy>

using namespace parlane;
using namespace parlane::test;

namespace {

using Option = ConversationTree::VariantGroup::Option;

class BranchesModelTest : public PanelsFixture {
protected:
    APIClient& api() { return environment->api(); }
    bool settled() {
        return waitFor([&] { return !model.isLoading() && !model.busyId(); });
    }
    static std::string treePath(const std::string& id) { return "/api/conversations/" + id + "/tree"; }
    size_t treeRequests(const std::string& id) { return server.state().requestsTo(treePath(id)).size(); }
    // The switches the client sent (it sends one inside the call that decides it).
    size_t switches(const std::string& id) const {
        return recording.sentTo("/api/conversations/" + id + "/branch").size();
    }
    // The chat of `id`, its detail loaded.
    ChatViewModel& started(const QString& id) {
        ChatViewModel& shown = chat(id);
        shown.start();
        EXPECT_TRUE(waitFor([&] { return shown.detail().has_value() && !shown.isLoading(); }));
        return shown;
    }
    // The option `id` of the tree's answers to the first conversation's question.
    Option option(const QString& id) const {
        for (const auto& group : model.tree()->variants) {
            for (const Option& each : group.options) {
                if (each.id == id) {
                    return each;
                }
            }
        }
        ADD_FAILURE() << id.toStdString();
        return {};
    }
    // Rename's report, once it arrives.
    std::optional<Result<void, APIError>> renamed;
    void rename(const QString& id, const QString& label) {
        renamed.reset();
        model.rename(id, label, api(), environment->conversations(), &context,
                     [this](Result<void, APIError> result) { renamed = std::move(result); });
    }

    BranchesModel model;
};

TEST_F(BranchesModelTest, AReloadKeepsTheTreeAndAnotherConversationClearsItAtOnce) {
    model.load(std::nullopt, api());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.generation(), 0);

    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    ASSERT_TRUE(model.tree());
    EXPECT_EQ(model.tree()->family.size(), 10);
    EXPECT_EQ(model.tree()->current, "conv_fam0");

    // The same conversation: the tree stays while the answer is awaited.
    server.state().script(treePath("conv_fam0"), devserver::Fault::delay(300));
    model.load(QStringLiteral("conv_fam0"), api());
    EXPECT_TRUE(model.isLoading());
    EXPECT_TRUE(model.tree());

    // A failed reload keeps the tree and says why.
    ASSERT_TRUE(settled());
    server.state().script(treePath("conv_fam0"), devserver::Fault::serverError(500, "req_tree"));
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(model.tree());
    EXPECT_TRUE(model.error());

    // Another conversation: cleared before its answer, which never comes in time.
    server.state().script(treePath("conv_alpha"), devserver::Fault::delay(400));
    model.load(QStringLiteral("conv_alpha"), api());
    EXPECT_FALSE(model.tree());
    EXPECT_FALSE(model.error());
    EXPECT_EQ(model.conversationId(), "conv_alpha");
    ASSERT_TRUE(settled());
    ASSERT_TRUE(model.tree());
    EXPECT_EQ(model.tree()->family.size(), 2); // conv_alpha and its branch "Sans voiture"

    // No conversation: emptied, without a request.
    const size_t asked = treeRequests("conv_alpha");
    model.load(std::nullopt, api());
    EXPECT_FALSE(model.tree());
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(treeRequests("conv_alpha"), asked);
}

TEST_F(BranchesModelTest, ANameIsSentTrimmedAndABlankOneClearsIt) {
    const struct {
        const char* typed;
        std::optional<QString> sent; // none: JSON null
    } cases[] = {
        {"  Côté maternel \n", QStringLiteral("Côté maternel")},
        {" \n\t ", std::nullopt},
        {"", std::nullopt},
    };
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    for (const auto& each : cases) {
        const size_t reloads = treeRequests("conv_fam0");
        rename(QStringLiteral("conv_fam3"), QString::fromUtf8(each.typed));
        EXPECT_EQ(model.busyId(), "conv_fam3");
        ASSERT_TRUE(waitFor([&] { return renamed.has_value(); })) << each.typed;
        EXPECT_TRUE(renamed->ok());
        EXPECT_FALSE(model.busyId());
        const JSONValue body = lastBody("/api/conversations/conv_fam3");
        ASSERT_EQ(body.objectValue()->size(), 1) << each.typed;
        const JSONValue* label = body.find(QStringLiteral("branchLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->stringValue(), each.sent) << each.typed;
        EXPECT_EQ(label->isNull(), !each.sent);
        // The tree of the conversation held is reloaded before busy clears.
        EXPECT_EQ(treeRequests("conv_fam0"), reloads + 1);
        EXPECT_EQ(model.tree()->family[3].branchLabel, each.sent);
    }
}

TEST_F(BranchesModelTest, TheListTakesTheAnswerOnlyForAConversationItHolds) {
    ConversationStore& conversations = environment->conversations();
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());

    // Not listed: the list stays as it was, the tree is reloaded all the same.
    ASSERT_FALSE(conversations.findConversation(QStringLiteral("conv_fam3")));
    const size_t reloads = treeRequests("conv_fam0");
    rename(QStringLiteral("conv_fam3"), QStringLiteral("Côté maternel"));
    ASSERT_TRUE(waitFor([&] { return renamed.has_value(); }));
    EXPECT_FALSE(conversations.findConversation(QStringLiteral("conv_fam3")));
    EXPECT_EQ(treeRequests("conv_fam0"), reloads + 1);

    // Listed: its copy takes the server's answer.
    bool refreshed = false;
    conversations.refresh(&context, [&] { refreshed = true; });
    ASSERT_TRUE(waitFor([&] { return refreshed; }));
    ASSERT_TRUE(conversations.findConversation(QStringLiteral("conv_fam3")));
    rename(QStringLiteral("conv_fam3"), QStringLiteral("Côté paternel"));
    ASSERT_TRUE(waitFor([&] { return renamed.has_value(); }));
    EXPECT_EQ(conversations.findConversation(QStringLiteral("conv_fam3"))->branchLabel, "Côté paternel");
}

TEST_F(BranchesModelTest, ARefusedNameClearsBusyReportsTheErrorAndReloadsNothing) {
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    const size_t reloads = treeRequests("conv_fam0");
    QSignalSpy busy(&model, &BranchesModel::busyIdChanged);
    rename(QStringLiteral("conv_fam3"), QString(61, u'é')); // the devserver takes 60 characters
    ASSERT_TRUE(waitFor([&] { return renamed.has_value(); }));
    ASSERT_FALSE(renamed->ok());
    EXPECT_EQ(renamed->error().message, "Le nom de la branche ne doit pas dépasser 60 caractères.");
    EXPECT_FALSE(model.busyId());
    EXPECT_EQ(busy.count(), 2); // set, then cleared
    EXPECT_EQ(treeRequests("conv_fam0"), reloads);
    EXPECT_EQ(model.tree()->family[3].branchLabel, "Branche maternelle");
}

TEST_F(BranchesModelTest, ASwitchIsHeldBackWhenItCannotOrNeedNotRun) {
    ChatViewModel& shown = started(QStringLiteral("conv_fam0"));
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    ChatViewModel& fresh = chat();
    const struct {
        const char* name;
        Option option;
        ChatViewModel* chat;
        std::optional<QString> busy;
        GenerationPhase phase;
    } cases[] = {
        {"the version shown", option(QStringLiteral("conv_fam0_a7")), &shown, {}, GenerationPhase::Idle},
        {"something busy", option(QStringLiteral("conv_fam0_a1")), &shown, QStringLiteral("conv_fam2"),
         GenerationPhase::Idle},
        {"a turn being sent", option(QStringLiteral("conv_fam0_a1")), &shown, {}, GenerationPhase::Sending},
        {"a turn reconnecting",
         option(QStringLiteral("conv_fam0_a1")),
         &shown,
         {},
         GenerationPhase::Reconnecting},
        {"no conversation", option(QStringLiteral("conv_fam0_a1")), &fresh, {}, GenerationPhase::Idle},
    };
    for (const auto& each : cases) {
        model.setBusyId(each.busy);
        each.chat->setPhase(each.phase);
        model.activate(each.option, *each.chat);
        EXPECT_EQ(model.busyId(), each.busy) << each.name;
        each.chat->setPhase(GenerationPhase::Idle);
    }
    model.setBusyId(std::nullopt);
    EXPECT_EQ(switches("conv_fam0"), 0u);
}

TEST_F(BranchesModelTest, AVersionTheChatHoldsIsSwitchedThroughTheChat) {
    ChatViewModel& shown = started(QStringLiteral("conv_fam0"));
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    const size_t reloads = treeRequests("conv_fam0");
    model.activate(option(QStringLiteral("conv_fam0_a1")), shown);
    EXPECT_EQ(model.busyId(), "conv_fam0_a1");
    ASSERT_TRUE(settled());
    EXPECT_EQ(text(lastBody("/api/conversations/conv_fam0/branch"), QStringLiteral("activate")),
              "conv_fam0_a1");
    // The chat shows the version, and the tree says so.
    ASSERT_EQ(shown.messages().size(), 2);
    EXPECT_EQ(shown.messages().last().id, "conv_fam0_a1");
    EXPECT_TRUE(option(QStringLiteral("conv_fam0_a1")).active);
    EXPECT_EQ(treeRequests("conv_fam0"), reloads + 1);

    // A refusal is the chat's to show; the tree is reloaded all the same.
    server.state().script("/api/conversations/conv_fam0/branch", devserver::Fault::serverError(500, "req_b"));
    model.activate(option(QStringLiteral("conv_fam0_a7")), shown);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(environment->toasts().current());
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_EQ(treeRequests("conv_fam0"), reloads + 2);
    EXPECT_EQ(shown.messages().last().id, "conv_fam0_a1");
}

TEST_F(BranchesModelTest, AVersionTheChatDoesNotHoldIsAskedOfTheServerAndTheChatReloads) {
    // A chat of the conversation whose detail is not loaded yet.
    ChatViewModel& shown = chat(QStringLiteral("conv_fam0"));
    ASSERT_FALSE(shown.detail());
    model.load(QStringLiteral("conv_fam0"), api());
    ASSERT_TRUE(settled());
    const size_t reloads = treeRequests("conv_fam0");

    // Refused: an error toast, busy cleared, nothing reloaded.
    server.state().script("/api/conversations/conv_fam0/branch", devserver::Fault::serverError(500, "req_b"));
    model.activate(option(QStringLiteral("conv_fam0_a4")), shown);
    ASSERT_TRUE(settled());
    EXPECT_EQ(switches("conv_fam0"), 1u);
    ASSERT_TRUE(environment->toasts().current());
    EXPECT_TRUE(environment->toasts().current()->isError);
    EXPECT_EQ(treeRequests("conv_fam0"), reloads);
    EXPECT_FALSE(shown.detail());

    // Taken: the chat loads the conversation as it now is, then the tree reloads.
    model.activate(option(QStringLiteral("conv_fam0_a4")), shown);
    ASSERT_TRUE(settled());
    EXPECT_EQ(switches("conv_fam0"), 2u);
    ASSERT_TRUE(shown.detail());
    EXPECT_EQ(shown.messages().last().id, "conv_fam0_a4");
    EXPECT_EQ(treeRequests("conv_fam0"), reloads + 1);
    EXPECT_TRUE(option(QStringLiteral("conv_fam0_a4")).active);
}

} // namespace
