/*
 * Wires the catalogue store, the explorer's query and results, and the widgets that show them. A
 * store change enters through syncCatalogue, which feeds the explorer; the explorer's signals then
 * lead to updateRows, updateMainArea and updateTray, which derive what is shown from current state
 * instead of tracking differences. Row actions go the other way, through perform to the store. The
 * tray lies outside the layout, so updateTray, setTrayReveal and placeTray move it by hand. Sheets
 * come from factories shared by all instances, and their state is cleared before they are closed
 * because closing calls back into the same methods.
 */
#include "catalog/ModelsScreen.h"

#include "api/ProviderEndpoints.h"
#include "catalog/CompareTray.h"
#include "catalog/ExplorerHeader.h"
#include "catalog/ExplorerListModel.h"
#include "catalog/ExplorerRowDelegate.h"
#include "catalog/ExplorerSearchBox.h"
#include "catalog/ExplorerTable.h"
#include "catalog/StartConversation.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/Hairline.h"
#include "design/Motion.h"
#include "design/PlainText.h"
#include "design/TextButton.h"
#include "design/TokenPalette.h"
#include "services/AppEnvironment.h"
#include "services/LibraryScreen.h"
#include "shell/WindowModel.h"

#include <QClipboard>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlane {

namespace {

// One factory for the whole process, empty until setDetailSheet fills it. The reference is mutable
// so that the setter and the readers share this single accessor, and the function-local static
// exists from the first call, whatever the start-up order of other files.
ModelsScreen::DetailSheet& modelsScreenDetailSheet() {
    static ModelsScreen::DetailSheet sheet;
    return sheet;
}

ModelsScreen::CompareSheet& modelsScreenCompareSheet() {
    static ModelsScreen::CompareSheet sheet;
    return sheet;
}

// When other model types are already included there is no wider search to suggest, so the text
// only states the miss. Otherwise it names the toggle that widens the search.
QString noResultsMessage(bool includeNonChat) {
    return includeNonChat
               ? QStringLiteral("Aucune ligne du catalogue ne répond à cette recherche et à ces filtres.")
               : QStringLiteral("Active «\u00A0Tous les types\u00A0» pour chercher aussi parmi les modèles "
                                "d'image, de voix, d'embedding et les modèles masqués.");
}

// The completion of a flag change: `success` as a toast, or the server's refusal as an error toast.
// The toast centre outlives every screen, so the toast shows even when the screen has gone.
CatalogStore::Done reportTo(ToastCenter& toasts, QString success) {
    // The callback holds no screen, only a guarded pointer to the toast centre and its own copy of
    // the text, so a reply that comes after the screen has been deleted still has what it needs.
    return [toasts = QPointer<ToastCenter>(&toasts), success](const Result<void, APIError>& result) {
        if (!toasts) {
            return;
        }
        if (result) {
            toasts->show(success);
        } else {
            toasts->showError(Error{result.error().message});
        }
    };
}

} // namespace

void ModelsScreen::setDetailSheet(DetailSheet sheet) {
    modelsScreenDetailSheet() = std::move(sheet);
}

void ModelsScreen::setCompareSheet(CompareSheet sheet) {
    modelsScreenCompareSheet() = std::move(sheet);
}

// The factory keeps a plain pointer to the environment and uses it each time a screen is made, so
// the environment must live as long as the factory can be called.
void ModelsScreen::install(AppEnvironment& environment) {
    AppEnvironment* shared = &environment;
    LibraryScreen::setScreenFactory(LibrarySection::models, [shared](WindowModel& window, QWidget* parent) {
        return new ModelsScreen(window, *shared, parent);
    });
}

ModelsScreen::ModelsScreen(WindowModel& window, AppEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
    , m_environment(environment)
    , m_explorer(new ExplorerModel(this))
    , m_rows(new ExplorerListModel(this)) {
    setObjectName(QStringLiteral("models-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    CatalogStore& catalog = m_environment.catalog();
    // The header gets a callback instead of the screen itself, so refreshRegistry stays the one
    // place that starts a registry refresh and picks its toast.
    m_header = new ExplorerHeader(
        *m_explorer, catalog, [this] { refreshRegistry(); }, this);
    column->addWidget(m_header);
    column->addWidget(new Hairline(Qt::Horizontal, 0, this));

    m_main = new QStackedWidget(this);
    m_loading = buildLoadingPage();
    m_main->addWidget(m_loading);
    m_emptyCatalogue =
        new EmptyStateView(QStringLiteral("cpu"), QStringLiteral("Catalogue vide"),
                           QStringLiteral("Actualise le registre pour interroger les fournisseurs."), m_main);
    m_emptyCatalogue->setObjectName(QStringLiteral("explorer-empty-catalogue"));
    m_main->addWidget(m_emptyCatalogue);
    m_noResultsPage = buildNoResultsPage();
    m_main->addWidget(m_noResultsPage);
    m_table = new ExplorerTable(*m_rows, m_main);
    m_main->addWidget(m_table);
    column->addWidget(m_main, 1);

    // A child of the screen that is never added to the column: it floats over the table and takes
    // no layout space, so placeTray has to position it after each size change.
    m_tray = new CompareTray(
        *m_explorer, catalog, [this] { openComparison(); }, [this] { openArena(); }, this);
    // The widget takes ownership of the effect. placeTray casts it back to QGraphicsOpacityEffect
    // without a check, so another kind of effect must not be installed here.
    m_tray->setGraphicsEffect(new QGraphicsOpacityEffect(m_tray));
    m_tray->graphicsEffect()->setEnabled(false);
    m_tray->hide();

    // Connections start only once every page and the tray exist, because the slots use them
    // without null checks.
    connect(m_table, &ExplorerTable::actionRequested, this, &ModelsScreen::perform);
    connect(m_header->searchBox(), &ExplorerSearchBox::focusChanged, this,
            [this](bool focused) { m_searchFocused = focused; });
    connect(&catalog, &CatalogStore::catalogChanged, this, &ModelsScreen::syncCatalogue);
    connect(&catalog, &CatalogStore::loadedChanged, this, &ModelsScreen::updateMainArea);
    connect(m_explorer, &ExplorerModel::resultsChanged, this, [this] {
        updateRows();
        updateMainArea();
    });
    // The no-results text and the clear button depend on the query itself, so they are refreshed
    // even when a new query leaves the results as they were.
    connect(m_explorer, &ExplorerModel::queryChanged, this, &ModelsScreen::updateMainArea);
    connect(m_explorer, &ExplorerModel::compareChanged, this, [this] {
        updateRows();
        updateTray();
    });
    connect(&m_window, &WindowModel::explorerModelIdChanged, this, &ModelsScreen::takeDetailRequest);

    // The signals report later changes only, so the present catalogue and any detail request
    // already waiting on the window are taken up by hand before loading starts.
    syncCatalogue();
    takeDetailRequest();
    startLoad();
}

ModelsScreen::~ModelsScreen() {
    // The reply's callback writes to m_explorer, a child that is deleted after this body, so the
    // pending call has to end first.
    m_rulesCall.abort();
    // The children outlive this destructor: the search field loses its focus as it goes.
    m_header->searchBox()->disconnect(this);
}

QWidget* ModelsScreen::buildLoadingPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("explorer-loading"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new ActivityIndicator(20, page), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* label = new QLabel(QStringLiteral("Chargement du catalogue…"), page);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignTokens::font(FontRole::body));
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch(1);
    page->setAccessibleName(label->text());
    TokenPalette::tint(label, QPalette::WindowText, ColorRole::muted);
    return page;
}

QWidget* ModelsScreen::buildNoResultsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("explorer-no-results"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    // The text passed here is only a start value: updateMainArea sets it again from the query on
    // each run.
    m_noResults =
        new EmptyStateView(QStringLiteral("magnifyingglass"), QStringLiteral("Aucun modèle ne correspond"),
                           noResultsMessage(false), page);
    column->addWidget(m_noResults);
    column->addSpacing(12);
    m_clearSearch = new TextButton(QStringLiteral("Effacer la recherche et les filtres"),
                                   DesignTokens::font(FontRole::bodyMedium), ColorRole::accent, page);
    m_clearSearch->setObjectName(QStringLiteral("explorer-clear-search-and-filters"));
    // Goes straight to the explorer. The page needs no handling of its own, since the explorer's
    // change signals already lead to updateMainArea.
    connect(m_clearSearch, &QAbstractButton::clicked, m_explorer, &ExplorerModel::clearSearchAndFilters);
    column->addWidget(m_clearSearch, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// Returns copies in the order of the compared ids, so the list stays usable after the store
// replaces its models.
QList<AIModel> ModelsScreen::comparedModels() const {
    QList<AIModel> models;
    const CatalogStore& catalog = m_environment.catalog();
    for (const QString& id : m_explorer->compare()) {
        if (const AIModel* model = catalog.findModel(id)) {
            models.append(*model);
        }
    }
    return models;
}

void ModelsScreen::syncCatalogue() {
    CatalogStore& catalog = m_environment.catalog();
    // The index goes in before the recompute, so the search runs over the new models and not the
    // previous ones.
    m_explorer->setIndex(catalog.fullIndex());
    m_explorer->recompute();
    QStringList kept;
    for (const QString& id : m_explorer->compare()) {
        if (catalog.findModel(id) != nullptr) {
            kept.append(id);
        }
    }
    // Comparing sizes is enough, because kept is the compared list with entries left out and never
    // reordered. Skipping the call when nothing was dropped avoids a needless change to the
    // comparison.
    if (kept.size() != m_explorer->compare().size()) {
        m_explorer->setCompare(kept);
    }
    // Default model and dock live in the catalogue, not in the results.
    updateRows();
    updateMainArea();
    placeTray();
}

void ModelsScreen::takeDetailRequest() {
    // Taken by value, so the id survives the clearing of the window's property below.
    const std::optional<QString> requested = m_window.explorerModelId();
    // Without a detail screen the request waits for one.
    if (!requested || !modelsScreenDetailSheet()) {
        return;
    }
    // The request is consumed before the sheet opens. If clearing it signals a change, the nested
    // call finds no request and returns, so one request opens one sheet.
    m_window.setExplorerModelId(std::nullopt);
    openDetail(*requested);
}

void ModelsScreen::startLoad() {
    CatalogStore& catalog = m_environment.catalog();
    // With models already in the store only the rules are fetched; otherwise they wait for the
    // refresh to finish, so the two requests run one after the other.
    if (!catalog.models().models.isEmpty()) {
        loadCategoryRules();
        return;
    }
    catalog.refreshModels(this, [this] { loadCategoryRules(); });
}

void ModelsScreen::loadCategoryRules() {
    if (!m_explorer->categoryRules().isEmpty()) {
        return;
    }
    // Drops an earlier request still under way, so that a single reply sets the rules.
    m_rulesCall.abort();
    m_rulesCall = ProviderEndpoints::providers(
        m_environment.api(), this, [this](const Result<ProvidersOverview, APIError>& result) {
            // Without the rules the rows simply go without help.
            if (result) {
                m_explorer->setCategoryRules(result.value().categoryRules);
            }
        });
}

void ModelsScreen::updateMainArea() {
    const CatalogStore& catalog = m_environment.catalog();
    MainArea area = MainArea::table;
    // An empty store is tested before empty results, since it also gives empty results and would
    // otherwise appear as a failed search. Store empty and not loaded shows loading, empty and
    // loaded shows the empty catalogue, and filled with no match shows no results.
    if (catalog.models().models.isEmpty()) {
        area = catalog.loaded() ? MainArea::emptyCatalogue : MainArea::loading;
    } else if (m_explorer->results().isEmpty()) {
        area = MainArea::noResults;
    }
    const ModelQuery& query = m_explorer->query();
    if (QLabel* message = m_noResults->messageLabel()) {
        PlainText::setLabelText(message, noResultsMessage(query.includeNonChat));
    }
    // With neither filter nor text there is nothing to clear, so the button would have no effect.
    m_clearSearch->setVisible(query.hasFilters() || !query.text.isEmpty());
    QWidget* pages[] = {m_loading, m_emptyCatalogue, m_noResultsPage, m_table};
    // The array is indexed by the enum's value and must keep the order of MainArea: noResults is 2
    // and picks the third entry, m_noResultsPage. A new area needs a page at the same position.
    m_main->setCurrentWidget(pages[int(area)]);
    // The signal is sent only on a real change, though this method runs on each query, result and
    // catalogue change.
    if (area != m_mainArea) {
        m_mainArea = area;
        emit mainAreaChanged();
    }
}

// Default model, dock and comparison are passed beside the results because the rows show them too,
// so a change in one of them needs this call even when the results are the same.
void ModelsScreen::updateRows() {
    const ModelCatalog& catalog = m_environment.catalog().models();
    m_rows->update(m_explorer->results(), {catalog.defaultModel, catalog.dock, m_explorer->compare()});
}

void ModelsScreen::openDetail(const QString& modelId) {
    if (!modelsScreenDetailSheet()) {
        return;
    }
    const DetailTarget target{modelId};
    if (m_detail == target) {
        return;
    }
    // Set before the sheet is built, because the factory may read detail() while building it.
    m_detail = target;
    emit detailChanged();
    presentDetail();
}

void ModelsScreen::closeDetail() {
    if (!m_detail) {
        return;
    }
    // Cleared before the sheet is closed: closing emits finished, whose handler calls this method
    // again, and that second call must stop at the check above so that detailChanged is sent once.
    m_detail.reset();
    if (m_detailSheet) {
        m_detailSheet->close();
    }
    emit detailChanged();
}

void ModelsScreen::presentDetail() {
    if (m_detailSheet) {
        m_detailSheet->close();
        m_detailSheet->deleteLater();
    }
    QDialog* sheet = modelsScreenDetailSheet()(*this, m_detail->id);
    // The factory may decline. openDetail has already announced the target, so it is withdrawn
    // with a second signal and detail() does not name a sheet that never opened.
    if (sheet == nullptr) {
        m_detail.reset();
        emit detailChanged();
        return;
    }
    m_detailSheet = sheet;
    // The dialog deletes itself once closed, and the QPointer member then turns null by itself.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_detailSheet == sheet) {
            closeDetail();
        }
    });
    sheet->open();
}

void ModelsScreen::openComparison() {
    if (!modelsScreenCompareSheet() || m_showCompare) {
        return;
    }
    QDialog* sheet = modelsScreenCompareSheet()(*this);
    if (sheet == nullptr) {
        return;
    }
    // Raised only after the factory has returned a dialog, so unlike the detail sheet a refusal
    // leaves no state to undo and sends no signal.
    m_showCompare = true;
    m_compareSheet = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_compareSheet == sheet) {
            closeComparison();
        }
    });
    emit showCompareChanged();
    sheet->open();
}

void ModelsScreen::closeComparison() {
    if (!m_showCompare) {
        return;
    }
    // Lowered first for the same reason as in closeDetail: the close below comes back here through
    // finished and has to find nothing left to do.
    m_showCompare = false;
    if (m_compareSheet) {
        m_compareSheet->close();
    }
    emit showCompareChanged();
}

void ModelsScreen::refreshRegistry() {
    ToastCenter& toasts = m_environment.toasts();
    // Passes the toast centre where startLoad passes the screen, so the refresh is tied to the
    // centre's life and can still report after the user has left.
    m_environment.catalog().refreshCatalog(&toasts, reportTo(toasts, QStringLiteral("Registre actualisé")));
}

void ModelsScreen::openArena() {
    const QStringList ids = m_explorer->compare();
    if (ids.size() < 2) {
        return;
    }
    // The ids are set before the window moves, so they are in place when the destination is shown.
    m_window.setArenaModelIds(ids);
    m_window.setDestination(Destination::library(LibrarySection::compare));
}

void ModelsScreen::perform(const QString& modelId, ExplorerRowAction action) {
    CatalogStore& catalog = m_environment.catalog();
    ToastCenter& toasts = m_environment.toasts();
    // The model as its row shows it.
    const int row = m_rows->rowOf(modelId);
    // The row's copy is preferred; a model that the present results leave out, for which rowOf
    // gives a negative index, is looked up in the store instead.
    const AIModel* shown = row >= 0 ? m_rows->modelAt(row) : catalog.findModel(modelId);
    if (shown == nullptr) {
        return;
    }
    // Copied because the store calls below may replace the models that the pointer refers to.
    const AIModel captured = *shown;
    switch (action) {
    case ExplorerRowAction::open:
        openDetail(modelId);
        break;
    case ExplorerRowAction::favorite:
        // Target and toast both come from the state before the action: a favourite is set to false
        // and reported as "Retiré des favoris", any other model is set to true and reported as
        // added.
        catalog.setFavorite(modelId, !captured.favorite, &toasts,
                            reportTo(toasts, captured.favorite ? QStringLiteral("Retiré des favoris")
                                                               : QStringLiteral("Ajouté aux favoris")));
        break;
    case ExplorerRowAction::dock: {
        // Read before the toggle, which may change the dock before the toast text is chosen.
        const bool wasDocked = catalog.models().dock.contains(modelId);
        catalog.toggleDock(modelId, &toasts,
                           reportTo(toasts, wasDocked ? QStringLiteral("Retiré du dock")
                                                      : QStringLiteral("Ajouté au dock")));
        break;
    }
    case ExplorerRowAction::compare:
        // A false result means the comparison is full and the id was not added, so the limit is
        // explained at once without any server call.
        if (!m_explorer->toggleCompare(modelId)) {
            toasts.show(ExplorerModel::compareLimitMessage(), true);
        }
        break;
    case ExplorerRowAction::hide:
        catalog.setHidden(modelId, !captured.hidden, &toasts,
                          reportTo(toasts, captured.hidden
                                               ? QStringLiteral("Modèle réaffiché dans le sélecteur")
                                               : QStringLiteral("Modèle masqué du sélecteur")));
        break;
    case ExplorerRowAction::makeDefault:
        if (ExplorerRow::canBeDefault(captured)) {
            catalog.setDefault(
                modelId, &toasts,
                reportTo(toasts, captured.displayName + QStringLiteral(" est le modèle par défaut")));
        }
        break;
    case ExplorerRowAction::start:
        startConversation(m_window, modelId, m_environment);
        break;
    case ExplorerRowAction::copyId:
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(modelId);
        }
        break;
    }
}

void ModelsScreen::updateTray() {
    const bool shown = !m_explorer->compare().isEmpty();
    m_table->delegate()->setFootnoteBottom(shown ? footnoteBottomWithTray : footnoteBottomWithoutTray);
    // isHidden reports an explicit hide, not mere invisibility, so a tray that is already up
    // inside a screen not currently visible does not start its reveal again.
    if (shown && m_tray->isHidden()) {
        // Shown before it is placed, because placeTray returns early for a hidden tray. With the
        // reveal at 0 it starts below the edge and does not flash at its resting place.
        m_tray->show();
        m_tray->raise();
        m_trayReveal = 0;
        placeTray();
    }
    // The animation drives setTrayReveal through the property of that name, upward or downward.
    if (Motion::animate(this, "trayReveal", shown ? 1.0 : 0.0, springSmooth) == nullptr && shown) {
        // Already in place: a chip came or went, and the tray glides to its new centre.
        fitTray();
        Motion::animate(m_tray, "pos", trayGeometry(1).topLeft(), springSnappy);
    }
}

void ModelsScreen::setTrayReveal(qreal reveal) {
    m_trayReveal = reveal;
    placeTray();
    // The comparison is checked as well as the value, because a reveal also starts at 0 and must
    // not hide the tray it is bringing in.
    if (reveal <= 0 && m_explorer->compare().isEmpty()) {
        m_tray->hide();
    }
}

void ModelsScreen::fitTray() {
    m_tray->resize(m_tray->fitTo(width()));
    // The footnote keeps clear of a tray that stacks its actions under its chips.
    if (!m_explorer->compare().isEmpty()) {
        // The tray's height includes its shadow, so the margins come off to get the visible
        // surface. A surface equal to trayHeight gives 84, the usual footnote distance; one 30
        // pixels taller gives 114, and a lower one stays at 84.
        const QMargins shadow = FloatSurface::shadowMargins(true);
        const int surface = m_tray->height() - shadow.top() - shadow.bottom();
        const int gap = footnoteBottomWithTray - CompareTray::trayHeight;
        m_table->delegate()->setFootnoteBottom(std::max(footnoteBottomWithTray, surface + gap));
    }
}

// Uses the tray's current size, so fitTray must have run. Example: in a screen 800 high, a tray
// 100 high with a bottom shadow of 20 rests at 800 - 16 - 80 = 704, its surface ending at 784.
// Reveal 0 gives y 800, and 0.5 gives 752.
QRect ModelsScreen::trayGeometry(qreal reveal) const {
    const QSize size = m_tray->size();
    const QMargins shadow = FloatSurface::shadowMargins(true);
    const int restingY = height() - trayBottom - (size.height() - shadow.bottom());
    // Hidden, the tray waits just below the bottom edge.
    const int hiddenY = height();
    const int y = int(std::lround(hiddenY + (restingY - hiddenY) * reveal));
    return QRect((width() - size.width()) / 2, y, size.width(), size.height());
}

void ModelsScreen::placeTray() {
    if (m_tray->isHidden()) {
        return;
    }
    fitTray();
    m_tray->setGeometry(trayGeometry(m_trayReveal));
    auto* fade = static_cast<QGraphicsOpacityEffect*>(m_tray->graphicsEffect());
    // The effect is on only during the transition, so a resting tray is drawn directly. A spring
    // can pass 1, which may lift the tray a little too far, but the opacity is clamped.
    fade->setEnabled(m_trayReveal < 1);
    fade->setOpacity(std::clamp(m_trayReveal, 0.0, 1.0));
}

void ModelsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTray();
}

void ModelsScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

} // namespace parlane
