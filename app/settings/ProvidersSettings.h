#pragma once
// ProvidersSettings: the settings window's "Fournisseurs" tab: the providers pane over one
// ProvidersModel, made the first time the tab is shown signed in and reloaded each time it is shown
// and when live sync says the providers changed; the key sheet and the revocation's confirmation.
// While the session is not signed in it makes no model and sends nothing.
#include "models/ProviderInfo.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace parlane {

class AppEnvironment;
class ProviderKeySheet;
class ProvidersModel;
class ProvidersPane;

class ProvidersSettings : public QWidget {
    Q_OBJECT

public:
    // The environment must outlive the tab.
    explicit ProvidersSettings(AppEnvironment& env, QWidget* parent = nullptr);
    ~ProvidersSettings() override;

    // Null until the tab is first shown signed in.
    ProvidersModel* model() const { return m_model; }
    ProvidersPane* pane() const { return m_pane; }
    // The open key sheet, or null.
    ProviderKeySheet* keySheet() const;

    // Opens the key sheet for `provider` (the card's "Définir une clé…" / "Remplacer la clé…").
    void openKeySheet(const ProviderInfo& provider);
    // Asks to confirm the revocation of `provider`'s stored key, then revokes it.
    void confirmRevocation(const ProviderInfo& provider);

    // The confirmation's title and message.
    static QString revocationTitle(const ProviderInfo& provider);
    static QString revocationMessage(const ProviderInfo& provider);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool signedIn() const;
    // Makes the model and the pane when signed in, then reloads.
    void appear();

    AppEnvironment& m_env;
    QStackedLayout* m_stack = nullptr;
    ProvidersModel* m_model = nullptr;
    ProvidersPane* m_pane = nullptr;
    QPointer<ProviderKeySheet> m_keySheet;
};

} // namespace parlane
