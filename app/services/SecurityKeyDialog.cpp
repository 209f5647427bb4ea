/*
 * Shows two independent prompts for a security key, each tracked by its own QPointer, so a touch
 * prompt and a PIN prompt can exist side by side. A new request of either kind takes the place of
 * the previous dialog of that kind. The touch prompt only reports a cancellation, while the PIN
 * prompt answers once, with the bytes or with nullopt.
 */
#include "services/SecurityKeyDialog.h"

#include "services/SecretField.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace parlane {

SecurityKeyDialog::SecurityKeyDialog(QWidget* parent)
    : m_parent(parent) {}

SecurityKeyDialog::~SecurityKeyDialog() {
    delete m_touch.data();
    delete m_pin.data();
}

// Any earlier touch prompt is removed first, without running its `cancel`.
void SecurityKeyDialog::showTouch(std::function<void()> cancel) {
    hideTouch();
    auto* dialog = new QDialog(m_parent);
    m_touch = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Clé de sécurité"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("Touche ta clé de sécurité pour confirmer."), dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    layout->addWidget(buttons);
    // Closing the prompt by the owner stops the key; hideTouch() closes it without cancelling.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [dialog, cancel = std::move(cancel)] {
        if (cancel) {
            cancel();
        }
        dialog->reject();
    });
    dialog->open();
}

void SecurityKeyDialog::hideTouch() {
    // Hiding emits nothing from the button box, so `cancel` is not run. The deletion is deferred
    // because this may be called from inside `cancel`, whose button handler still uses the dialog
    // afterwards. Clearing the pointer makes touchDialog() null at once, before the object is
    // really gone.
    if (m_touch) {
        m_touch->hide();
        m_touch->deleteLater();
        m_touch.clear();
    }
}

void SecurityKeyDialog::askPin(const QString& notice, Answer answer) {
    delete m_pin.data();
    auto* dialog = new QDialog(m_parent);
    m_pin = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("NIP de la clé de sécurité"));
    auto* layout = new QVBoxLayout(dialog);
    // A notice takes the place of the default instruction instead of being added to it.
    auto* intro = new QLabel(
        notice.isEmpty() ? QStringLiteral("Saisis le NIP de ta clé de sécurité.") : notice, dialog);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("pin"));
    field->setEchoMode(QLineEdit::Password);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Continuer"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // textChanged fires only on a change, so the button has to start disabled for the empty field.
    ok->setEnabled(false);
    QObject::connect(field, &QLineEdit::textChanged, dialog,
                     [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });

    // Shared by the two handlers below, so that each sees whether the other has already used the
    // Answer.
    auto pending = std::make_shared<Answer>(std::move(answer));
    // Emptying the holder before accept() keeps the finished handler from answering again with
    // nullopt.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, field, pending] {
        QByteArray pin = takeSecret(field);
        if (Answer reply = std::exchange(*pending, nullptr)) {
            reply(std::move(pin));
        }
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Reached on every ending of the dialog through done(), accepted or not; only an unused Answer
    // gets nullopt.
    QObject::connect(dialog, &QDialog::finished, dialog, [field, pending](int) {
        wipeField(field);
        if (Answer reply = std::exchange(*pending, nullptr)) {
            reply(std::nullopt);
        }
    });
    dialog->open();
}

} // namespace parlane
