/*
 * Asks for a passkey code in a window-modal dialog and passes it to a callback as bytes, or passes
 * no value when the person gives up. One dialog serves both creating a code, with a confirmation
 * field, and entering an existing one. askCode returns once the dialog is open, so the answer
 * arrives later from the dialog's signals. The accepting and finishing handlers share one pending
 * answer, and whichever takes it first replies.
 */
#include "shell/PasskeyCodeDialog.h"

#include "shell/SecretField.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace parlane {

namespace {

QLineEdit* secretField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password); // also turns off copying and input-method history
    // The field's own menu is suppressed, so a right click offers no editing commands.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    return field;
}

} // namespace

PasskeyCodeDialog::PasskeyCodeDialog(QWidget* parent)
    : m_parent(parent) {}

PasskeyCodeDialog::~PasskeyCodeDialog() {
    delete m_dialog.data();
}

void PasskeyCodeDialog::askCode(Purpose purpose, const QString& notice, Answer answer) {
    // A new question replaces the dialog of the previous one; deleting null does nothing.
    delete m_dialog.data();
    auto* dialog = new QDialog(m_parent);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool creating = purpose == Purpose::Create;
    dialog->setWindowTitle(creating ? QStringLiteral("Nouvelle clé d'accès") : QStringLiteral("Clé d'accès"));

    auto* layout = new QVBoxLayout(dialog);
    auto* intro =
        new QLabel(creating ? QStringLiteral("Choisis le code qui protège la clé d'accès de cette machine. "
                                             "Il sera demandé à chaque connexion.")
                            : QStringLiteral("Saisis le code de la clé d'accès de cette machine."),
                   dialog);
    intro->setWordWrap(true);
    // The texts are shown literally, so markup characters in a notice are not interpreted.
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    if (!notice.isEmpty()) {
        auto* warning = new QLabel(notice, dialog);
        warning->setObjectName(QStringLiteral("notice"));
        warning->setTextFormat(Qt::PlainText);
        layout->addWidget(warning);
    }
    auto* form = new QFormLayout;
    QLineEdit* code = secretField(dialog, QStringLiteral("code"));
    form->addRow(QStringLiteral("Code"), code);
    QLineEdit* confirmation = nullptr;
    if (creating) {
        confirmation = secretField(dialog, QStringLiteral("confirmation"));
        form->addRow(QStringLiteral("Confirmation"), confirmation);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Continuer"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    layout->addWidget(buttons);

    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // A new code needs kMinimumLength characters and an identical confirmation; an existing one
    // needs a single character, whatever its length was meant to be. Creating with "abcd" and
    // "abce" thus leaves the button disabled at any minimum.
    auto validate = [code, confirmation, ok] {
        const bool longEnough = code->text().size() >= (confirmation != nullptr ? kMinimumLength : 1);
        ok->setEnabled(longEnough && (confirmation == nullptr || confirmation->text() == code->text()));
    };
    QObject::connect(code, &QLineEdit::textChanged, dialog, validate);
    if (confirmation != nullptr) {
        QObject::connect(confirmation, &QLineEdit::textChanged, dialog, validate);
    }
    // Run once by hand, since the empty fields have emitted no change yet: the button starts
    // disabled.
    validate();

    // One answer, whichever way the dialog ends.
    auto pending = std::make_shared<Answer>(std::move(answer));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, code, confirmation, pending] {
        QByteArray bytes = takeSecret(code);
        if (confirmation != nullptr) {
            wipeField(confirmation);
        }
        // The exchange empties the shared answer before calling it, so the finished signal that
        // accept() emits below finds nothing and does not report a cancellation as well.
        if (Answer reply = std::exchange(*pending, nullptr)) {
            reply(std::move(bytes));
        }
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Also reached by Cancel and Escape, through reject(): the fields are wiped, and an answer
    // still pending gets std::nullopt.
    QObject::connect(dialog, &QDialog::finished, dialog, [code, confirmation, pending](int) {
        wipeField(code);
        if (confirmation != nullptr) {
            wipeField(confirmation);
        }
        if (Answer reply = std::exchange(*pending, nullptr)) {
            reply(std::nullopt);
        }
    });
    dialog->open();
}

} // namespace parlane
