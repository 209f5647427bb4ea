/*
 * Filters the catalogue by text and route and lets the user toggle models in and out of the
 * comparison. Changes of text, route and catalogue meet in refreshList, which builds the sections
 * anew for the list model; the selection has its own path, refreshSelection, so a toggle does not
 * filter again. A click or Return only calls toggleModel on the view model, and the counter and
 * limit note follow from selectedChanged. The chosen route is kept in m_route and outlives the
 * segmented control, which is rebuilt when the routes on offer change.
 */
#include "arena/ArenaModelPicker.h"

#include "arena/ArenaPickerDelegate.h"
#include "arena/ArenaPickerListModel.h"
#include "arena/ArenaPickerSections.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/IconTable.h"
#include "design/SegmentedControl.h"
#include "design/TokenLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

constexpr int searchHeight = 34;
constexpr qreal searchRadius = 10;

const QFont& arenaModelPickerSmallFont() {
    static const QFont font = DesignTokens::uiFont(11.5, QFont::Medium);
    return font;
}

// The search row's field: `bg` in a rounded rectangle with a hairline inside its edge.
class SearchBox : public QWidget {
public:
    explicit SearchBox(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(searchHeight);
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), searchRadius, searchRadius);
        painter.fillPath(outline, tokens.color(ColorRole::bg));
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.drawPath(outline);
    }
};

} // namespace

ArenaModelPicker::ArenaModelPicker(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_catalog(catalog)
    , m_list(new ArenaPickerListModel(this)) {
    setObjectName(QStringLiteral("arena-model-picker"));
    setFixedWidth(pickerWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(buildSearchRow());

    m_routeRow = new QWidget(this);
    auto* routeLayout = new QHBoxLayout(m_routeRow);
    routeLayout->setContentsMargins(0, 0, 0, 0);
    routeLayout->setSpacing(0);
    layout->addWidget(m_routeRow);

    auto* listArea = new QWidget(this);
    // The list and the empty note share an area of fixed height, so swapping one for the other
    // leaves the picker's height alone.
    listArea->setFixedHeight(listHeight);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_view = new QListView(listArea);
    m_view->setObjectName(QStringLiteral("arena-model-list"));
    // m_list is the item model and m_view the widget that shows it.
    m_view->setModel(m_list);
    m_view->setItemDelegate(new ArenaPickerDelegate(m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    // The view's own selection is off because the chosen models come from the view model through
    // setSelection; a second, local selection could disagree with it.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // The keyboard stays in the search field; the list shows and takes clicks.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the rows from changing width as the results grow or shrink.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setAutoFillBackground(false);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) {
        const AIModel* listed = m_list->modelAt(index.row());
        // Two kinds of row are passed over: those for which modelAt gives no model, and those
        // whose flags lack ItemIsEnabled.
        if (listed && (m_list->flags(index) & Qt::ItemIsEnabled)) {
            m_model.toggleModel(listed->id);
        }
    });
    listLayout->addWidget(m_view);
    auto* empty = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(13), listArea);
    empty->setObjectName(QStringLiteral("arena-model-empty"));
    empty->setContentsMargins(12, 12, 12, 12);
    empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_empty = empty;
    listLayout->addWidget(m_empty, 1);
    layout->addWidget(listArea);

    m_limitNote = new TokenLabel(ColorRole::muted, arenaModelPickerSmallFont(), this);
    m_limitNote->setObjectName(QStringLiteral("arena-model-limit"));
    m_limitNote->setWordWrap(true);
    m_limitNote->setPlainText(
        QStringLiteral("Six modèles au plus par comparaison\u00A0: retires-en un pour en ajouter un autre."));
    layout->addWidget(m_limitNote);

    connect(&m_model, &ArenaViewModel::selectedChanged, this, &ArenaModelPicker::refreshSelection);
    // rebuildRoutes goes first: it may clear m_route when that route is no longer offered, and
    // refreshList filters by its value.
    connect(&m_catalog, &CatalogStore::catalogChanged, this, [this] {
        rebuildRoutes();
        refreshPlaceholder();
        refreshList();
    });
    // Loading counts on its own because it decides which text an empty list shows.
    connect(&m_catalog, &CatalogStore::loadedChanged, this, &ArenaModelPicker::refreshList);
    // The first fill comes after all parts are built, as these calls use the search field, the
    // view, the counter and the notes without testing them.
    rebuildRoutes();
    refreshPlaceholder();
    refreshList();
    refreshSelection();
}

QWidget* ArenaModelPicker::buildSearchRow() {
    auto* box = new SearchBox(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    auto* icon = new QLabel(box);
    const qreal ratio = devicePixelRatioF();
    icon->setPixmap(IconTable::pixmap(QStringLiteral("magnifyingglass"), 13,
                                      DesignTokens::shared().color(ColorRole::muted), ratio));
    icon->setFixedSize(13, 13);
    // A pixmap has its colour baked in, so it must be made again when the tokens change; a repaint
    // would not do. With the icon as context, the connection ends when the label is deleted.
    connect(&DesignTokens::shared(), &DesignTokens::changed, icon, [icon, ratio] {
        icon->setPixmap(IconTable::pixmap(QStringLiteral("magnifyingglass"), 13,
                                          DesignTokens::shared().color(ColorRole::muted), ratio));
    });
    row->addWidget(icon);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("arena-model-search"));
    m_search->setFrame(false);
    m_search->setFont(DesignTokens::uiFont(13));
    // The field lies on the search box's own fill.
    QPalette colours = m_search->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(colours);
    connect(m_search, &QLineEdit::textChanged, this, &ArenaModelPicker::refreshList);
    connect(m_search, &QLineEdit::returnPressed, this, &ArenaModelPicker::submit);
    row->addWidget(m_search, 1);
    m_counter = new FigureLabel(arenaModelPickerSmallFont(), ColorRole::muted, box);
    m_counter->setObjectName(QStringLiteral("arena-model-count"));
    row->addWidget(m_counter);
    return box;
}

// The chips row uses this too, so both counters read alike: three chosen models give "3 / 6".
QString ArenaModelPicker::countText(qsizetype count) {
    return QString::number(count) + QStringLiteral(" / ") + QString::number(ArenaViewModel::maxModels);
}

// The first two entries are always there, so a size above 2 means that a further route exists and
// the control is worth showing. The empty key stands for all routes. OpenRouter is offered when it
// is configured or when the catalogue already has models for it.
QList<ArenaModelPicker::RouteOption> ArenaModelPicker::routeOptions(const CatalogStore& catalog) {
    QList<RouteOption> options{{QString(), QStringLiteral("Toutes les routes")},
                               {QStringLiteral("direct"), QStringLiteral("Direct")}};
    if (!catalog.localModels().isEmpty()) {
        options.append({QStringLiteral("local"), QStringLiteral("Local")});
    }
    const auto& openRouter = catalog.models().openrouter;
    if ((openRouter && openRouter->configured) || !catalog.openRouterModels().isEmpty()) {
        options.append({QStringLiteral("openrouter"), QStringLiteral("OpenRouter")});
    }
    return options;
}

void ArenaModelPicker::rebuildRoutes() {
    const QList<RouteOption> options = routeOptions(m_catalog);
    // Stops when the options are unchanged and the control is already as they require. On the
    // first call m_routeOptions is empty while options has at least two entries, so the build goes
    // ahead.
    if (options == m_routeOptions && (m_routes || options.size() <= 2)) {
        return;
    }
    m_routeOptions = options;
    // Deleting the control also takes it out of the row's layout. The pointer is cleared at once
    // because setRoute tests it and the function may return below without a new control.
    delete m_routes;
    m_routes = nullptr;
    const bool offered = std::any_of(options.cbegin(), options.cend(),
                                     [this](const RouteOption& option) { return option.key == m_route; });
    if (!offered) {
        // Falls back to all routes: with "local" chosen and the last local model gone, m_route
        // becomes empty. The list is not refreshed here; both callers do so afterwards.
        m_route.clear();
    }
    m_routeRow->setVisible(options.size() > 2);
    if (options.size() <= 2) {
        return;
    }
    m_routes = new SegmentedControl(QStringLiteral("Route"), m_routeRow);
    m_routes->setObjectName(QStringLiteral("arena-model-routes"));
    for (const RouteOption& option : options) {
        m_routes->addSegment(option.key, option.label);
    }
    // The key is set before the signal is connected, so restoring the route does not come back
    // through setRoute.
    m_routes->setCurrentKey(m_route);
    connect(m_routes, &SegmentedControl::currentIndexChanged, this,
            [this] { setRoute(m_routes->currentKey()); });
    static_cast<QHBoxLayout*>(m_routeRow->layout())->addWidget(m_routes, 0, Qt::AlignLeft);
}

QString ArenaModelPicker::text() const {
    return m_search->text();
}

void ArenaModelPicker::setText(const QString& text) {
    m_search->setText(text);
}

// Reached from the control and from code alike. m_route is assigned before the control is touched,
// so when the control's signal calls back here the first test finds the same value and ends the
// loop.
void ArenaModelPicker::setRoute(const QString& route) {
    if (route == m_route) {
        return;
    }
    m_route = route;
    if (m_routes && m_routes->currentKey() != route) {
        m_routes->setCurrentKey(route);
    }
    refreshList();
}

void ArenaModelPicker::submit() {
    // Each change of text has already refreshed the list, so the first result fits what is typed
    // when Return is pressed. Without results, Return does nothing.
    const ArenaPickerSections& sections = m_list->sections();
    if (!sections.results.isEmpty()) {
        m_model.toggleModel(sections.results.at(0).id);
    }
}

void ArenaModelPicker::refreshList() {
    m_list->setSections(ArenaPickerSections::build(m_search->text(), m_route, m_catalog.index(),
                                                   m_catalog.selectableModels()));
    // The view and the note are never both shown: one takes the place of the other.
    const bool empty = m_list->sections().results.isEmpty();
    m_view->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty) {
        // An empty result before the catalogue has loaded is reported as loading, not as a failed
        // search. The cast holds because the constructor puts a TokenLabel in m_empty.
        static_cast<TokenLabel*>(m_empty)->setPlainText(m_catalog.loaded()
                                                            ? QStringLiteral("Aucun modèle ne correspond.")
                                                            : QStringLiteral("Chargement du catalogue…"));
    }
}

void ArenaModelPicker::refreshSelection() {
    const qsizetype count = m_model.selected().size();
    // With a limit of six, the sixth model turns the counter to the accent colour and shows the
    // note; back at five, both revert.
    const bool full = count >= ArenaViewModel::maxModels;
    m_list->setSelection(m_model.selected(), full);
    m_counter->setText(countText(count));
    m_counter->setColorRole(full ? ColorRole::accent : ColorRole::muted);
    m_limitNote->setVisible(full);
}

// Counts the whole index, not the current results, so typing or changing the route leaves it
// alone.
void ArenaModelPicker::refreshPlaceholder() {
    m_search->setPlaceholderText(QStringLiteral("Rechercher dans ") +
                                 QString::number(m_catalog.index().count()) + QStringLiteral(" modèles"));
}

void ArenaModelPicker::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is requested at each showing, so the user can type at once; the list itself takes
    // none.
    m_search->setFocus(Qt::PopupFocusReason);
}

} // namespace parlane
