/*
 * Builds the whole prompt in its constructor and reports the outcome through one signal. Both
 * buttons go through the button box: the reject role ends in QDialog::reject and emits no
 * createRequested, while the accept role closes the dialog and then emits createRequested with the
 * stored message and the field's text. The constructor does not show the dialog; its caller does.
 */
#include "chat/NewBranchDialog.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

NewBranchDialog::NewBranchDialog(Message message, QWidget* parent)
    : QDialog(parent)
    , m_message(std::move(message))
    , m_field(new QLineEdit(this)) {
    setObjectName(QStringLiteral("new-branch-dialog"));
    setWindowTitle(QStringLiteral("Nouvelle branche"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto* heading = new QLabel(QStringLiteral("Nouvelle branche"), this);
    heading->setFont(DesignTokens::font(FontRole::headline));
    layout->addWidget(heading);

    m_field->setObjectName(QStringLiteral("new-branch-label"));
    m_field->setPlaceholderText(QStringLiteral("Nom de la branche (facultatif)"));
    m_field->setMinimumWidth(320);
    FormControls::styleField(m_field);
    layout->addWidget(m_field);

    auto* explanation = new QLabel(
        QStringLiteral("La conversation est copiée jusqu'à ce message dans une nouvelle conversation reliée "
                       "à celle-ci."),
        this);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);
    explanation->setFont(DesignTokens::font(FontRole::callout));
    layout->addWidget(explanation);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("new-branch-cancel"));
    m_create = buttons->addButton(QStringLiteral("Créer"), QDialogButtonBox::AcceptRole);
    m_create->setObjectName(QStringLiteral("new-branch-create"));
    // As the default button it also answers Return pressed in the name field, so a name can be
    // typed and confirmed from the keyboard.
    m_create->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Both values are copied before accept(), since closing a WA_DeleteOnClose dialog
        // schedules its deletion; the signal's arguments then do not refer to its members. The
        // deletion waits for the event loop, so the dialog can still emit here.
        const Message from = m_message;
        const QString typed = label();
        accept();
        emit createRequested(from, typed);
    });
    layout->addWidget(buttons);
}

QString NewBranchDialog::label() const {
    return m_field->text();
}

} // namespace parlane
