#pragma once
// The confirmation asked before a library item is deleted: a window-modal `AlertDialog` whose title
// names the item between guillemets ("Supprimer le projet « Thèse » ?"), shown in the box itself as
// well as in its title bar, a message, a destructive confirm button in the danger colour and
// "Annuler" (the default, and what Escape or closing the box means).
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace parlane {

class DeleteConfirmation {
public:
    // `lead` + " « " + `name` + " » ?" with ordinary spaces; the name is kept verbatim.
    static QString title(const QString& lead, const QString& name);

    // Opens the box over `parent` (deleted when it closes); `onConfirm` runs only for the confirm
    // button. The confirm and cancel buttons are named "delete-confirm" and "delete-cancel", the box
    // "delete-dialog".
    static QMessageBox* open(QWidget* parent, const QString& title, const QString& message,
                             const QString& confirmTitle, std::function<void()> onConfirm);
};

} // namespace parlane
