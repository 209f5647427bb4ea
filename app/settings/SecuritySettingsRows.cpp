// The rows of the security tab's lists, rebuilt whole from the model when a list changes.
#include "settings/SecuritySettings.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/StatusPill.h"
#include "design/TokenPalette.h"
#include "settings/PaneText.h"
#include "settings/SecurityModel.h"
#include "settings/SettingsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// Empties a layout of its row widgets so a rebuild can start from nothing. takeAt(0) hands over
// the first item and moves the rest up, and returns null once the layout is empty, which ends the
// loop.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Out of the layout the old widget would still be painted at its last place, so it is
            // hidden at once. Its deletion waits for the event loop, since one of its buttons may
            // still be handling a click.
            old->hide();
            old->deleteLater();
        }
        // The caller owns an item after takeAt(); deleting the item leaves its widget alone.
        delete item;
    }
}

QLabel* securitySettingsRowsSymbol(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Wider than the 16 px symbol and the same in each row, so the text beside the symbols lines
    // up.
    label->setFixedWidth(20);
    label->setAlignment(Qt::AlignCenter);
    TokenPalette::symbol(label, name, 16, ColorRole::text2);
    return label;
}

// The name line and the caption below it, with a pill after the name when `pill` is given.
QWidget* titled(const QString& name, const std::optional<QString>& pill, const QString& caption,
                QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(paneText(name, 13, QFont::Normal, ColorRole::text, box));
    if (pill) {
        line->addWidget(new StatusPill(*pill, ColorRole::accent, std::nullopt, box));
    }
    line->addStretch(1);
    column->addLayout(line);
    auto* below = paneText(caption, 11, QFont::Normal, ColorRole::text2, box);
    below->setObjectName(QStringLiteral("caption"));
    column->addWidget(below);
    return box;
}

QPushButton* smallButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setFont(DesignTokens::uiFont(11.5));
    return button;
}

} // namespace

void SecuritySettings::rebuildPasskeys() {
    clear(m_passkeyRows);
    // One instant for the whole pass, so the captions of all rows are relative to the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool revocable = m_model->canRevokePasskeys();
    // Without an overview the list stays empty, as the old rows are already gone.
    if (const std::optional<PasskeyOverview>& overview = m_model->overview()) {
        for (const Passkey& passkey : overview->passkeys) {
            auto* row = new QWidget(widget());
            row->setObjectName(QStringLiteral("passkey-row"));
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(securitySettingsRowsSymbol(passkeySymbol(passkey), row));
            layout->addWidget(
                titled(passkeyName(passkey),
                       passkey.current ? std::optional(QStringLiteral("cette session")) : std::nullopt,
                       passkeyCaption(passkey, now), row),
                1);
            auto* rename = smallButton(QStringLiteral("Renommer"), row);
            rename->setObjectName(QStringLiteral("passkey-rename"));
            // The passkey is captured by value: the reference belongs to the model's overview,
            // which may have been replaced by the time of the click.
            connect(rename, &QPushButton::clicked, this, [this, passkey] { openRename(passkey); });
            layout->addWidget(rename);
            auto* revoke = smallButton(QStringLiteral("Révoquer"), row);
            revoke->setObjectName(QStringLiteral("passkey-revoke"));
            // Read once for the list, so a change in the model reaches these buttons only at the
            // next rebuild.
            revoke->setEnabled(revocable);
            connect(revoke, &QPushButton::clicked, this, [this, passkey] { confirmRevocation(passkey); });
            layout->addWidget(revoke);
            m_passkeyRows->addWidget(row);
            // A child made under a page that is already on screen is not shown at once by itself,
            // so the row is shown explicitly.
            row->show();
        }
    }
    // Outside the condition, so the text is refreshed with or without an overview.
    m_remaining->setPlainText(m_model->remainingText());
}

void SecuritySettings::rebuildCodes() {
    // A widget holds one layout at a time, so the old one must go before the new column is
    // installed below. Deleting a layout leaves its widgets in the box; without a layout this
    // deletes null and does nothing.
    delete m_codesBox->layout();
    for (QWidget* old : m_codesBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    const QStringList& codes = m_model->codes();
    m_recovery->setRowShown(m_codesRow, !codes.isEmpty());
    if (codes.isEmpty()) {
        return;
    }
    auto* column = new QVBoxLayout(m_codesBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        paneText(QStringLiteral("Note ces codes maintenant\u00A0: ils ne seront plus jamais affichés."), 11,
                 QFont::Normal, ColorRole::warn, m_codesBox));
    // One label with a code per line, so a single selection can span several codes: A and B become
    // A, a line break, then B.
    auto* list = TokenLabel::make(codes.join(u'\n'), ColorRole::text, DesignTokens::codeFont(13), m_codesBox);
    list->setObjectName(QStringLiteral("security-codes-list"));
    list->setSelectable(true);
    column->addWidget(list);
    auto* copy = smallButton(QStringLiteral("Copier les codes"), m_codesBox);
    copy->setObjectName(QStringLiteral("security-copy-codes"));
    connect(copy, &QPushButton::clicked, this, [this] { m_model->copyCodes(); });
    column->addWidget(copy, 0, Qt::AlignLeft);
    for (QWidget* part : m_codesBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        part->show();
    }
}

void SecuritySettings::rebuildSessions() {
    clear(m_sessionRows);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const DeviceSession& session : m_model->sessions()) {
        auto* row = new QWidget(widget());
        row->setObjectName(QStringLiteral("session-row"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(securitySettingsRowsSymbol(sessionSymbol(session), row));
        layout->addWidget(
            titled(sessionName(session),
                   session.current ? std::optional(QStringLiteral("cet ordinateur")) : std::nullopt,
                   sessionCaption(session, now), row),
            1);
        // The current session gets no button, so this list offers no way to end it.
        if (!session.current) {
            // The local name hides QObject::disconnect() for the rest of this block.
            auto* disconnect = smallButton(QStringLiteral("Déconnecter"), row);
            disconnect->setObjectName(QStringLiteral("session-revoke"));
            // Only the id is needed at the click, and it is copied because the session reference
            // may not outlive this rebuild.
            const QString id = session.id;
            connect(disconnect, &QPushButton::clicked, this, [this, id] { m_model->revokeSession(id); });
            layout->addWidget(disconnect);
        }
        m_sessionRows->addWidget(row);
        row->show();
    }
}

void SecuritySettings::rebuildJournal() {
    clear(m_journalRows);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Rows follow the order of the model's journal; nothing is sorted or dropped here.
    for (const AuthEvent& event : m_model->journal()) {
        auto* row = new QWidget(widget());
        row->setObjectName(QStringLiteral("event-row"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            TokenLabel::make(eventLabel(event.event), ColorRole::text, DesignTokens::uiFont(11), row));
        layout->addStretch(1);
        // An event without an address still gets its label, with empty text.
        layout->addWidget(paneText(event.ip.value_or(QString()), 10, QFont::Normal, ColorRole::muted, row));
        auto* date = paneText(eventDate(event, now), 11, QFont::Normal, ColorRole::text2, row);
        date->setObjectName(QStringLiteral("event-date"));
        layout->addWidget(date);
        m_journalRows->addWidget(row);
        row->show();
    }
}

} // namespace parlane
