// The chat view model against the devserver: starting once from the cached copy and then the
// server's, the load failures by kind, overlapping loads (the newest wins, on screen and in the
// cache), a load that ends without an answer, applying a detail during a turn, the list entry it
// keeps up to date, a new chat's draft, the next turn's settings against the catalogue, and letting go
// of the messages while no screen shows the chat.
#include "ChatFixture.h"

#include "JsonRead.h"
#include "api/Pending.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

using parlane::test::alpha;
using parlane::test::alphaPath;

AIModel model(const QString& id, bool usable = true, std::optional<QStringList> effortLevels = std::nullopt) {
    AIModel fields;
    fields.id = id;
    fields.displayName = id;
    fields.available = usable;
    if (effortLevels) {
        JSONValue::Array levels;
        for (const QString& level : *effortLevels) {
            levels.append(level);
        }
        fields.capabilities.insert(QStringLiteral("effortLevels"), levels);
    }
    return AIModel::make(fields);
}

class ChatViewModelTest : public ChatFixture {
protected:
    void useCatalog(QList<AIModel> models, std::optional<QString> defaultModel = std::nullopt) {
        ModelCatalog catalog;
        catalog.models = std::move(models);
        catalog.defaultModel = std::move(defaultModel);
        this->catalog->apply(catalog);
    }
    void patchOnServer(const std::string& id, const std::string& body) {
        ASSERT_TRUE(server.state().conversations().patch(id, *devserver::readJson(body)).has_value());
    }
    void cutNext(const std::string& path) {
        server.state().script(path, Fault::redirect("http://127.0.0.1:9/x"));
    }
    size_t detailRequests() { return server.state().requestsTo(alphaPath).size(); }
};

} // namespace

TEST_F(ChatViewModelTest, StartsOnceFromTheCachedCopyThenTheServers) {
    ConversationDetail cached = serverDetail(alpha);
    cached.conversation.title = QStringLiteral("Copie en cache");
    cached.messages.removeLast();
    cacheDetail(cached);
    ChatViewModel& chat = this->chat(alpha);
    QList<std::pair<QString, bool>> applied; // title, from the cache
    QObject::connect(&chat, &ChatViewModel::messagesChanged, &context, [&] {
        applied.append({chat.detail()->conversation.title, chat.isFromCache()});
    });

    // The server's copy is asked for at once, not after the cached one has been read and shown.
    server.state().holdAnswers(alphaPath);
    size_t requestedWhenCachedShown = 0;
    QObject::connect(&chat, &ChatViewModel::messagesChanged, &context, [&] {
        if (applied.size() == 1) {
            requestedWhenCachedShown = recording.sentTo(alphaPath).size();
        }
    });
    chat.start();
    EXPECT_TRUE(chat.isLoading());
    chat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.isEmpty(); }, patience(20'000)));
    EXPECT_EQ(requestedWhenCachedShown, 1u);
    server.state().releaseAnswers(alphaPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.isLoading(); }, patience(20'000)));
    EXPECT_EQ(detailRequests(), 1u);
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(applied[0], std::make_pair(QStringLiteral("Copie en cache"), true));
    EXPECT_EQ(applied[1].first, QStringLiteral("Plan de voyage à Québec"));
    EXPECT_FALSE(chat.isFromCache());
    EXPECT_FALSE(chat.loadFailed().has_value());
    EXPECT_EQ(chat.messages(), serverDetail(alpha).activePath());
    EXPECT_EQ(chat.projectId(), std::nullopt);
    EXPECT_EQ(cachedDetail(alpha), serverDetail(alpha));
}

TEST_F(ChatViewModelTest, LoadFailuresShowWhatTheirKindCallsFor) {
    ConversationDetail cached = serverDetail(alpha);
    struct Case {
        const char* name;
        QString id;
        std::function<void()> script;
        bool cachedCopy;
        std::optional<QString> loadFailed;
        bool fromCache;
    };
    const Case cases[] = {
        {"offline with a cached copy", alpha, [this] { cutNext(alphaPath); }, true, std::nullopt, true},
        {"offline with nothing cached", alpha, [this] { cutNext(alphaPath); }, false,
         ChatViewModel::offlineText(), false},
        {"locked", alpha, [this] { server.state().script(alphaPath, Fault::locked()); }, false, std::nullopt,
         false},
        {"a server error", alpha, [this] { server.state().script(alphaPath, Fault::serverError(503, "r")); },
         false, QStringLiteral("Erreur interne."), false},
        {"gone", QStringLiteral("conv_gone"), [] {}, false, ChatViewModel::goneText(), false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        signIn();
        cacheRead<bool>([&](auto done) { cache->wipe(&context, [done](CacheStatus) { done(true); }); });
        if (row.cachedCopy) {
            cacheDetail(cached);
        }
        row.script();
        ChatViewModel& chat = this->chat(row.id);
        start(chat);
        EXPECT_EQ(chat.loadFailed(), row.loadFailed);
        EXPECT_EQ(chat.isFromCache(), row.fromCache);
        EXPECT_EQ(chat.detail().has_value(), row.cachedCopy);
        EXPECT_EQ(chat.messages().isEmpty(), !row.cachedCopy);
    }

    // After a failure a successful load clears the message.
    signIn();
    server.state().script(alphaPath, Fault::serverError(503, "r"));
    ChatViewModel& chat = this->chat(alpha);
    start(chat);
    ASSERT_TRUE(chat.loadFailed().has_value());
    load(chat);
    EXPECT_FALSE(chat.loadFailed().has_value());
    EXPECT_TRUE(chat.detail().has_value());
}

TEST_F(ChatViewModelTest, AGoneConversationEmptiesTheListAndLoadsItAgain) {
    refresh();
    ASSERT_FALSE(conversations->items().isEmpty());
    const quint64 generation = conversations->generation();
    ChatViewModel& chat = this->chat(QStringLiteral("conv_gone"));
    bool emptied = false;
    QObject::connect(conversations.get(), &ConversationStore::itemsChanged, &context,
                     [&] { emptied = emptied || conversations->items().isEmpty(); });
    start(chat);
    EXPECT_EQ(chat.loadFailed(), ChatViewModel::goneText());
    EXPECT_TRUE(emptied);
    EXPECT_GT(conversations->generation(), generation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conversations->items().isEmpty(); }, patience(10'000)));
}

// Two loads of one chat overlap (an end-of-turn reload racing a sync reload): the older answer,
// arriving last, is neither shown nor stored.
TEST_F(ChatViewModelTest, TheNewestOfOverlappingLoadsWins) {
    ChatViewModel& chat = this->chat(alpha);
    server.state().script(alphaPath,
                          Fault::json(*server.state().conversations().detailJson("conv_alpha")).after(500));
    chat.load(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailRequests() == 1; }, patience(10'000)));
    patchOnServer("conv_alpha", R"({"title":"Québec en hiver"})");
    load(chat);
    ASSERT_EQ(chat.conversation()->title, QStringLiteral("Québec en hiver"));
    // Every load over for the client, the older one included (dropped, or answered and set aside).
    ASSERT_TRUE(recording.waitOver(alphaPath));
    EXPECT_EQ(chat.conversation()->title, QStringLiteral("Québec en hiver"));
    EXPECT_EQ(cachedDetail(alpha)->conversation.title, QStringLiteral("Québec en hiver"));
}

// A load that ends without an answer — the owner dismissed the passkey confirmation the server asked
// for, or the load was stopped — leaves no error behind and lets the chat start again.
TEST_F(ChatViewModelTest, ALoadWithoutAnAnswerOnlyEndsTheLoading) {
    client->setReauthenticator([](QObject* context, APIClient::Done<void> done) {
        auto* pending = new Pending<void, APIError>(context, std::move(done));
        pending->deliver(APIError::cancelled());
        return Call(pending);
    });
    server.state().script(alphaPath, Fault::reauthRequired());
    ChatViewModel& chat = this->chat(alpha);
    start(chat);
    EXPECT_FALSE(chat.loadFailed().has_value());
    EXPECT_FALSE(chat.detail().has_value());
    EXPECT_FALSE(chat.didLoad());
    start(chat);
    EXPECT_TRUE(chat.detail().has_value());
    EXPECT_EQ(detailRequests(), 2u);

    ChatViewModel& stopped = this->chat(QStringLiteral("conv_beta"));
    server.state().script("/api/conversations/conv_beta", Fault::delay(300));
    stopped.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !server.state().requestsTo("/api/conversations/conv_beta").empty(); }, patience()));
    stopped.stopLoading();
    EXPECT_FALSE(stopped.isLoading());
    ASSERT_TRUE(recording.waitOver("/api/conversations/conv_beta"));
    EXPECT_FALSE(stopped.detail().has_value());
    EXPECT_FALSE(stopped.loadFailed().has_value());
    start(stopped);
    EXPECT_TRUE(stopped.detail().has_value());
}

TEST_F(ChatViewModelTest, ADetailAppliedDuringATurnLeavesTheStreamedAnswerAlone) {
    const ConversationDetail detail = serverDetail(QStringLiteral("conv_live"));
    ASSERT_EQ(detail.liveRun, QStringLiteral("run_demo_live"));
    ChatViewModel& chat = this->chat(QStringLiteral("conv_live"));
    Message live = detail.messages.last();
    live.text = QStringLiteral("Les ventes ont progressé de 12 %");
    chat.setPhase(GenerationPhase::Streaming);
    chat.setLive(live);

    chat.applyDetail(detail, false);
    ASSERT_EQ(chat.messages().size(), 1);
    EXPECT_EQ(chat.messages()[0].role, MessageRole::User);
    EXPECT_EQ(chat.live(), live);
    EXPECT_EQ(chat.displayedMessages().size(), 2);
    EXPECT_FALSE(chat.isEmpty());

    chat.setPhase(GenerationPhase::Idle);
    chat.applyDetail(detail, false);
    EXPECT_EQ(chat.messages(), detail.activePath());
    EXPECT_FALSE(chat.live().has_value());
}

TEST_F(ChatViewModelTest, AServerDetailUpdatesTheListEntryButNotAnEmptyUnlistedOne) {
    refresh();
    Conversation listed = *conversations->findConversation(QStringLiteral("conv_beta"));
    listed.projectName = QStringLiteral("Cuisine (liste)");
    listed.projectColor = QStringLiteral("#112233");
    conversations->upsert(listed);
    patchOnServer("conv_beta", R"({"title":"Tourtière du Lac"})");

    ChatViewModel& beta = this->chat(QStringLiteral("conv_beta"));
    start(beta);
    const Conversation shown = *conversations->findConversation(QStringLiteral("conv_beta"));
    EXPECT_EQ(shown.title, QStringLiteral("Tourtière du Lac"));
    EXPECT_EQ(shown.projectName, QStringLiteral("Cuisine (liste)"));
    EXPECT_EQ(shown.projectColor, QStringLiteral("#112233"));

    conversations->reset();
    ChatViewModel& empty = this->chat(QStringLiteral("conv_empty"));
    start(empty);
    ASSERT_TRUE(empty.detail().has_value());
    EXPECT_TRUE(conversations->items().isEmpty());
    // A detail from the cache touches neither the list nor the draft.
    empty.applyDetail(serverDetail(QStringLiteral("conv_draft")), true);
    EXPECT_TRUE(conversations->items().isEmpty());
    EXPECT_TRUE(empty.draft().isEmpty());
}

TEST_F(ChatViewModelTest, TakesTheServersDraftOnlyIntoAnEmptyComposer) {
    ChatViewModel& loaded = this->chat(QStringLiteral("conv_draft"));
    start(loaded);
    EXPECT_EQ(loaded.draft(), QStringLiteral("Madame, je vous écris au sujet du chauffage"));

    ChatViewModel& typed = this->chat(QStringLiteral("conv_draft"));
    typed.setDraft(QStringLiteral("Mon texte"));
    start(typed);
    EXPECT_EQ(typed.draft(), QStringLiteral("Mon texte"));

    // A new chat in a project takes its scope's draft with its attachments, each once.
    ChatViewModel& fresh = this->chat(std::nullopt);
    fresh.setProjectId(QStringLiteral("proj_cuisine"));
    EXPECT_EQ(fresh.draftScope(), QStringLiteral("new:proj_cuisine"));
    fresh.start();
    EXPECT_FALSE(fresh.isLoading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh.draft().isEmpty(); }, patience(10'000)));
    EXPECT_EQ(fresh.draft(), QStringLiteral("Idées de desserts pour Noël"));
    ASSERT_EQ(fresh.pending().size(), 1);
    EXPECT_TRUE(fresh.pending()[0].isReady());
    EXPECT_EQ(fresh.pending()[0].filename, QStringLiteral("menu.pdf"));
    EXPECT_EQ(fresh.pending()[0].size, 2048);

    // A launch text wins, and the server's draft is not asked for (it would be at once).
    recording.clear();
    ChatViewModel& launched = this->chat(std::nullopt);
    launched.setProjectId(QStringLiteral("proj_cuisine"));
    launched.start(QStringLiteral("Texte du lien"));
    EXPECT_EQ(launched.draft(), QStringLiteral("Texte du lien"));
    EXPECT_TRUE(launched.pending().isEmpty());
    EXPECT_TRUE(recording.sentTo("/api/drafts").empty());
}

TEST_F(ChatViewModelTest, ChoosingAModelSetsManualRoutingAndFitsTheEffort) {
    ChatViewModel& chat = this->chat(std::nullopt);
    QSignalSpy changed(&chat, &ChatViewModel::settingsChanged);
    struct Case {
        const char* name;
        AIModel model;
        std::optional<Effort> effort;
    };
    const Case cases[] = {
        {"levels without the effort", model(QStringLiteral("o3"), true, QStringList{"low", "medium"}),
         std::nullopt},
        {"levels with the effort", model(QStringLiteral("o4"), true, QStringList{"low", "high"}),
         Effort::high},
        {"an empty list", model(QStringLiteral("gpt-4o"), true, QStringList{}), Effort::high},
        {"no levels", model(QStringLiteral("claude-sonnet-4")), Effort::high},
    };
    for (const Case& row : cases) {
        TurnSettings settings = chat.settings();
        settings.effort = Effort::high;
        settings.presetId = QStringLiteral("p1");
        settings.routingMode = RoutingMode::fast;
        chat.setSettings(settings);
        chat.setModel(row.model);
        EXPECT_EQ(chat.settings().modelId, row.model.id) << row.name;
        EXPECT_EQ(chat.settings().routingMode, RoutingMode::manual) << row.name;
        EXPECT_FALSE(chat.settings().presetId.has_value()) << row.name;
        EXPECT_EQ(chat.settings().effort, row.effort) << row.name;
    }
    // Choosing the model already chosen changes nothing and tells no one.
    changed.clear();
    chat.setModel(cases[3].model);
    EXPECT_EQ(changed.count(), 0);

    // The suggestion naming the chosen model is dismissed; another one stays.
    RouteSuggestion suggestion;
    suggestion.decision = RouteSuggestion::Decision{};
    suggestion.decision->selected = QStringLiteral("o3");
    chat.setSuggestion(suggestion);
    chat.setModel(cases[1].model);
    EXPECT_TRUE(chat.suggestion().has_value());
    chat.setModel(cases[0].model);
    EXPECT_FALSE(chat.suggestion().has_value());
}

TEST_F(ChatViewModelTest, DefaultsKeepAUsableModelAndResolveTheOthers) {
    AIModel hidden = model(QStringLiteral("hidden-model"));
    hidden.hidden = true;
    struct Case {
        const char* name;
        QList<AIModel> catalog;
        std::optional<QString> defaultModel;
        std::optional<QString> chosen;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"hidden but usable stays",
         {model("gpt-4o"), hidden},
         std::nullopt,
         QStringLiteral("hidden-model"),
         QStringLiteral("hidden-model")},
        {"unknown takes the default",
         {model("gpt-4o"), model("claude-sonnet-4")},
         QStringLiteral("claude-sonnet-4"),
         QStringLiteral("retired-model"),
         QStringLiteral("claude-sonnet-4")},
        {"unusable takes the first selectable",
         {model("off", false), model("gpt-4o")},
         std::nullopt,
         QStringLiteral("off"),
         QStringLiteral("gpt-4o")},
        {"none chosen", {model("gpt-4o")}, std::nullopt, std::nullopt, QStringLiteral("gpt-4o")},
        {"an empty catalogue", {}, std::nullopt, QStringLiteral("gpt-4o"), std::nullopt},
    };
    for (const Case& row : cases) {
        useCatalog(row.catalog, row.defaultModel);
        ChatViewModel& chat = this->chat(std::nullopt);
        TurnSettings settings = chat.settings();
        settings.modelId = row.chosen;
        settings.effort = Effort::low;
        chat.setSettings(settings);
        chat.applyDefaults();
        EXPECT_EQ(chat.settings().modelId, row.expected) << row.name;
        EXPECT_EQ(chat.settings().effort, Effort::low) << row.name; // only the model changes
    }

    // A loaded conversation's model is adopted only when it is usable and chosen by hand.
    useCatalog({model("gpt-4o"), model("claude-sonnet-4")});
    ChatViewModel& chat = this->chat(alpha);
    start(chat);
    EXPECT_EQ(chat.settings().modelId, QStringLiteral("claude-sonnet-4"));
    TurnSettings automatic = chat.settings();
    automatic.modelId = QStringLiteral("gpt-4o");
    automatic.routingMode = RoutingMode::auto_;
    chat.setSettings(automatic);
    load(chat);
    EXPECT_EQ(chat.settings().modelId, QStringLiteral("gpt-4o"));
}

TEST_F(ChatViewModelTest, DerivedValues) {
    ChatViewModel& chat = this->chat(QStringLiteral("conv_these"));
    Message lone;
    lone.id = QStringLiteral("conv_these_m2");
    EXPECT_EQ(chat.versionsOf(lone), QList<Message>{lone});
    EXPECT_EQ(chat.totalCost(), 0);
    EXPECT_TRUE(chat.isEmpty());
    start(chat);
    const ConversationDetail detail = *chat.detail();
    const Message answer = chat.messages().last();
    EXPECT_EQ(answer.id, QStringLiteral("conv_these_m2b"));
    EXPECT_EQ(chat.versionsOf(answer).size(), 2);
    EXPECT_DOUBLE_EQ(chat.totalCost(), 0.00376); // what the shown answer cost, not its other version

    chat.setPhase(GenerationPhase::Streaming);
    Message live;
    live.id = QStringLiteral("live");
    live.costUsd = 0.25;
    chat.setLive(live);
    EXPECT_DOUBLE_EQ(chat.totalCost(), 0.00376 + 0.25);
    QSignalSpy scrolled(&chat, &ChatViewModel::scrollTargetChanged);
    chat.scrollTo(QStringLiteral("conv_these_m1"));
    chat.scrollTo(QStringLiteral("conv_these_m1"));
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(chat.scrollTarget(), QStringLiteral("conv_these_m1"));
}

// A chat no screen shows, at rest and with nothing unsent, keeps its conversation's content while it is
// one of the two most recently hidden, and lets go of it once two more are hidden after it; shown again,
// it goes the whole opening way (the cached copy, then the server's) back to the same transcript.
TEST_F(ChatViewModelTest, AChatNoScreenShowsLetsGoOfItsMessagesUntilItIsShownAgain) {
    ChatViewModel& chat = this->chat(alpha);
    auto screen = std::make_unique<QObject>();
    chat.addViewer(screen.get());
    start(chat);
    const QList<Message> transcript = chat.messages();
    ASSERT_FALSE(transcript.isEmpty());
    chat.setSavedScrollId(transcript.first().id);

    // Hidden with none hidden after it, it keeps everything, and shows again without a read.
    const size_t before = detailRequests();
    screen.reset();
    runQueued();
    EXPECT_FALSE(chat.isReleased());
    EXPECT_EQ(chat.messages(), transcript);
    screen = std::make_unique<QObject>();
    chat.addViewer(screen.get());
    QSignalSpy reapplied(&chat, &ChatViewModel::messagesChanged);
    chat.start();
    EXPECT_FALSE(chat.isLoading());
    runQueued();
    EXPECT_EQ(reapplied.count(), 0);
    EXPECT_EQ(detailRequests(), before);

    // Two chats shown and hidden after it keep theirs: it is the one past them that lets go.
    const QList<ChatViewModel*> later = {&this->chat(alpha), &this->chat(alpha)};
    const auto showAndHideLater = [&] {
        for (ChatViewModel* other : later) {
            QObject shown;
            other->addViewer(&shown);
            start(*other);
        }
    };

    // What keeps the content while no screen shows the chat, each undone in turn.
    struct Holding {
        const char* what;
        std::function<void()> hold;
        std::function<void()> undo;
    };
    const QList<Holding> holdings = {
        {"a draft", [&] { chat.setDraft(QStringLiteral("Et en hiver ?")); },
         [&] { chat.setDraft(QString()); }},
        {"an attachment", [&] { chat.setPending({PendingAttachment::ready(Attachment())}); },
         [&] { chat.setPending({}); }},
        {"a turn", [&] { chat.setPhase(GenerationPhase::Streaming); },
         [&] { chat.setPhase(GenerationPhase::Idle); }},
        {"a load",
         [&] {
             server.state().holdAnswers(alphaPath);
             chat.load(false);
         },
         [&] {
             server.state().releaseAnswers(alphaPath);
             ASSERT_TRUE(QTest::qWaitFor([&] { return chat.isReleased(); }, patience(20'000)));
         }},
    };
    for (const Holding& holding : holdings) {
        SCOPED_TRACE(holding.what);
        holding.hold();
        screen.reset();
        showAndHideLater();
        runQueued();
        EXPECT_FALSE(chat.isReleased());
        EXPECT_EQ(chat.messages(), transcript);
        holding.undo();
        runQueued();
        EXPECT_TRUE(chat.isReleased());
        for (const ChatViewModel* other : later) {
            EXPECT_FALSE(other->isReleased());
        }
        screen = std::make_unique<QObject>();
        chat.addViewer(screen.get());
        start(chat);
        ASSERT_EQ(chat.messages(), transcript);
    }

    // Let go: the transcript, every branch and the last streamed answer; the summary, the composer's
    // settings and the reading position stay.
    chat.removeViewer(screen.get());
    showAndHideLater();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.isReleased(); }, patience(10'000)));
    EXPECT_TRUE(chat.messages().isEmpty());
    EXPECT_FALSE(chat.detail().has_value());
    EXPECT_FALSE(chat.didLoad());
    EXPECT_EQ(chat.conversation()->title, QStringLiteral("Plan de voyage à Québec"));
    EXPECT_EQ(chat.savedScrollId(), transcript.first().id);
    EXPECT_EQ(chat.versionsOf(transcript.last()), QList<Message>{transcript.last()});

    // Shown again: the cached copy first, then the server's, the same transcript.
    QList<bool> applied; // from the cache
    QObject::connect(&chat, &ChatViewModel::messagesChanged, &context,
                     [&] { applied.append(chat.isFromCache()); });
    const size_t asked = detailRequests();
    server.state().holdAnswers(alphaPath);
    chat.addViewer(screen.get());
    chat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.isEmpty(); }, patience(20'000)));
    EXPECT_EQ(applied, QList<bool>{true});
    server.state().releaseAnswers(alphaPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.isLoading(); }, patience(20'000)));
    EXPECT_EQ(applied, QList<bool>{true});
    EXPECT_EQ(detailRequests(), asked + 1);
    EXPECT_FALSE(chat.isFromCache());
    EXPECT_FALSE(chat.isReleased());
    EXPECT_EQ(chat.messages(), transcript);

    // A chat no screen has shown keeps everything.
    ChatViewModel& unseen = this->chat(alpha);
    start(unseen);
    runQueued();
    EXPECT_FALSE(unseen.isReleased());
    EXPECT_EQ(unseen.messages(), transcript);
}
