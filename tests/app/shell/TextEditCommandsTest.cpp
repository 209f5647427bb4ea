// The Édition menu's text-editing group over the fields of a window: each item enabled as the focused
// field allows (a table of fields and states), the items following the focus but not the menu bar's,
// and the standard keys doing their work once, a field that handles a key keeping it.
#include "shell/TextEditCommands.h"

#include "rendering/InlineTextView.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

using Edit = TextEditCommands::Edit;

constexpr Edit allEdits[] = {Edit::undo, Edit::redo, Edit::cut, Edit::copy, Edit::paste, Edit::selectAll};

// A main window whose Édition menu holds the group, over one field of each kind.
class TextEditWindow : public ::testing::Test {
public:
    void SetUp() override {
        menu = window.menuBar()->addMenu(u"&Édition"_s);
        commands = new TextEditCommands(window, *menu);
        auto* central = new QWidget(&window);
        auto* column = new QVBoxLayout(central);
        line = new QLineEdit(central);
        readOnlyLine = new QLineEdit(u"lecture seule"_s, central);
        readOnlyLine->setReadOnly(true);
        password = new QLineEdit(central);
        password->setEchoMode(QLineEdit::Password);
        plain = new QPlainTextEdit(central);
        readOnlyText = new QTextEdit(central);
        readOnlyText->setPlainText(u"un texte à lire"_s);
        readOnlyText->setReadOnly(true);
        answer = new InlineTextView(central);
        answer->document()->setPlainText(u"Une réponse"_s);
        label = new QLabel(u"Une étiquette"_s, central);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        button = new QPushButton(u"Bouton"_s, central);
        combo = new QComboBox(central);
        combo->setEditable(true);
        for (QWidget* widget : std::initializer_list<QWidget*>{line, readOnlyLine, password, plain,
                                                               readOnlyText, answer, label, button, combo}) {
            column->addWidget(widget);
        }
        window.setCentralWidget(central);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::clipboard()->setText(u"du presse-papiers"_s);
    }

    std::set<Edit> enabled() const {
        std::set<Edit> on;
        for (const Edit edit : allEdits) {
            if (commands->action(edit)->isEnabled()) {
                on.insert(edit);
            }
        }
        return on;
    }
    static void focus(QWidget* widget) {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return widget->hasFocus(); }));
    }

    QMainWindow window;
    QMenu* menu = nullptr;
    TextEditCommands* commands = nullptr;
    QLineEdit* line = nullptr;
    QLineEdit* readOnlyLine = nullptr;
    QLineEdit* password = nullptr;
    QPlainTextEdit* plain = nullptr;
    QTextEdit* readOnlyText = nullptr;
    InlineTextView* answer = nullptr;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QComboBox* combo = nullptr;
};

struct FieldCase {
    const char* name;
    // Puts a field in a state and focuses it (or something else).
    std::function<void(TextEditWindow&)> arrange;
    std::set<Edit> enabled;
};

class TextEditCommandsTest : public TextEditWindow, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(TextEditCommandsTest, EachItemIsEnabledAsTheFocusedFieldAllows) {
    GetParam().arrange(*this);
    // As the state changes, and as the menu opens.
    EXPECT_EQ(enabled(), GetParam().enabled);
    emit menu->aboutToShow();
    EXPECT_EQ(enabled(), GetParam().enabled);
}

const FieldCase textEditFieldCases[] = {
    {"typed_line",
     [](TextEditWindow& w) {
         w.focus(w.line);
         QTest::keyClicks(w.line, u"bonjour"_s);
     },
     {Edit::undo, Edit::paste, Edit::selectAll}},
    {"selection_in_a_line",
     [](TextEditWindow& w) {
         w.focus(w.line);
         QTest::keyClicks(w.line, u"bonjour"_s);
         w.line->setSelection(0, 3);
     },
     {Edit::undo, Edit::cut, Edit::copy, Edit::paste, Edit::selectAll}},
    {"line_with_an_empty_clipboard",
     [](TextEditWindow& w) {
         w.focus(w.line);
         QApplication::clipboard()->clear();
     },
     {}},
    {"read_only_line",
     [](TextEditWindow& w) {
         w.focus(w.readOnlyLine);
         w.readOnlyLine->selectAll();
     },
     {Edit::copy, Edit::selectAll}},
    {"password",
     [](TextEditWindow& w) {
         w.focus(w.password);
         QTest::keyClicks(w.password, u"secret"_s);
         w.password->selectAll();
     },
     {Edit::undo, Edit::paste, Edit::selectAll}},
    {"undone_text",
     [](TextEditWindow& w) {
         w.focus(w.plain);
         QTest::keyClicks(w.plain, u"un"_s);
         w.plain->undo();
     },
     {Edit::redo, Edit::paste}},
    {"read_only_text",
     [](TextEditWindow& w) {
         w.focus(w.readOnlyText);
         w.readOnlyText->selectAll();
     },
     {Edit::copy, Edit::selectAll}},
    {"answer_text", [](TextEditWindow& w) { w.focus(w.answer); }, {Edit::selectAll}},
    {"selected_answer_text",
     [](TextEditWindow& w) {
         w.focus(w.answer);
         // Through the group: the view tells nobody of its selection, the menu reads it as it opens.
         w.commands->action(Edit::selectAll)->trigger();
     },
     {Edit::copy, Edit::selectAll}},
    {"selectable_label", [](TextEditWindow& w) { w.focus(w.label); }, {Edit::selectAll}},
    {"editable_combo_box",
     [](TextEditWindow& w) {
         w.focus(w.combo);
         QTest::keyClicks(w.combo->lineEdit(), u"modele"_s);
     },
     {Edit::undo, Edit::paste, Edit::selectAll}},
    {"button",
     [](TextEditWindow& w) {
         w.focus(w.line);
         QTest::keyClicks(w.line, u"bonjour"_s);
         w.focus(w.button);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Fields, TextEditCommandsTest, ::testing::ValuesIn(textEditFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& row) {
                             return std::string(row.param.name);
                         });

using TextEditCommandsKeys = TextEditWindow;

// The items act on the field that had the focus; the menu bar taking the keyboard leaves it so.
TEST_F(TextEditCommandsKeys, ItemsActOnTheFocusedFieldEvenFromTheMenuBar) {
    focus(plain);
    QTest::keyClicks(plain, u"Bonjour le monde"_s);
    window.menuBar()->setFocus(Qt::MenuBarFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.menuBar()->hasFocus(); }));
    EXPECT_EQ(commands->field(), plain);
    commands->refresh();
    commands->action(Edit::selectAll)->trigger();
    commands->action(Edit::copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Bonjour le monde"_s);
    commands->action(Edit::cut)->trigger();
    EXPECT_TRUE(plain->toPlainText().isEmpty());
    commands->action(Edit::undo)->trigger();
    EXPECT_EQ(plain->toPlainText(), u"Bonjour le monde"_s);

    // Focus on something that is no text field: the items stand down, and act on nothing.
    focus(button);
    EXPECT_EQ(commands->field(), nullptr);
    commands->action(Edit::paste)->trigger();
    EXPECT_EQ(plain->toPlainText(), u"Bonjour le monde"_s);
}

// An editable field keeps its own keys (each does its work once, the items never fire); a read-only
// text leaves them to the items, which do what the field would.
TEST_F(TextEditCommandsKeys, TheStandardKeysWorkOnceAndTheFieldsKeepTheirOwn) {
    QList<QSignalSpy*> spies;
    for (const Edit edit : allEdits) {
        spies.append(new QSignalSpy(commands->action(edit), &QAction::triggered));
    }
    const auto fired = [&] {
        int count = 0;
        for (QSignalSpy* spy : spies) {
            count += int(spy->count());
        }
        return count;
    };
    focus(line);
    QTest::keyClicks(line, u"un deux"_s);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), u"un deux"_s);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text(), u"un deuxun deux"_s);
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line->text(), u"un deux"_s) << "one paste undone, not two";
    EXPECT_EQ(fired(), 0) << "the line edit kept every key";

    focus(answer);
    QTest::keyClick(answer, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(answer, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"Une réponse"_s);
    qDeleteAll(spies);
}

} // namespace
