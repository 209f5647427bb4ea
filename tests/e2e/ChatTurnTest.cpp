// A chat's turn against the devserver: when it may be sent, what a send shows at once and puts on
// the wire, the new conversation it makes, the throttled publication of the answer, errors before
// and after the answer began, a resync holding the later events until its reload, following a run
// another window started, and a dropped stream that still ends as the script wrote it.
#include "TurnFixture.h"

#include "areas/ChatScript.h"
#include "cache/DraftOutbox.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace parlane;
using namespace parlane::test;

namespace {

using parlane::test::alpha;

PendingAttachment pendingIn(PendingAttachment::State state) {
    PendingAttachment entry;
    entry.filename = QStringLiteral("x.pdf");
    entry.mime = QStringLiteral("application/pdf");
    entry.state = std::move(state);
    return entry;
}

QString fixture(const char* name) {
    return QString::fromStdString(devserver::ChatScript::fixture(std::string("chat/") + name));
}

class ChatTurnTest : public TurnFixture {};

} // namespace

TEST_F(ChatTurnTest, CanSendOnlyWhenIdleWithNothingUploadingAndSomethingToSend) {
    const PendingAttachment ready =
        readyFile(QStringLiteral("att_1"), QStringLiteral("application/pdf"), QStringLiteral("a.pdf"));
    const PendingAttachment uploading = pendingIn(PendingAttachment::Uploading{0.5});
    const PendingAttachment failed = pendingIn(PendingAttachment::Failed{QStringLiteral("Trop gros.")});
    struct Case {
        const char* name;
        GenerationPhase phase;
        QString draft;
        QList<PendingAttachment> pending;
        bool canSend;
    };
    const Case cases[] = {
        {"a text", GenerationPhase::Idle, QStringLiteral("Bonjour"), {}, true},
        {"a turn running", GenerationPhase::Streaming, QStringLiteral("Bonjour"), {}, false},
        {"an upload going on", GenerationPhase::Idle, QStringLiteral("Bonjour"), {ready, uploading}, false},
        {"blanks alone", GenerationPhase::Idle, QStringLiteral(" \n\t "), {}, false},
        {"blanks and a ready file", GenerationPhase::Idle, QStringLiteral("  "), {ready}, true},
        {"a failed file alone", GenerationPhase::Idle, QString(), {failed}, false},
        {"a text and a failed file", GenerationPhase::Idle, QStringLiteral("x"), {failed}, true},
    };
    for (const Case& row : cases) {
        ChatViewModel& chat = turnChat(std::nullopt);
        chat.setDraft(row.draft);
        chat.setPending(row.pending);
        chat.setPhase(row.phase);
        EXPECT_EQ(chat.canSend(), row.canSend) << row.name;
        if (!row.canSend) {
            chat.send();
            EXPECT_TRUE(chat.messages().isEmpty()) << row.name;
            EXPECT_EQ(chat.draft(), row.draft) << row.name;
        }
        chat.setPhase(GenerationPhase::Idle);
    }
    EXPECT_TRUE(posts("/api/chat").empty());
}

// The whole road of a first turn: shown at once, sent with its attachments and settings, the
// conversation born on the server adopted once, the answer kept and the conversation reloaded.
TEST_F(ChatTurnTest, SendsANewChatsTurnAndFollowsItToTheEnd) {
    ChatViewModel& chat = turnChat(std::nullopt);
    chat.setProjectId(QStringLiteral("proj_cuisine"));
    QStringList created;
    chat.onConversationCreated = [&created](const QString& id) { created.append(id); };
    TurnSettings settings = chat.settings();
    settings.modelId = QStringLiteral("claude-sonnet-4");
    settings.effort = Effort::high;
    chat.setSettings(settings);
    outbox->set(PendingDraft{QStringLiteral("new:proj_cuisine"),
                             QStringLiteral("Hors ligne"),
                             {},
                             QDateTime::currentDateTimeUtc()});
    const PendingAttachment failed = pendingIn(PendingAttachment::Failed{QStringLiteral("Trop gros.")});
    chat.setPending(
        {readyFile(QStringLiteral("att_img"), QStringLiteral("image/png"), QStringLiteral("photo.png")),
         failed,
         readyFile(QStringLiteral("att_pdf"), QStringLiteral("application/pdf"),
                   QStringLiteral("menu.pdf"))});
    chat.setDraft(QStringLiteral("  Montre-moi du code et un tableau.\n"));
    clock.advance(2s); // the owner's own edit is saved
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts("/api/drafts").size() == 1; }, patience()));
    server.state().clearRequests();

    chat.send();
    ASSERT_EQ(chat.messages().size(), 1);
    const Message shown = chat.messages()[0];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tmp_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(shown.id)
                    .hasMatch())
        << shown.id.toStdString();
    ASSERT_EQ(shown.parts.size(), 3);
    EXPECT_EQ(shown.parts[0].kind(), MessagePart::Kind::Image);
    EXPECT_EQ(shown.parts[1].kind(), MessagePart::Kind::File);
    EXPECT_EQ(shown.text, QStringLiteral("Montre-moi du code et un tableau."));
    EXPECT_EQ(shown.role, MessageRole::User);
    EXPECT_FALSE(shown.parentId.has_value());
    EXPECT_TRUE(chat.draft().isEmpty());
    EXPECT_EQ(chat.pending(), QList<PendingAttachment>{failed});
    EXPECT_EQ(chat.phase(), GenerationPhase::Sending);
    EXPECT_EQ(preferences->modelId(), QStringLiteral("claude-sonnet-4"));
    EXPECT_EQ(preferences->effort(), Effort::high);

    finish(chat);
    const devserver::JsonNode body = lastBody("/api/chat");
    EXPECT_EQ(body.string("text"), "Montre-moi du code et un tableau.");
    EXPECT_EQ(body.string("projectId"), "proj_cuisine");
    EXPECT_EQ(body.member("conversationId"), nullptr);
    ASSERT_NE(body.member("attachmentIds"), nullptr);
    ASSERT_EQ(body.member("attachmentIds")->elements.size(), 2u);
    EXPECT_EQ(body.member("attachmentIds")->elements[0].text, "att_img");
    EXPECT_EQ(body.member("attachmentIds")->elements[1].text, "att_pdf");
    EXPECT_EQ(body.string("modelId"), "claude-sonnet-4");
    EXPECT_EQ(body.member("settings")->string("effort"), "high");

    ASSERT_TRUE(chat.conversationId().has_value());
    const QString id = *chat.conversationId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^conv_[a-z0-9]{1,40}$")).match(id).hasMatch());
    EXPECT_EQ(created, QStringList{id});
    EXPECT_EQ(filedUnder, QStringList{id});
    EXPECT_EQ(chat.conversation()->title, QStringLiteral("Démonstration à la demande"));
    EXPECT_EQ(chat.projectId(), QStringLiteral("proj_cuisine"));
    EXPECT_TRUE(conversations->findConversation(id).has_value());
    // The scripted model ignores the effort it was asked for, and says so.
    ASSERT_EQ(chat.ignoredNotice().size(), 1);
    EXPECT_EQ(chat.ignoredNotice()[0].param, QStringLiteral("effort"));

    EXPECT_EQ(chat.messages(), serverDetail(id).activePath());
    ASSERT_EQ(chat.messages().size(), 2);
    EXPECT_EQ(chat.messages()[0].parentId, std::nullopt);
    EXPECT_EQ(chat.messages()[1].parentId, chat.messages()[0].id);
    EXPECT_TRUE(chat.messages()[1].text.contains(fixture("code.md").trimmed()));
    EXPECT_TRUE(chat.messages()[1].text.contains(fixture("table.md").trimmed()));
    EXPECT_FALSE(chat.live().has_value());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].role, MessageRole::Assistant);

    // The emptied composer was not saved, and the copy queued offline is gone.
    clock.advance(2s);
    settleVirtually();
    EXPECT_TRUE(posts("/api/drafts").empty());
    EXPECT_TRUE(outbox->drafts().isEmpty());
}

TEST_F(ChatTurnTest, ABurstOfTextIsPublishedOnce33msAfterItsFirstEvent) {
    ChatViewModel& chat = turnChat(std::nullopt);
    chat.setPhase(GenerationPhase::Streaming);
    QSignalSpy published(&chat, &ChatViewModel::liveChanged);
    ChatEvent::Start start;
    start.messageId = QStringLiteral("msg-1");
    chat.handleEvent(start);
    QString expected;
    for (int i = 0; i < 50; ++i) {
        const QString delta = QStringLiteral("mot%1 ").arg(i);
        chat.handleEvent(ChatEvent::Text{delta});
        expected += delta;
        if (i % 5 == 4) {
            clock.advance(1ms); // fifty events within 10 ms
        }
    }
    EXPECT_EQ(published.count(), 0);
    clock.advance(22ms);
    EXPECT_EQ(published.count(), 0);
    clock.advance(1ms);
    ASSERT_EQ(published.count(), 1);
    EXPECT_EQ(chat.live()->visibleText(), expected);
    clock.advance(200ms);
    EXPECT_EQ(published.count(), 1);
    chat.setPhase(GenerationPhase::Idle);
}

// An error before the answer began is the turn's (a banner); after, it belongs to the answer. The
// resync in between reloads, and holds the later events until the reload has answered.
TEST_F(ChatTurnTest, ErrorsBeforeAndAfterTheStartAndAResync) {
    struct Case {
        const char* script;
        std::optional<QString> banner;
        MessageStatus::Kind answerStatus;
    };
    const Case cases[] = {
        {"fail-early", QStringLiteral("Le modèle scripté est indisponible pour le moment."),
         MessageStatus::Kind::Error},
        {"trouble", std::nullopt, MessageStatus::Kind::Incomplete},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.script);
        server.chat().setScript(row.script);
        ChatViewModel& chat = loadedChat(alpha);
        QStringList log;
        QObject watching; // disconnects the log at the end of the row
        QObject::connect(&chat, &ChatViewModel::liveChanged, &watching, [&] {
            log.append(chat.live() ? QStringLiteral("live:") + chat.live()->visibleText().left(10)
                                   : QStringLiteral("live:none"));
        });
        QObject::connect(&chat, &ChatViewModel::detailChanged, &watching,
                         [&] { log.append(QStringLiteral("detail")); });
        // The resync's reload answers late: nothing of the answer that follows may show before it.
        server.state().script("/api/conversations/conv_alpha", devserver::Fault::delay(300));
        chat.setDraft(QStringLiteral("Bonjour"));
        chat.send();
        finish(chat);
        EXPECT_EQ(chat.errorBanner(), row.banner);
        const Message answer = chat.messages().last();
        EXPECT_EQ(answer.status.kind(), row.answerStatus);
        if (std::string(row.script) == "trouble") {
            EXPECT_EQ(chat.warning(), QStringLiteral("Le fournisseur répond lentement."));
            EXPECT_EQ(answer.visibleText(), fixture("trouble.md"));
            // The answer may be published once before its first text arrives, showing nothing yet:
            // how its first events fall into publications depends on when they reach the client.
            while (!log.isEmpty() && log.first() == QStringLiteral("live:")) {
                log.removeFirst();
            }
            const qsizetype reloaded = log.indexOf(QStringLiteral("detail"));
            const qsizetype restarted = log.indexOf(QStringLiteral("live:none"));
            ASSERT_GE(reloaded, 1) << log.join(u' ').toStdString();
            EXPECT_TRUE(log.first().startsWith(QStringLiteral("live:Premi"))) << log.join(u' ').toStdString();
            EXPECT_GT(restarted, reloaded) << log.join(u' ').toStdString();
            for (qsizetype i = 1; i < reloaded; ++i) {
                EXPECT_TRUE(log[i].startsWith(QStringLiteral("live:Premi"))) << log.join(u' ').toStdString();
            }
        }
    }
}

// A window opens a conversation whose answer another window is still receiving: it follows the run
// from its first event instead of showing the stored, unfinished copy.
TEST_F(ChatTurnTest, FollowsARunStillGoingOnWhenItOpensTheConversation) {
    server.chat().holdAfter(5); // the run goes on until the follower has come
    ChatViewModel& sender = loadedChat(alpha);
    sender.setDraft(QStringLiteral("Bonjour"));
    sender.send();
    ASSERT_TRUE(waitFor([&] { return sender.live().has_value(); }));
    ASSERT_TRUE(serverDetail(alpha).liveRun.has_value());

    ChatViewModel& follower = turnChat(alpha);
    QList<GenerationPhase> phases;
    QObject::connect(&follower, &ChatViewModel::phaseChanged, &context,
                     [&] { phases.append(follower.phase()); });
    follower.start();
    ASSERT_TRUE(waitFor([&] { return follower.phase() != GenerationPhase::Idle; }));
    EXPECT_EQ(phases.first(), GenerationPhase::Reconnecting);
    // The stored copy of the answer in progress left the transcript: the run rebuilds it.
    for (const Message& message : follower.messages()) {
        EXPECT_NE(message.status.kind(), MessageStatus::Kind::Streaming);
    }
    ASSERT_TRUE(waitFor([&] { return !recording.sentTo("/api/chat/stream").empty(); }));
    EXPECT_EQ(QUrlQuery(recording.sentTo("/api/chat/stream")[0].url).queryItemValue(QStringLiteral("after")),
              QStringLiteral("-1"));
    server.chat().release();
    finish(sender);
    finish(follower);
    EXPECT_EQ(follower.messages(), serverDetail(alpha).activePath());
    EXPECT_EQ(follower.messages(), sender.messages());
    EXPECT_EQ(follower.messages().last().status.kind(), MessageStatus::Kind::Complete);
}

// The connection drops mid-answer: the engine picks the run up where it broke, and the chat ends with
// the answer the script wrote, once, kept by the server too.
TEST_F(ChatTurnTest, ADropMidAnswerEndsEqualToTheScript) {
    server.chat().setScript("answer");
    server.chat().dropAfter(12);
    ChatViewModel& chat = loadedChat(alpha);
    std::optional<Message> lastLive;
    QObject::connect(&chat, &ChatViewModel::liveChanged, &context, [&] {
        if (chat.live()) {
            lastLive = chat.live();
        }
    });
    chat.setDraft(QStringLiteral("Bonjour"));
    chat.send();
    finish(chat);
    EXPECT_FALSE(server.state().requestsTo("/api/chat/stream").empty());
    ASSERT_TRUE(lastLive.has_value());
    EXPECT_EQ(lastLive->visibleText(), fixture("answer.md"));
    const Message stored = chat.messages().last();
    EXPECT_EQ(stored.id, lastLive->id);
    EXPECT_EQ(stored.visibleText(), fixture("answer.md"));
    EXPECT_EQ(stored.reasoningText(),
              QStringLiteral("L'utilisateur veut un exemple complet avec code, tableau et formules."));
    EXPECT_EQ(stored.followups,
              (QStringList{QStringLiteral("Et en Rust ?"), QStringLiteral("Explique la formule.")}));
    // The provider's retry was told while it happened.
    EXPECT_EQ(chat.warning(),
              QStringLiteral("Connexion au fournisseur instable : nouvelle tentative (1)\u2026"));
    EXPECT_EQ(notices.size(), 1);
}
