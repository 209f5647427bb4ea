// The command list in the composer against the devserver: its sections and highlight, its empty
// text, and the whole paths "/" → a prompt with variables → the fill sheet → the draft, and "@" → a
// model.
#include "ComposerCommandsFixture.h"

#include "chat/CommandList.h"
#include "chat/ComposerTextView.h"
#include "chat/PromptFillSheet.h"
#include "design/TokenLabel.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;

namespace {

// Drives the composer's command list with key events sent to its text view, as a user would.
// Typing changes the draft, the draft opens and filters the list, and Return or Tab runs the
// highlighted entry, which sets a model or opens the fill sheet. The sheet writes its text to the
// draft only on insertion. The tests load the command data before they open the composer, and they
// read the results from the list, the sheet, the chat and the server's request log.
class CommandListTest : public ComposerCommandsFixture {
protected:
    void type(const QString& text) { QTest::keyClicks(composer->textView(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(composer->textView(), key, modifiers);
    }
    CommandList& list() { return *composer->commandList(); }
};

} // namespace

TEST_F(CommandListTest, ShowsSectionsTheHighlightAndItsEmptyText) {
    useCommandData();
    open({}, QSize(720, 560));
    type(QStringLiteral("/"));
    ASSERT_TRUE(composer->commandListHost()->isVisible());
    EXPECT_EQ(list().items().size(), 15);
    EXPECT_EQ(list().accessibleName(), "Commandes");
    QList<int> headers;
    for (int index = 0; index < list().items().size(); ++index) {
        if (list().startsSection(index)) {
            headers.append(index);
        }
    }
    // The sections hold 5, 4, 4 and 2 entries, so they start at 0, 5, 9 and 13 and add up to the
    // 15 items above.
    EXPECT_EQ(headers, (QList<int>{0, 5, 9, 13}));
    EXPECT_EQ(ComposerCommand::sectionTitle(ComposerCommand::Kind::model).toUpper(), "MODÈLES");

    // The arrows move the highlight within the list; it never leaves it.
    press(Qt::Key_Up);
    // Up on the first entry stays there instead of wrapping round to the last.
    EXPECT_EQ(list().selected(), 0);
    // Twenty presses are more than the 14 steps to the last entry, so the highlight must stop at
    // index 14.
    for (int step = 0; step < 20; ++step) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(list().selected(), 14);
    EXPECT_LE(list().view()->height(), CommandList::maximumListHeight);

    // Nothing matches: the empty text, and Escape closes the list with the draft untouched.
    type(QStringLiteral("qqqqzzzz"));
    EXPECT_TRUE(list().items().isEmpty());
    EXPECT_TRUE(list().emptyLabel()->isVisible());
    EXPECT_EQ(static_cast<TokenLabel*>(list().emptyLabel())->text(), "Aucune commande ne correspond.");
    press(Qt::Key_Escape);
    EXPECT_FALSE(composer->commandListHost()->isVisible());
    EXPECT_EQ(chat().draft(), "/qqqqzzzz");

    // The draft is set from the chat instead of being typed, and the list follows it just the
    // same. A mention in mid-sentence switches the list to models, with its own name and empty
    // text.
    chat().setDraft(QStringLiteral("Salut @qqqqzzzz"));
    EXPECT_EQ(list().accessibleName(), "Modèles");
    EXPECT_EQ(list().emptyText(), "Aucun modèle ne correspond.");
}

TEST_F(CommandListTest, APromptWithVariablesIsFilledInTheSheetThenInserted) {
    useCommandData();
    open({}, QSize(720, 560));
    type(QStringLiteral("/resumer")); // accents are folded away
    // first() must not be called on an empty list, so this has to stop the test.
    ASSERT_FALSE(list().items().isEmpty());
    ASSERT_EQ(list().items().first().id, "prompt:prompt_resume");
    // Dropping earlier requests means that a later one for this prompt can only come from its use.
    server.state().clearRequests();
    press(Qt::Key_Return);
    EXPECT_EQ(chat().draft(), QString()) << "the command left the draft, nothing was inserted yet";
    PromptFillSheet* sheet = composer->promptFillSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
    EXPECT_TRUE(server.state().requestsTo("/api/prompts/prompt_resume").empty()) << "no use marked yet";
    ASSERT_EQ(sheet->fields().size(), 3);
    // Where the test window never becomes active, no widget has the focus at all; the wait accepts
    // that, but not focus on another widget.
    ASSERT_TRUE(waitFor([&] { return sheet->fields().first()->hasFocus() || !QApplication::focusWidget(); }));

    // Return in a field makes a new line; Ctrl+Return inserts.
    QTest::keyClicks(sheet->fields()[0], QStringLiteral("3"));
    // The second field is skipped on purpose, so {{public}} must come through unfilled.
    QTest::keyClicks(sheet->fields()[2], QStringLiteral("ligne 1"));
    QTest::keyClick(sheet->fields()[2], Qt::Key_Return);
    QTest::keyClicks(sheet->fields()[2], QStringLiteral("ligne 2"));
    const QString expected = QStringLiteral(
        "Résume le texte suivant en 3 points, pour un public {{public}} :\n\nligne 1\nligne 2");
    EXPECT_EQ(sheet->preview()->text(), expected) << "the empty variable stays as written";
    QTest::keyClick(sheet->fields()[2], Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(chat().draft(), expected);
    // The use is marked when the text is inserted, and the request reaches the server a little
    // later.
    ASSERT_TRUE(waitFor([&] { return !server.state().requestsTo("/api/prompts/prompt_resume").empty(); }));
    EXPECT_TRUE(waitFor([&] { return !composer->promptFillSheet(); }));
}

TEST_F(CommandListTest, TheSheetCancelsWithoutInsertingAndStartsEmptyAgain) {
    useCommandData();
    open({}, QSize(720, 560));
    Prompt prompt;
    prompt.id = QStringLiteral("prompt_traduire");
    prompt.title = QStringLiteral("Traduire");
    // Spaces inside the braces do not count, so {{langue}} and {{ langue }} are one variable and
    // the sheet has two fields: langue and texte.
    prompt.body = QStringLiteral("Traduis en {{langue}} : {{ langue }} {{texte}}");
    composer->openPromptFill(prompt);
    PromptFillSheet* sheet = composer->promptFillSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->fields().size(), 2) << "a name written twice is one field";
    QTest::keyClicks(sheet->fields()[0], QStringLiteral("anglais"));
    EXPECT_EQ(sheet->filledText(), "Traduis en anglais : anglais {{texte}}");
    sheet->fields()[0]->clear();
    // The fallback "absent" tells a missing key from an empty value: a field that was emptied
    // keeps its key.
    EXPECT_EQ(sheet->values().value(QStringLiteral("langue"), QStringLiteral("absent")), QString());
    EXPECT_EQ(sheet->filledText(), prompt.body) << "an emptied field leaves its placeholder";
    QTest::keyClicks(sheet->fields()[0], QStringLiteral("anglais"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    // The first sheet has to be gone before the prompt is opened again, or the checks below could
    // read the old one.
    EXPECT_TRUE(waitFor([&] { return !composer->promptFillSheet(); }));
    EXPECT_EQ(chat().draft(), QString());

    composer->openPromptFill(prompt);
    ASSERT_TRUE(composer->promptFillSheet());
    EXPECT_TRUE(composer->promptFillSheet()->values().isEmpty());
    EXPECT_EQ(composer->promptFillSheet()->fields()[0]->toPlainText(), QString());
    // Empty fields do not block the insertion; with nothing filled in, the draft gets the body
    // with its placeholders as written.
    composer->promptFillSheet()->findChild<QPushButton*>(QStringLiteral("prompt-fill-insert"))->click();
    EXPECT_EQ(chat().draft(), prompt.body);
}

TEST_F(CommandListTest, AMentionChosenWithTheKeyboardSetsTheModel) {
    useCommandData();
    open({}, QSize(720, 560));
    type(QStringLiteral("Compare avec @gemini"));
    ASSERT_FALSE(list().items().isEmpty());
    ASSERT_TRUE(list().items().first().model);
    // The id is copied before Tab, since choosing an entry closes the list it is read from.
    const QString chosen = list().items().first().model->id;
    press(Qt::Key_Tab);
    // Only the mention is taken out of the draft; the words before it stay, with their trailing
    // space.
    EXPECT_EQ(chat().draft(), "Compare avec ");
    EXPECT_EQ(chat().settings().modelId, chosen);
    EXPECT_FALSE(composer->commandListHost()->isVisible());
}
