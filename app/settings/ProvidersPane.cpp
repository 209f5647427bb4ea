/*
 * Builds a scrolling page from the model's present state, with a header made once and a body that
 * is thrown away and built anew. Model and design token signals end in scheduleRebuild(), which
 * folds a burst of them into a single rebuild(); the catalogue store's flag goes to
 * applyRefreshing(), which touches the header alone. Card buttons act on the model or through the
 * owner's actions, and the model's signals then start the same path again.
 */
#include "settings/ProvidersPane.h"

#include "catalog/CatalogStore.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "settings/PaneText.h"
#include "settings/ProviderCard.h"
#include "settings/ProvidersModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace parlane {

namespace {} // namespace

// m_column holds the header at index 0 and a stretch behind it; rebuild() slips the body in
// between. The last two calls fill in the first state, since signals tell of later changes only.
ProvidersPane::ProvidersPane(ProvidersModel& model, CatalogStore& catalog, Actions actions, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_catalog(catalog)
    , m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("providers-pane"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("providers-page"));
    page->setAutoFillBackground(true);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(paneText(QStringLiteral("Fournisseurs"), 20, QFont::DemiBold, ColorRole::text, page));
    titles->addWidget(paneText(
        QStringLiteral("Les clés restent sur le serveur\u00A0: l'app n'en affiche et n'en conserve aucune."),
        11.5, QFont::Medium, ColorRole::muted, page));
    header->addLayout(titles);
    header->addStretch(1);
    m_refreshSpinner = new ActivityIndicator(14, page);
    header->addWidget(m_refreshSpinner);
    m_refreshButton = new QPushButton(QStringLiteral("Actualiser le catalogue"), page);
    m_refreshButton->setObjectName(QStringLiteral("providers-refresh"));
    m_refreshButton->setIcon(QIcon(IconTable::pixmap(QStringLiteral("arrow.triangle.2.circlepath"), 14,
                                                     DesignTokens::shared().color(ColorRole::text2), 2)));
    PlainText::setToolTip(m_refreshButton,
                          QStringLiteral("Le serveur relit la liste de chaque fournisseur et le "
                                         "catalogue OpenRouter (jusqu'à 2 minutes)."));
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { m_model.refreshCatalog(); });
    header->addWidget(m_refreshButton);
    m_column->addLayout(header);
    m_column->addStretch(1);
    setWidget(page);

    // These signals share one member pointer type, so a plain list can hold them. keyErrorChanged
    // is left out because the key sheet shows that error, not this page.
    for (auto signal :
         {&ProvidersModel::overviewChanged, &ProvidersModel::loadErrorChanged,
          &ProvidersModel::loadingChanged, &ProvidersModel::busyChanged, &ProvidersModel::testsChanged}) {
        connect(&m_model, signal, this, &ProvidersPane::scheduleRebuild);
    }
    connect(&m_catalog, &CatalogStore::refreshingCatalogChanged, this, &ProvidersPane::applyRefreshing);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ProvidersPane::scheduleRebuild);
    applyRefreshing();
    rebuild();
}

void ProvidersPane::applyRefreshing() {
    const bool refreshing = m_catalog.isRefreshingCatalog();
    m_refreshSpinner->setVisible(refreshing);
    m_refreshButton->setEnabled(!refreshing);
}

// A load that brings a new list and clears an old error emits overviewChanged, loadErrorChanged
// and loadingChanged in a row: the first starts the timer, the other two find the flag set, and
// one rebuild follows. With the pane as the timer's context, nothing runs once the pane is gone.
void ProvidersPane::scheduleRebuild() {
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before rebuilding, so a change signalled during the rebuild gets a rebuild of its
        // own.
        m_rebuildPending = false;
        rebuild();
    });
}

void ProvidersPane::rebuild() {
    TokenPalette::tint(widget(), QPalette::Window, ColorRole::bg);
    // Hidden at once so that the old and new bodies aren't seen together; deleteLater() keeps the
    // old widgets alive until control is back in the event loop.
    if (m_body != nullptr) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(widget());
    m_body->setObjectName(QStringLiteral("providers-body"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Independent of the list below: after a failed reload the banner stands above the cards of
    // the last good one.
    if (const std::optional<QString>& error = m_model.loadError()) {
        auto* banner = new Banner(
            Banner::Kind::error, *error, QStringLiteral("Réessayer"), [model = &m_model] { model->load(); },
            {}, m_body);
        banner->setObjectName(QStringLiteral("providers-error"));
        column->addWidget(banner);
    }
    if (const std::optional<ProvidersOverview>& overview = m_model.overview()) {
        for (const ProviderInfo& provider : overview->providers) {
            ProviderCard::Actions actions;
            // provider refers into the model's overview, which a later load may replace, so the
            // closures keep copies of the id, the provider and the action.
            const QString id = provider.id;
            actions.onTest = [model = &m_model, id] { model->test(id); };
            actions.onSetKey = [setKey = m_actions.setKey, provider] {
                if (setKey) {
                    setKey(provider);
                }
            };
            actions.onRevoke = [revoke = m_actions.revoke, provider] {
                if (revoke) {
                    revoke(provider);
                }
            };
            column->addWidget(
                new ProviderCard(provider, m_model.testOutcome(id), m_model.isBusy(id), actions, m_body));
        }
        if (const QString credits = logosLine(*overview); !credits.isEmpty()) {
            auto* line = paneText(credits, 10.5, QFont::Normal, ColorRole::muted, m_body);
            line->setObjectName(QStringLiteral("providers-logos"));
            line->setWordWrap(true);
            line->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(line);
        }
    } else if (m_model.loading()) {
        // Reached only without an overview: a reload keeps the cards in place. With neither a list
        // nor a load under way, the body holds at most the error banner.
        auto* loading = new QWidget(m_body);
        loading->setObjectName(QStringLiteral("providers-loading"));
        auto* row = new QHBoxLayout(loading);
        row->setContentsMargins(0, 40, 0, 40);
        row->addStretch(1);
        row->addWidget(new ActivityIndicator(16, loading));
        row->addWidget(paneText(QStringLiteral("Chargement des fournisseurs…"), 12, QFont::Normal,
                                ColorRole::muted, loading));
        row->addStretch(1);
        column->addWidget(loading);
    }
    // After the header, before the closing stretch.
    m_column->insertWidget(1, m_body);
    m_body->show(); // now, not from the event loop: the page never shows a gap
}

// The source comes first, then the license, and an unset one leaves no separator: A and B give
// "Logos : A · B", A alone gives "Logos : A".
QString ProvidersPane::logosLine(const ProvidersOverview& overview) {
    if (!overview.logos) {
        return {};
    }
    QStringList parts;
    for (const std::optional<QString>& part : {overview.logos->source, overview.logos->license}) {
        if (part) {
            parts.append(*part);
        }
    }
    return parts.isEmpty() ? QString() : QStringLiteral("Logos\u00A0: ") + parts.join(QStringLiteral(" · "));
}

} // namespace parlane
