#pragma once
// The prompt that names a new branch: "Nouvelle branche", an optional name, "Annuler" and "Créer",
// and what a branch is. It only collects the name; the chat screen makes the branch. Window-modal;
// deletes itself once closed. Main thread only.
#include "models/Message.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace parlane {

class NewBranchDialog : public QDialog {
    Q_OBJECT

public:
    explicit NewBranchDialog(Message message, QWidget* parent);

    const Message& message() const { return m_message; }
    // The name as typed, possibly empty.
    QString label() const;
    QLineEdit* labelField() const { return m_field; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // "Créer", after the prompt has closed.
    void createRequested(const parlane::Message& message, const QString& label);

private:
    Message m_message;
    QLineEdit* m_field = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace parlane
