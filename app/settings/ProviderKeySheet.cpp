/*
 * Asks for one provider's API key in a window-modal dialog, hands it to ProvidersModel::setKey and
 * closes once the model reports it accepted. m_sending marks a request in progress, and
 * updateState derives the state of the controls from it and from the field's text. A refusal keeps
 * the sheet open; the error text comes separately, through the model's keyErrorChanged signal. The
 * field is wiped on cancelling, hiding and destruction.
 */
#include "settings/ProviderKeySheet.h"

#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "services/SecretField.h"
#include "settings/PaneText.h"
#include "settings/ProvidersModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

bool isStored(const ProviderInfo& provider) {
    return provider.keySource == QStringLiteral("stored");
}

} // namespace

// Keeps a reference to the model, which must therefore outlive the sheet.
ProviderKeySheet::ProviderKeySheet(const ProviderInfo& provider, ProvidersModel& model, QWidget* parent)
    : QDialog(parent)
    , m_provider(provider)
    , m_model(model) {
    setObjectName(QStringLiteral("provider-key-sheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
    const QString& name = provider.name;
    setWindowTitle(PlainText::menuText(
        (isStored(provider) ? QStringLiteral("Remplacer la clé ") : QStringLiteral("Définir la clé ")) +
        name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(new ModelMark(provider.logo.value_or(provider.id), name, 24, false, false, this));
    auto* heading = paneText(
        (isStored(provider) ? QStringLiteral("Remplacer la clé ") : QStringLiteral("Définir la clé ")) + name,
        16, QFont::DemiBold, ColorRole::text, this);
    heading->setObjectName(QStringLiteral("provider-key-title"));
    title->addWidget(heading, 1);
    column->addLayout(title);

    auto* notice = paneText(
        QStringLiteral("La clé est vérifiée auprès de ") + name +
            QStringLiteral(", puis enregistrée chiffrée sur le serveur. Elle n'est ni conservée ni "
                           "affichée par cette app\u00A0; une confirmation par clé d'accès peut être "
                           "demandée."),
        11.5, QFont::Medium, ColorRole::muted, this);
    notice->setWordWrap(true);
    column->addWidget(notice);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("provider-key-field"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(placeholder(provider));
    m_field->setAccessibleName(QStringLiteral("Clé d'API ") + name);
    // The key must not reach the clipboard or a drag from this field.
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    m_field->setDragEnabled(false);
    FormControls::styleField(m_field);
    // textChanged also fires when code changes the text, unlike textEdited, so the send button
    // follows a field emptied by the program too.
    connect(m_field, &QLineEdit::textChanged, this, &ProviderKeySheet::updateState);
    // Enter may reach submit both from here and through the dialog's default button; the check at
    // the top of submit stops the second call while a request runs.
    connect(m_field, &QLineEdit::returnPressed, this, &ProviderKeySheet::submit);
    column->addWidget(m_field);

    m_error = new Banner(Banner::Kind::error, QString(), std::nullopt, {}, {}, this);
    m_error->setObjectName(QStringLiteral("provider-key-error"));
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    m_spinner = new ActivityIndicator(14, this);
    buttons->addWidget(m_spinner);
    m_progress = paneText(QStringLiteral("Vérification auprès de ") + name + QStringLiteral("…"), 11.5,
                          QFont::Medium, ColorRole::muted, this);
    buttons->addWidget(m_progress);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("provider-key-cancel"));
    // Push buttons in a dialog are auto-default, so with the focus here Enter would cancel.
    // Turning that off leaves Enter to the send button.
    m_cancel->setAutoDefault(false);
    FormControls::styleSecondaryButton(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, &ProviderKeySheet::reject);
    buttons->addWidget(m_cancel);
    m_send = new QPushButton(isStored(provider) ? QStringLiteral("Remplacer") : QStringLiteral("Enregistrer"),
                             this);
    m_send->setObjectName(QStringLiteral("provider-key-send"));
    m_send->setDefault(true);
    FormControls::stylePrimaryButton(m_send);
    connect(m_send, &QPushButton::clicked, this, &ProviderKeySheet::submit);
    buttons->addWidget(m_send);
    column->addLayout(buttons);

    connect(&m_model, &ProvidersModel::keyErrorChanged, this, &ProviderKeySheet::showKeyError);
    // The signal reports changes only, so the banner is first set from the model's present state.
    // The updateState call likewise hides the spinner and disables sending while the field is
    // empty.
    showKeyError();
    updateState();
}

ProviderKeySheet::~ProviderKeySheet() {
    // Covers a sheet deleted without being hidden first. The field still exists here, since child
    // widgets are deleted later, by the base class destructor.
    wipeField(m_field);
}

QString ProviderKeySheet::placeholder(const ProviderInfo& provider) {
    if (provider.id == QStringLiteral("local")) {
        return QStringLiteral("orch_…");
    }
    return QStringLiteral("Clé d'API ") + provider.name;
}

void ProviderKeySheet::submit() {
    const QString& typed = m_field->text();
    // all_of is true for an empty range, so this one test stops an empty field as well as one
    // holding only spaces.
    if (m_sending || std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isSpace(); })) {
        return;
    }
    // The key leaves the field at once; only the request holds it from here on.
    QByteArray bytes = takeSecret(m_field);
    // Drops white space around a pasted key: " abc " is sent as "abc".
    const QString key = QString::fromUtf8(bytes).trimmed();
    bytes.fill('\0');
    // Set before setKey is called, so that a callback running at once would not have its reset
    // overwritten.
    m_sending = true;
    updateState();
    // Cancel stays usable during the request, so the sheet may be gone when the answer comes; the
    // callback then does nothing.
    QPointer<ProviderKeySheet> sheet(this);
    m_model.setKey(m_provider.id, key, [sheet](bool accepted) {
        if (!sheet) {
            return;
        }
        sheet->m_sending = false;
        // Must come before setFocus below, because a disabled field cannot take the focus.
        sheet->updateState();
        if (accepted) {
            sheet->accept();
        } else {
            sheet->m_field->setFocus();
        }
    });
}

// QDialog also calls this for Escape and for closing the window, not just for the cancel button.
// It does not stop a request already handed to the model.
void ProviderKeySheet::reject() {
    wipeField(m_field);
    QDialog::reject();
}

void ProviderKeySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Removes an error left in the model by an earlier attempt, so the sheet opens without it.
    m_model.clearKeyError();
    m_field->setFocus();
}

void ProviderKeySheet::hideEvent(QHideEvent* event) {
    wipeField(m_field);
    QDialog::hideEvent(event);
}

void ProviderKeySheet::showKeyError() {
    const std::optional<QString>& error = m_model.keyError();
    m_error->setText(error.value_or(QString()));
    // The presence of an error decides visibility, not its text.
    m_error->setVisible(error.has_value());
}

// Call this after each change of m_sending; text changes arrive by signal. The cancel button is
// left out on purpose of these rules and stays enabled.
void ProviderKeySheet::updateState() {
    const QString& typed = m_field->text();
    const bool blank = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isSpace(); });
    m_field->setEnabled(!m_sending);
    m_send->setEnabled(!m_sending && !blank);
    m_spinner->setVisible(m_sending);
    m_progress->setVisible(m_sending);
}

} // namespace parlane
