// A row redraws only when its message, its flags or its version ids change; it picks its view by role.
#include "chat/MessageRow.h"
#include "RowFixture.h"
#include "chat/AssistantMessageView.h"
#include "chat/BubbleWidth.h"
#include "chat/MessageEditor.h"
#include "chat/UserMessageView.h"
#include "design/DesignTokens.h"
#include "rendering/MarkdownView.h"
#include "rendering/TranscriptFontSizeKey.h"

#include <QApplication>

#include <cmath>
#include <functional>

using namespace parlane;

namespace {

// The empty subclass gives these tests their own suite name; store, toasts and the helpers that
// make messages and inputs come from RowFixture.
class MessageRowTest : public test::RowFixture {};

// One base input is compared with altered copies of itself. Callbacks and the content of the other
// versions must not count, since a row that redrew for them would rebuild without anything visible
// having changed. The order and number of version ids must count, and so must the fields of the
// message and the flags listed here.
TEST_F(MessageRowTest, EqualityLooksAtTheMessageTheFlagsAndTheVersionIdsOnly) {
    const QList<Message> versions = messages(QStringLiteral("user-versions.json"));
    // The row shows the middle version. The cases below also index versions 0 and 2, so the JSON
    // file must hold at least three messages, and the ids of the first and third must differ for
    // the swap to be seen.
    const RowInput base = input(versions[1], versions);
    struct Row {
        const char* name;
        std::function<void(RowInput&)> change;
        bool equal;
    };
    const QList<Row> rows = {
        {"other callbacks", [](RowInput& row) { row.actions = MessageActions(); }, true},
        {"a version's text differs, same ids",
         [](RowInput& row) {
             row.versions[0].parts = {MessagePart(MessagePart::Text{QStringLiteral("autre")})};
         },
         true},
        {"a version's status differs, same ids",
         [](RowInput& row) { row.versions[2].status = MessageStatus(MessageStatus::Kind::Error); }, true},
        {"ids reordered", [](RowInput& row) { row.versions.swapItemsAt(0, 2); }, false},
        {"one version more", [](RowInput& row) { row.versions.append(row.versions[0]); }, false},
        {"no version against one", [](RowInput& row) { row.versions.clear(); }, false},
        {"status", [](RowInput& row) { row.message.status = MessageStatus(MessageStatus::Kind::Cancelled); },
         false},
        {"a part", [](RowInput& row) { row.message.parts.append(MessagePart(MessagePart::Text{})); }, false},
        {"createdAt", [](RowInput& row) { row.message.createdAt = row.message.createdAt.addSecs(1); }, false},
        {"cost", [](RowInput& row) { row.message.costUsd = 0.01; }, false},
        {"follow-ups",
         [](RowInput& row) { row.message.followups = QStringList{QStringLiteral("Et ensuite ?")}; }, false},
        {"isBusy", [](RowInput& row) { row.isBusy = true; }, false},
        {"showReasoning", [](RowInput& row) { row.showReasoning = false; }, false},
        {"highlighted", [](RowInput& row) { row.highlighted = true; }, false},
        {"isLast", [](RowInput& row) { row.isLast = true; }, false},
    };
    for (const Row& row : rows) {
        // Each case starts from a fresh copy, so one change can't hide or cause the result of the
        // next.
        RowInput changed = base;
        row.change(changed);
        // Equality is asked in both directions, because a comparison that looked at only one
        // side's versions could pass one way and fail the other.
        EXPECT_EQ(changed == base, row.equal) << row.name;
        EXPECT_EQ(base == changed, row.equal) << row.name;
    }
}

// buildCount tells a skipped update from a real one, and the view pointer tells an update from a
// replacement. An equal input leaves both alone; a changed flag raises the count from 1 to 2 but
// must keep the same view.
TEST_F(MessageRowTest, AnEqualInputRebuildsNothing) {
    MessageRow row(store, toasts);
    const Message answer = message(QStringLiteral("answer-every-part.json"));
    row.setInput(input(answer));
    ASSERT_EQ(row.buildCount(), 1);
    AssistantMessageView* view = row.assistantView();
    ASSERT_NE(view, nullptr);
    // New callbacks alone: nothing is rebuilt and the row keeps calling the ones it was built with.
    RowInput sameWithOtherCallbacks = input(answer);
    // The counter rises only if the later regenerate callback runs, so it also shows that handing
    // over inputs triggers no action.
    int laterCalls = 0;
    sameWithOtherCallbacks.actions.regenerate = [&](const Message&, const std::optional<QString>&) {
        ++laterCalls;
    };
    row.setInput(sameWithOtherCallbacks);
    EXPECT_EQ(row.buildCount(), 1);
    EXPECT_EQ(row.assistantView(), view);
    // This input differs from the first in isBusy alone, which is enough to make it unequal and
    // cause the second build.
    RowInput busy = input(answer);
    busy.isBusy = true;
    row.setInput(busy);
    EXPECT_EQ(row.buildCount(), 2);
    EXPECT_EQ(row.assistantView(), view) << "an update keeps the view and its state";
    EXPECT_EQ(laterCalls, 0);
}

// Only the user role has a view of its own; assistant, system and tool messages share the other
// view and its identifier. A new row is made for each role, so no view is left over from the role
// before.
TEST_F(MessageRowTest, TheRoleChoosesTheViewAndTheIdentifier) {
    struct Row {
        MessageRole role;
        const char* identifier;
        bool user;
    };
    for (const Row& row : {Row{MessageRole::User, "message-user", true},
                           Row{MessageRole::Assistant, "message-assistant", false},
                           Row{MessageRole::System, "message-assistant", false},
                           Row{MessageRole::Tool, "message-assistant", false}}) {
        MessageRow messageRow(store, toasts);
        messageRow.setInput(input(textMessage(QStringLiteral("msg_1"), row.role, QStringLiteral("Bonjour"))));
        EXPECT_EQ(messageRow.objectName(), QLatin1String(row.identifier));
        // Both accessors are checked, so a row that built the two views at once would fail too.
        EXPECT_EQ(messageRow.userView() != nullptr, row.user);
        EXPECT_EQ(messageRow.assistantView() != nullptr, !row.user);
    }
}

// The same row is grabbed before and after the flag is set, then one pixel outside the bubble is
// compared. The unchanged view pointer and height show that the highlight neither replaces the
// view nor moves the layout.
TEST_F(MessageRowTest, TheHighlightChangesOnlyTheBackground) {
    QWidget host;
    MessageRow* row = new MessageRow(store, toasts, &host);
    RowInput plain =
        input(textMessage(QStringLiteral("msg_1"), MessageRole::User, QStringLiteral("Bonjour")));
    row->setInput(plain);
    // The row is in no layout, so it gets its height by hand from its width before the host is
    // shown.
    row->resize(600, row->heightForWidth(600));
    host.resize(600, row->height());
    host.show();
    QApplication::processEvents();
    const QImage before = row->grab().toImage();
    UserMessageView* view = row->userView();
    RowInput highlighted = plain;
    highlighted.highlighted = true;
    row->setInput(highlighted);
    EXPECT_EQ(row->userView(), view);
    EXPECT_EQ(row->heightForWidth(600), before.height());
    const QImage after = row->grab().toImage();
    // Beside the bubble: the window's background before, the soft accent after.
    const QPoint beside(20, row->height() / 2);
    const QColor accentSoft = DesignTokens::shared().color(ColorRole::accentSoft);
    EXPECT_NE(QColor(before.pixel(beside)), accentSoft);
    EXPECT_EQ(QColor(after.pixel(beside)), accentSoft);
}

// The size is written on the parent widget and the row picks it up from there. A write is followed
// by an explicit call to transcriptFontSizeChanged, as the test doesn't rely on the write to
// notify the row.
TEST_F(MessageRowTest, ANewTranscriptFontSizeResizesTheTexts) {
    QWidget screen;
    TranscriptFontSizeKey::write(&screen, 14);
    MessageRow* row = new MessageRow(store, toasts, &screen);
    row->setInput(
        input(textMessage(QStringLiteral("msg_1"), MessageRole::Assistant, QStringLiteral("Texte"))));
    // The text view is looked up once and read again after the change to 18, so the row has to
    // resize it in place; a replaced view would leave this pointer dangling.
    auto* markdown = row->findChild<MarkdownView*>();
    ASSERT_NE(markdown, nullptr);
    EXPECT_EQ(markdown->fontSize(), 14);
    // The stored size is still 14 here, so the call has nothing to apply and the count stays at 1.
    row->transcriptFontSizeChanged();
    EXPECT_EQ(row->buildCount(), 1);
    TranscriptFontSizeKey::write(&screen, 18);
    row->transcriptFontSizeChanged();
    EXPECT_EQ(row->fontSize(), 18);
    EXPECT_EQ(markdown->fontSize(), 18);
}

TEST_F(MessageRowTest, HeightsFollowTheWidthAndAnOpenEditorKeepsItsOwn) {
    MessageRow answer(store, toasts);
    answer.setInput(input(message(QStringLiteral("answer-tool-runs.json"))));
    // An answer's height is asked for a width; its size hint gives none.
    EXPECT_TRUE(answer.hasHeightForWidth());
    EXPECT_EQ(answer.sizeHint().height(), 0);
    // For whole numbers, greater than the other height minus 1 means at least as tall: a narrower
    // row may need more lines, never fewer, and equal heights pass.
    EXPECT_GT(answer.heightForWidth(400), answer.heightForWidth(800) - 1);
    EXPECT_GT(answer.heightForWidth(800), 40);

    MessageRow owner(store, toasts);
    owner.setInput(input(textMessage(QStringLiteral("msg_1"), MessageRole::User, QStringLiteral("Bonjour"))));
    owner.resize(600, owner.heightForWidth(600));
    owner.show();
    QApplication::processEvents();
    EXPECT_TRUE(owner.hasHeightForWidth());
    owner.userView()->startEditing(false);
    QApplication::processEvents();
    // The editor does not wrap: the row falls back on its size hint, which holds the editor.
    EXPECT_FALSE(owner.hasHeightForWidth());
    EXPECT_GT(owner.sizeHint().height(), MessageEditor::minimumTextHeight);
}

// A known width gives four fifths of it, so 500 becomes 400 and 0 stays 0. With no width proposed
// the result is a fixed 480, while an infinite width stays infinite.
TEST(BubbleWidth, ProposesFourFifthsOrAnOpenWidth) {
    EXPECT_EQ(bubbleProposal(500.0), 400);
    EXPECT_EQ(bubbleProposal(0.0), 0);
    EXPECT_EQ(bubbleProposal(std::nullopt), 480);
    EXPECT_TRUE(std::isinf(bubbleProposal(qInf())));
}

} // namespace
