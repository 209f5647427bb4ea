// How a chat's turn ends against the devserver: each end state brings the chat to rest and reconciles
// as it calls for (answer kept, reload, text put back, banner, notice); stopping, also before the
// server has named the run; and the faults of ending that lost or resurrected the owner's text.
#include "TurnFixture.h"

#include "cache/DraftOutbox.h"
#include "chat/AnswerCaps.h"
#include "core/cache/CacheTestSupport.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

using parlane::test::alpha;
using parlane::test::alphaPath;

bool showsTemporary(const ChatViewModel& chat) {
    return std::any_of(chat.messages().cbegin(), chat.messages().cend(),
                       [](const Message& message) { return message.isTemporary(); });
}

class ChatTurnEndTest : public TurnFixture {
protected:
    // Every attempt of the next turn fails on the network.
    void unreachable(const std::string& path) {
        server.state().script(path, Fault::redirect("http://127.0.0.1:9/x"), GenerationTiming{}.postAttempts);
    }
};

} // namespace

TEST_F(ChatTurnEndTest, EachEndReconcilesAsItCallsFor) {
    struct Case {
        const char* name;
        std::function<void()> script;
        bool textBack;      // the sent text returns to the composer
        const char* banner; // none, "" for any text, or the text
        size_t reloads;
        bool announced;
        bool temporaryStays; // nothing replaced the optimistic message
    };
    const Case cases[] = {
        {"completed", [] {}, false, nullptr, 1, true, false},
        {"run gone",
         [this] {
             server.chat().dropAfter(8);
             server.state().script("/api/chat/stream", Fault::serverError(410, "r"));
         },
         false, nullptr, 1, true, false},
        {"deduplicated",
         [this] {
             server.state().script("/api/chat",
                                   Fault::json(R"({"deduplicated":true,"conversationId":"conv_s3"})"));
         },
         false, nullptr, 1, false, false},
        {"not sent", [this] { unreachable("/api/chat"); }, true, "", 0, false, false},
        {"refused 409",
         [this] {
             server.state().script(
                 "/api/chat", Fault::json(R"({"error":"Conversation verrouillée.","code":"conflict"})", 409));
         },
         true, "Conversation verrouillée.", 1, false, false},
        {"refused 500", [this] { server.state().script("/api/chat", Fault::serverError(500, "r")); }, true,
         "Erreur interne.", 1, false, false},
        {"session ended", [this] { server.state().script("/api/chat", Fault::locked()); }, false, nullptr, 0,
         false, true},
    };
    int number = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        signIn();
        notices.clear();
        // A conversation of its own per row: a run one row leaves going on is not another's.
        const QString id = QStringLiteral("conv_s%1").arg(++number);
        ChatViewModel& chat = loadedChat(id);
        const size_t before = detailLoads(id);
        row.script();
        chat.setDraft(QStringLiteral("Bonjour"));
        chat.send();
        finish(chat);
        EXPECT_EQ(chat.phase(), GenerationPhase::Idle);
        EXPECT_FALSE(chat.live().has_value());
        EXPECT_EQ(chat.draft(), row.textBack ? QStringLiteral("Bonjour") : QString());
        if (row.banner == nullptr) {
            EXPECT_FALSE(chat.errorBanner().has_value());
        } else if (*row.banner == '\0') {
            EXPECT_FALSE(chat.errorBanner().value_or(QString()).isEmpty());
        } else {
            EXPECT_EQ(chat.errorBanner(), QString::fromUtf8(row.banner));
        }
        EXPECT_EQ(detailLoads(id) - before, row.reloads);
        EXPECT_EQ(notices.size(), row.announced ? 1 : 0);
        EXPECT_EQ(showsTemporary(chat), row.temporaryStays);
        if (row.reloads > 0) {
            EXPECT_EQ(chat.messages(), serverDetail(id).activePath());
        }
    }
}

TEST_F(ChatTurnEndTest, AFailedSendComesBackAfterWhatTheOwnerTypedMeanwhile) {
    ChatViewModel& chat = loadedChat(alpha);
    const PendingAttachment sent =
        readyFile(QStringLiteral("att_1"), QStringLiteral("application/pdf"), QStringLiteral("devis.pdf"));
    const PendingAttachment added =
        readyFile(QStringLiteral("att_2"), QStringLiteral("image/png"), QStringLiteral("plan.png"));
    unreachable("/api/chat");
    chat.setPending({sent});
    chat.setDraft(QStringLiteral("Premier message"));
    chat.send();
    ASSERT_TRUE(waitFor([&] { return !posts("/api/chat").empty(); }));
    chat.setDraft(QStringLiteral("Nouveau texte"));
    chat.setPending({added});
    finish(chat);
    EXPECT_EQ(chat.draft(), QStringLiteral("Nouveau texte\n\nPremier message"));
    EXPECT_EQ(chat.pending(), (QList<PendingAttachment>{sent, added}));
    EXPECT_FALSE(showsTemporary(chat));
}

// A turn the server answered as a duplicate leaves nothing to put back: a later failed regenerate must
// not bring the old, sent text back into the composer.
TEST_F(ChatTurnEndTest, NothingOfAnEarlierTurnIsPutBackByALaterFailure) {
    ChatViewModel& chat = loadedChat(alpha);
    server.state().script("/api/chat", Fault::json(R"({"deduplicated":true,"conversationId":"conv_alpha"})"));
    chat.setDraft(QStringLiteral("Déjà envoyé"));
    chat.send();
    finish(chat);
    ASSERT_TRUE(chat.draft().isEmpty());
    unreachable("/api/chat/regenerate");
    chat.regenerate(chat.messages().last());
    finish(chat);
    EXPECT_TRUE(chat.errorBanner().has_value());
    EXPECT_TRUE(chat.draft().isEmpty());
}

TEST_F(ChatTurnEndTest, AReloadDuringATurnKeepsTheUserMessage) {
    ChatViewModel& chat = loadedChat(alpha);
    server.chat().holdAfter(0); // the server holds the turn's first event back
    chat.setDraft(QStringLiteral("Bonjour"));
    chat.send();
    ASSERT_TRUE(waitFor([&] { return !posts("/api/chat").empty(); }));
    const Message optimistic = chat.messages().last();
    ASSERT_TRUE(optimistic.isTemporary());
    load(chat); // sync, say
    ASSERT_NE(chat.phase(), GenerationPhase::Idle);
    EXPECT_EQ(chat.messages().last(), optimistic);
    server.chat().release();
    finish(chat);
    EXPECT_FALSE(showsTemporary(chat));
    EXPECT_EQ(chat.messages(), serverDetail(alpha).activePath());
}

// Stopped before the server named the run and the conversation: the chat rests at once; the stream
// is read on, unapplied, until both are named; then the run is cancelled by its id, the conversation
// kept, and the chat reloaded. The next turn goes to the same conversation.
TEST_F(ChatTurnEndTest, AStopBeforeTheRunIsNamedCancelsItOnceNamed) {
    ChatViewModel& chat = turnChat(std::nullopt);
    server.chat().holdAfter(0);
    chat.setDraft(QStringLiteral("Bonjour"));
    chat.send();
    ASSERT_TRUE(waitFor([&] { return !posts("/api/chat").empty(); }));
    chat.stop(true);
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);
    EXPECT_FALSE(chat.live().has_value());
    EXPECT_TRUE(recording.sentTo("/api/chat/cancel").empty());
    QSignalSpy phases(&chat, &ChatViewModel::phaseChanged);
    // The names come (the run, then the conversation), and the answer waits until the run is cut: a
    // run left to go on could end before the cancel reaches the server.
    server.chat().holdAfter(2);

    ASSERT_TRUE(waitFor([&] { return !recording.sentTo("/api/chat/cancel").empty(); }));
    waitAnswered("/api/chat/cancel");
    server.chat().release();
    ASSERT_TRUE(waitFor([&] { return chat.conversationId().has_value() && !showsTemporary(chat); }));
    settleVirtually();
    EXPECT_EQ(posts("/api/chat/cancel").size(), 1u);
    const devserver::JsonNode cancel = lastBody("/api/chat/cancel");
    EXPECT_EQ(cancel.string("runId"), "run-1");
    const QString id = *chat.conversationId();
    EXPECT_EQ(filedUnder, QStringList{id});
    EXPECT_EQ(chat.messages(), serverDetail(id).activePath());
    EXPECT_EQ(chat.messages().last().status.kind(), MessageStatus::Kind::Cancelled);
    EXPECT_EQ(phases.count(), 0) << "the stopped turn's phases show nothing";

    chat.setDraft(QStringLiteral("Et ensuite ?"));
    chat.send();
    finish(chat);
    EXPECT_EQ(lastBody("/api/chat").string("conversationId"), id.toStdString());
}

// A new chat stopped before the server named its conversation, then sent to again while the stopped
// turn is still read for the name: the second send used to go out without a conversation, and the
// server made a second one. It waits for the name and joins the first conversation, whether the
// server held back both names or only the conversation's.
TEST_F(ChatTurnEndTest, ASendAfterAStopBeforeTheConversationIsNamedJoinsIt) {
    struct Case {
        const char* name;
        int eventsBeforeSilence; // 0: nothing named; 1: the run named, the conversation late
    };
    for (const Case& row : {Case{"nothing named", 0}, Case{"the run named", 1}}) {
        SCOPED_TRACE(row.name);
        server.state().clearRequests();
        filedUnder.clear();
        ChatViewModel& chat = turnChat(std::nullopt);
        server.chat().holdAfter(row.eventsBeforeSilence);
        chat.setDraft(QStringLiteral("Bonjour"));
        chat.send();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !posts("/api/chat").empty(); }));
        chat.stop(true);
        ASSERT_FALSE(chat.conversationId().has_value());

        chat.setDraft(QStringLiteral("Et ensuite ?"));
        chat.send();
        EXPECT_EQ(chat.phase(), GenerationPhase::Sending);
        EXPECT_TRUE(chat.draft().isEmpty());
        EXPECT_EQ(posts("/api/chat").size(), 1u) << "held until the conversation is named";

        // Real time only: the stopped turn must not give up on the name meanwhile.
        server.chat().release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return posts("/api/chat").size() == 2; }, patience(20'000)));
        ASSERT_TRUE(chat.conversationId().has_value());
        const QString id = *chat.conversationId();
        EXPECT_EQ(lastBody("/api/chat").string("conversationId"), id.toStdString());
        EXPECT_FALSE(lastBody("/api/chat").member("projectId"));
        finish(chat);
        EXPECT_EQ(filedUnder, QStringList{id});
        QStringList asked;
        for (const Message& message : serverDetail(id).messages) {
            if (message.role == MessageRole::User) {
                asked.append(message.text);
            }
        }
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Bonjour"), QStringLiteral("Et ensuite ?")}));
        EXPECT_EQ(chat.messages(), serverDetail(id).activePath());
    }
}

// Stopped while it waits for the name, the second send never went out: its message leaves the
// transcript and its text returns to the composer.
TEST_F(ChatTurnEndTest, AHeldSendStoppedComesBackToTheComposer) {
    ChatViewModel& chat = turnChat(std::nullopt);
    server.chat().holdAfter(0);
    chat.setDraft(QStringLiteral("Bonjour"));
    chat.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posts("/api/chat").empty(); }));
    chat.stop(true);
    const QList<Message> before = chat.messages();
    chat.setDraft(QStringLiteral("Deuxième"));
    chat.send();
    ASSERT_EQ(chat.messages().size(), before.size() + 1);
    chat.stop(true);
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);
    EXPECT_EQ(chat.draft(), QStringLiteral("Deuxième"));
    EXPECT_EQ(chat.messages(), before);

    // The first turn is still settled: named, then cancelled; nothing more is sent.
    server.chat().release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posts("/api/chat/cancel").empty(); }, patience(20'000)));
    settleVirtually();
    EXPECT_EQ(posts("/api/chat").size(), 1u);
    EXPECT_TRUE(chat.conversationId().has_value());
    EXPECT_EQ(chat.draft(), QStringLiteral("Deuxième"));
}

TEST_F(ChatTurnEndTest, AStopGivesUpWaitingForTheNamesAfterTenSeconds) {
    ChatViewModel& chat = turnChat(std::nullopt);
    server.chat().holdAfter(0);
    chat.setDraft(QStringLiteral("Bonjour"));
    chat.send();
    ASSERT_TRUE(waitFor([&] { return !posts("/api/chat").empty(); }));
    chat.stop(true);
    clock.advance(ChatViewModel::stopNamingLimit);
    server.chat().release();
    // The names come after the limit: once the client is done with the stream, nothing could name the
    // run in time — no cancel at all, rather than an empty one the server cannot act on.
    ASSERT_TRUE(recording.waitOver("/api/chat"));
    EXPECT_TRUE(recording.sentTo("/api/chat/cancel").empty());
    EXPECT_EQ(chat.phase(), GenerationPhase::Idle);
}

TEST_F(ChatTurnEndTest, AStopOfANamedRunCancelsItAndReloadsLater) {
    server.chat().setPace(30ms);
    ChatViewModel& chat = loadedChat(alpha);
    chat.setDraft(QStringLiteral("Bonjour"));
    chat.send();
    ASSERT_TRUE(waitFor([&] { return chat.live() && !chat.live()->visibleText().isEmpty(); }));
    const QString partialId = chat.live()->id;
    const size_t before = recording.sentTo(alphaPath).size();
    chat.stop(true);
    EXPECT_EQ(chat.messages().last().id, partialId);
    EXPECT_EQ(chat.messages().last().status.kind(), MessageStatus::Kind::Cancelled);
    // The cancel answered, the reload waits 0.6 s.
    ASSERT_TRUE(recording.waitQuiet([&] {
        return !recording.sentTo("/api/chat/cancel").empty() && recording.runningTo("/api/chat/cancel") == 0;
    }));
    const devserver::JsonNode cancel = lastBody("/api/chat/cancel");
    EXPECT_TRUE(cancel.string("runId").has_value());
    EXPECT_EQ(cancel.string("messageId"), partialId.toStdString());
    clock.advance(ChatViewModel::reloadAfterCancel - 1ms);
    EXPECT_EQ(recording.sentTo(alphaPath).size(), before) << "the reload waits 0.6 s";
    clock.advance(1ms);
    EXPECT_EQ(recording.sentTo(alphaPath).size(), before + 1);
    settleVirtually();
    EXPECT_EQ(chat.messages(), serverDetail(alpha).activePath());
    EXPECT_EQ(chat.messages().last().status.kind(), MessageStatus::Kind::Cancelled);

    // Stopping while idle, or without telling the server, sends nothing.
    recording.clear();
    chat.stop(true);
    chat.setDraft(QStringLiteral("Encore"));
    chat.send();
    ASSERT_TRUE(waitFor([&] { return chat.live().has_value(); }));
    chat.stop(false);
    settleVirtually();
    EXPECT_TRUE(recording.sentTo("/api/chat/cancel").empty());
}

// The owner's draft was saved on the server; once sent, the end-of-turn reload must not bring it back
// into the composer, nor may a copy queued offline.
TEST_F(ChatTurnEndTest, ASentTextDoesNotComeBackAsTheDraft) {
    ChatViewModel& chat = loadedChat(QStringLiteral("conv_draft"));
    ASSERT_FALSE(chat.draft().isEmpty());
    chat.setDraft(QStringLiteral("Texte envoyé"));
    clock.advance(ChatViewModel::draftSaveDelay);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return serverDetail(QStringLiteral("conv_draft")).draft ==
                   std::optional<QString>(QStringLiteral("Texte envoyé"));
        },
        patience()));
    outbox->set(PendingDraft{
        QStringLiteral("conv_draft"), QStringLiteral("Texte envoyé"), {}, QDateTime::currentDateTimeUtc()});
    chat.send();
    finish(chat);
    EXPECT_TRUE(chat.draft().isEmpty());
    EXPECT_FALSE(serverDetail(QStringLiteral("conv_draft")).draft.has_value());
    EXPECT_TRUE(outbox->drafts().isEmpty());
}

// Offline, a sent turn does not go: its text comes back to the composer, and since sending took the
// queued copy out of the outbox, it is queued again, so that it outlives a restart. When the disk
// refuses the outbox's write (a trigger stands for the full disk), the owner is told and the text
// still waits in the composer and in memory, to be sent when the network is back.
TEST_F(ChatTurnEndTest, AnUnsentTextIsQueuedAgainOrTheOwnerToldWhyNot) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cache.sqlite"));
    std::unique_ptr<CacheStore> onDisk = std::move(CacheStore::open(path)).value();
    const QString text = QStringLiteral("Écrit hors ligne");
    const auto queuedTexts = [](const DraftOutbox& queue) {
        QStringList texts;
        for (const PendingDraft& draft : queue.drafts()) {
            texts.append(draft.scope + u':' + draft.text);
        }
        return texts;
    };
    const struct {
        const char* name;
        bool diskRefuses;
    } rows[] = {{"kept on the disk", false}, {"the disk refuses it", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        chats.clear();
        outbox = std::make_unique<DraftOutbox>(onDisk.get());
        QSignalSpy told(outbox.get(), &DraftOutbox::notStored);
        if (row.diskRefuses) {
            RawConnection raw(path);
            raw.exec(
                "DELETE FROM kv; CREATE TRIGGER full_insert BEFORE INSERT ON kv BEGIN SELECT "
                "RAISE(ABORT, 'database or disk is full'); END; CREATE TRIGGER full_update BEFORE UPDATE "
                "ON kv BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
        }
        ChatViewModel& chat = loadedChat(alpha);
        server.state().script("/api/drafts", Fault::redirect("http://127.0.0.1:9/x"), 100);
        unreachable("/api/chat");
        chat.setDraft(text);
        clock.advance(ChatViewModel::draftSaveDelay);
        ASSERT_TRUE(waitFor([&] { return !outbox->drafts().isEmpty(); }));
        chat.send();
        finish(chat);
        EXPECT_EQ(chat.draft(), text);
        EXPECT_TRUE(chat.errorBanner().has_value());
        EXPECT_EQ(queuedTexts(*outbox), QStringList{alpha + u':' + text});

        DraftOutbox restarted(onDisk.get());
        bool loaded = false;
        restarted.load([&loaded] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        if (row.diskRefuses) {
            EXPECT_EQ(told.size(), 1);
            EXPECT_EQ(queuedTexts(restarted), QStringList()); // nothing reached the disk
        } else {
            EXPECT_EQ(told.size(), 0);
            EXPECT_EQ(queuedTexts(restarted), QStringList{alpha + u':' + text});
        }
        server.state().unscript("/api/drafts");
        server.state().unscript("/api/chat");
    }
    chats.clear();
    outbox = std::make_unique<DraftOutbox>(cache.get());
}

// A stream that closes without its end and whose run is gone at once ends as "run gone", which keeps
// whatever the server has. When the server never stored the owner's message, the reloaded conversation
// shows no trace of it: the text comes back to the composer, with a notice. When it did, nothing comes
// back.
TEST_F(ChatTurnEndTest, ALostTurnTheServerNeverStoredGivesTheTextBack) {
    struct Case {
        const char* name;
        bool stored;
        std::optional<QString> conversation; // none: a new chat
    };
    const Case cases[] = {
        {"not stored", false, QStringLiteral("conv_s11")},
        {"stored", true, QStringLiteral("conv_s12")},
        {"not stored, new chat", false, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ChatViewModel& chat = row.conversation ? loadedChat(*row.conversation) : turnChat(std::nullopt);
        server.chat().loseTurns(1, row.stored);
        chat.setDraft(QStringLiteral("Question unique %1").arg(row.name));
        chat.send();
        finish(chat);
        EXPECT_FALSE(showsTemporary(chat));
        if (row.stored) {
            EXPECT_TRUE(chat.draft().isEmpty());
            EXPECT_FALSE(chat.errorBanner().has_value());
            EXPECT_TRUE(
                std::any_of(chat.messages().cbegin(), chat.messages().cend(), [&](const Message& message) {
                    return message.text == QStringLiteral("Question unique %1").arg(row.name);
                }));
        } else {
            EXPECT_EQ(chat.draft(), QStringLiteral("Question unique %1").arg(row.name));
            EXPECT_EQ(chat.errorBanner(), ChatViewModel::lostTurnText());
        }
    }
}

// The parts' cap is inclusive: an answer of exactly 2,000 parts (a text and 1,999 tool calls) shows
// whole and says nothing, one more part is cut with the notice, while streaming and once reloaded.
TEST_F(ChatTurnEndTest, AnAnswerOfAsManyPartsAsAllowedHasNoNotice) {
    struct Case {
        const char* name;
        int calls;
        QStringList warnings;
    };
    const QList<Case> cases = {
        {"2,000 parts", int(ChatViewModel::maxLiveParts) - 1, {}},
        {"2,001 parts",
         int(ChatViewModel::maxLiveParts),
         {ChatViewModel::liveCapText(), AnswerCaps::storedText()}},
    };
    server.chat().setPace(0ms);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        server.chat().setScript("flood:10:" + std::to_string(row.calls));
        ChatViewModel& chat = turnChat(std::nullopt);
        QObject watcher;
        QStringList warnings;
        QObject::connect(&chat, &ChatViewModel::warningChanged, &watcher, [&] {
            if (chat.warning()) {
                warnings.append(*chat.warning());
            }
        });
        chat.setDraft(QStringLiteral("Beaucoup d'outils"));
        chat.send();
        finish(chat);
        EXPECT_EQ(warnings, row.warnings);
        ASSERT_FALSE(chat.messages().isEmpty());
        EXPECT_EQ(chat.messages().last().parts.size(), ChatViewModel::maxLiveParts);
    }
}

// An answer far past any real one (1.2 million characters, 2,100 parts, a title of a million
// characters with markup) is held to the chat's caps while it streams, and says so. The server keeps it
// whole: the reload at the turn's end, the list's refresh and a chat opened later from the cache hold it
// to the same caps.
TEST_F(ChatTurnEndTest, AnAnswerPastTheCapsIsCutWithANotice) {
    ChatViewModel& chat = turnChat(std::nullopt);
    server.chat().setScript("flood");
    server.chat().setPace(0ms);
    std::optional<Message> last;
    QObject watcher;
    rememberLive(chat, watcher, last);
    QStringList warnings;
    QObject::connect(&chat, &ChatViewModel::warningChanged, &watcher, [&] {
        if (chat.warning()) {
            warnings.append(*chat.warning());
        }
    });
    qsizetype longestTitle = 0;
    QObject::connect(&chat, &ChatViewModel::conversationChanged, &watcher, [&] {
        if (chat.conversation()) {
            longestTitle = std::max(longestTitle, chat.conversation()->title.size());
        }
    });
    chat.setDraft(QStringLiteral("Beaucoup"));
    chat.send();
    finish(chat);
    ASSERT_TRUE(last.has_value());
    qsizetype characters = 0;
    for (const MessagePart& part : last->parts) {
        if (const auto* text = part.as<MessagePart::Text>()) {
            characters += text->text.size();
        }
    }
    EXPECT_LE(characters, ChatViewModel::maxLiveCharacters);
    EXPECT_GT(characters, ChatViewModel::maxLiveCharacters - 10'000);
    EXPECT_LE(last->parts.size(), ChatViewModel::maxLiveParts);
    EXPECT_EQ(warnings, (QStringList{ChatViewModel::liveCapText(), AnswerCaps::storedText()}));
    EXPECT_LE(longestTitle, ChatViewModel::maxTitleCharacters + 1);
    ASSERT_TRUE(chat.conversation().has_value());
    EXPECT_TRUE(chat.conversation()->title.endsWith(u'…'));

    const QString id = chat.conversationId().value_or(QString());
    ASSERT_EQ(serverDetail(id).messages.last().text.size(), 1'200'000) << "the server keeps it whole";
    const auto withinCaps = [](const Message& answer) {
        qsizetype held = 0;
        for (const MessagePart& part : answer.parts) {
            held += part.textValue().value_or(QString()).size();
        }
        EXPECT_LE(held, ChatViewModel::maxLiveCharacters);
        EXPECT_GT(held, ChatViewModel::maxLiveCharacters - 10'000);
        EXPECT_LE(answer.text.size(), ChatViewModel::maxLiveCharacters);
        EXPECT_EQ(answer.parts.size(), ChatViewModel::maxLiveParts);
    };
    SCOPED_TRACE("reloaded");
    withinCaps(chat.messages().last());
    EXPECT_EQ(chat.warning(), AnswerCaps::storedText());
    ASSERT_TRUE(chat.detail().has_value());
    withinCaps(chat.detail()->messages.last());

    refresh();
    const std::optional<Conversation> listed = conversations->findConversation(id);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->title.size(), ChatViewModel::maxTitleCharacters + 1);
    EXPECT_TRUE(listed->title.endsWith(u'…'));
    // A long title an earlier client wrote into the cache is cut when read.
    Conversation written = conversation(QStringLiteral("conv_long_title"), 5);
    written.title = QString(300'000, u'x');
    cacheConversation(written);
    const QList<Conversation> cached = cachedList(ConversationFilter::all);
    ASSERT_TRUE(idsOf(cached).contains(written.id));
    for (const Conversation& read : cached) {
        EXPECT_LE(read.title.size(), ChatViewModel::maxTitleCharacters + 1) << read.id.toStdString();
    }

    SCOPED_TRACE("opened from the cache, offline");
    server.state().script("/api/conversations/" + id.toStdString(), Fault::redirect("http://127.0.0.1:9/x"));
    ChatViewModel& later = turnChat(id);
    later.start();
    ASSERT_TRUE(waitFor([&] { return !later.isLoading(); }));
    ASSERT_TRUE(later.isFromCache());
    withinCaps(later.messages().last());
    EXPECT_EQ(later.warning(), AnswerCaps::storedText());
    EXPECT_EQ(later.conversation()->title.size(), ChatViewModel::maxTitleCharacters + 1);
}
