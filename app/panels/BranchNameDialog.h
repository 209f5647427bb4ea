#pragma once
// The small prompt that asks for a branch's name: a title, a line of explanation, one field, "Annuler"
// and a confirming button. The branches tab uses it to name a family member ("Nom de la branche",
// "Enregistrer") and a new branch of the thread ("Nouvelle branche", "Créer"); the chat screen to name
// a branch from one of its messages. It checks nothing: what the field holds when the button is
// pressed goes to `confirmed`, after the prompt has closed.
// Window-modal; deletes itself once closed. Main thread only.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace parlane {

class BranchNameDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString message;
        QString placeholder;
        QString confirm;
    };

    BranchNameDialog(const Texts& texts, const QString& text, QWidget* parent);

    QString text() const;
    QLabel* messageLabel() const { return m_message; }
    QLineEdit* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void confirmed(const QString& text);

private:
    QLabel* m_message;
    QLineEdit* m_field;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace parlane
