// A person answers a tool call through its card: the answer waiting for consent comes from the
// devserver, "Autoriser" or "Refuser" goes to "/api/chat/approve", and the turn continues.
#include "DevServer.h"
#include "areas/ChatArea.h"

#include "chat/AssistantMessageView.h"
#include "chat/ChatViewModel.h"
#include "chat/ToolCallView.h"
#include "design/ToastCenter.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// Plays a full chat turn against a local devserver, once allowing the tool call and once denying
// it, then checks the request that was sent and the state of the call. The fixture joins the
// parts: the environment gets the server's address and a ready session, and a manual clock in
// place of real time. Control goes from send() to finish(), through a click on a card built from
// the last message, to finish() again. The notification endpoint answers at once with nothing, so
// a caller waiting on its callbacks is not held up.
class MuteEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

class ToolApprovalTest : public ::testing::Test {
protected:
    // The server has to run first, since its address and a session it issues go into the options.
    // Taking the session straight from the server's state spares the test a sign-in.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.filePath(u"data"_s);
        options.injectedSessionCookie =
            u"pln_session="_s + QString::fromStdString(server.state().issueSession());
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.clock = &clock;
        replacements.notificationEndpoint = [] { return std::make_unique<MuteEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
    }
    // The environment goes first because it was given a pointer to the clock and talks to the
    // server; events still queued are then handled before the server stops.
    void TearDown() override {
        environment.reset();
        QApplication::processEvents();
        server.stop();
    }
    // Runs the chat's turn to its end, the stream's throttle and the reload included.
    void finish(ChatViewModel& chat) {
        // Manual time moves just here, 50 ms per check, while the wait keeps the event loop
        // turning for the network. The condition is also tested at the start, so the chat must
        // already have left Idle, or be loading, when this is called; otherwise it returns at
        // once.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                clock.advance(std::chrono::milliseconds(50));
                return chat.phase() == GenerationPhase::Idle && !chat.isLoading();
            },
            patience(20'000)));
    }

    devserver::DevServer server;
    QTemporaryDir folder;
    ManualClock clock;
    std::unique_ptr<AppEnvironment> environment;
};

TEST_F(ToolApprovalTest, AllowsAndDeniesThroughTheCard) {
    for (const bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allow" : "deny");
        // The two passes use separate chats but share one server, whose request log keeps growing;
        // that is why the last approval is the one read below.
        ChatViewModel& chat = environment->chatModel(std::nullopt, allow ? u"allow"_s : u"deny"_s);
        chat.setDraft(u"Quelle hauteur fait la tour Eiffel ? Utilise un outil."_s);
        chat.send();
        finish(chat);
        const Message asking = chat.messages().last();
        RowInput input;
        input.message = asking;
        input.versions = {asking};
        input.isBusy = chat.phase() != GenerationPhase::Idle;
        // The view works on a copy of the message and is not fed again after the click. The
        // decision goes through this callback to the model, and the outcome is read from the
        // model.
        input.actions.decideTools = [&chat](const Message& answer, const QStringList& approved,
                                            const QStringList& denied) {
            chat.approve(answer, approved, denied);
        };
        AssistantMessageView view(environment->catalog(), environment->toasts(), 14, input);
        ToolCallView* card = view.findChild<ToolCallView*>();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->call().status, ToolCallStatus::PendingApproval);
        ASSERT_TRUE(card->allowButton()->isEnabled()) << "the turn paused on the approval is at rest";
        (allow ? card->allowButton() : card->denyButton())->click();
        finish(chat);
        const auto approvals = server.state().requestsTo("/api/chat/approve");
        ASSERT_FALSE(approvals.empty());
        const std::string body = approvals.back().body;
        // Both lists must be in the body, the unused one as an empty array: allowing gives
        // "approve":["call-1"] with "deny":[], and denying the reverse.
        EXPECT_NE(body.find(allow ? R"("approve":["call-1"])" : R"("approve":[])"), std::string::npos)
            << body;
        EXPECT_NE(body.find(allow ? R"("deny":[])" : R"("deny":["call-1"])"), std::string::npos) << body;
        bool continued = false;
        for (const Message& message : chat.messages()) {
            for (const MessagePart& part : message.parts) {
                if (const ToolCall* call = part.as<ToolCall>(); call != nullptr && call->id == u"call-1"_s) {
                    continued = continued || call->status != ToolCallStatus::PendingApproval;
                }
            }
        }
        // Either sign is enough: the call is found with a status other than pending, or the chat
        // has grown beyond two messages.
        EXPECT_TRUE(continued || chat.messages().size() > 2);
    }
}

} // namespace
} // namespace parlane::test
