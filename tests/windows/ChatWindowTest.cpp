// The chat screen in a real main window, signed in against the devserver: a conversation opened from
// the sidebar is sent to, streams, stops, is edited, regenerated with another model and branched; a new
// chat keeps its screen when the server names it; a navigation request brings its message into view;
// a notification's "Ouvrir" brings its conversation back; conversations opened in turn let go of their
// messages once no longer shown, unless they stream or hold a draft.
#include "WindowsFixture.h"

#include "chat/ChatScreen.h"
#include "chat/ComposerTextView.h"
#include "chat/ComposerView.h"
#include "chat/RegenerateSheet.h"
#include "chat/TranscriptView.h"
#include "design/IconButton.h"
#include "models/ConversationDetail.h"
#include "models/Format.h"
#include "navigation/SidebarListModel.h"
#include "navigation/SidebarView.h"
#include "palette/CommandPalette.h"
#include "panels/BranchNameDialog.h"
#include "panels/ContextPanel.h"
#include "panels/LensPanel.h"
#include "panels/PanelRow.h"
#include "picker/ModelPicker.h"
#include "services/CompletionNotifier.h"
#include "shell/ParlaneApp.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"

#include "DevConversations.h"
#include "areas/ChatArea.h"
#include "areas/ChatScript.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace parlane::test {
namespace {

using namespace std::chrono_literals;

// A daemon that shows everything at once and lets the test click "Ouvrir".
class ClickableEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request& request, std::function<void(std::optional<Issued>)> done) override {
        requests.append(request);
        done(Issued{uint(requests.size()), QStringLiteral(":1.7")});
    }
    void capabilities(std::function<void(QStringList)> done) override { done({QStringLiteral("actions")}); }
    void open(uint id) { emit actionInvoked(QStringLiteral(":1.7"), id, QStringLiteral("default")); }

    QList<Request> requests;
};

class ChatWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        notificationEndpoint = [this] {
            auto endpoint = std::make_unique<ClickableEndpoint>();
            daemon = endpoint.get();
            return endpoint;
        };
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
        services->palette = ParlaneApp::paletteHook(*services);
    }

    MainWindow* openMain() {
        MainWindow* window = openWindow();
        window->resize(MainWindow::mainDefaultSize);
        EXPECT_TRUE(QTest::qWaitFor([&] { return environment->catalog().loaded(); }, patience(20'000)));
        return window;
    }
    static ChatScreen* screenOf(MainWindow& window) { return qobject_cast<ChatScreen*>(window.detail()); }
    static bool idle(ChatViewModel& chat) {
        return chat.phase() == GenerationPhase::Idle && !chat.isLoading();
    }
    bool waitIdle(ChatViewModel& chat) {
        return QTest::qWaitFor([&] { return idle(chat) && !chat.live(); }, patience(20'000));
    }
    // Opens the conversation by clicking its row in the window's sidebar.
    void clickInSidebar(MainWindow& window, const QString& id) {
        auto* sidebar = window.findChild<SidebarView*>();
        ASSERT_NE(sidebar, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sidebar->listModel().rowOfSelection(id) >= 0; }, patience(20'000)));
        QTreeView* list = sidebar->list();
        const QModelIndex index = sidebar->listModel().index(sidebar->listModel().rowOfSelection(id), 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    std::size_t requestsTo(const std::string& path) { return server.state().requestsTo(path).size(); }

    ClickableEndpoint* daemon = nullptr;
};

TEST_F(ChatWindowTest, AConversationFromTheSidebarSendsStopsEditsRegeneratesAndBranches) {
    MainWindow* window = openMain();
    clickInSidebar(*window, QStringLiteral("conv_beta"));
    ASSERT_EQ(window->model().destination(), Destination::chat(QStringLiteral("conv_beta")));
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    ChatViewModel& chat = *screen->chat();
    EXPECT_EQ(window->activeChat(), &chat);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.messages().size() == 2 && idle(chat); }, patience(20'000)));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Recette / tourtière — 2 messages")));

    // Send, and watch the answer grow in `live` until it lands in the transcript.
    server.chat().setScript("answer");
    server.chat().setPace(100ms);
    QList<qsizetype> lengths;
    QObject::connect(&chat, &ChatViewModel::liveChanged, &context, [&] {
        if (chat.live() && (lengths.isEmpty() || chat.live()->visibleText().size() != lengths.last())) {
            lengths.append(chat.live()->visibleText().size());
        }
    });
    chat.setDraft(QStringLiteral("Et pour la pâte ?"));
    screen->composer()->sendIfAllowed();
    ASSERT_TRUE(waitIdle(chat));
    EXPECT_GE(lengths.size(), 2);
    EXPECT_TRUE(std::is_sorted(lengths.begin(), lengths.end()));
    EXPECT_EQ(chat.messages().size(), 4);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("4 messages")));

    // Stop a slow answer once it has begun.
    server.chat().setPace(250ms);
    chat.setDraft(QStringLiteral("Et la cuisson ?"));
    screen->composer()->sendIfAllowed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.live() && !chat.live()->visibleText().isEmpty(); },
                                patience(20'000)));
    chat.stop(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/chat/cancel") == 1; }, patience(20'000)));
    ASSERT_TRUE(waitIdle(chat));
    server.chat().setPace(5ms);

    // Edit the first question and send it again.
    const Message question = chat.messages().first();
    screen->messageActions().edit(question, QStringLiteral("Une tourtière du Lac, s'il te plaît"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/chat/edit") == 1; }, patience(20'000)));
    // The turn's end reloads the conversation: the edited version is the visible one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(chat) && chat.messages().size() == 2; }, patience(20'000)));
    EXPECT_EQ(chat.messages().first().text, QStringLiteral("Une tourtière du Lac, s'il te plaît"));

    // Regenerate the answer with another model, chosen in the sheet.
    screen->messageActions().regenerateWithPicker(chat.messages().last());
    RegenerateSheet* sheet = screen->regenerateSheet();
    ASSERT_NE(sheet, nullptr);
    const std::optional<AIModel> other = environment->catalog().model(QStringLiteral("gpt-4.1"));
    ASSERT_TRUE(other);
    emit sheet->picker()->chosen(*other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/chat/regenerate") == 1; }, patience(20'000)));
    ASSERT_TRUE(waitIdle(chat));
    EXPECT_NE(server.state().requestsTo("/api/chat/regenerate").back().body.find(R"("modelId":"gpt-4.1")"),
              std::string::npos);
    EXPECT_TRUE(QTest::qWaitFor([&] { return idle(chat) && chat.messages().size() == 2; }, patience(20'000)));

    // Branch from the question: the window moves to the new conversation, on a new screen.
    screen->messageActions().fork(chat.messages().first());
    BranchNameDialog* prompt = screen->newBranchDialog();
    ASSERT_NE(prompt, nullptr);
    prompt->field()->setText(QStringLiteral("Variante"));
    prompt->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->model().destination().conversationId() != QStringLiteral("conv_beta"); },
        patience(20'000)));
    const std::optional<QString> branch = window->model().destination().conversationId();
    ASSERT_TRUE(branch);
    ChatScreen* branched = screenOf(*window);
    ASSERT_NE(branched, nullptr);
    EXPECT_NE(branched, screen);
    EXPECT_EQ(branched->chat()->conversationId(), branch);
    EXPECT_EQ(window->activeChat(), branched->chat());
    EXPECT_EQ(environment->toasts().current()->text, QStringLiteral("Branche créée"));
}

// The title bar adds up what the messages shown cost; the side panel tells what the conversation cost,
// as the server bills it: after a regenerate the replaced answer is no longer shown but still billed,
// so the panel counts it and the title does not.
TEST_F(ChatWindowTest, AfterARegenerateTheTitleCountsTheShownAnswersAndThePanelEveryBilledOne) {
    environment->preferences().setInspectorVisible(true);
    MainWindow* window = openMain();
    window->model().setPanelTab(PanelTab::inspector);
    window->model().setDestination(Destination::chat(QStringLiteral("conv_beta")));
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    ChatViewModel& chat = *screen->chat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.messages().size() == 2 && idle(chat); }, patience(20'000)));

    server.chat().setScript("answer");
    server.chat().setPace(5ms);
    const Message replaced = chat.messages().last();
    screen->messageActions().regenerate(replaced, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/chat/regenerate") == 1; }, patience(20'000)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return idle(chat) && !chat.live() && chat.messages().size() == 2 &&
                   chat.messages().last().id != replaced.id;
        },
        patience(20'000)));

    double shown = 0;
    for (const Message& message : chat.messages()) {
        shown += message.costUsd.value_or(0);
    }
    const std::optional<std::string> stored = server.state().conversations().detailJson("conv_beta");
    ASSERT_TRUE(stored.has_value());
    const Result<ConversationDetail> detail = ConversationDetail::decode(
        JSONValue::parse(QByteArray::fromStdString(*stored)).value_or(JSONValue()));
    ASSERT_TRUE(detail.ok());
    double billed = 0;
    bool replacedKept = false;
    for (const Message& message : detail->messages) {
        billed += message.costUsd.value_or(0);
        replacedKept = replacedKept || (message.id == replaced.id && !message.active);
    }
    ASSERT_TRUE(replacedKept);
    ASSERT_TRUE(replaced.costUsd.has_value());
    EXPECT_NEAR(billed, shown + *replaced.costUsd, 1e-9) << "the replaced answer stays billed";

    EXPECT_EQ(ChatScreen::subtitle(chat), QStringLiteral("2 messages · ") + Format::cost(shown, 4));
    EXPECT_TRUE(window->windowTitle().endsWith(ChatScreen::subtitle(chat)))
        << window->windowTitle().toStdString();
    auto* side = window->findChild<ContextPanel*>();
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return side->isVisible(); }, patience(5'000)));
    const auto panelCost = [&] {
        for (PanelRow* row : side->findChildren<PanelRow*>()) {
            if (row->label() == QStringLiteral("Coût") && row->isVisibleTo(side)) {
                return row->value();
            }
        }
        return QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelCost() == Format::cost(billed, 4); }, patience(20'000)))
        << panelCost().toStdString() << " for " << billed;
}

TEST_F(ChatWindowTest, ANewChatKeepsItsScreenWhenTheServerNamesItsConversation) {
    MainWindow* window = openMain();
    window->model().newConversation();
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->content(), ChatScreen::Content::welcome);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Nouvelle conversation"));

    server.chat().setScript("answer");
    server.chat().setPace(5ms);
    ChatViewModel& chat = *screen->chat();
    chat.setDraft(QStringLiteral("Bonjour"));
    screen->composer()->sendIfAllowed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->model().destination().conversationId().has_value(); },
                                patience(20'000)));
    EXPECT_EQ(window->model().destination().conversationId(), chat.conversationId());
    ASSERT_TRUE(waitIdle(chat));
    EXPECT_EQ(screenOf(*window), screen);
    EXPECT_EQ(screen->content(), ChatScreen::Content::transcript);

    // A library section shows no chat.
    window->model().setDestination(Destination::library(LibrarySection::models));
    EXPECT_EQ(window->activeChat(), nullptr);
}

// Long conversations opened one after the other: the two chats the window left most recently keep their
// messages and show again at once; older ones let go, except one still streaming its answer and one
// holding an unsent draft; each shows again as it was.
TEST_F(ChatWindowTest, ConversationsOpenedInTurnKeepOnlyWhatIsShownStreamingOrUnsent) {
    constexpr int count = 300;
    const QStringList ids = {QStringLiteral("conv_turn1"), QStringLiteral("conv_turn2"),
                             QStringLiteral("conv_turn3"), QStringLiteral("conv_turn4")};
    for (const QString& id : ids) {
        devserver::DevConversation conversation;
        conversation.id = id.toStdString();
        conversation.title = "Longue " + conversation.id;
        conversation.createdAt = "2026-03-01T10:00:00.000Z";
        std::optional<std::string> parent;
        for (int index = 0; index < count; ++index) {
            devserver::DevMessage message;
            message.id = conversation.id + "_m" + std::to_string(index);
            message.parentId = parent;
            message.role = index % 2 == 0 ? "user" : "assistant";
            message.text = "Message " + std::to_string(index) + " de " + conversation.id;
            message.createdAt = "2026-03-01T10:00:00.000Z";
            parent = message.id;
            conversation.messages.push_back(std::move(message));
        }
        conversation.lastMessageAt = conversation.createdAt;
        conversation.updatedAt = conversation.createdAt;
        server.state().conversations().put(std::move(conversation));
    }
    MainWindow* window = openMain();
    // The chats holding their conversation's messages (the transcript or the detail).
    const auto holding = [&] {
        int chats = 0;
        for (const ChatViewModel* chat : environment->liveChats()) {
            chats += !chat->messages().isEmpty() || chat->detail() ? 1 : 0;
        }
        return chats;
    };
    const auto open = [&](const QString& id) -> ChatViewModel* {
        window->showConversation(id);
        ChatScreen* screen = screenOf(*window);
        if (screen == nullptr || screen->chat() == nullptr) {
            return nullptr;
        }
        ChatViewModel* chat = screen->chat();
        return QTest::qWaitFor([&] { return idle(*chat) && !chat->messages().isEmpty(); }, patience(20'000))
                   ? chat
                   : nullptr;
    };
    // A chat kept whole shows again at once: its transcript is there before the event loop turns, and
    // neither the cache nor the server is read for it.
    const auto reopenKept = [&](const QString& id, ChatViewModel* chat) {
        const std::size_t asked = requestsTo("/api/conversations/" + id.toStdString());
        const QMetaObject::Connection read =
            QObject::connect(chat, &ChatViewModel::isFromCacheChanged, &context,
                             [] { ADD_FAILURE() << "applied from the cache"; });
        window->showConversation(id);
        ChatScreen* screen = screenOf(*window);
        const bool atOnce = screen != nullptr && screen->chat() == chat && !chat->isReleased() &&
                            idle(*chat) && chat->messages().size() >= count &&
                            screen->content() == ChatScreen::Content::transcript;
        runQueued();
        QObject::disconnect(read);
        return atOnce && requestsTo("/api/conversations/" + id.toStdString()) == asked;
    };
    const auto idsOf = [](const QList<Message>& messages) {
        QStringList shown;
        for (const Message& message : messages) {
            shown.append(message.id);
        }
        return shown;
    };

    // A, B, C and D in turn: A lets go, B and C stay whole, D is shown; back to C at once.
    ChatViewModel* first = open(ids[0]);
    ASSERT_NE(first, nullptr);
    ChatViewModel* second = open(ids[1]);
    ASSERT_NE(second, nullptr);
    ChatViewModel* third = open(ids[2]);
    ASSERT_NE(third, nullptr);
    const QStringList thirdIds = idsOf(third->messages());
    ASSERT_EQ(thirdIds.size(), count);
    ChatViewModel* fourth = open(ids[3]);
    ASSERT_NE(fourth, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isReleased(); }, patience(20'000)));
    EXPECT_FALSE(second->isReleased());
    EXPECT_FALSE(third->isReleased());
    EXPECT_EQ(holding(), 3);
    EXPECT_TRUE(reopenKept(ids[2], third));
    EXPECT_FALSE(fourth->isReleased());

    // An answer still streaming in C when the window moves on to B, then A: C keeps its content past
    // the two left after it; once the answer ends unseen, D, the one left longest ago, lets go instead.
    server.chat().setScript("answer");
    server.chat().setPace(5ms);
    server.chat().holdAfter(3);
    third->setDraft(QStringLiteral("Et ensuite ?"));
    screenOf(*window)->composer()->sendIfAllowed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return third->live().has_value(); }, patience(20'000)));
    EXPECT_TRUE(reopenKept(ids[1], second));
    ASSERT_EQ(open(ids[0]), first);
    runQueued();
    EXPECT_NE(third->phase(), GenerationPhase::Idle);
    EXPECT_FALSE(fourth->isReleased());
    EXPECT_EQ(holding(), 4);
    server.chat().release();
    ASSERT_TRUE(waitIdle(*third));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fourth->isReleased(); }, patience(20'000)));
    EXPECT_FALSE(second->isReleased());
    EXPECT_FALSE(third->isReleased());
    EXPECT_EQ(holding(), 3);

    // A draft left in A keeps its chat whole while B and C, left after it, take the two places.
    first->setDraft(QStringLiteral("Une idée à reprendre"));
    EXPECT_TRUE(reopenKept(ids[1], second));
    // C comes back with the streamed answer stored after its question.
    EXPECT_TRUE(reopenKept(ids[2], third));
    EXPECT_EQ(idsOf(third->messages()).mid(0, count), thirdIds);
    ASSERT_EQ(third->messages().size(), count + 2);
    EXPECT_EQ(third->messages().last().role, MessageRole::Assistant);
    EXPECT_EQ(third->messages().last().visibleText(),
              QString::fromStdString(devserver::ChatScript::answerText("answer")));
    ASSERT_EQ(open(ids[3]), fourth);
    runQueued();
    EXPECT_FALSE(first->isReleased());
    EXPECT_EQ(holding(), 4);
    ASSERT_EQ(open(ids[0]), first);
    EXPECT_EQ(first->draft(), QStringLiteral("Une idée à reprendre"));
    EXPECT_EQ(screenOf(*window)->composer()->textView()->text(), QStringLiteral("Une idée à reprendre"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->isReleased(); }, patience(20'000)));
    EXPECT_EQ(holding(), 3);
}

// The palette over a real window: it acts on the chat the window shows, and the window's composer
// gives the keyboard up to it.
TEST_F(ChatWindowTest, ThePaletteActsOnTheChatTheWindowShows) {
    MainWindow* window = openMain();
    environment->requestNavigation(QStringLiteral("conv_alpha"));
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    window->model().setShowPalette(true);
    QApplication::processEvents();
    auto* palette = window->findChild<CommandPalette*>();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->currentChat(), window->activeChat());
    palette->field()->insert(QStringLiteral("Choisir le modèle"));
    ASSERT_EQ(palette->items().value(0).id, QStringLiteral("pick"));
    const qint64 picker = window->model().modelPickerToken();
    QTest::keyClick(palette->field(), Qt::Key_Return);
    EXPECT_FALSE(window->model().showPalette());
    EXPECT_EQ(window->model().modelPickerToken(), picker + 1);
}

// The lens button under an earlier answer (not the latest, which the menu command reaches) opens the
// hidden side panel on its lens tab, examining that answer.
TEST_F(ChatWindowTest, AnAnswersLensButtonExaminesThatAnswer) {
    environment->preferences().setInspectorVisible(false);
    MainWindow* window = openMain();
    window->model().setDestination(Destination::chat(QStringLiteral("conv_alpha")));
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    ChatViewModel& chat = *screen->chat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.messages().size() == 4 && idle(chat); }, patience(20'000)));
    const QString earlier = QStringLiteral("conv_alpha_m2");
    ASSERT_EQ(chat.messages()[1].id, earlier);
    QWidget* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = screen->transcript()->rowWidget(earlier)) != nullptr; }));
    auto* lens = row->findChild<IconButton*>(QStringLiteral("lens-button"));
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->label(), QStringLiteral("Vovodavi Voru : résumer, expliquer, vérifier…"));
    EXPECT_EQ(lens->systemImage(), QStringLiteral("camera.aperture"));
    ASSERT_TRUE(lens->isEnabled());
    QTest::mouseClick(lens, Qt::LeftButton);

    EXPECT_EQ(window->model().lensMessageId(), earlier);
    EXPECT_EQ(window->model().panelTab(), PanelTab::lens);
    EXPECT_TRUE(environment->preferences().inspectorVisible());
    auto* side = window->findChild<ContextPanel*>();
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return side->isVisible(); }));
    EXPECT_EQ(side->currentTab(), PanelTab::lens);
    auto* tab = qobject_cast<LensPanel*>(side->currentPanel());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->examinedAnswer());
    EXPECT_EQ(tab->examinedAnswer()->id, earlier);
}

TEST_F(ChatWindowTest, ANavigationRequestWithAMessageBringsItIntoView) {
    MainWindow* window = openMain();
    environment->requestNavigation(QStringLiteral("conv_alpha"), QStringLiteral("conv_alpha_m3"));
    ASSERT_EQ(window->model().destination(), Destination::chat(QStringLiteral("conv_alpha")));
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->chat()->scrollTarget(), QStringLiteral("conv_alpha_m3"));

    // Without a message id nothing is asked of the transcript.
    screen->chat()->setScrollTarget(std::nullopt);
    environment->requestNavigation(QStringLiteral("conv_alpha"));
    EXPECT_EQ(screen->chat()->scrollTarget(), std::nullopt);
}

TEST_F(ChatWindowTest, ANotificationsOpenBringsItsConversationBack) {
    environment->preferences().setNotifyOnCompletion(true);
    environment->setApplicationActiveTest([] { return false; });
    MainWindow* window = openMain();
    window->model().setDestination(Destination::chat(QStringLiteral("conv_beta")));
    ChatScreen* screen = screenOf(*window);
    ASSERT_NE(screen, nullptr);
    ChatViewModel& chat = *screen->chat();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat.messages().size() == 2 && idle(chat); }, patience(20'000)));

    server.chat().setScript("answer");
    server.chat().setPace(5ms);
    chat.setDraft(QStringLiteral("Une question de plus"));
    screen->composer()->sendIfAllowed();
    // The owner has gone elsewhere by the time the answer ends.
    window->model().setDestination(Destination::library(LibrarySection::models));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !daemon->requests.isEmpty(); }, patience(20'000)));
    EXPECT_EQ(daemon->requests.first().actions,
              (QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")}));

    daemon->open(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->model().destination() == Destination::chat(QStringLiteral("conv_beta")); },
        patience(5000)));
    ChatScreen* reopened = screenOf(*window);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->chat(), &chat);
}

} // namespace
} // namespace parlane::test
