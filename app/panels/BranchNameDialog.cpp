/*
 * Builds the prompt in one column and ties its two buttons to closing it. Cancelling only closes;
 * confirming also hands the typed text to the `confirmed` signal, so the owner needs no result
 * code.
 */
#include "panels/BranchNameDialog.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

BranchNameDialog::BranchNameDialog(const Texts& texts, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_message(new QLabel(texts.message, this))
    , m_field(new QLineEdit(text, this)) {
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    // The prompt frees itself after closing, so a pointer kept by its owner has to be a guarded
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto* heading = new QLabel(texts.title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(DesignTokens::font(FontRole::headline));
    layout->addWidget(heading);

    // The message may hold a conversation's title: plain text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(DesignTokens::font(FontRole::callout));
    layout->addWidget(m_message);

    m_field->setObjectName(QStringLiteral("branch-name-field"));
    m_field->setPlaceholderText(texts.placeholder);
    m_field->setMinimumWidth(320);
    // A name already in the field is selected, so typing replaces it.
    m_field->selectAll();
    FormControls::styleField(m_field);
    layout->addWidget(m_field);

    auto* buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("branch-name-cancel"));
    m_confirm = buttons->addButton(texts.confirm, QDialogButtonBox::AcceptRole);
    m_confirm->setObjectName(QStringLiteral("branch-name-confirm"));
    // As the default button, it is also pressed by Return in the field.
    m_confirm->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The text is read before accept() closes the prompt and schedules its deletion. That
        // deletion waits for the event loop, so the signal can still be sent. An empty field sends
        // an empty string.
        const QString typed = m_field->text();
        accept();
        emit confirmed(typed);
    });
    layout->addWidget(buttons);
}

QString BranchNameDialog::text() const {
    return m_field->text();
}

} // namespace parlane
