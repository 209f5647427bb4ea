/*
 * Builds a window-modal dialog for each request and hands the typed code to the caller's Answer
 * callback. One nullable pointer, the confirmation field, separates the two forms: it is set when
 * creating and null when unlocking, and the validation, accept and finish handlers all branch on
 * it. The accept and finish handlers share one Answer holder. Whichever gets there first empties
 * it, so the callback runs at most once.
 */
#include "services/PasskeyCodeDialog.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/TokenPalette.h"
#include "services/SecretField.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace parlane {

namespace {

constexpr int kDialogWidth = 420;

QLineEdit* secretField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password); // also turns off copying and input-method history
    // Removes the right-click editing menu; the keyboard shortcuts that password mode allows still
    // work.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    FormControls::styleField(field);
    return field;
}

QLabel* passkeyCodeDialogTextLabel(const QString& text, const QFont& font, ColorRole role, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The notice comes from the caller, so markup in it is shown as typed instead of being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(font);
    TokenPalette::tint(label, QPalette::WindowText, role);
    return label;
}

} // namespace

PasskeyCodeDialog::PasskeyCodeDialog(QWidget* parent)
    : m_parent(parent) {}

// The pointer is already null when the dialog closed by itself or went with its parent window, and
// deleting null does nothing.
PasskeyCodeDialog::~PasskeyCodeDialog() {
    delete m_dialog.data();
}

void PasskeyCodeDialog::askCode(Purpose purpose, const QString& notice, Answer answer) {
    delete m_dialog.data();
    auto* dialog = new QDialog(m_parent);
    // A QPointer clears itself when the dialog is deleted on close, so current() then returns null
    // and the next request has nothing to delete.
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool creating = purpose == Purpose::Create;
    dialog->setWindowTitle(creating ? QStringLiteral("Nouvelle clé d'accès") : QStringLiteral("Clé d'accès"));

    dialog->setFixedWidth(kDialogWidth);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(0);
    // A heading, then in one line what the code protects.
    QLabel* heading = passkeyCodeDialogTextLabel(
        creating ? QStringLiteral("Choisis un code de clé d'accès") : QStringLiteral("Code de clé d'accès"),
        DesignTokens::font(FontRole::headline), ColorRole::text, dialog);
    layout->addWidget(heading);
    layout->addSpacing(6);
    QLabel* intro = passkeyCodeDialogTextLabel(
        creating ? QStringLiteral("Il protège la clé d'accès enregistrée sur cet ordinateur.")
                 : QStringLiteral("Saisis le code qui protège la clé d'accès de cet ordinateur."),
        DesignTokens::font(FontRole::body), ColorRole::text2, dialog);
    intro->setObjectName(QStringLiteral("intro"));
    layout->addWidget(intro);
    if (creating) {
        layout->addSpacing(2);
        layout->addWidget(passkeyCodeDialogTextLabel(
            QStringLiteral("Il sera demandé à chaque connexion. Au moins %1 caractères.").arg(kMinimumLength),
            DesignTokens::font(FontRole::label), ColorRole::muted, dialog));
    }
    if (!notice.isEmpty()) {
        layout->addSpacing(10);
        QLabel* warning = passkeyCodeDialogTextLabel(notice, DesignTokens::font(FontRole::label),
                                                     ColorRole::danger, dialog);
        warning->setObjectName(QStringLiteral("notice"));
        layout->addWidget(warning);
    }
    layout->addSpacing(16);
    QLineEdit* code = secretField(dialog, QStringLiteral("code"));
    layout->addWidget(FormControls::fieldLabel(QStringLiteral("Code"), code, dialog));
    layout->addSpacing(5);
    layout->addWidget(code);
    // Stays null when unlocking; the handlers below read that as "one field only".
    QLineEdit* confirmation = nullptr;
    if (creating) {
        confirmation = secretField(dialog, QStringLiteral("confirmation"));
        layout->addSpacing(12);
        layout->addWidget(FormControls::fieldLabel(QStringLiteral("Confirmation"), confirmation, dialog));
        layout->addSpacing(5);
        layout->addWidget(confirmation);
    }
    layout->addSpacing(20);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Continuer"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    FormControls::stylePrimaryButton(buttons->button(QDialogButtonBox::Ok));
    FormControls::styleSecondaryButton(buttons->button(QDialogButtonBox::Cancel));
    layout->addWidget(buttons);

    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Creating needs at least kMinimumLength UTF-16 units and two equal fields: "abcde" (5) keeps
    // the button off, "abcdef" (6) typed twice turns it on. Unlocking only needs one character,
    // leaving it to the receiver to judge the code.
    auto validate = [code, confirmation, ok] {
        const bool longEnough = code->text().size() >= (confirmation != nullptr ? kMinimumLength : 1);
        ok->setEnabled(longEnough && (confirmation == nullptr || confirmation->text() == code->text()));
    };
    QObject::connect(code, &QLineEdit::textChanged, dialog, validate);
    if (confirmation != nullptr) {
        QObject::connect(confirmation, &QLineEdit::textChanged, dialog, validate);
    }
    // No textChanged has fired yet, so this first call is what disables the button while the
    // fields are empty.
    validate();

    // One answer, whichever way the dialog ends.
    auto pending = std::make_shared<Answer>(std::move(answer));
    // The holder is emptied before accept(), because accept() emits finished and the handler below
    // would otherwise answer a second time, with no code. The confirmation equals the code at this
    // point, so it is wiped without being read.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, code, confirmation, pending] {
        QByteArray bytes = takeSecret(code);
        if (confirmation != nullptr) {
            wipeField(confirmation);
        }
        if (Answer reply = std::exchange(*pending, nullptr)) {
            reply(std::move(bytes));
        }
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Cancel, Escape and closing the window all end here, where a still unused Answer gets
    // nullopt. After an accepted code the holder is empty and only the wiping is repeated.
    QObject::connect(dialog, &QDialog::finished, dialog, [code, confirmation, pending](int) {
        wipeField(code);
        if (confirmation != nullptr) {
            wipeField(confirmation);
        }
        if (Answer reply = std::exchange(*pending, nullptr)) {
            reply(std::nullopt);
        }
    });
    // Returns at once; the answer arrives later through the handlers above.
    dialog->open();
}

} // namespace parlane
