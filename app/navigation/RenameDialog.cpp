/*
 * Builds the dialog in code: a heading, a labelled field and a button box whose roles lead to
 * accept() and reject(). The widgets have the dialog as their ancestor, so they are freed with it.
 * The title goes in through the constructor and comes back through text(), which a caller reads
 * once the dialog was accepted.
 */
#include "navigation/RenameDialog.h"

#include "design/DesignTokens.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

RenameDialog::RenameDialog(const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(title, this)) {
    setObjectName(QStringLiteral("rename-dialog"));
    setWindowTitle(QStringLiteral("Renommer la conversation"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto* heading = new QLabel(QStringLiteral("Renommer la conversation"), this);
    heading->setFont(DesignTokens::font(FontRole::headline));
    layout->addWidget(heading);

    auto* label = new QLabel(QStringLiteral("Titre"), this);
    // The buddy link lets assistive tools name the field after its label.
    label->setBuddy(m_field);
    layout->addWidget(label);
    m_field->setObjectName(QStringLiteral("rename-field"));
    m_field->setMinimumWidth(300);
    // With the whole title selected, typing replaces it at once.
    m_field->selectAll();
    layout->addWidget(m_field);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("rename-cancel"));
    m_rename = buttons->addButton(QStringLiteral("Renommer"), QDialogButtonBox::AcceptRole);
    m_rename->setObjectName(QStringLiteral("rename-confirm"));
    // Enter in the field presses this button.
    m_rename->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString RenameDialog::text() const {
    // The text is returned untrimmed, and an empty field gives an empty string.
    return m_field->text();
}

} // namespace parlane
