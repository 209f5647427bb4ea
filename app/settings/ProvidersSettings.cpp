/*
 * Puts the tab together on demand and decides when its list is loaded. Being shown, a session
 * phase change while visible and a sync that touches the providers each lead to a load, but only
 * when signed in. appear() makes the model and the pane once and keeps them. The pane's two
 * actions come back here, to open the key sheet or to ask before a revocation.
 */
#include "settings/ProvidersSettings.h"

#include "design/ActivityIndicator.h"
#include "design/AlertDialog.h"
#include "design/PlainText.h"
#include "services/AppEnvironment.h"
#include "settings/ProviderKeySheet.h"
#include "settings/ProvidersModel.h"
#include "settings/ProvidersPane.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>

namespace parlane {

// The spinner is the stack's first page and so the current one until appear() adds the pane. A
// phase change while hidden is ignored, as the next showEvent() calls appear() anyway.
ProvidersSettings::ProvidersSettings(AppEnvironment& env, QWidget* parent)
    : QWidget(parent)
    , m_env(env) {
    setObjectName(QStringLiteral("providers-settings"));
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(new ActivityIndicator(20, this));
    connect(&m_env.session(), &SessionStore::phaseChanged, this, [this] {
        if (isVisible()) {
            appear();
        }
    });
    connect(&m_env.sync(), &SyncCoordinator::syncApplied, this, [this](const SyncInvalidation& invalidation) {
        SyncCoordinator::dispatch(
            invalidation, [](const SyncInvalidation& changed) { return changed.providers; },
            [this] {
                // Without a model there is nothing to refresh; the first appear() loads the list
                // itself.
                if (m_model != nullptr && signedIn()) {
                    m_model->load();
                }
            });
    });
}

// Sheet and model are both children of this widget, so the base destructor would otherwise settle
// which goes first. m_keySheet is null if the sheet has already gone, and deleting null does
// nothing.
ProvidersSettings::~ProvidersSettings() {
    delete m_keySheet; // before the model it reads
}

ProviderKeySheet* ProvidersSettings::keySheet() const {
    return m_keySheet;
}

bool ProvidersSettings::signedIn() const {
    return m_env.session().phase() == SessionStore::Phase::SignedIn;
}

void ProvidersSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    appear();
}

void ProvidersSettings::appear() {
    if (!signedIn()) {
        return;
    }
    if (m_model == nullptr) {
        m_model = new ProvidersModel({m_env.api(), m_env.catalog(), m_env.toasts()}, this);
        ProvidersPane::Actions actions;
        actions.setKey = [this](const ProviderInfo& provider) { openKeySheet(provider); };
        actions.revoke = [this](const ProviderInfo& provider) { confirmRevocation(provider); };
        m_pane = new ProvidersPane(*m_model, m_env.catalog(), actions, this);
        m_stack->addWidget(m_pane);
        m_stack->setCurrentWidget(m_pane);
    }
    m_model->load();
}

void ProvidersSettings::openKeySheet(const ProviderInfo& provider) {
    if (m_model == nullptr) {
        return;
    }
    // One sheet at a time: the former is dismissed and left to the event loop to delete, while
    // m_keySheet moves on to the new one.
    if (m_keySheet) {
        m_keySheet->reject();
        m_keySheet->deleteLater();
    }
    m_keySheet = new ProviderKeySheet(provider, *m_model, this);
    // Closing deletes the sheet, and the QPointer then reads null by itself, which is what
    // keySheet() reports.
    m_keySheet->setAttribute(Qt::WA_DeleteOnClose);
    m_keySheet->open();
}

QString ProvidersSettings::revocationTitle(const ProviderInfo& provider) {
    return QStringLiteral("Révoquer la clé ") + provider.name + QStringLiteral("\u00A0?");
}

QString ProvidersSettings::revocationMessage(const ProviderInfo& provider) {
    return QStringLiteral(
               "La clé enregistrée sur le serveur est effacée. Si une clé existe dans l'environnement "
               "du serveur, elle prend le relais\u00A0; sinon ") +
           provider.name +
           QStringLiteral(
               " n'est plus disponible dans les trois apps. Une confirmation par clé d'accès peut être "
               "demandée.");
}

void ProvidersSettings::confirmRevocation(const ProviderInfo& provider) {
    if (m_model == nullptr) {
        return;
    }
    // The provider's name comes from the server: the dialog shows both texts as plain text.
    auto* box = new AlertDialog(revocationTitle(provider), revocationMessage(provider), this);
    box->setObjectName(QStringLiteral("provider-revoke-confirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* revoke = box->addButton(QStringLiteral("Révoquer la clé"), QMessageBox::DestructiveRole);
    revoke->setObjectName(QStringLiteral("provider-revoke-confirm"));
    QPushButton* cancel = box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Enter falls on "Annuler", so erasing the key takes a deliberate choice.
    box->setDefaultButton(cancel);
    // The dialog opens without blocking, so provider may be gone by the click: the id is copied,
    // and the QPointer covers a model destroyed meanwhile.
    const QString id = provider.id;
    QPointer<ProvidersModel> model(m_model);
    connect(revoke, &QPushButton::clicked, this, [model, id] {
        if (model) {
            model->revoke(id);
        }
    });
    box->open();
}

} // namespace parlane
