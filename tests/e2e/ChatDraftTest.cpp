// The composer's draft and the model suggestion against the devserver, in virtual time: saves after a
// pause (only the owner's edits), the scope, the outbox for network failures only, taking the
// server's draft, attachments the client could not read kept in later saves, inserting text, and
// when a suggestion is asked for and shown.
#include "TurnFixture.h"

#include "cache/DraftOutbox.h"
#include "models/ServerDate.h"
#include "shell/Preferences.h"
#include "support/TestSupport.h"

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

using parlane::test::alpha;

const std::string routeSuggest = "/api/models/route-suggest";

// Two views of the traffic are used here: sentBodies is read straight after the clock moves, to
// check whether the client sent something, while saves and suggestionAsks read what the devserver
// received and need a wait first.
class ChatDraftTest : public TurnFixture {
protected:
    // The draft saves the server received, read.
    std::vector<devserver::JsonNode> saves() {
        // A body that cannot be read still adds an empty node, so the size of the result equals
        // the number of requests and an index into it keeps its meaning.
        std::vector<devserver::JsonNode> read;
        for (const auto& request : posts("/api/drafts")) {
            read.push_back(devserver::readJson(request.body).value_or(devserver::JsonNode()));
        }
        return read;
    }
    // A save without the member gives the same empty list as one with an empty array. The order is
    // kept, and the comparisons below depend on it.
    static QStringList idsOf(const devserver::JsonNode& save) {
        QStringList ids;
        if (const devserver::JsonNode* list = save.member("attachmentIds")) {
            for (const devserver::JsonNode& id : list->elements) {
                ids.append(QString::fromStdString(id.text));
            }
        }
        return ids;
    }
    // Waits for at least this many saves, so a test that needs an exact number checks the size
    // itself.
    void waitForSaves(size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return saves().size() >= count; }, patience()));
    }
    // The local catalogue hides the fixture's store of the same name, which is why the store is
    // reached through this.
    void useCatalog(const QStringList& ids) {
        ModelCatalog catalog;
        for (const QString& id : ids) {
            AIModel fields;
            fields.id = id;
            fields.displayName = id;
            fields.available = true;
            catalog.models.append(AIModel::make(fields));
        }
        this->catalog->apply(catalog);
    }
    std::vector<devserver::JsonNode> suggestionAsks() {
        std::vector<devserver::JsonNode> read;
        for (const auto& request : posts("/api/models/route-suggest")) {
            read.push_back(devserver::readJson(request.body).value_or(devserver::JsonNode()));
        }
        return read;
    }
};

} // namespace

// The edits fall at 0, 300 and 600 ms of virtual time, and the single save is expected
// draftSaveDelay after the last one: each edit starts the wait again.
TEST_F(ChatDraftTest, EditsInABurstAreSavedOnceUnderTheChatsScope) {
    struct Case {
        const char* name;
        std::optional<QString> conversationId;
        std::optional<QString> projectId;
        const char* scope;
    };
    // A conversation's id wins over its project, so proj_x does not show in the scope; without a
    // conversation the project is put after "new:", and with neither the scope is plain "new".
    const Case cases[] = {
        {"a conversation, whatever its project", alpha, QStringLiteral("proj_x"), "conv_alpha"},
        {"a new chat in a project", std::nullopt, QStringLiteral("proj_cuisine"), "new:proj_cuisine"},
        {"a new chat", std::nullopt, std::nullopt, "new"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The three cases share one server and one recording, so both are emptied for the counts
        // to start from zero.
        server.state().clearRequests();
        recording.clear();
        ChatViewModel& chat = turnChat(row.conversationId);
        chat.setProjectId(row.projectId);
        chat.setPending(
            {readyFile(QStringLiteral("att_1"), QStringLiteral("application/pdf"), QStringLiteral("a.pdf"))});
        // Taken before the first edit, as the lower bound for the time the save reports.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        chat.setDraft(QStringLiteral("Bon"));
        clock.advance(300ms);
        chat.setDraft(QStringLiteral("Bonjour"));
        clock.advance(300ms);
        chat.setDraft(QStringLiteral("Bonjour, "));
        chat.setDraft(QStringLiteral("Bonjour, ")); // the same text: nothing
        // The two steps pin the delay to the millisecond: nothing has gone out one millisecond
        // early, and exactly one save has gone out when the delay is complete.
        clock.advance(ChatViewModel::draftSaveDelay - 1ms);
        EXPECT_TRUE(sentBodies("/api/drafts").empty());
        clock.advance(1ms);
        EXPECT_EQ(sentBodies("/api/drafts").size(), 1u);
        // The client has sent the save by now, but the request still has to reach the devserver,
        // so the test waits before it reads saves().
        waitAnswered("/api/drafts");
        ASSERT_EQ(saves().size(), 1u);
        const devserver::JsonNode save = saves()[0];
        EXPECT_EQ(save.string("scope"), row.scope);
        EXPECT_EQ(save.string("text"), "Bonjour, "); // as typed, not trimmed
        EXPECT_EQ(idsOf(save), QStringList{QStringLiteral("att_1")});
        const std::optional<QDateTime> editedAt =
            ServerDate::parse(QString::fromStdString(save.string("updatedAt").value_or("")));
        ASSERT_TRUE(editedAt.has_value());
        // One millisecond of slack keeps the check from hanging on how the time was rounded when
        // it was written as text.
        EXPECT_GE(*editedAt, before.addMSecs(-1));

        // Emptied by hand, the composer is saved like any text.
        chat.setDraft(QString());
        clock.advance(ChatViewModel::draftSaveDelay);
        // The requests were not cleared since the first save, so the emptied composer is the
        // second one, at index 1.
        waitForSaves(2);
        // The text must be present and empty, not left out of the body, and the attachment still
        // goes with it.
        EXPECT_EQ(saves()[1].string("text"), "");
        EXPECT_EQ(idsOf(saves()[1]), QStringList{QStringLiteral("att_1")});
    }
}

TEST_F(ChatDraftTest, OnlyAFailureOfTheNetworkQueuesTheDraft) {
    ChatViewModel& chat = turnChat(alpha);
    // The scripted redirect counts as a failure of the network, unlike the 500 further down, which
    // is an answer from the server.
    server.state().script("/api/drafts", Fault::redirect("http://127.0.0.1:9/x"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    chat.setDraft(QStringLiteral("Hors ligne"));
    clock.advance(ChatViewModel::draftSaveDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outbox->drafts().isEmpty(); }, patience()));
    const PendingDraft queued = outbox->drafts().first();
    // For an existing conversation the queued copy carries the conversation's id as its scope, the
    // same key a save sent to the server uses.
    EXPECT_EQ(queued.scope, alpha);
    EXPECT_EQ(queued.text, QStringLiteral("Hors ligne"));
    EXPECT_GE(queued.updatedAt, before.addMSecs(-1));
    EXPECT_LE(queued.updatedAt, QDateTime::currentDateTimeUtc());

    // Back online, the next save lands and takes the queued copy out.
    chat.setDraft(QStringLiteral("En ligne"));
    clock.advance(ChatViewModel::draftSaveDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox->drafts().isEmpty(); }, patience()));

    // The server refuses: nothing queued, nothing shown.
    server.state().script("/api/drafts", Fault::serverError(500, "r"));
    chat.setDraft(QStringLiteral("Refusé"));
    clock.advance(ChatViewModel::draftSaveDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saves().size() == 2; }, patience()));
    // An empty outbox proves something only once the refusal has come back; checked earlier, it
    // would be empty simply because the answer was still under way.
    waitAnswered("/api/drafts");
    EXPECT_TRUE(outbox->drafts().isEmpty());
    EXPECT_TRUE(errorsShown.isEmpty());
}

TEST_F(ChatDraftTest, PullTakesTheServersDraftOnlyIntoAnEmptyComposerAtRest) {
    // The text is stored under the scope that the chat on alpha uses, so each case could find it
    // if it asked.
    server.state().drafts().save("conv_alpha", "Brouillon du serveur", {}, std::nullopt);
    struct Case {
        const char* name;
        QString draft;
        GenerationPhase phase;
        bool started;
        bool asks;
    };
    // Only the first case meets the three conditions together: composer empty, no turn running,
    // chat started. Each other case breaks one of them. A single space already counts as something
    // typed, so emptiness is judged without trimming.
    const Case cases[] = {
        {"an empty composer", QString(), GenerationPhase::Idle, true, true},
        {"a blank typed", QStringLiteral(" "), GenerationPhase::Idle, true, false},
        {"a turn running", QString(), GenerationPhase::Streaming, true, false},
        {"not started", QString(), GenerationPhase::Idle, false, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ChatViewModel& chat = turnChat(alpha);
        if (row.started) {
            start(chat);
            chat.setDraft(QString()); // the detail's draft, taken at start, out again
        }
        chat.setDraft(row.draft);
        chat.setPhase(row.phase);
        // Cleared only now, after the start, so that requests made while the chat was opening are
        // not taken for the pull's.
        server.state().clearRequests();
        bool finished = false;
        // The callback has to come in the cases that ask nothing too, as the wait below is the
        // same for the four rows.
        chat.pullServerDraft(&context, [&] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience()));
        EXPECT_EQ(!server.state().requestsTo("/api/drafts").empty(), row.asks);
        EXPECT_EQ(chat.draft(), row.asks ? QStringLiteral("Brouillon du serveur") : row.draft);
        // The phase was forced with no turn behind it, so the chat is not left looking busy.
        chat.setPhase(GenerationPhase::Idle);
    }
    // Taken, the server's draft is not saved back.
    clock.advance(2s);
    // Other saves may go out here, such as the blank typed in the second case, so the check is on
    // the text and not on the number of requests.
    for (const devserver::JsonNode& save : sentBodies("/api/drafts")) {
        EXPECT_NE(save.string("text"), "Brouillon du serveur");
    }

    // A server draft with an empty text brings nothing, not even its attachments.
    server.state().script(
        "/api/drafts",
        Fault::json(R"({"draft":{"text":"","attachments":[{"id":"att_9","filename":"x.pdf"}]}})"));
    ChatViewModel& chat = turnChat(alpha);
    start(chat);
    chat.setDraft(QString());
    bool finished = false;
    chat.pullServerDraft(&context, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience()));
    EXPECT_TRUE(chat.pending().isEmpty());
}

// The server's draft lists attachments this client cannot read; they stay on the server through the
// saves of that scope that follow.
TEST_F(ChatDraftTest, AttachmentsTheClientCouldNotReadStayInLaterSaves) {
    // Four shapes of attachment: a complete object, a bare string, an object whose id is a number,
    // and one with no id. The first becomes a pending attachment, the next two are remembered by
    // id alone, and the last cannot be named in a save, so it drops out.
    server.state().script(
        "/api/drafts",
        Fault::json(
            R"({"draft":{"text":"Brouillon","attachments":[{"id":"att_ok","filename":"a.pdf","mime":"application/pdf"},"att_bare",{"id":4217,"filename":"b.pdf"},{"filename":"sans-id.pdf"}]}})"));
    ChatViewModel& chat = turnChat(std::nullopt);
    // Called directly and not through the fixture's start(), because what matters here is the
    // arrival of the draft, not the end of a conversation's load.
    chat.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.draft() == QStringLiteral("Brouillon"); }, patience()));
    ASSERT_EQ(chat.pending().size(), 1);
    // A change by the owner is needed to cause a save; taking the server's draft does not cause
    // one.
    chat.setDraft(QStringLiteral("Brouillon modifié"));
    clock.advance(ChatViewModel::draftSaveDelay);
    waitForSaves(1);
    // The readable attachment comes first, then the unread ones in the server's order, with the
    // number 4217 written as text.
    EXPECT_EQ(idsOf(saves()[0]),
              (QStringList{QStringLiteral("att_ok"), QStringLiteral("att_bare"), QStringLiteral("4217")}));
}

TEST_F(ChatDraftTest, InsertedTextGoesOnALineOfItsOwn) {
    // A line break is added only where one is needed: none before the first text of an empty
    // composer, one after "Bonjour", and no second one after "Bonjour" that already ends in a line
    // break.
    const struct {
        QString draft, inserted, expected;
    } cases[] = {
        {QString(), QStringLiteral("Gabarit"), QStringLiteral("Gabarit")},
        {QStringLiteral("Bonjour"), QStringLiteral("Gabarit"), QStringLiteral("Bonjour\nGabarit")},
        {QStringLiteral("Bonjour\n"), QStringLiteral("Gabarit"), QStringLiteral("Bonjour\nGabarit")},
    };
    ChatViewModel& chat = turnChat(alpha);
    for (const auto& row : cases) {
        chat.setDraft(row.draft);
        chat.insertText(row.inserted);
        EXPECT_EQ(chat.draft(), row.expected);
    }
    // The owner's text, saved like a typed one.
    clock.advance(ChatViewModel::draftSaveDelay);
    waitForSaves(1);
    EXPECT_EQ(saves().back().string("text"), "Bonjour\nGabarit");
}

TEST_F(ChatDraftTest, ASuggestionIsAskedForLongTextsChosenByHand) {
    // The chat is set to the first model and the devserver's answer selects the second, so there
    // is a different, known model to suggest.
    useCatalog({QStringLiteral("gpt-4o"), QStringLiteral("claude-sonnet-4")});
    ChatViewModel& chat = turnChat(alpha);
    TurnSettings settings = chat.settings();
    settings.modelId = QStringLiteral("gpt-4o");
    settings.webSearch = true;
    chat.setSettings(settings);
    // The emoji lies outside the basic plane and takes two UTF-16 units. The text therefore has a
    // QString size of 24 but is still one character short of the limit, which shows that
    // characters are counted and not units.
    const QString twentyThree =
        QStringLiteral("Écris une fonction éé 🙂"); // 23 characters, 24 code units
    ASSERT_EQ(twentyThree.size(), 24);
    struct Case {
        const char* name;
        QString text;
        bool asks;
    };
    // Blanks around the text do not count: the first row has 27 characters but 23 once trimmed.
    // The slash command has 31 and is still not asked about. The row that asks comes last, because
    // the steps after the loop start from its text and its suggestion.
    const Case cases[] = {
        {"23 characters", QStringLiteral("   ") + twentyThree + QStringLiteral("\n"), false},
        {"a slash command", QStringLiteral("/resume ") + twentyThree, false},
        {"24 characters", twentyThree + QStringLiteral("!"), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        server.state().clearRequests();
        recording.clear();
        chat.setDraft(row.text);
        clock.advance(ChatViewModel::suggestionDelay - 1ms);
        EXPECT_TRUE(sentBodies(routeSuggest).empty());
        clock.advance(1ms);
        ASSERT_EQ(sentBodies(routeSuggest).size(), row.asks ? 1u : 0u);
        waitAnswered(routeSuggest);
        ASSERT_EQ(suggestionAsks().size(), row.asks ? 1u : 0u);
        ASSERT_EQ(chat.suggestion().has_value(), row.asks);
        if (row.asks) {
            const devserver::JsonNode ask = suggestionAsks()[0];
            EXPECT_EQ(ask.string("text"), (twentyThree + QStringLiteral("!")).toStdString());
            EXPECT_EQ(ask.string("mode"), "auto");
            EXPECT_EQ(ask.boolean_("wantsTools"), true); // the web search, not the tools switch
            EXPECT_EQ(ask.boolean_("hasImages"), false);
            EXPECT_EQ(chat.suggestion()->decision->selected, QStringLiteral("claude-sonnet-4"));
        }
    }
    // Coming back to the text answered asks nothing again; a shorter text dismisses the suggestion.
    recording.clear();
    // The first edit is long enough to be asked about, but the second returns to the answered text
    // before any time passes, so the pending question has to be dropped.
    chat.setDraft(twentyThree + QStringLiteral("!?"));
    chat.setDraft(twentyThree + QStringLiteral("!"));
    clock.advance(3s);
    EXPECT_TRUE(sentBodies(routeSuggest).empty());
    EXPECT_TRUE(chat.suggestion().has_value());
    // Back at 23 characters the suggestion goes at once, without the clock moving.
    chat.setDraft(twentyThree);
    EXPECT_FALSE(chat.suggestion().has_value());

    // Routed automatically or under a preset, nothing is asked and a shown suggestion goes.
    for (const bool preset : {false, true}) {
        TurnSettings other = chat.settings();
        other.routingMode = preset ? RoutingMode::manual : RoutingMode::auto_;
        other.presetId = preset ? std::optional<QString>(QStringLiteral("p1")) : std::nullopt;
        chat.setSettings(other);
        // Put there by hand so that its removal can be seen, since no request would bring one
        // under these settings.
        chat.setSuggestion(RouteSuggestion{});
        chat.setDraft(twentyThree +
                      (preset ? QStringLiteral(" avec préréglage") : QStringLiteral(" en auto")));
        EXPECT_FALSE(chat.suggestion().has_value());
        clock.advance(3s);
        EXPECT_TRUE(sentBodies(routeSuggest).empty());
    }
}

TEST_F(ChatDraftTest, ASuggestionIsShownOnlyForAnotherKnownModel) {
    useCatalog({QStringLiteral("gpt-4o"), QStringLiteral("claude-sonnet-4")});
    ChatViewModel& chat = turnChat(alpha);
    const QString text = QStringLiteral("Peux-tu relire cette fonction en C++ pour moi ?");
    struct Case {
        const char* name;
        std::optional<Fault> answer;
        std::optional<QString> chosen;
        bool shown;
    };
    // Without a scripted answer the devserver selects claude-sonnet-4. That is worth showing when
    // gpt-4o is chosen and not when claude-sonnet-4 is already the choice.
    const Case cases[] = {
        {"another known model", std::nullopt, QStringLiteral("gpt-4o"), true},
        {"the model already chosen", std::nullopt, QStringLiteral("claude-sonnet-4"), false},
        {"no decision", devserver::DevData::answer("variants/route-suggest-no-decision.json"),
         QStringLiteral("gpt-4o"), false},
        {"an unknown model", devserver::DevData::answer("variants/route-suggest-unknown-model.json"),
         QStringLiteral("gpt-4o"), false},
    };
    int round = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TurnSettings settings = chat.settings();
        settings.modelId = row.chosen;
        chat.setSettings(settings);
        chat.setSuggestion(RouteSuggestion{}); // something shown before
        if (row.answer) {
            server.state().script("/api/models/route-suggest", *row.answer);
        }
        // Each round adds one more exclamation mark, because a text already answered would not be
        // asked about again. Requests are not cleared between rounds, so the third round ends in
        // "!!!" and waits for three questions.
        chat.setDraft(text + QString(++round, u'!'));
        clock.advance(ChatViewModel::suggestionDelay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(suggestionAsks().size()) == round; }, patience()));
        waitAnswered(routeSuggest);
        // A suggestion with no decision in it counts as not shown, so the emptied and the absent
        // suggestion are accepted alike.
        EXPECT_EQ(chat.suggestion().has_value() && chat.suggestion()->decision.has_value(), row.shown);
    }
    // A failed request leaves the suggestion as it was; an image, even one that failed to upload,
    // counts.
    PendingAttachment image;
    image.filename = QStringLiteral("photo.png");
    image.mime = QStringLiteral("image/png");
    image.state = PendingAttachment::Failed{QStringLiteral("Trop gros.")};
    chat.setPending({image});
    TurnSettings settings = chat.settings();
    settings.modelId = QStringLiteral("gpt-4o");
    chat.setSettings(settings);
    chat.setDraft(text + QStringLiteral("?"));
    clock.advance(ChatViewModel::suggestionDelay);
    // The last case left no decision on show, so one appearing now can only come from the question
    // just asked.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return chat.suggestion() && chat.suggestion()->decision; }, patience()));
    const std::optional<RouteSuggestion> shown = chat.suggestion();
    server.state().script("/api/models/route-suggest", Fault::serverError(500, "r"));
    chat.setDraft(text + QStringLiteral("??"));
    clock.advance(ChatViewModel::suggestionDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(suggestionAsks().size()) == round + 2; }, patience()));
    // The suggestion would also be unchanged before the failure arrived, so the answer is awaited
    // before the comparison.
    waitAnswered(routeSuggest);
    EXPECT_EQ(chat.suggestion(), shown);
    EXPECT_EQ(suggestionAsks().back().boolean_("hasImages"), true);
}
