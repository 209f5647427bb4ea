// The owner's message: bubble, copy, edit and resend, versions.
#include "chat/UserMessageView.h"
#include "RowFixture.h"
#include "chat/FadingBar.h"
#include "chat/MessageEditor.h"
#include "chat/PlainTextRun.h"
#include "chat/UserBubble.h"
#include "chat/VersionSwitcher.h"
#include "design/IconButton.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace parlane;

namespace {

// Drives one message view as a person would, with clicks, keys and menu entries in an active
// window, and reads the effect from the clipboard, the widgets and log.calls. show() sets the
// message and waits for the window; later changes go through setInput() on the same view, as when
// the chat moves on. The view is either reading, with its bubble, or editing, with its editor in
// place of the bubble. An edit reaches the log when it is sent, so an empty log proves that a
// refused or cancelled one went nowhere.
class UserMessageViewTest : public test::RowFixture {
protected:
    // GoogleTest builds a new fixture for each test, so no draft or editing state carries over
    // from one to the next.
    UserMessageView view{14};

    // The message is set before the height is asked for, because the height depends on how its
    // text wraps at 600 pixels. The window must be active or the keyboard and focus checks would
    // fail for reasons outside the view.
    void show(const RowInput& shown) {
        view.setInput(shown);
        view.resize(600, view.heightForWidth(600));
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }

    RowInput userInput(const QString& id, const QString& text) {
        return input(textMessage(id, MessageRole::User, text));
    }

    // Without the separators the positions are fixed for the callers: 0 is the copy, 1 is the
    // edit. The menus are made without a parent, so the tests hold them in a unique_ptr.
    static QList<QAction*> menuActions(QMenu* menu) {
        QList<QAction*> items;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                items.append(action);
            }
        }
        return items;
    }
};

TEST_F(UserMessageViewTest, ATemporaryMessageOffersNeitherCopyNorEditButOnlyTheMenuCopy) {
    // The "tmp_" at the start of the id is what sets this message apart from the "msg_1" of the
    // other tests.
    show(userInput(QStringLiteral("tmp_1234"), QStringLiteral("Bonjour")));
    EXPECT_TRUE(view.copyButton()->isHidden());
    EXPECT_TRUE(view.editButton()->isHidden());
    std::unique_ptr<QMenu> menu(view.contextMenu(nullptr));
    const QList<QAction*> items = menuActions(menu.get());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Copier"));
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->text(), QStringLiteral("Modifier et renvoyer"));
    EXPECT_FALSE(items[1]->isEnabled());
    // Triggering the action runs it without the menu being opened on screen.
    items[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bonjour"));
}

// The bubble's text took every right click for a menu of its own: the message's menu opens from it,
// with the copy of a selection on top.
TEST_F(UserMessageViewTest, ARightClickOnTheBubbleOpensTheMessagesMenu) {
    show(userInput(QStringLiteral("msg_1"), QStringLiteral("Bonjour tout le monde")));
    PlainTextRun* text = view.bubble()->label();
    // Position 2 lies inside "Bonjour", so the double click below selects that word and the next
    // right click lands on the selection.
    const QPoint word = text->cursorRect(2).center();
    const QStringList selected = {QStringLiteral("Copier la sélection"), QStringLiteral("|")};
    const QStringList messageMenu = {QStringLiteral("Copier"), QStringLiteral("Modifier et renvoyer")};
    EXPECT_EQ(test::rightClickMenu(text, word), messageMenu);
    // The click goes to the window, hence the mapping to the view's coordinates; it reaches the
    // text by the normal route instead of being handed to it directly.
    QTest::mouseDClick(view.windowHandle(), Qt::LeftButton, {}, text->mapTo(&view, word));
    ASSERT_EQ(text->selectedText(), QStringLiteral("Bonjour"));
    // The third argument names the entry to choose, and the helper returns the entries it saw,
    // with "|" for a separator. The clipboard then holds the selected word and not the whole
    // message.
    EXPECT_EQ(test::rightClickMenu(text, word, QStringLiteral("Copier la sélection")),
              selected + messageMenu);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bonjour"));
    test::rightClickMenu(text, word, QStringLiteral("Modifier et renvoyer"));
    EXPECT_TRUE(view.isEditing());
}

TEST_F(UserMessageViewTest, TwoTextPartsShowAndCopyAsOneText) {
    const QList<Message> versions = messages(QStringLiteral("user-versions.json"));
    show(input(versions[2], versions));
    // The two text parts are joined by a line break, and the copy must give the same joined text.
    EXPECT_EQ(view.bubble()->text(),
              QStringLiteral("Résume le rapport en trois points,\npuis propose un titre."));
    view.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), view.bubble()->text());
    // Several versions keep the bar in view, with the switcher at 3/3.
    EXPECT_EQ(view.hoverBar()->targetOpacity(), 1.0);
    EXPECT_EQ(view.versionSwitcher()->counterText(), QStringLiteral("3/3"));
}

TEST_F(UserMessageViewTest, WithoutTextThereIsNoBubbleAndTheCopyIsOfAnEmptyText) {
    Message attachmentsOnly = textMessage(QStringLiteral("msg_1"), MessageRole::User, QString());
    attachmentsOnly.parts = {
        MessagePart(MessagePart::Image{QStringLiteral("att_1"), QStringLiteral("image/png"), {}})};
    show(input(attachmentsOnly));
    EXPECT_TRUE(view.bubble()->isHidden());
    EXPECT_FALSE(view.hoverBar()->isHidden());
    // A single version and no pointer: the bar is invisible but keeps its place.
    QEvent leave(QEvent::Leave);
    // The event is sent by hand so that the result does not depend on where the pointer happens to
    // be.
    QApplication::sendEvent(&view, &leave);
    // (The window's activation gave the focus to the bar's first button, which would raise the bar.)
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    EXPECT_EQ(view.hoverBar()->targetOpacity(), 0.0);
    EXPECT_GT(view.hoverBar()->height(), 0);
    // Copying is never refused: the message's empty text replaces what the clipboard held.
    QApplication::clipboard()->setText(QStringLiteral("d'avant"));
    EXPECT_TRUE(view.copyButton()->isEnabled());
    view.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    std::unique_ptr<QMenu> menu(view.contextMenu(nullptr));
    EXPECT_TRUE(menuActions(menu.get()).constFirst()->isEnabled());

    // Two empty text parts give a line break: the bubble shows.
    Message twoEmpty = attachmentsOnly;
    twoEmpty.parts = {MessagePart(MessagePart::Text{}), MessagePart(MessagePart::Text{})};
    view.setInput(input(twoEmpty));
    EXPECT_FALSE(view.bubble()->isHidden());
}

TEST_F(UserMessageViewTest, TheBubbleWrapsAtFourFifthsOfTheRowAndStaysNarrowAroundShortText) {
    // The 200 letters form 40 groups of five, each replaced by "mot ", which gives a long text
    // with spaces to wrap at.
    show(userInput(QStringLiteral("msg_1"),
                   QString(200, u'a').replace(QStringLiteral("aaaaa"), QStringLiteral("mot "))));
    view.resize(500, view.heightForWidth(500));
    QApplication::processEvents();
    // Four fifths of 500 is 400.
    EXPECT_LE(view.bubble()->bubbleRect().width(), 400);
    // In Qt's integer rectangles right() is the last pixel inside, so width() - 1 means flush with
    // the edge.
    EXPECT_EQ(view.bubble()->bubbleRect().right(), view.bubble()->width() - 1) << "on the trailing edge";
    view.setInput(userInput(QStringLiteral("msg_1"), QStringLiteral("Oui")));
    view.resize(500, view.heightForWidth(500));
    QApplication::processEvents();
    EXPECT_LT(view.bubble()->bubbleRect().width(), 100);
}

TEST_F(UserMessageViewTest, TheBubblesLinesStandAFewPixelsApart) {
    show(userInput(QStringLiteral("msg_1"), QStringLiteral("Première ligne\nDeuxième ligne")));
    PlainTextRun* text = view.bubble()->label();
    // A second run with the same font, text and width but no extra spacing serves as the
    // reference, so the differences below show the spacing alone, whatever the font's own metrics.
    PlainTextRun tight(ColorRole::text, text->font(), 0);
    tight.setText(text->text());
    tight.resize(text->width(), tight.heightForWidth(text->width()));
    // This is the index of the first character after the line break, so its cursor rectangle is on
    // the second line.
    const int second = int(text->text().indexOf(u'\n')) + 1;
    const int pitch = text->cursorRect(second).top() - text->cursorRect(0).top();
    const int tightPitch = tight.cursorRect(second).top() - tight.cursorRect(0).top();
    // 14 × 0.28 is 3.92, and the tolerance of 1 allows for whole pixels. Two lines have one gap
    // between them; a gap after the last line too would make the height differ by about 7.84.
    EXPECT_NEAR(pitch - tightPitch, 14 * 0.28, 1) << "0.28 × the font size between lines";
    EXPECT_NEAR(text->height() - tight.height(), 14 * 0.28, 1) << "and nothing after the last";
    EXPECT_EQ(view.bubble()->bubbleRect().height(), text->height() + 2 * UserBubble::paddingY);
}

TEST_F(UserMessageViewTest, EditingSendsTheUntrimmedTextAndRefusesABlankOne) {
    show(userInput(QStringLiteral("msg_1"), QStringLiteral("Première version")));
    view.editButton()->click();
    ASSERT_TRUE(view.isEditing());
    MessageEditor* editor = view.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(view.bubble()->isHidden());
    EXPECT_EQ(editor->text(), QStringLiteral("Première version"));
    EXPECT_TRUE(editor->textEdit()->hasFocus());

    // Spaces, a line break and a tab count as blank. The button and Ctrl+Return are separate ways
    // to send, so both are tried.
    editor->textEdit()->setPlainText(QStringLiteral("  \n\t "));
    EXPECT_FALSE(editor->sendButton()->isEnabled());
    QTest::keyClick(editor->textEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(view.isEditing());
    EXPECT_TRUE(log.calls.isEmpty());

    editor->textEdit()->setPlainText(QStringLiteral("  Deuxième version\n"));
    QTest::keyClick(editor->textEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(view.isEditing());
    // The three spaces after the id are the log's separator and the two typed ones; the final line
    // break is kept as well.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("edit msg_1   Deuxième version\n")});
}

TEST_F(UserMessageViewTest, EscapeCancelsAndTheNextEditStartsFromTheMessage) {
    show(userInput(QStringLiteral("msg_1"), QStringLiteral("Texte")));
    view.editButton()->click();
    view.editor()->textEdit()->setPlainText(QStringLiteral("brouillon"));
    QTest::keyClick(view.editor()->textEdit(), Qt::Key_Escape);
    EXPECT_FALSE(view.isEditing());
    EXPECT_FALSE(view.bubble()->isHidden());
    EXPECT_TRUE(log.calls.isEmpty());
    // The menu's edit opens the editor without taking the focus, on the message's text.
    std::unique_ptr<QMenu> menu(view.contextMenu(nullptr));
    // Index 1 is the edit entry. Opening by this route must start from "Texte" and not from the
    // abandoned "brouillon".
    menuActions(menu.get())[1]->trigger();
    EXPECT_TRUE(view.isEditing());
    EXPECT_EQ(view.editor()->text(), QStringLiteral("Texte"));
    EXPECT_FALSE(view.editor()->textEdit()->hasFocus());
    view.editor()->cancelButton()->click();
    EXPECT_FALSE(view.isEditing());
}

// An edit sent during a turn would be dropped by the chat: the editor waits, text kept, until it ends.
TEST_F(UserMessageViewTest, WhileATurnRunsTheEditorKeepsItsTextAndCannotSend) {
    // The idle input is kept so that the same message can be given back later with just the busy
    // flag changed.
    RowInput idle = userInput(QStringLiteral("msg_1"), QStringLiteral("Texte"));
    show(idle);
    view.editButton()->click();
    view.editor()->textEdit()->setPlainText(QStringLiteral("Texte corrigé"));
    RowInput busy = idle;
    busy.isBusy = true;
    // New input for the message being edited must neither close the editor nor put the original
    // text back over the draft.
    view.setInput(busy);
    EXPECT_TRUE(view.isEditing());
    EXPECT_FALSE(view.editor()->sendButton()->isEnabled());
    EXPECT_FALSE(view.editButton()->isEnabled());
    // The shortcut does not go through the disabled button, so it needs its own refusal.
    QTest::keyClick(view.editor()->textEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(view.isEditing());
    EXPECT_EQ(view.editor()->text(), QStringLiteral("Texte corrigé"));
    EXPECT_TRUE(log.calls.isEmpty());
    std::unique_ptr<QMenu> menu(view.contextMenu(nullptr));
    EXPECT_FALSE(menuActions(menu.get())[1]->isEnabled());

    view.setInput(idle);
    EXPECT_TRUE(view.editor()->sendButton()->isEnabled());
    view.editor()->sendButton()->click();
    // A single entry shows that the key press made during the turn was dropped and not held back
    // to be sent once the turn ended.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("edit msg_1 Texte corrigé")});
}

} // namespace
