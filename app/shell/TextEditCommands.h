#pragma once
// The Édition menu's text-editing group, the one every window's Edit menu starts with: "Annuler",
// "Rétablir", "Couper", "Copier", "Coller" and "Tout sélectionner", acting on the text field that has
// the focus in the window (line and text edits, the line edit of an editable combo or spin box, an
// answer's text, a selectable label). Each item is enabled as that field allows: an undo or a redo to
// make, a selection to cut or copy (never a hidden password's), something on the clipboard the field
// can take, something to select; a read-only field only copies and selects. With no text field
// focused, every item is disabled.
//
// The items carry the platform's standard keys (QKeySequence::Undo and the others). Qt asks the
// focused widget before any shortcut, so a field that handles a key itself (every editable field
// does) keeps it and no key is ever claimed twice; an item's key acts only where the field leaves it,
// and does what the field would (a read-only text copying its selection). The items follow the focus,
// the field's state and the clipboard as they change, so a key never reaches an item that cannot act.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace parlane {

class TextEditCommands final : public QObject {
    Q_OBJECT

public:
    enum class Edit { undo, redo, cut, copy, paste, selectAll };

    // Adds the group to `menu`, which must still be empty, followed by a separator; the items act on
    // the fields of `window`, which owns the commands.
    TextEditCommands(QWidget& window, QMenu& menu);

    QAction* action(Edit edit) const;
    // The field the items act on: the window's focused widget when it is a text field. A menu bar
    // taking the keyboard (Alt) leaves the field it took it from.
    QWidget* field() const;
    // Re-evaluates every item's enabled state.
    void refresh();

    // The text field `focus` stands for (itself, or the line edit of an editable combo or spin box),
    // or null when it is not one.
    static QWidget* textField(QWidget* focus);
    // What the text field `field` allows now, and doing it (nothing when it does not allow it).
    static bool allows(const QWidget* field, Edit edit);
    static void apply(QWidget* field, Edit edit);

private:
    void focusChanged(QWidget* now);
    void follow(QWidget* field);

    QWidget& m_window;
    QList<QAction*> m_actions; // in the order of Edit
    QPointer<QWidget> m_focus;
    QList<QMetaObject::Connection> m_fieldConnections;
};

} // namespace parlane
