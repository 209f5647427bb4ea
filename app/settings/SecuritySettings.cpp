/*
 * Builds the tab's four sections once, then refreshes their contents from the model's signals. The
 * constructor creates the fixed widgets and the empty row layouts first, because the rebuild
 * methods fill what the section builders have stored in members. Clicks go to the model, directly
 * or through a rename or confirmation dialog, and results come back as change signals whose
 * rebuilds are deferred to the event loop. Showing the tab triggers a load and starts watching its
 * window, whose closing or hiding drops the recovery codes. The static text helpers take `now` as
 * a parameter, so their result depends on their arguments alone.
 */
#include "settings/SecuritySettings.h"

#include "design/AlertDialog.h"
#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "models/Format.h"
#include "services/AppEnvironment.h"
#include "settings/PaneText.h"
#include "settings/SecurityModel.h"
#include "settings/SettingsSection.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace parlane {

namespace {

// A column of rows rebuilt from the model, as one row of its section.
QWidget* rowsBox(QVBoxLayout*& rows) {
    // The layout belongs to `box`, so the pointer handed back through `rows` is valid only as long
    // as that widget lives.
    auto* box = new QWidget;
    rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(10);
    return box;
}

} // namespace

// The model is a QObject child of the tab and is deleted with it. It receives references to the
// environment's services, not copies.
SecuritySettings::SecuritySettings(AppEnvironment& env, QWidget* parent)
    : SettingsForm(parent)
    , m_env(env)
    , m_model(new SecurityModel({env.auth(), env.session(), env.toasts(), env.clock()}, this)) {
    setObjectName(QStringLiteral("security-settings"));
    addPasskeysSection();
    addRecoverySection();
    addDevicesSection();
    addJournalSection();

    // Each list has its own signal, so a change in one leaves the rows of the others alone.
    connect(m_model, &SecurityModel::overviewChanged, this,
            [this] { schedule(&SecuritySettings::rebuildPasskeys); });
    connect(m_model, &SecurityModel::codesChanged, this,
            [this] { schedule(&SecuritySettings::rebuildCodes); });
    connect(m_model, &SecurityModel::sessionsChanged, this,
            [this] { schedule(&SecuritySettings::rebuildSessions); });
    connect(m_model, &SecurityModel::eventsChanged, this,
            [this] { schedule(&SecuritySettings::rebuildJournal); });
    // Applied at once rather than scheduled: disabling the form as soon as the flag rises keeps a
    // second click from starting another operation during the first.
    connect(m_model, &SecurityModel::busyChanged, this, [this] { widget()->setEnabled(!m_model->busy()); });
    // Covers a sign-in that happens while the tab is already on screen, when no show event will
    // follow. A hidden tab skips it, since showEvent() loads later.
    connect(&m_env.session(), &SessionStore::phaseChanged, this, [this] {
        if (isVisible() && m_env.session().phase() == SessionStore::Phase::SignedIn) {
            m_model->load();
        }
    });
    // Called directly because no signal has fired yet: this gives the sections their state before
    // the first load answers.
    rebuildPasskeys();
    rebuildCodes();
    rebuildSessions();
    rebuildJournal();
}

SecuritySettings::~SecuritySettings() = default;

void SecuritySettings::showEvent(QShowEvent* event) {
    SettingsForm::showEvent(event);
    // Done at each show, since the constructor may run before the tab is placed in its final
    // window and window() would then return another widget.
    watchWindow();
    if (m_env.session().phase() == SessionStore::Phase::SignedIn) {
        m_model->load();
    }
}

void SecuritySettings::watchWindow() {
    QWidget* top = window();
    // Showing the tab again in the same window is the usual case and needs no change of filter.
    if (top == m_watchedWindow) {
        return;
    }
    // The QPointer turns null if the former window was destroyed. If it still exists, its filter
    // must go, or closing that window would drop codes shown in the new one.
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool SecuritySettings::eventFilter(QObject* watched, QEvent* event) {
    // The settings window is hidden, not destroyed, when closed: the codes must not stay behind.
    if (watched == m_watchedWindow && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
        // A closing can deliver Close and then Hide; the second call finds no codes and emits
        // nothing.
        m_model->dropCodes();
    }
    // The event is only observed: the base class decides whether it goes further, so the window
    // still closes normally.
    return SettingsForm::eventFilter(watched, event);
}

void SecuritySettings::schedule(void (SecuritySettings::*rebuild)()) {
    // With `this` as context, a rebuild still queued when the tab is destroyed does not run. Two
    // signals queue two rebuilds, and each reads the model when it runs, not as it was when the
    // signal fired.
    QTimer::singleShot(0, this, rebuild);
}

void SecuritySettings::addPasskeysSection() {
    SettingsSection* section = addSection(
        QStringLiteral("Clés d'accès"),
        QStringLiteral(
            "Ajouter, renommer ou révoquer une clé demande une vérification récente (code de clé d'accès "
            "ou clé de sécurité). La dernière clé ne peut pas être révoquée."));
    section->addWidget(rowsBox(m_passkeyRows), {});
    auto* add = new QWidget;
    auto* line = new QHBoxLayout(add);
    line->setContentsMargins(0, 0, 0, 0);
    // Prefilled so that a passkey can be added without typing; the user may still replace the
    // name.
    m_newLabel = new QLineEdit(SecurityModel::defaultPasskeyLabel(QSysInfo::machineHostName()), add);
    m_newLabel->setObjectName(QStringLiteral("security-new-label"));
    m_newLabel->setPlaceholderText(QStringLiteral("Nom de la nouvelle clé"));
    m_newLabel->setMaximumWidth(220);
    line->addWidget(m_newLabel);
    auto* addButton = new QPushButton(QStringLiteral("Ajouter une clé d'accès sur cet ordinateur"), add);
    addButton->setObjectName(QStringLiteral("security-add-passkey"));
    // The field is read at the click, so the label is the text of that moment, passed on
    // untrimmed.
    connect(addButton, &QPushButton::clicked, this, [this] { m_model->addPasskey(m_newLabel->text()); });
    line->addWidget(addButton);
    line->addStretch(1);
    section->addWidget(add);
}

void SecuritySettings::addRecoverySection() {
    m_recovery = addSection(QStringLiteral("Récupération"),
                            QStringLiteral("Générer de nouveaux codes invalide les précédents."));
    // Starts empty and gets its text from a rebuild, not here.
    m_remaining = paneText(QString(), 13, QFont::Normal, ColorRole::text2, nullptr);
    m_remaining->setObjectName(QStringLiteral("security-remaining"));
    m_recovery->addRow(QStringLiteral("Codes restants"), m_remaining);
    m_codesBox = new QWidget;
    m_codesBox->setObjectName(QStringLiteral("security-codes"));
    // Both pointers are kept: m_codesBox is the container made here, m_codesRow what the section
    // returns for the row around it.
    m_codesRow = m_recovery->addWidget(m_codesBox);
    // The 8 exists only in this text; generateCodes() sends no count, so the label has to agree
    // with what the server issues.
    auto* generate = new QPushButton(QStringLiteral("Générer 8 nouveaux codes de récupération"));
    generate->setObjectName(QStringLiteral("security-generate-codes"));
    connect(generate, &QPushButton::clicked, this, [this] { m_model->generateCodes(); });
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(generate);
    layout->addStretch(1);
    m_recovery->addWidget(line);
}

void SecuritySettings::addDevicesSection() {
    SettingsSection* section = addSection(QStringLiteral("Appareils connectés"));
    section->addWidget(rowsBox(m_sessionRows), {});
    auto* actions = new QWidget;
    auto* line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    auto* others = new QPushButton(QStringLiteral("Déconnecter tous les autres appareils"), actions);
    others->setObjectName(QStringLiteral("security-revoke-others"));
    // Runs as an operation, with the form disabled and the lists reloaded, whereas the sign-out
    // button below bypasses perform().
    connect(others, &QPushButton::clicked, this, [this] { m_model->revokeOtherSessions(); });
    line->addWidget(others);
    // The stretch pushes the sign-out button to the far side, away from the one that disconnects
    // the other devices.
    line->addStretch(1);
    auto* signOut = new QPushButton(QStringLiteral("Se déconnecter de cet ordinateur"), actions);
    signOut->setObjectName(QStringLiteral("security-sign-out"));
    connect(signOut, &QPushButton::clicked, this, [this] { m_model->signOut(); });
    line->addWidget(signOut);
    section->addWidget(actions);
}

void SecuritySettings::addJournalSection() {
    SettingsSection* section = addSection(QStringLiteral("Journal de sécurité"));
    // Rows only: the journal offers no action, so nothing else is added to the section.
    section->addWidget(rowsBox(m_journalRows), {});
}

void SecuritySettings::openRename(const Passkey& passkey) {
    // Set by hand because the field gets its initial text before textChanged is connected; without
    // this, confirming unedited would send the text of an earlier rename. A passkey without a
    // label starts with an empty field, not the generic name.
    m_renameText = passkey.label.value_or(QString());
    auto* alert = new QDialog(this);
    alert->setObjectName(QStringLiteral("security-rename"));
    alert->setWindowTitle(QStringLiteral("Renommer la clé d'accès"));
    alert->setWindowModality(Qt::WindowModal);
    // open() returns at once and nothing here keeps the dialog, so it deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(alert);
    column->addWidget(
        paneText(QStringLiteral("Renommer la clé d'accès"), 14, QFont::DemiBold, ColorRole::text, alert));
    auto* field = new QLineEdit(m_renameText, alert);
    field->setObjectName(QStringLiteral("security-rename-field"));
    field->setPlaceholderText(QStringLiteral("Nom"));
    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_renameText = text; });
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(alert);
    QPushButton* rename = buttons->addButton(QStringLiteral("Renommer"), QDialogButtonBox::AcceptRole);
    rename->setObjectName(QStringLiteral("security-rename-confirm"));
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, alert, &QDialog::reject);
    // Copied because the handler runs after this method has returned, when the `passkey` reference
    // may no longer be valid.
    const QString id = passkey.id;
    connect(rename, &QPushButton::clicked, this, [this, alert, id] {
        // The name is read from m_renameText, not from the field, so closing the dialog first does
        // not lose it.
        alert->accept();
        // The text as typed: untrimmed, possibly empty.
        m_model->renamePasskey(id, m_renameText);
    });
    column->addWidget(buttons);
    alert->open();
}

void SecuritySettings::confirmRevocation(const Passkey& passkey) {
    auto* box = new AlertDialog(revocationTitle(passkey),
                                QStringLiteral("Les sessions ouvertes avec cette clé seront fermées."), this);
    box->setObjectName(QStringLiteral("security-revoke-confirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* revoke = box->addButton(QStringLiteral("Révoquer la clé"), QMessageBox::DestructiveRole);
    revoke->setObjectName(QStringLiteral("security-revoke-confirm"));
    // Cancel is the default button, so pressing Enter does not revoke. It has no handler here:
    // only the click on the other button reaches the model.
    box->setDefaultButton(box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
    const QString id = passkey.id;
    connect(revoke, &QPushButton::clicked, this, [this, id] { m_model->revokePasskey(id); });
    box->open();
}

QString SecuritySettings::revocationTitle(const Passkey& passkey) {
    // No-break spaces keep the guillemets and the question mark attached to the name when the
    // title wraps: "MacBook" gives "Révoquer « MacBook » ?".
    return QStringLiteral("Révoquer «\u00A0") + passkey.label.value_or(QString()) +
           QStringLiteral("\u00A0»\u00A0?");
}

QString SecuritySettings::passkeyName(const Passkey& passkey) {
    // The generic name replaces only an absent label; one that is present is returned unchanged.
    return passkey.label.value_or(QStringLiteral("Clé d'accès"));
}

QString SecuritySettings::passkeySymbol(const Passkey& passkey) {
    // An unknown sync state counts as not synced, the same reading as in passkeyCaption().
    return passkey.synced.value_or(false) ? QStringLiteral("icloud") : QStringLiteral("key.horizontal");
}

QString SecuritySettings::passkeyCaption(const Passkey& passkey, const QDateTime& now) {
    // The parentheses matter: `+` binds tighter than `?:`, so without them the "utilisée" part
    // would join only the branch without a creation date. A synced passkey created 3 days ago and
    // never used gives "Créée 3 j · utilisée jamais · synchronisée".
    QString caption =
        (passkey.createdAt ? QStringLiteral("Créée ") + Format::relative(*passkey.createdAt, now)
                           : QStringLiteral("Date de création inconnue")) +
        QStringLiteral(" · utilisée ") +
        (passkey.lastUsedAt ? Format::relative(*passkey.lastUsedAt, now) : QStringLiteral("jamais"));
    if (passkey.synced.value_or(false)) {
        caption += QStringLiteral(" · synchronisée");
    }
    return caption;
}

QString SecuritySettings::sessionName(const DeviceSession& session) {
    return session.label.value_or(QStringLiteral("Appareil"));
}

QString SecuritySettings::sessionSymbol(const DeviceSession& session) {
    // The match is case-sensitive and may fall anywhere in the label: "Mon iPhone" gets the phone,
    // while "iphone", "iPad" or no label get the laptop.
    return session.label.value_or(QString()).contains(QStringLiteral("iPhone"), Qt::CaseSensitive)
               ? QStringLiteral("iphone")
               : QStringLiteral("laptopcomputer");
}

QString SecuritySettings::sessionCaption(const DeviceSession& session, const QDateTime& now) {
    QString caption = session.lastSeen ? QStringLiteral("Vu ") + Format::relative(*session.lastSeen, now)
                                       : QStringLiteral("Dernière activité inconnue");
    // Absent and empty addresses are treated alike, so the caption never ends with a bare
    // separator.
    if (session.ip && !session.ip->isEmpty()) {
        caption += QStringLiteral(" · ") + *session.ip;
    }
    return caption;
}

QString SecuritySettings::eventLabel(const QString& event) {
    // Built on the first call and reused after that. Keys match exactly, so a new server code
    // needs its own entry to get a name of its own.
    static const QHash<QString, QString> labels{
        {QStringLiteral("setup"), QStringLiteral("Compte configuré")},
        {QStringLiteral("login"), QStringLiteral("Connexion")},
        {QStringLiteral("login_failed"), QStringLiteral("Échec de connexion")},
        {QStringLiteral("logout"), QStringLiteral("Déconnexion")},
        {QStringLiteral("reauth"), QStringLiteral("Identité confirmée")},
        {QStringLiteral("passkey_registered"), QStringLiteral("Clé d'accès ajoutée")},
        {QStringLiteral("passkey_deleted"), QStringLiteral("Clé d'accès révoquée")},
        {QStringLiteral("session_revoked"), QStringLiteral("Appareil déconnecté")},
        {QStringLiteral("sessions_revoked"), QStringLiteral("Autres appareils déconnectés")},
        {QStringLiteral("recovery_codes_generated"), QStringLiteral("Codes de récupération générés")},
    };
    return labels.value(event, QStringLiteral("Autre événement"));
}

QString SecuritySettings::eventDate(const AuthEvent& event, const QDateTime& now) {
    // The test comes before the dereference, as `at` may be absent.
    return event.at ? Format::relative(*event.at, now) : QStringLiteral("—");
}

} // namespace parlane
