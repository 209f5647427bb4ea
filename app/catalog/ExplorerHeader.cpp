/*
 * Builds the widgets of the explorer's top band and keeps them in step with two sources, the
 * explorer's query and the catalogue store. The search box, the switch and the sort menu each copy
 * the current query, change one field and pass the copy to ExplorerModel::setQuery(); queryChanged
 * then brings the result back through followQuery(), which sets the widgets. Catalogue and refresh
 * signals lead to followCatalog(), and design token changes to applyTokens(). These three methods
 * dereference the widgets without a check, so both build methods must have run before any of them
 * is called.
 */
#include "catalog/ExplorerHeader.h"

#include "catalog/CatalogStore.h"
#include "catalog/ExplorerFilterBar.h"
#include "catalog/ExplorerSearchBox.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "design/LocaleFormat.h"
#include "design/PlainText.h"
#include "design/SwitchButton.h"
#include "design/TokenPalette.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kRefreshButtonHeight = 28;

QIcon symbolIcon(const QString& symbol, ColorRole role, qreal ratio) {
    // The pixmap is drawn in the role's present colour and does not follow later token changes,
    // which is why applyTokens() builds the icons again.
    return QIcon(IconTable::pixmap(symbol, 14, DesignTokens::shared().color(role), ratio));
}

} // namespace

QString ExplorerHeader::countsLine(const ModelCatalog& catalog, const QTimeZone& zone) {
    // Models with any other status count only towards the total, so the parts need not add up: 10
    // entries with 6 "verified", 3 "catalog" and 1 other give "10 modèles · 6 vérifiés par le banc
    // · 3 au catalogue OpenRouter".
    qsizetype verified = 0;
    qsizetype listed = 0;
    for (const AIModel& model : catalog.models) {
        verified += model.status == u"verified" ? 1 : 0;
        listed += model.status == u"catalog" ? 1 : 0;
    }
    // Always the plural: the line counts catalogue entries, not a result.
    QStringList parts = {QString::number(catalog.models.size()) + QStringLiteral(" modèles"),
                         QString::number(verified) + QStringLiteral(" vérifiés par le banc")};
    if (listed > 0) {
        parts.append(QString::number(listed) + QStringLiteral(" au catalogue OpenRouter"));
    }
    if (const std::optional<QDateTime> refreshed = catalog.registryRefreshedAt()) {
        parts.append(QStringLiteral("registre actualisé le ") + formatDateTime(*refreshed, zone));
    }
    return parts.join(QStringLiteral(" · "));
}

QString ExplorerHeader::sortTitle(ModelSort sort) {
    // The no-break space keeps the colon on the same line as "Tri", as French typography asks.
    return QStringLiteral("Tri\u00A0: ") + label(sort);
}

ExplorerHeader::ExplorerHeader(ExplorerModel& model, CatalogStore& catalog, std::function<void()> refresh,
                               QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("explorer-header"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 14);
    column->setSpacing(14);
    column->addLayout(buildTitleRow(refresh));
    column->addLayout(buildSearchRow());
    m_filters = new ExplorerFilterBar(m_model, this);
    column->addWidget(m_filters);

    connect(&m_model, &ExplorerModel::queryChanged, this, &ExplorerHeader::followQuery);
    connect(&m_catalog, &CatalogStore::catalogChanged, this, &ExplorerHeader::followCatalog);
    connect(&m_catalog, &CatalogStore::refreshingCatalogChanged, this, &ExplorerHeader::followCatalog);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ExplorerHeader::applyTokens);
    // The signals report only later changes, so each follower runs once here to show the state
    // that already exists.
    applyTokens();
    followQuery();
    followCatalog();
}

QLayout* ExplorerHeader::buildTitleRow(const std::function<void()>& refresh) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QLabel(QStringLiteral("Explorateur de modèles"), this);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = DesignTokens::font(FontRole::display);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(titleFont);
    titles->addWidget(m_title);
    // Counts and the registry's date are information: a narrow window wraps them rather than cut them.
    m_counts = new ElidedLabel(QString(), 4, this);
    m_counts->setFont(DesignTokens::font(FontRole::body));
    m_counts->setColorRole(ColorRole::muted);
    m_counts->setObjectName(QStringLiteral("explorer-counts"));
    titles->addWidget(m_counts);
    // The stretch of 1 gives the spare width to the titles, which keeps the progress and the
    // button at the right edge.
    row->addLayout(titles, 1);
    row->addSpacing(12);

    m_progress = new QWidget(this);
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    progress->addWidget(new ActivityIndicator(12, m_progress));
    auto* progressText = new QLabel(QStringLiteral("Actualisation… jusqu'à deux minutes"), m_progress);
    progressText->setTextFormat(Qt::PlainText);
    progressText->setFont(DesignTokens::font(FontRole::label));
    progressText->setObjectName(QStringLiteral("explorer-refresh-progress-text"));
    progress->addWidget(progressText);
    // One element for screen readers.
    m_progress->setAccessibleName(progressText->text());
    m_progress->setObjectName(QStringLiteral("explorer-refresh-progress"));
    row->addWidget(m_progress, 0, Qt::AlignVCenter);

    m_refresh = new QPushButton(QStringLiteral("Actualiser le registre"), this);
    m_refresh->setObjectName(QStringLiteral("explorer-refresh"));
    PlainText::setToolTip(m_refresh,
                          QStringLiteral("Le serveur relit la liste de chaque fournisseur et le catalogue "
                                         "OpenRouter (jusqu'à 2 minutes)."));
    FormControls::styleSecondaryButton(m_refresh, kRefreshButtonHeight);
    m_refresh->setFont(DesignTokens::font(FontRole::label));
    // The lambda captures its own copy of the callback, because the reference passed in ends with
    // the constructor while clicks come later. An empty callback is tested for, since calling an
    // empty std::function throws.
    connect(m_refresh, &QPushButton::clicked, this, [refresh] {
        if (refresh) {
            refresh();
        }
    });
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    return row;
}

QLayout* ExplorerHeader::buildSearchRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_search = new ExplorerSearchBox(this);
    row->addWidget(m_search, 1);
    connect(m_search, &ExplorerSearchBox::textChanged, this, [this](const QString& text) {
        // Starting from a copy of the current query keeps the sort, the switch and the filters as
        // they are. setQuery() ignores an equal query, so a text echoed back by followQuery() ends
        // here instead of looping.
        ModelQuery next = m_model.query();
        next.text = text;
        m_model.setQuery(next);
    });

    m_allKinds = new SwitchButton(QStringLiteral("Tous les types"), this);
    m_allKinds->setObjectName(QStringLiteral("explorer-all-kinds"));
    PlainText::setToolTip(
        m_allKinds,
        QStringLiteral("Affiche aussi les modèles qui ne servent pas à converser (image, synthèse "
                       "vocale, transcription, embedding…), ainsi que les modèles masqués ou "
                       "indisponibles."));
    // toggled also fires when code calls setChecked(), not just on a click, so followQuery() has
    // to block signals while it sets the switch.
    connect(m_allKinds, &QAbstractButton::toggled, this, [this](bool on) {
        ModelQuery next = m_model.query();
        next.includeNonChat = on;
        m_model.setQuery(next);
    });
    row->addWidget(m_allKinds);

    m_sort = new QToolButton(this);
    m_sort->setObjectName(QStringLiteral("explorer-sort"));
    m_sort->setAccessibleName(QStringLiteral("Trier les modèles"));
    m_sort->setPopupMode(QToolButton::InstantPopup);
    m_sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sort->setAutoRaise(true);
    m_sort->setFont(DesignTokens::font(FontRole::label));
    m_sort->setCursor(Qt::PointingHandCursor);
    // QToolButton::setMenu() does not take ownership; the menu is deleted because m_sort is its
    // parent, and the action group goes with the menu.
    auto* menu = new QMenu(m_sort);
    auto* choices = new QActionGroup(menu);
    choices->setExclusive(true);
    for (const ModelSort sort : allModelSorts()) {
        QAction* action = menu->addAction(label(sort));
        action->setCheckable(true);
        // followQuery() compares this number with the query's sort to find the action to check.
        action->setData(int(sort));
        choices->addAction(action);
        // triggered comes from a user's choice and not from setChecked(), so the check marks set
        // by followQuery() do not write to the query again.
        connect(action, &QAction::triggered, this, [this, sort] {
            ModelQuery next = m_model.query();
            next.sort = sort;
            m_model.setQuery(next);
        });
    }
    m_sort->setMenu(menu);
    row->addWidget(m_sort);
    return row;
}

void ExplorerHeader::followQuery() {
    const ModelQuery& query = m_model.query();
    m_search->setText(query.text);
    // The switch is touched only when it differs from the query. After a click it already agrees,
    // so its knob is left alone.
    if (m_allKinds->isChecked() != query.includeNonChat) {
        const QSignalBlocker quiet(m_allKinds);
        m_allKinds->setChecked(query.includeNonChat);
        // Nothing connected to toggled runs while the signals are blocked, so the knob is placed
        // directly: 1 for on, 0 for off.
        m_allKinds->setKnob(query.includeNonChat ? 1 : 0);
    }
    m_sort->setText(sortTitle(query.sort));
    for (QAction* action : m_sort->menu()->actions()) {
        action->setChecked(action->data().toInt() == int(query.sort));
    }
}

// Serves both catalogue signals and reads the counts and the refreshing state afresh each time, so
// the order in which the two signals arrive does not matter.
void ExplorerHeader::followCatalog() {
    m_counts->setText(countsLine(m_catalog.models()));
    const bool refreshing = m_catalog.isRefreshingCatalog();
    m_progress->setVisible(refreshing);
    // Disabled while a refresh runs, so a second click cannot call the callback again before the
    // first refresh ends.
    m_refresh->setEnabled(!refreshing);
}

void ExplorerHeader::applyTokens() {
    TokenPalette::tint(m_title, QPalette::WindowText, ColorRole::text);
    // The progress text has no member of its own, so it is found as a QLabel below m_progress;
    // another QLabel added there would be tinted too.
    for (QLabel* label : m_progress->findChildren<QLabel*>()) {
        TokenPalette::tint(label, QPalette::WindowText, ColorRole::muted);
    }
    const qreal ratio = devicePixelRatioF();
    m_refresh->setIcon(symbolIcon(QStringLiteral("arrow.triangle.2.circlepath"), ColorRole::text, ratio));
    m_sort->setIcon(symbolIcon(QStringLiteral("arrow.up.arrow.down"), ColorRole::text2, ratio));
    TokenPalette::tint(m_sort, QPalette::ButtonText, ColorRole::text2);
    // paintEvent() reads the background colour from the tokens at each paint, so a repaint is
    // enough to bring in the new one.
    update();
}

void ExplorerHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bgElev));
}

} // namespace parlane
