#pragma once
// ProvidersPane: the providers tab's scrolling page: the header with "Actualiser le catalogue", the
// load error with "Réessayer", one ProviderCard per provider in the server's order, the logos'
// credits, or the loading state. It follows the model and the catalogue store's refresh flag, and
// rebuilds its cards from the event loop after a change (a card's own button may be what changed it).
#include "models/ProvidersOverview.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace parlane {

class ActivityIndicator;
class Banner;
class CatalogStore;
class ProvidersModel;

class ProvidersPane : public QScrollArea {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const ProviderInfo&)> setKey;
        std::function<void(const ProviderInfo&)> revoke;
    };

    // The model and the store must outlive the pane.
    ProvidersPane(ProvidersModel& model, CatalogStore& catalog, Actions actions, QWidget* parent = nullptr);

    // "Logos : " and the credits that are set, joined by " · "; empty without any.
    static QString logosLine(const ProvidersOverview& overview);

private:
    void scheduleRebuild();
    void rebuild();
    void applyRefreshing();

    ProvidersModel& m_model;
    CatalogStore& m_catalog;
    Actions m_actions;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr; // the banner, cards and credits, rebuilt whole
    ActivityIndicator* m_refreshSpinner = nullptr;
    QPushButton* m_refreshButton = nullptr;
    bool m_rebuildPending = false;
};

} // namespace parlane
