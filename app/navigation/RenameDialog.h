#pragma once
// RenameDialog: "Renommer la conversation" — one field, "Titre", holding the current title, with
// "Renommer" (the default button) and "Annuler". It checks nothing: what the field holds when
// "Renommer" is pressed is the new title, and the server decides.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace parlane {

class RenameDialog final : public QDialog {
    Q_OBJECT

public:
    RenameDialog(const QString& title, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString text() const;

private:
    QLineEdit* m_field;
    QPushButton* m_rename;
    QPushButton* m_cancel;
};

} // namespace parlane
