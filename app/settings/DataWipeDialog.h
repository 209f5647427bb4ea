#pragma once
// The confirmation asked before all the owner's content is deleted from the server: a window-modal
// dialog titled "Supprimer définitivement tout le contenu ?" with a field where the owner types the
// phrase, the destructive "Supprimer" and "Annuler" (the default, and what Escape means). Every button
// closes it; it opens empty each time and is deleted when closed.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace parlane {

class DataWipeDialog : public QDialog {
    Q_OBJECT

public:
    // Opens the dialog over `parent`; `onDelete` gets the typed text when "Supprimer" is pressed.
    static DataWipeDialog* open(QWidget* parent, std::function<void(const QString& typed)> onDelete);

    QLineEdit* field() const { return m_field; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    explicit DataWipeDialog(QWidget* parent);

    QLineEdit* m_field;
    QPushButton* m_delete;
    QPushButton* m_cancel;
};

} // namespace parlane
