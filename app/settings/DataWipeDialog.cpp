/*
 * Asks for a typed phrase before a deletion and hands the text to a callback, without judging it.
 * The static open is the way in, as the constructor is private: it builds the dialog, connects
 * acceptance to the callback, shows it and returns at once. The dialog deletes itself on closing,
 * so a caller that keeps the pointer needs a guarded one.
 */
#include "settings/DataWipeDialog.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

DataWipeDialog::DataWipeDialog(QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
    , m_delete(new QPushButton(QStringLiteral("Supprimer"), this))
    , m_cancel(new QPushButton(QStringLiteral("Annuler"), this)) {
    const QString title = QStringLiteral("Supprimer définitivement tout le contenu\u00A0?");
    setObjectName(QStringLiteral("settings-wipe-dialog"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(420);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    auto* heading = new QLabel(this);
    PlainText::setLabelText(heading, title);
    heading->setFont(DesignTokens::font(FontRole::headline));
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* message = new QLabel(this);
    PlainText::setLabelText(
        message, QStringLiteral("Cette action est irréversible. Tape SUPPRIMER TOUT pour confirmer."));
    message->setFont(DesignTokens::font(FontRole::body));
    message->setWordWrap(true);
    column->addWidget(message);

    m_field->setObjectName(QStringLiteral("settings-wipe-phrase"));
    m_field->setPlaceholderText(QStringLiteral("Tape SUPPRIMER TOUT"));
    m_field->setAccessibleName(QStringLiteral("Phrase de confirmation"));
    FormControls::styleField(m_field);
    column->addWidget(m_field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel->setObjectName(QStringLiteral("settings-wipe-cancel"));
    m_delete->setObjectName(QStringLiteral("settings-wipe-delete"));
    TokenPalette::tint(m_delete, QPalette::ButtonText, ColorRole::danger);
    // Enter in the field presses the default button, so typing the phrase and hitting Enter
    // cancels. Turning autoDefault off stops the delete button from becoming the default merely by
    // taking focus.
    m_cancel->setDefault(true);
    m_delete->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Accepts whatever the field holds, even nothing; the callback has to compare the phrase.
    connect(m_delete, &QPushButton::clicked, this, &QDialog::accept);
}

DataWipeDialog* DataWipeDialog::open(QWidget* parent, std::function<void(const QString&)> onDelete) {
    auto* dialog = new DataWipeDialog(parent);
    // Tied to accepted, so cancelling or pressing Escape never calls `onDelete`.
    connect(dialog, &QDialog::accepted, dialog, [dialog, onDelete = std::move(onDelete)] {
        // Taken before the dialog goes: the owner's typing is only compared, never kept.
        const QString typed = dialog->m_field->text();
        dialog->m_field->clear();
        if (onDelete) {
            onDelete(typed);
        }
    });
    // The qualified name is needed because the static open of this class hides the one in QDialog.
    // That one does not block, so the callback runs later, from the event loop.
    dialog->QDialog::open();
    dialog->m_field->setFocus();
    return dialog;
}

} // namespace parlane
