#pragma once
// PasskeyCodeDialog: asks the owner for the code that seals the application-held passkeys. At
// creation, two password fields (the code and its confirmation, at least 6 characters, equal); to
// unlock, one. The answer leaves as UTF-8 bytes; the fields and every copy of the text are cleared
// as soon as it was taken, and nothing of it is logged or kept.
#include "auth/PasskeyPrompts.h"

#include <QDialog>
#include <QPointer>

class QDialog;
class QWidget;

namespace parlane {

class PasskeyCodeDialog final : public PasskeyCodePrompt {
public:
    // `parent` is the window the dialog is centred on; may be null.
    explicit PasskeyCodeDialog(QWidget* parent = nullptr);
    ~PasskeyCodeDialog() override;

    void askCode(Purpose purpose, const QString& notice, Answer answer) override;
    // The dialog being shown, for tests.
    QDialog* current() const { return m_dialog.data(); }

    static constexpr int kMinimumLength = 6;

private:
    QPointer<QWidget> m_parent;
    QPointer<QDialog> m_dialog;
};

} // namespace parlane
