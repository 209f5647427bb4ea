// What the owner does to the messages of a chat, against the devserver: regenerate (also with another
// model), edit and resend, decide on tool calls, follow-ups, switching the visible version and
// branching; and the transcript and text such an operation puts back when it does not reach the
// server.
#include "TurnFixture.h"

#include "areas/ChatScript.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

using parlane::test::alpha;

// The levels go into the capabilities as a JSON array. An empty list is stored too and puts no
// limit on the effort, which the test with another model relies on.
AIModel model(const QString& id, QStringList effortLevels) {
    AIModel fields;
    fields.id = id;
    fields.displayName = id;
    fields.available = true;
    JSONValue::Array levels;
    for (const QString& level : effortLevels) {
        levels.append(level);
    }
    fields.capabilities.insert(QStringLiteral("effortLevels"), levels);
    return AIModel::make(fields);
}

// The reference leads into the chat's own list, so a test that needs the message after an
// operation copies it. An unknown id gives a shared empty message, and the comparison that follows
// then fails on its content.
const Message& withId(const ChatViewModel& chat, const QString& id) {
    static const Message none;
    const auto found = std::find_if(chat.messages().cbegin(), chat.messages().cend(),
                                    [&id](const Message& message) { return message.id == id; });
    return found == chat.messages().cend() ? none : *found;
}

class ChatOperationsTest : public TurnFixture {
protected:
    // A conversation whose first question carried an image.
    void putConversationWithImage() {
        devserver::DevConversation conversation;
        conversation.id = "conv_photo";
        conversation.title = "Une photo";
        conversation.createdAt = "2026-03-01T09:00:00.000Z";
        conversation.updatedAt = conversation.createdAt;
        devserver::DevMessage question;
        question.id = "conv_photo_m1";
        question.role = "user";
        question.text = "Que vois-tu ?";
        // The image stands before the text, and the text part repeats the question's plain text.
        // The edit test relies on this order when it checks the parts one by one.
        question.partsJson =
            R"([{"type":"image","attachmentId":"att_photo","mime":"image/png","name":"photo.png"},{"type":"text","text":"Que vois-tu ?"}])";
        question.createdAt = conversation.createdAt;
        devserver::DevMessage answer;
        answer.id = "conv_photo_m2";
        // The link to the question places both messages on one branch.
        answer.parentId = question.id;
        answer.text = "Un chat sur un toit.";
        answer.createdAt = conversation.createdAt;
        conversation.messages = {question, answer};
        server.state().conversations().put(conversation);
    }
};

} // namespace

TEST_F(ChatOperationsTest, RegenerateCutsTheAnswerAndAsksAgainUnderItsQuestion) {
    ChatViewModel& chat = loadedChat(alpha);
    // A copy, because regenerating takes this message out of the chat's list and it is used again
    // afterwards.
    const Message first = withId(chat, QStringLiteral("conv_alpha_m2"));
    chat.regenerate(withId(chat, QStringLiteral("conv_alpha_m1"))); // a user message: nothing
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);

    QObject watcher;
    std::optional<Message> answered;
    rememberLive(chat, watcher, answered);
    chat.regenerate(first);
    EXPECT_EQ(chat.messages().size(), 1); // the answer and all after it left
    chat.regenerate(first);               // while it runs: nothing
    finish(chat);
    ASSERT_TRUE(answered.has_value());
    // The new answer hangs under the question and not under the answer it replaces, which is what
    // makes the two versions of each other.
    EXPECT_EQ(answered->parentId, QStringLiteral("conv_alpha_m1"));
    // One request in total shows that neither the call on the user message nor the call during the
    // running turn reached the server.
    EXPECT_EQ(posts("/api/chat/regenerate").size(), 1u);
    EXPECT_EQ(lastBody("/api/chat/regenerate").string("messageId"), "conv_alpha_m2");
    // The chat has to agree with the server's active path by itself; the test does not load it
    // again.
    EXPECT_EQ(chat.messages(), serverDetail(alpha).activePath());
    ASSERT_EQ(chat.messages().size(), 2);
    // The old answer is a version beside the new one.
    const QList<Message> versions = chat.versionsOf(chat.messages().last());
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0].id, QStringLiteral("conv_alpha_m2"));
    EXPECT_FALSE(versions[0].active);
}

TEST_F(ChatOperationsTest, RegenerateWithAnotherModelLeavesTheSettingsAlone) {
    ModelCatalog catalog;
    catalog.models = {model(QStringLiteral("o3"), {QStringLiteral("low")}), model(QStringLiteral("o4"), {})};
    this->catalog->apply(catalog);
    ChatViewModel& chat = loadedChat(alpha);
    // Effort, preset and routing mode are each set to something the request must treat differently
    // once a model is named, so a setting that slipped through would show in the body.
    TurnSettings settings = chat.settings();
    settings.effort = Effort::high;
    settings.presetId = QStringLiteral("p1");
    settings.routingMode = RoutingMode::fast;
    chat.setSettings(settings);
    // Read back after being set, so that the later comparison is with what the chat really holds.
    const TurnSettings chosen = chat.settings();
    struct Case {
        const char* model;
        bool keepsEffort;
    };
    // o3 lists only "low", so the chosen "high" is not sent with it. o4 lists no levels, and
    // "high" goes through.
    for (const Case row : {Case{"o3", false}, Case{"o4", true}}) {
        SCOPED_TRACE(row.model);
        // The second round regenerates the answer produced by the first, as both rows use the same
        // chat.
        chat.regenerate(chat.messages().last(), QString::fromUtf8(row.model));
        finish(chat);
        const devserver::JsonNode body = lastBody("/api/chat/regenerate");
        EXPECT_EQ(body.string("modelId"), row.model);
        // Naming a model overrides the fast routing and leaves the preset out, since either could
        // lead to a different model.
        EXPECT_EQ(body.string("routingMode"), "manual");
        EXPECT_EQ(body.member("presetId"), nullptr);
        const devserver::JsonNode* options = body.member("settings");
        // A body without settings counts as effort not kept, so o3 passes whether the whole object
        // or only the effort is missing.
        EXPECT_EQ(options && options->string("effort") == "high", row.keepsEffort);
        EXPECT_EQ(chat.settings(), chosen);
        // Although the settings stay as they were, the model still counts as used.
        EXPECT_TRUE(this->catalog->model(QString::fromUtf8(row.model))->lastUsedAt.has_value());
    }
}

TEST_F(ChatOperationsTest, EditKeepsTheOtherPartsAndSendsTheNewText) {
    putConversationWithImage();
    ChatViewModel& chat = loadedChat(QStringLiteral("conv_photo"));
    // Copied before the edit replaces it, so that its parts can be compared later.
    const Message question = chat.messages().first();
    chat.editAndResend(chat.messages().last(), QStringLiteral("Une réponse")); // not the owner's: nothing
    chat.editAndResend(question, QStringLiteral(" \n "));                      // nothing to send
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);

    // The blanks around the text are removed before it is shown or sent: the leading spaces and
    // the final line break do not reach the message or the body.
    chat.editAndResend(question, QStringLiteral("  Et la couleur du chat ?\n"));
    ASSERT_EQ(chat.messages().size(), 1);
    const Message edited = chat.messages().last();
    // The edited question is shown at once under a temporary identity; after the turn the
    // transcript equals the server's path, with the server's own messages.
    EXPECT_TRUE(edited.isTemporary());
    ASSERT_EQ(edited.parts.size(), 2);
    // Only the text part is replaced. The image keeps its place and its content.
    EXPECT_EQ(edited.parts[0], question.parts[0]);
    EXPECT_EQ(edited.parts[1], MessagePart(MessagePart::Text{QStringLiteral("Et la couleur du chat ?")}));
    EXPECT_EQ(edited.text, QStringLiteral("Et la couleur du chat ?"));
    finish(chat);
    const devserver::JsonNode body = lastBody("/api/chat/edit");
    EXPECT_EQ(body.string("messageId"), "conv_photo_m1");
    EXPECT_EQ(body.string("text"), "Et la couleur du chat ?");
    EXPECT_EQ(chat.messages(), serverDetail(QStringLiteral("conv_photo")).activePath());
    EXPECT_EQ(chat.errorBanner(), std::nullopt);
    EXPECT_EQ(chat.messages().first().text, QStringLiteral("Et la couleur du chat ?"));
    // The original question remains beside the edited one, as two versions of the same place in
    // the conversation.
    EXPECT_EQ(chat.versionsOf(chat.messages().first()).size(), 2);
}

// Regenerating, editing or approving removes messages at once; when the turn never reaches the
// server, or the server refuses it, the transcript comes back whole and an edited text is not lost.
TEST_F(ChatOperationsTest, AnOperationThatFailsPutsTheTranscriptBack) {
    struct Case {
        const char* name;
        const char* path;
        bool reachable; // refused rather than never sent
    };
    // Three operations, each failing in two ways: the request does not get through, or the server
    // answers with an error. The outcome for the transcript has to be the same.
    const Case cases[] = {
        {"regenerate not sent", "/api/chat/regenerate", false},
        {"edit not sent", "/api/chat/edit", false},
        {"approve not sent", "/api/chat/approve", false},
        {"regenerate refused", "/api/chat/regenerate", true},
        {"edit refused", "/api/chat/edit", true},
        {"approve refused", "/api/chat/approve", true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ChatViewModel& chat = loadedChat(alpha);
        // The whole list is copied, since the operation is about to shorten it.
        const QList<Message> before = chat.messages();
        if (row.reachable) {
            server.state().script(row.path, Fault::serverError(500, "r"));
        } else {
            // The fault is scripted for as many requests as the engine makes attempts by default;
            // with fewer, a later attempt would get through and the turn would succeed.
            server.state().script(row.path, Fault::redirect("http://127.0.0.1:9/x"),
                                  GenerationTiming{}.postAttempts);
        }
        const std::string path = row.path;
        if (path == "/api/chat/regenerate") {
            chat.regenerate(withId(chat, QStringLiteral("conv_alpha_m2")));
        } else if (path == "/api/chat/edit") {
            // Something is already in the composer, so the test can tell whether the edited text
            // that comes back is added to it or replaces it.
            chat.setDraft(QStringLiteral("Brouillon"));
            chat.editAndResend(withId(chat, QStringLiteral("conv_alpha_m3")), QStringLiteral("Et à -40 ?"));
        } else {
            chat.approve(withId(chat, QStringLiteral("conv_alpha_m2")), {QStringLiteral("call-1")}, {});
        }
        // Without this check the final comparison would also pass for an operation that did
        // nothing. It has to see the transcript shortened first and restored afterwards.
        ASSERT_LT(chat.messages().size(), before.size());
        finish(chat);
        EXPECT_EQ(chat.messages(), before);
        EXPECT_TRUE(chat.errorBanner().has_value());
        if (path == "/api/chat/edit") {
            // The text that was not accepted follows the existing draft after a blank line, so
            // neither is lost.
            EXPECT_EQ(chat.draft(), QStringLiteral("Brouillon\n\nEt à -40 ?"));
        }
    }
}

TEST_F(ChatOperationsTest, ApprovalKeepsTheAnswerAndContinuesUnderIt) {
    ChatViewModel& chat = loadedChat(alpha);
    struct Case {
        QStringList approved, denied;
        ToolCallStatus decided;
        const char* text;
    };
    // Both rows run on the same chat, one after the other: each asks its own question, gets a tool
    // call awaiting a decision, and decides it the other way.
    for (const Case& row : {Case{{QStringLiteral("call-1")}, {}, ToolCallStatus::Ok, "chat/tools.md"},
                            Case{{}, {QStringLiteral("call-1")}, ToolCallStatus::Denied, "chat/denied.md"}}) {
        chat.setDraft(QStringLiteral("Quelle hauteur fait la tour Eiffel ? Utilise un outil."));
        chat.send();
        finish(chat);
        // A copy, as the list changes while the answer is continued, and the id is needed to find
        // the message again.
        const Message asking = chat.messages().last();
        ASSERT_EQ(asking.parts.last().kind(), MessagePart::Kind::ToolCall);
        EXPECT_EQ(asking.parts.last().as<ToolCall>()->status, ToolCallStatus::PendingApproval);

        QObject watcher;
        std::optional<Message> continued;
        rememberLive(chat, watcher, continued);
        chat.approve(asking, row.approved, row.denied);
        // The contrast with regenerating: the answer that asked stays, and what follows becomes
        // its child.
        ASSERT_EQ(chat.messages().last().id, asking.id); // the answer stays
        finish(chat);
        ASSERT_TRUE(continued.has_value());
        EXPECT_EQ(continued->parentId, asking.id);
        const devserver::JsonNode body = lastBody("/api/chat/approve");
        EXPECT_EQ(body.string("messageId"), asking.id.toStdString());
        // Both lists are in the body even when one is empty, so the approving row sends one id
        // under approve and an empty array under deny.
        ASSERT_NE(body.member("approve"), nullptr);
        ASSERT_NE(body.member("deny"), nullptr);
        EXPECT_EQ(body.member("approve")->elements.size(), size_t(row.approved.size()));
        EXPECT_EQ(body.member("deny")->elements.size(), size_t(row.denied.size()));
        EXPECT_EQ(body.member("modelId"), nullptr); // no options: the answer keeps its own
        EXPECT_EQ(chat.messages(), serverDetail(alpha).activePath());
        // The decision shows on the tool call of the message that asked, while the text that
        // follows from it is in the new last message.
        EXPECT_EQ(withId(chat, asking.id).parts.last().as<ToolCall>()->status, row.decided);
        EXPECT_EQ(chat.messages().last().parentId, asking.id);
        EXPECT_EQ(chat.messages().last().visibleText(),
                  QString::fromStdString(devserver::ChatScript::fixture(row.text)));
    }
}

// A follow-up is a turn of its own: what the owner is writing, and the files meant for it, stay.
TEST_F(ChatOperationsTest, AFollowUpLeavesTheComposerAlone) {
    ChatViewModel& chat = loadedChat(alpha);
    const PendingAttachment file =
        readyFile(QStringLiteral("att_1"), QStringLiteral("application/pdf"), QStringLiteral("devis.pdf"));
    chat.setPending({file});
    chat.setDraft(QStringLiteral("Mon brouillon"));
    // The save of this draft is let through first, so that it cannot be mistaken for the one
    // expected after the turn.
    clock.advance(ChatViewModel::draftSaveDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts("/api/drafts").size() == 1; }, patience()));

    // A follow-up of blanks is nothing to ask: no turn starts, the transcript stays as it was.
    const QList<Message> before = chat.messages();
    chat.followUp(QStringLiteral(" \n\t "));
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);
    EXPECT_EQ(chat.messages(), before);

    // The running turn blocks a second follow-up, and its text is dropped: the last message
    // remains the first question, and a single request is counted below.
    chat.followUp(QStringLiteral("Et en Rust ?"));
    chat.followUp(QStringLiteral("Encore une ?")); // a turn is running: nothing
    EXPECT_EQ(chat.messages().last().text, QStringLiteral("Et en Rust ?"));
    finish(chat);
    EXPECT_EQ(posts("/api/chat").size(), 1u);
    const devserver::JsonNode body = lastBody("/api/chat");
    EXPECT_EQ(body.string("text"), "Et en Rust ?");
    // The pending file belongs to what the owner is writing, so the follow-up must not carry it
    // along.
    EXPECT_EQ(body.member("attachmentIds"), nullptr);
    EXPECT_EQ(chat.draft(), QStringLiteral("Mon brouillon"));
    EXPECT_EQ(chat.pending(), QList<PendingAttachment>{file});
    // The server cleared the conversation's draft when it took the turn; the composer's is saved again.
    clock.advance(ChatViewModel::draftSaveDelay);
    // Read from the server's own detail and polled, because the save has only just been sent when
    // the clock stops.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return serverDetail(alpha).draft == std::optional<QString>(QStringLiteral("Mon brouillon")); },
        patience()));
}

TEST_F(ChatOperationsTest, ShowingAnotherVersionSwitchesTheBranchOnTheServer) {
    const QString these = QStringLiteral("conv_these");
    ChatViewModel& chat = loadedChat(these);
    // The conversation opens on the newer of two versions of one answer, so versionsOf gives the
    // older one first and there is something to switch to.
    ASSERT_EQ(chat.messages().last().id, QStringLiteral("conv_these_m2b"));
    const Message older = chat.versionsOf(chat.messages().last()).first();
    ASSERT_EQ(older.id, QStringLiteral("conv_these_m2"));
    bool finished = false;
    chat.activateBranch(older, &context, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience()));
    EXPECT_EQ(lastBody("/api/conversations/conv_these/branch").string("activate"), "conv_these_m2");
    EXPECT_EQ(chat.messages().last().id, QStringLiteral("conv_these_m2"));
    // The new branch is compared as a whole, since switching a version can also change what
    // follows it.
    EXPECT_EQ(chat.messages(), serverDetail(these).activePath());

    // A message the server does not know: an error shown, the transcript as it was.
    Message unknown = older;
    unknown.id = QStringLiteral("conv_these_nope");
    finished = false;
    chat.activateBranch(unknown, &context, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience()));
    EXPECT_EQ(errorsShown.size(), 1);
    EXPECT_EQ(chat.messages().last().id, QStringLiteral("conv_these_m2"));

    // A new chat has no branches to switch.
    server.state().clearRequests();
    ChatViewModel& fresh = turnChat(std::nullopt);
    finished = false;
    // The callback still has to come although there is nothing to ask, otherwise a caller waiting
    // for it would hang.
    fresh.activateBranch(older, &context, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience()));
    EXPECT_TRUE(server.state().requests().empty());
}

TEST_F(ChatOperationsTest, ForkGivesTheNewConversationOnceTheListIsRefreshed) {
    ChatViewModel& chat = loadedChat(alpha);
    struct Case {
        const char* name;
        std::optional<QString> label;
        bool knownMessage;
        bool made;
    };
    // The label is sent without its outer blanks, and one made only of blanks is left out of the
    // body. The failing row stands last, and the one error shown is counted there.
    const Case cases[] = {
        {"with a label", QStringLiteral("  Variante hiver  "), true, true},
        {"a blank label", QStringLiteral("   "), true, true},
        {"an unknown message", std::nullopt, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        server.state().clearRequests();
        Message at = withId(chat, QStringLiteral("conv_alpha_m2"));
        if (!row.knownMessage) {
            at.id = QStringLiteral("conv_alpha_nope");
        }
        // The outer optional tells whether the callback has come, the inner one whether it brought
        // an id. A failed fork is thus "come, with no id" and does not look like an endless wait.
        std::optional<std::optional<QString>> given;
        chat.fork(at, row.label, &context, [&](const std::optional<QString>& id) { given = id; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return given.has_value(); }, patience()));
        EXPECT_EQ(given->has_value(), row.made);
        const devserver::JsonNode body = lastBody("/api/conversations/conv_alpha/branch");
        if (!row.made) {
            EXPECT_EQ(errorsShown.size(), 1);
            continue;
        }
        // The test does not refresh the list itself, so finding the new conversation here shows
        // that the refresh was finished before the id was handed over. The two stars open the
        // outer and then the inner optional.
        EXPECT_TRUE(conversations->findConversation(**given).has_value());
        EXPECT_EQ(body.string("label"), row.label->trimmed().isEmpty()
                                            ? std::nullopt
                                            : std::optional<std::string>("Variante hiver"));
    }
    ChatViewModel& fresh = turnChat(std::nullopt);
    std::optional<std::optional<QString>> given;
    server.state().clearRequests();
    // A chat without a conversation has nothing on the server to branch from. The call still
    // answers, with no id, and sends no request.
    fresh.fork(chat.messages().first(), std::nullopt, &context,
               [&](const std::optional<QString>& id) { given = id; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return given.has_value(); }, patience()));
    EXPECT_FALSE(given->has_value());
    EXPECT_TRUE(server.state().requests().empty());
}
