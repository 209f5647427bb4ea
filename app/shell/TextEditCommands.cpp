/*
 * Connects six menu actions to whichever text field has the focus in one window. The application's
 * focus signal leads to focusChanged, which remembers the widget, has follow listen to its field
 * and refreshes the enabled states. Triggering an action resolves the field again from the
 * remembered widget and passes it to apply, which asks allows before acting. Both static methods
 * find the kind of field by casting and leave the rules to the small helpers at the top, so a new
 * kind of field has to be added to textField, allows and apply together.
 */
#include "shell/TextEditCommands.h"

#include "rendering/InlineTextView.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace parlane {

namespace {

using Edit = TextEditCommands::Edit;

// The table below must keep the order of the Edit enumerators: the constructor appends the actions
// in table order and action() uses the enumerator's value as the index, so copy (3) has to be the
// fourth entry.
struct TextEditItem {
    Edit edit;
    const char16_t* title;
    QKeySequence::StandardKey key;
    const char* name;
};

// In menu order; a separator follows "Rétablir".
constexpr TextEditItem textEditItems[] = {
    {Edit::undo, u"Annuler", QKeySequence::Undo, "undo"},
    {Edit::redo, u"Rétablir", QKeySequence::Redo, "redo"},
    {Edit::cut, u"Couper", QKeySequence::Cut, "cut"},
    {Edit::copy, u"Copier", QKeySequence::Copy, "copy"},
    {Edit::paste, u"Coller", QKeySequence::Paste, "paste"},
    {Edit::selectAll, u"Tout sélectionner", QKeySequence::SelectAll, "select-all"},
};

// Used for line edits; the larger editors answer through canPaste. Empty text counts as nothing to
// paste.
bool clipboardHasText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText() && !data->text().isEmpty();
}

bool isSelectable(Qt::TextInteractionFlags flags) {
    return (flags & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) != 0;
}

// QTextEdit and QPlainTextEdit share these members without sharing a base.
template <typename Editor> bool editorAllows(const Editor& editor, Edit edit) {
    const bool editable = !editor.isReadOnly();
    const bool selection = editor.textCursor().hasSelection();
    const QTextDocument& document = *editor.document();
    switch (edit) {
    case Edit::undo:
        return editable && document.isUndoAvailable();
    case Edit::redo:
        return editable && document.isRedoAvailable();
    case Edit::cut:
        return editable && selection;
    case Edit::copy:
        return selection;
    case Edit::paste:
        return editable && editor.canPaste();
    case Edit::selectAll:
        // A read-only editor qualifies only if its text can be selected by mouse or keyboard.
        return (editable || isSelectable(editor.textInteractionFlags())) && !document.isEmpty();
    }
    // Reached by no enumerator. The switch has no default, so compilers can warn when a new one is
    // left out.
    return false;
}

// Makes no checks of its own: apply calls it after allows has agreed. QLineEdit has the same six
// methods, so it goes through this template too.
template <typename Editor> void editorApply(Editor& editor, Edit edit) {
    switch (edit) {
    case Edit::undo:
        editor.undo();
        break;
    case Edit::redo:
        editor.redo();
        break;
    case Edit::cut:
        editor.cut();
        break;
    case Edit::copy:
        editor.copy();
        break;
    case Edit::paste:
        editor.paste();
        break;
    case Edit::selectAll:
        editor.selectAll();
        break;
    }
}

bool lineEditAllows(const QLineEdit& line, Edit edit) {
    const bool editable = !line.isReadOnly();
    // A password's characters never leave the field.
    const bool shown = line.echoMode() == QLineEdit::Normal;
    switch (edit) {
    case Edit::undo:
        return editable && line.isUndoAvailable();
    case Edit::redo:
        return editable && line.isRedoAvailable();
    case Edit::cut:
        return editable && shown && line.hasSelectedText();
    case Edit::copy:
        return shown && line.hasSelectedText();
    case Edit::paste:
        return editable && clipboardHasText();
    case Edit::selectAll:
        // Needs neither an editable field nor visible characters: selecting a password reveals
        // nothing, and copy and cut still refuse it.
        return !line.text().isEmpty();
    }
    return false;
}

// The length of a label's text as its selection counts it: rich text counts what it shows.
int labelTextLength(const QLabel& label) {
    const Qt::TextFormat format = label.textFormat();
    // Follows QLabel's own rule for automatic format, where text that looks like markup is
    // rendered as rich text.
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label.text()))) {
        QTextDocument document;
        document.setHtml(label.text());
        // characterCount includes the final paragraph separator. "<b>Oui</b>" is 10 characters
        // long but shows 3: the document counts 4 and this returns 3.
        return document.characterCount() - 1;
    }
    return int(label.text().size());
}

// textField accepts any label, so the ones whose text cannot be selected are turned away here.
bool labelAllows(const QLabel& label, Edit edit) {
    if (!isSelectable(label.textInteractionFlags())) {
        return false;
    }
    switch (edit) {
    case Edit::copy:
        return label.hasSelectedText();
    case Edit::selectAll:
        return !label.text().isEmpty();
    default:
        return false;
    }
}

bool inlineTextAllows(const InlineTextView& text, Edit edit) {
    switch (edit) {
    case Edit::copy:
        return text.hasSelection();
    case Edit::selectAll:
        return !text.document()->isEmpty();
    default:
        return false;
    }
}

} // namespace

// The window is the QObject parent, so the commands are destroyed with it and their connections
// end then; the actions belong to the menu.
TextEditCommands::TextEditCommands(QWidget& window, QMenu& menu)
    : QObject(&window)
    , m_window(window) {
    setObjectName(QStringLiteral("text-edit-commands"));
    for (const TextEditItem& item : textEditItems) {
        QAction* action = menu.addAction(QString::fromUtf16(item.title));
        action->setObjectName(QStringLiteral("menu-") + QLatin1String(item.name));
        // Takes the platform's whole list of bindings for the key, where setShortcut would keep a
        // single one.
        action->setShortcuts(item.key);
        const Edit edit = item.edit;
        connect(action, &QAction::triggered, this, [this, edit] {
            apply(field(), edit);
            // Not every field says what changed (an answer's text tells nobody of its selection).
            refresh();
        });
        m_actions.append(action);
        if (edit == Edit::redo) {
            menu.addSeparator();
        }
    }
    menu.addSeparator();
    // Opening the menu refreshes the items again, which covers fields that follow does not listen
    // to, such as labels.
    connect(&menu, &QMenu::aboutToShow, this, &TextEditCommands::refresh);
    // This signal covers the whole application; focusChanged sorts out what belongs to this
    // window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TextEditCommands::refresh);
    // Picks up a field that had the focus before the commands were created.
    focusChanged(window.focusWidget());
}

QAction* TextEditCommands::action(Edit edit) const {
    return m_actions.value(int(edit));
}

// Resolved on each call, since m_focus holds the focused widget itself, which may be a combo or
// spin box. Once that widget is deleted the QPointer is null, and so is the result.
QWidget* TextEditCommands::field() const {
    return textField(m_focus);
}

// With a null target allows answers false, which disables the six items.
void TextEditCommands::refresh() {
    const QWidget* target = field();
    for (const TextEditItem& item : textEditItems) {
        action(item.edit)->setEnabled(allows(target, item.edit));
    }
}

void TextEditCommands::focusChanged(QWidget* now) {
    // Focus leaving for another window (or none) leaves this window's focus where it was; the menu
    // bar takes the keyboard only to move through the menus.
    if (now == nullptr || now->window() != &m_window || qobject_cast<QMenuBar*>(now) != nullptr) {
        return;
    }
    // Recorded even when it is no text field: after a button takes the focus, field() is null and
    // the items go off.
    m_focus = now;
    follow(textField(now));
    refresh();
}

// Drops the connections to the former field by their handles, leaving the constructor's
// connections in place. A null target, a label or an answer's text gets no new ones.
void TextEditCommands::follow(QWidget* target) {
    for (const QMetaObject::Connection& connection : std::as_const(m_fieldConnections)) {
        disconnect(connection);
    }
    m_fieldConnections.clear();
    const auto watch = [this](auto* sender, auto signal) {
        m_fieldConnections.append(connect(sender, signal, this, &TextEditCommands::refresh));
    };
    // QLineEdit has no signals for undo and redo becoming available, so its text changes stand in
    // for them.
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        watch(line, &QLineEdit::textChanged);
        watch(line, &QLineEdit::selectionChanged);
    } else if (auto* text = qobject_cast<QTextEdit*>(target)) {
        watch(text, &QTextEdit::textChanged);
        watch(text, &QTextEdit::selectionChanged);
        watch(text, &QTextEdit::undoAvailable);
        watch(text, &QTextEdit::redoAvailable);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        watch(plain, &QPlainTextEdit::textChanged);
        watch(plain, &QPlainTextEdit::selectionChanged);
        watch(plain, &QPlainTextEdit::undoAvailable);
        watch(plain, &QPlainTextEdit::redoAvailable);
    }
}

QWidget* TextEditCommands::textField(QWidget* focus) {
    if (focus == nullptr) {
        return nullptr;
    }
    // The focus rests on the box, not on the line edit inside it. A combo that is not editable has
    // no line edit and gives null.
    if (auto* combo = qobject_cast<QComboBox*>(focus)) {
        return combo->lineEdit();
    }
    // QAbstractSpinBox keeps its lineEdit() protected, so the field is found as a direct child.
    if (qobject_cast<QAbstractSpinBox*>(focus) != nullptr) {
        return focus->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    if (qobject_cast<QLineEdit*>(focus) != nullptr || qobject_cast<QTextEdit*>(focus) != nullptr ||
        qobject_cast<QPlainTextEdit*>(focus) != nullptr || qobject_cast<InlineTextView*>(focus) != nullptr ||
        qobject_cast<QLabel*>(focus) != nullptr) {
        return focus;
    }
    return nullptr;
}

// Expects a widget already resolved by textField: a combo box passed directly matches no cast and
// gets false, as null does.
bool TextEditCommands::allows(const QWidget* target, Edit edit) {
    if (const auto* line = qobject_cast<const QLineEdit*>(target)) {
        return lineEditAllows(*line, edit);
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(target)) {
        return editorAllows(*text, edit);
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(target)) {
        return editorAllows(*plain, edit);
    }
    if (const auto* inlineText = qobject_cast<const InlineTextView*>(target)) {
        return inlineTextAllows(*inlineText, edit);
    }
    if (const auto* label = qobject_cast<const QLabel*>(target)) {
        return labelAllows(*label, edit);
    }
    return false;
}

void TextEditCommands::apply(QWidget* target, Edit edit) {
    // The state may have moved since the menu was drawn: nothing acts unless it still can.
    if (!allows(target, edit)) {
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        editorApply(*line, edit);
    } else if (auto* text = qobject_cast<QTextEdit*>(target)) {
        editorApply(*text, edit);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(target)) {
        editorApply(*plain, edit);
    } else if (auto* inlineText = qobject_cast<InlineTextView*>(target)) {
        // inlineTextAllows lets through nothing but copy and select all, so whatever is not a copy
        // is a select all. The label branch below relies on labelAllows in the same way.
        edit == Edit::copy ? inlineText->copy() : inlineText->selectAll();
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        if (edit == Edit::copy) {
            // QLabel has no copy or select-all method, so the clipboard and the selection are set
            // by hand.
            QApplication::clipboard()->setText(label->selectedText());
        } else {
            label->setSelection(0, labelTextLength(*label));
        }
    }
}

} // namespace parlane
