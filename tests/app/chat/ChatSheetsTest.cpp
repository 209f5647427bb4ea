// The chat screen's message actions and sheets against the devserver: regenerating with a model chosen
// in the sheet, and making a branch from the new-branch prompt.
#include "ChatScreenFixture.h"

#include "chat/RegenerateSheet.h"
#include "models/JSONValue.h"
#include "panels/BranchNameDialog.h"
#include "panels/ContextPanel.h"
#include "panels/LensModel.h"
#include "panels/LensPanel.h"
#include "panels/PanelStores.h"
#include "picker/ModelPicker.h"
#include "shell/Preferences.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace parlane::test {
namespace {

// Each test starts from the same loaded conversation, acts through the screen, then reads what the
// devserver received and what the window and the toasts show.
class ChatSheetsTest : public ChatScreenFixture {
protected:
    // conv_beta (a question and its answer), loaded in a shown screen.
    ChatScreen& openBeta() {
        ChatViewModel& chat = conversation(QStringLiteral("conv_beta"));
        // The window is placed on the conversation first, so the branch tests can tell whether it
        // moved away from it.
        window->setDestination(Destination::chat(QStringLiteral("conv_beta")));
        ChatScreen& shown = openScreen(chat);
        shown.start();
        // An ASSERT cannot be used in a function that returns a value. After a timeout the failure
        // is recorded and the screen is returned anyway.
        EXPECT_TRUE(waitFor([&] { return chat.messages().size() == 2 && !chat.isLoading(); }));
        return shown;
    }
    JSONValue lastBody(const std::string& path) {
        const auto requests = server.state().requestsTo(path);
        EXPECT_FALSE(requests.empty());
        // The expectation above does not stop the function, and back() on an empty list is
        // undefined, so a null value is returned instead.
        if (requests.empty()) {
            return {};
        }
        const std::optional<JSONValue> parsed =
            JSONValue::parse(QByteArray::fromStdString(requests.back().body));
        EXPECT_TRUE(parsed.has_value());
        return parsed.value_or(JSONValue());
    }
    // The result is empty both when the key is absent and when its value is not a string. A test
    // that needs to tell these apart has to call find() itself.
    static std::optional<QString> text(const JSONValue& body, const QString& key) {
        const JSONValue* found = body.find(key);
        return found ? found->stringValue() : std::nullopt;
    }
};

// An answer's lens action opens the side panel on its lens tab, examining that answer.
TEST_F(ChatSheetsTest, TheLensActionExaminesTheAnswerInTheLensTab) {
    ChatScreen& shown = openBeta();
    const Message answer = shown.chat()->messages().last();
    // The panel is closed beforehand, so the action itself has to open it.
    environment->preferences().setInspectorVisible(false);
    shown.messageActions().lens(answer);
    EXPECT_EQ(window->lensMessageId(), answer.id);
    EXPECT_EQ(window->panelTab(), PanelTab::lens);
    EXPECT_TRUE(environment->preferences().inspectorVisible());
    auto* side = shown.findChild<ContextPanel*>();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->currentTab(), PanelTab::lens);
    auto* tab = qobject_cast<LensPanel*>(side->currentPanel());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->examinedAnswer());
    EXPECT_EQ(tab->examinedAnswer()->id, answer.id);
    // The panel knows its answer at once, while the lens store behind it may follow later, hence
    // the wait.
    EXPECT_TRUE(waitFor([&] { return side->stores().lens().messageId() == answer.id; }));
}

// Regenerating starts only once the sheet is out of the way, and the request carries the chosen
// model and the answer it replaces.
TEST_F(ChatSheetsTest, ChoosingAModelClosesTheSheetBeforeRegenerating) {
    ChatScreen& shown = openBeta();
    ChatViewModel& chat = *shown.chat();
    const Message answer = chat.messages().last();
    shown.messageActions().regenerateWithPicker(answer);
    // The sheet is deleted while the test still refers to it. QPointer turns null at that moment,
    // where a plain pointer would dangle.
    QPointer<RegenerateSheet> sheet = shown.regenerateSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Régénérer la réponse avec…"));
    EXPECT_EQ(sheet->picker()->selection(), answer.modelId);
    EXPECT_FALSE(sheet->picker()->routing().has_value());

    // Empty means that no phase change has been seen. Only the first one is recorded, because
    // later phases always come after the sheet has closed and would hide a wrong order.
    std::optional<bool> sheetShownAtStart;
    QObject::connect(&chat, &ChatViewModel::phaseChanged, &context, [&] {
        if (!sheetShownAtStart) {
            sheetShownAtStart = sheet && sheet->isVisible();
        }
    });
    const std::optional<AIModel> other = environment->catalog().model(QStringLiteral("gpt-4.1"));
    ASSERT_TRUE(other);
    emit sheet->picker()->chosen(*other);
    // There is no wait here: closing the sheet and entering the first phase both have to happen
    // inside the emit above.
    ASSERT_TRUE(sheetShownAtStart.has_value());
    EXPECT_FALSE(*sheetShownAtStart);
    ASSERT_TRUE(waitFor([&] { return !server.state().requestsTo("/api/chat/regenerate").empty(); }));
    const JSONValue body = lastBody("/api/chat/regenerate");
    EXPECT_EQ(text(body, QStringLiteral("modelId")), QStringLiteral("gpt-4.1"));
    EXPECT_EQ(text(body, QStringLiteral("messageId")), answer.id);
    // The sheet is hidden at once but deleted later, so its end is awaited.
    ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
}

TEST_F(ChatSheetsTest, CancellingTheSheetRegeneratesNothing) {
    ChatScreen& shown = openBeta();
    shown.openRegenerateSheet(shown.chat()->messages().last());
    QPointer<RegenerateSheet> sheet = shown.regenerateSheet();
    ASSERT_TRUE(sheet);
    sheet->cancelButton()->click();
    // The sheet may be hidden or already deleted; both count as closed.
    EXPECT_FALSE(sheet && sheet->isVisible());
    // Escape in the picker's search closes the sheet too, not just the picker inside it.
    shown.openRegenerateSheet(shown.chat()->messages().last());
    sheet = shown.regenerateSheet();
    sheet->picker()->close();
    ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }, 5000));
    // A regeneration queued by the closing would run here, which gives the checks for its absence
    // something to catch.
    QApplication::processEvents();
    EXPECT_TRUE(server.state().requestsTo("/api/chat/regenerate").empty());
    EXPECT_EQ(shown.chat()->phase(), GenerationPhase::Idle);
}

TEST_F(ChatSheetsTest, CreatingABranchWithAnEmptyNameSendsNoLabelAndShowsTheBranch) {
    ChatScreen& shown = openBeta();
    const Message question = shown.chat()->messages().first();

    // Every opening starts with an empty name, even after one was typed.
    shown.messageActions().fork(question);
    ASSERT_TRUE(shown.newBranchDialog());
    shown.newBranchDialog()->field()->setText(QStringLiteral("Essai"));
    shown.newBranchDialog()->cancelButton()->click();
    shown.messageActions().fork(question);
    QPointer<BranchNameDialog> prompt = shown.newBranchDialog();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->text(), QString());
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Nouvelle branche"));
    EXPECT_EQ(prompt->field()->placeholderText(), QStringLiteral("Nom de la branche (facultatif)"));
    // Neither the cancelled prompt nor the one now open has sent anything.
    EXPECT_TRUE(server.state().requestsTo("/api/conversations/conv_beta/branch").empty());

    prompt->confirmButton()->click();
    EXPECT_FALSE(prompt && prompt->isVisible());
    ASSERT_TRUE(
        waitFor([&] { return window->destination().conversationId() != QStringLiteral("conv_beta"); }));
    const JSONValue body = lastBody("/api/conversations/conv_beta/branch");
    // The key must be missing altogether, not present with an empty text.
    EXPECT_EQ(body.find(QStringLiteral("label")), nullptr);
    EXPECT_EQ(text(body, QStringLiteral("messageId")), question.id);
    // The wait above would also end for a window without any conversation, since an empty optional
    // differs from conv_beta. This check rules that out.
    EXPECT_TRUE(window->destination().conversationId().has_value());
    ASSERT_TRUE(environment->toasts().current());
    EXPECT_EQ(environment->toasts().current()->text, QStringLiteral("Branche créée"));
    EXPECT_FALSE(environment->toasts().current()->isError);
}

TEST_F(ChatSheetsTest, AFailedBranchLeavesTheWindowWhereItIs) {
    ChatScreen& shown = openBeta();
    // The failure is prepared before the request is made. createBranch() is then called directly,
    // without the prompt.
    server.state().script("/api/conversations/conv_beta/branch", devserver::Fault::serverError(500, "req_1"));
    shown.createBranch(shown.chat()->messages().first(), QStringLiteral("Variante"));
    ASSERT_TRUE(waitFor([&] { return environment->toasts().current().has_value(); }));
    EXPECT_TRUE(environment->toasts().current()->isError);
    // The toast may appear before other queued work has run, so pending events are handled before
    // checking that the window stayed.
    QApplication::processEvents();
    EXPECT_EQ(window->destination(), Destination::chat(QStringLiteral("conv_beta")));
}

} // namespace
} // namespace parlane::test
