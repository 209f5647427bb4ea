/*
 * Builds a popup where a search field filters the store's models into a grouped list, and reports
 * the user's choice through signals. Catalogue changes and typed text both lead to
 * refreshGroups(), which regroups the list model and then decides between the list and the empty
 * pane. The search field keeps the keyboard focus, and an event filter on it turns the arrows,
 * Return and Escape into list actions. Favourite and dock changes go to the store, whose
 * catalogChanged signal brings the result back here. Each show starts afresh through reset().
 */
#include "picker/ModelPicker.h"

#include "catalog/CatalogStore.h"
#include "catalog/ModelQuery.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/ToastCenter.h"
#include "picker/ModelPickerDelegate.h"
#include "picker/ModelPickerGroups.h"
#include "picker/ModelPickerListModel.h"
#include "picker/ToastOnFailure.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// The line is the frame's own background: auto-fill paints it with the palette's Window colour,
// which applyTokens() sets to the border colour. Without auto-fill nothing would be drawn.
QFrame* hairline(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

QString placeholderText(qsizetype count) {
    // French counts 0 and 1 in the singular.
    return QStringLiteral("Rechercher parmi ") + QString::number(count) +
           (count > 1 ? QStringLiteral(" modèles") : QStringLiteral(" modèle"));
}

} // namespace

// buildLayout() must come first, since applyTokens() and refreshGroups() dereference the widgets
// it creates. The list model is made in the initialiser list because buildLayout() hands it to the
// view.
ModelPicker::ModelPicker(CatalogStore& store, ToastCenter& toasts, Options options, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_store(store)
    , m_toasts(&toasts)
    , m_options(std::move(options))
    , m_list(new ModelPickerListModel(this)) {
    setObjectName(QStringLiteral("model-picker"));
    setFixedSize(pickerWidth, pickerHeight);
    buildLayout();
    connect(&m_store, &CatalogStore::catalogChanged, this, &ModelPicker::refreshGroups);
    // The loaded flag alone only changes which message the empty pane shows, so the groups are not
    // rebuilt for it.
    connect(&m_store, &CatalogStore::loadedChanged, this, &ModelPicker::refreshEmptyState);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ModelPicker::applyTokens);
    connect(m_list, &ModelPickerListModel::highlightChanged, this, &ModelPicker::followHighlight);
    applyTokens();
    refreshGroups();
}

ModelPicker::~ModelPicker() = default;

void ModelPicker::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // room for the outline
    layout->setSpacing(0);
    // Without a title `m_title` stays null, and applyTokens() has to test it before use.
    if (m_options.title) {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("model-picker-title"));
        PlainText::setLabelText(m_title, *m_options.title);
        m_title->setFont(DesignTokens::font(FontRole::label));
        m_title->setContentsMargins(14, 12, 14, 0);
        layout->addWidget(m_title);
    }
    layout->addWidget(buildSearchRow());
    m_hairlines.append(hairline(this));
    layout->addWidget(m_hairlines.last());

    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("model-list"));
    m_view->setModel(m_list);
    m_view->setItemDelegate(new ModelPickerDelegate(m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // The keyboard stays in the search field; the list only shows and takes clicks.
    m_view->setFocusPolicy(Qt::NoFocus);
    // Header rows and model rows have different heights in the delegate's sizeHint(). With uniform
    // sizes the view would apply one row's height to all of them.
    m_view->setUniformItemSizes(false);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->viewport()->setAutoFillBackground(false);
    // The row may be a group header; chooseRow() emits nothing when the row has no model.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    connect(m_view, &QWidget::customContextMenuRequested, this, &ModelPicker::showRowMenu);
    layout->addWidget(m_view, 1);

    m_emptyPane = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(m_emptyPane);
    emptyLayout->setContentsMargins(14, 40, 14, 40);
    emptyLayout->setSpacing(6);
    m_empty = new QLabel(m_emptyPane);
    m_empty->setObjectName(QStringLiteral("model-picker-empty"));
    // This label quotes the typed search. As plain text, a search such as `<b>` is shown literally
    // instead of being read as markup.
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setFont(DesignTokens::font(FontRole::body));
    m_emptyHint = new QLabel(m_emptyPane);
    m_emptyHint->setObjectName(QStringLiteral("model-picker-empty-hint"));
    m_emptyHint->setTextFormat(Qt::PlainText);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setFont(DesignTokens::uiFont(12));
    emptyLayout->addWidget(m_empty);
    emptyLayout->addWidget(m_emptyHint);
    emptyLayout->addStretch(1);
    // Same stretch as the view: refreshEmptyState() shows one of the two and hides the other, so
    // whichever is visible fills the middle of the popup.
    layout->addWidget(m_emptyPane, 1);

    // Decided once, at construction: a picker built with neither option has no footer, and
    // setRouting() cannot add one later.
    if (m_options.routing || m_options.explorer) {
        m_hairlines.append(hairline(this));
        layout->addWidget(m_hairlines.last());
        layout->addWidget(buildFooter());
    }
}

QWidget* ModelPicker::buildSearchRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 11, 14, 11);
    layout->setSpacing(8);
    m_searchIcon = new QLabel(row);
    m_searchIcon->setFixedSize(13, 13);
    layout->addWidget(m_searchIcon);

    m_search = new QLineEdit(row);
    m_search->setObjectName(QStringLiteral("model-search"));
    m_search->setFrame(false);
    m_search->setFont(DesignTokens::uiFont(14));
    // The filter sees key presses before the line edit does, so Return and the arrows can act on
    // the list while the field keeps the focus.
    m_search->installEventFilter(this);
    layout->addWidget(m_search, 1);

    m_clear = new IconButton(
        QStringLiteral("xmark.circle.fill"), QStringLiteral("Effacer"), IconButton::Role::none,
        [this] { m_search->clear(); }, row);
    m_clear->setObjectName(QStringLiteral("model-search-clear"));
    // Without this a click on the button would take the focus from the search field, and the
    // arrows would stop reaching eventFilter().
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setVisible(false);
    layout->addWidget(m_clear);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Spaces count: the field is not empty, even though they search for nothing.
        m_clear->setVisible(!text.isEmpty());
        // The highlight belongs to the previous results. It is dropped before regrouping, so that
        // Return falls back to the first row of the new ones.
        m_list->clearHighlight();
        refreshGroups();
    });
    return row;
}

QWidget* ModelPicker::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("model-picker-footer"));
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(12, 9, 12, 9);
    layout->setSpacing(10);
    if (m_options.routing) {
        m_routingButton = new QToolButton(footer);
        m_routingButton->setObjectName(QStringLiteral("model-picker-routing"));
        m_routingButton->setAutoRaise(true);
        m_routingButton->setPopupMode(QToolButton::InstantPopup);
        m_routingButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_routingButton->setFocusPolicy(Qt::NoFocus);
        m_routingButton->setFont(DesignTokens::font(FontRole::label));
        m_routingButton->setToolTip(PlainText::toolTip(QStringLiteral(
            "Manuel : le modèle choisi. Les autres modes laissent le serveur choisir parmi les "
            "modèles vérifiés.")));
        auto* menu = new QMenu(m_routingButton);
        // The section title is an action too, but not a checkable one; refreshRouting() uses that
        // to skip it.
        menu->addSection(QStringLiteral("Routage"));
        auto* modes = new QActionGroup(menu);
        for (RoutingMode mode : allRoutingModes()) {
            QAction* action = menu->addAction(label(mode));
            action->setCheckable(true);
            action->setData(int(mode));
            modes->addAction(action);
            // `triggered` fires on the user's choice but not on setChecked(), so refreshRouting()
            // can tick an action without announcing a new mode. setRouting() runs first, so a
            // receiver of routingChosen() already reads the new value from routing().
            connect(action, &QAction::triggered, this, [this, mode] {
                setRouting(mode);
                emit routingChosen(mode);
            });
        }
        m_routingButton->setMenu(menu);
        layout->addWidget(m_routingButton);
        // Called only once the menu is attached, because refreshRouting() walks the button's menu.
        refreshRouting();
    }
    layout->addStretch(1);
    if (m_options.explorer) {
        auto* explorer = new QPushButton(QStringLiteral("Explorer le catalogue…"), footer);
        explorer->setObjectName(QStringLiteral("model-picker-explorer"));
        explorer->setFlat(true);
        explorer->setCursor(Qt::PointingHandCursor);
        explorer->setFocusPolicy(Qt::NoFocus);
        explorer->setFont(DesignTokens::font(FontRole::label));
        connect(explorer, &QPushButton::clicked, this, [this] { emit explorerRequested(std::nullopt); });
        layout->addWidget(explorer);
    }
    return footer;
}

void ModelPicker::setSelection(const std::optional<QString>& modelId) {
    m_list->setSelection(modelId);
}

std::optional<QString> ModelPicker::selection() const {
    return m_list->selection();
}

// Updates the footer without emitting routingChosen(), so the host can push its own mode here
// without hearing it back. A picker built without routing ignores the call, and so does one
// already in that mode.
void ModelPicker::setRouting(RoutingMode mode) {
    if (!m_options.routing || *m_options.routing == mode) {
        return;
    }
    m_options.routing = mode;
    refreshRouting();
}

void ModelPicker::refreshRouting() {
    if (!m_routingButton || !m_options.routing) {
        return;
    }
    const RoutingMode mode = *m_options.routing;
    m_routingButton->setText(QStringLiteral("Routage : ") + label(mode).toLower());
    for (QAction* action : m_routingButton->menu()->actions()) {
        if (action->isCheckable()) {
            // The mode was stored as an int in the action's data, so both sides are compared as
            // ints. Exactly the matching action ends up checked.
            action->setChecked(action->data().toInt() == int(mode));
        }
    }
}

// The fresh start comes from showEvent(), which show() triggers and which calls reset(); nothing
// needs clearing here.
void ModelPicker::popup(const QPoint& globalPosition) {
    move(globalPosition);
    show();
}

// Clearing a non-empty field emits textChanged, which already drops the highlight and regroups.
// With an empty field no signal comes, so the highlight is cleared explicitly as well.
void ModelPicker::reset() {
    m_search->clear();
    m_list->clearHighlight();
    m_search->setFocus(Qt::PopupFocusReason);
    m_view->scrollToTop();
    // Asked again at each opening for as long as the store reports that it is not loaded.
    if (!m_store.loaded()) {
        m_store.load();
    }
}

void ModelPicker::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // The popup's outline, a hairline like the ones inside it.
    QPainter painter(this);
    painter.setPen(DesignTokens::shared().color(ColorRole::border));
    // A 1 px pen draws one pixel beyond the rectangle's width and height. At 470 × 540 the
    // adjusted 469 × 539 rectangle covers columns 0 to 469 and rows 0 to 539, the margin that
    // buildLayout() leaves free.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ModelPicker::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    reset();
}

QString ModelPicker::query() const {
    return m_search->text();
}

// Brings the list model in line with both the store and the search text. It runs on each catalogue
// change and each edit of the search, and ends with refreshEmptyState(), which reads the groups
// just set.
void ModelPicker::refreshGroups() {
    // The initialisers are positional: their order has to follow the members of
    // `ModelPickerLists`.
    ModelPickerLists lists{m_store.selectableModels(), m_store.index(),       m_store.favoriteModels(),
                           m_store.directModels(),     m_store.localModels(), m_store.openRouterModels()};
    // Counts the selectable models, not the matches, so the number stays the same while the user
    // types.
    m_search->setPlaceholderText(placeholderText(lists.selectable.size()));
    const ModelCatalog& catalog = m_store.models();
    m_list->setDefaultModel(catalog.defaultModel);
    m_list->setDock(catalog.dock);
    m_list->setGroups(ModelPickerGroups::build(m_search->text(), lists));
    // The search is split into tokens by `ModelQuery`; the delegate later reads them from the list
    // model to colour the matched parts of the names.
    ModelQuery search;
    search.text = m_search->text();
    m_list->setMatchTokens(search.tokens());
    refreshEmptyState();
}

// Picks one of three messages when there are no groups: still loading, nothing in the catalogue,
// or no match. Loading is tested first, otherwise an unloaded store would be reported as an empty
// catalogue. With a loaded store, a search of two spaces gives the second message and "abc" the
// third.
void ModelPicker::refreshEmptyState() {
    const bool empty = m_list->groups().isEmpty();
    m_view->setVisible(!empty);
    m_emptyPane->setVisible(empty);
    if (!empty) {
        return;
    }
    const QString text = m_search->text();
    // Only the empty-catalogue case fills the hint. Clearing it first removes what an earlier call
    // left, and the last line then hides an empty label.
    m_emptyHint->clear();
    if (!m_store.loaded()) {
        m_empty->setText(QStringLiteral("Chargement du catalogue…"));
    } else if (text.trimmed().isEmpty()) {
        // Nothing to match against: the catalogue itself is empty, and « » would mean nothing.
        m_empty->setText(QStringLiteral("Aucun modèle disponible."));
        m_emptyHint->setText(
            QStringLiteral("Actualise le catalogue des modèles pour le recharger depuis le serveur."));
    } else {
        m_empty->setText(QStringLiteral("Aucun modèle ne correspond à « ") + text +
                         QStringLiteral(" »."));
    }
    m_emptyHint->setVisible(!m_emptyHint->text().isEmpty());
}

// Runs once after the layout is built and again on each token change. The child palettes all
// derive from `colors`, so a colour shared by several widgets is set there and the copies change
// only what differs.
void ModelPicker::applyTokens() {
    const DesignTokens& tokens = DesignTokens::shared();
    // The window background rather than `floatSolid`: in the dark appearance `floatSolid` and the
    // highlight's `surface2` are almost the same colour, and the highlight would vanish.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, tokens.color(ColorRole::bg));
    colors.setColor(QPalette::Base, tokens.color(ColorRole::bg));
    colors.setColor(QPalette::Text, tokens.color(ColorRole::text));
    colors.setColor(QPalette::WindowText, tokens.color(ColorRole::text));
    colors.setColor(QPalette::ButtonText, tokens.color(ColorRole::text));
    colors.setColor(QPalette::PlaceholderText, tokens.color(ColorRole::muted));
    colors.setColor(QPalette::Highlight, tokens.color(ColorRole::accent));
    setPalette(colors);
    setAutoFillBackground(true);
    QPalette muted = colors;
    muted.setColor(QPalette::WindowText, tokens.color(ColorRole::muted));
    // The title is null when the host asked for none.
    for (QLabel* label : {m_title, m_empty, m_emptyHint}) {
        if (label) {
            label->setPalette(muted);
        }
    }
    QPalette line = colors;
    line.setColor(QPalette::Window, tokens.color(ColorRole::border));
    line.setColor(QPalette::WindowText, tokens.color(ColorRole::border));
    for (QFrame* frame : m_hairlines) {
        frame->setPalette(line);
    }
    // A pixmap has its colour and pixel ratio baked in, so icons are rendered again here rather
    // than following the palette.
    m_searchIcon->setPixmap(IconTable::pixmap(QStringLiteral("magnifyingglass"), 13,
                                              tokens.color(ColorRole::muted), devicePixelRatioF()));
    if (m_routingButton) {
        m_routingButton->setIcon(
            QIcon(IconTable::pixmap(QStringLiteral("arrow.triangle.branch"), 13,
                                    tokens.color(ColorRole::text2), devicePixelRatioF())));
    }
    QPalette link = colors;
    link.setColor(QPalette::ButtonText, tokens.color(ColorRole::accent));
    // The explorer button has no member; it is found by the object name given in buildFooter().
    // The two strings must stay equal, or the button silently loses its link colour.
    if (auto* explorer = findChild<QPushButton*>(QStringLiteral("model-picker-explorer"))) {
        explorer->setPalette(link);
    }
    // The delegate reads the tokens while painting, so a repaint is enough to recolour the rows.
    m_view->viewport()->update();
}

// Returning true keeps a key from the line edit. Other keys pass through, so typing, Left/Right
// and the editing shortcuts work as usual.
bool ModelPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_search || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Down:
        m_list->moveHighlight(+1);
        return true;
    case Qt::Key_Up:
        m_list->moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseHighlighted();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// Emits nothing when the list has no model to offer, so Return on an empty result leaves the
// picker as it is.
void ModelPicker::chooseHighlighted() {
    if (const auto model = m_list->modelToChoose()) {
        emit chosen(*model);
    }
}

void ModelPicker::chooseRow(int row) {
    // A copy: a receiver that changes the catalogue regroups the list under the reference.
    if (const AIModel* found = m_list->modelAt(row)) {
        const AIModel model = *found;
        emit chosen(model);
    }
}

void ModelPicker::followHighlight(int row) {
    // A negative row stands for no highlight, and the list then keeps its scroll position.
    if (row >= 0) {
        // Moves only as far as needed to bring the row into view.
        m_view->scrollTo(m_list->index(row), QAbstractItemView::EnsureVisible);
    }
}

QMenu* ModelPicker::rowMenu(int row, QWidget* parent) {
    const AIModel* found = m_list->modelAt(row);
    if (!found) {
        return nullptr;
    }
    // Copied because the menu stays open while the catalogue may regroup the list, which would
    // leave the pointer dangling. The actions capture this copy, not the row number, so they act
    // on the model that was clicked even if the rows have moved.
    const AIModel model = *found;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("model-row-menu"));
    QAction* favorite = menu->addAction(model.favorite ? QStringLiteral("Retirer des favoris")
                                                       : QStringLiteral("Ajouter aux favoris"));
    // The label and the request both come from the state at opening: a favourite shows "Retirer
    // des favoris", and setFavorite() then sends the opposite, false.
    connect(favorite, &QAction::triggered, this, [this, model] { setFavorite(model); });
    QAction* dock = menu->addAction(m_list->isInDock(row) ? QStringLiteral("Retirer du dock")
                                                          : QStringLiteral("Ajouter au dock"));
    connect(dock, &QAction::triggered, this, [this, model] { toggleDock(model); });
    if (m_options.explorer) {
        menu->addSeparator();
        QAction* details = menu->addAction(QStringLiteral("Voir la fiche du modèle"));
        connect(details, &QAction::triggered, this, [this, id = model.id] { emit explorerRequested(id); });
    }
    return menu;
}

// The position is in the viewport's coordinates, which suits indexAt() and is why the viewport
// does the mapping to the screen. Empty space and rows without a model open no menu.
void ModelPicker::showRowMenu(const QPoint& position) {
    const QModelIndex index = m_view->indexAt(position);
    QMenu* menu = index.isValid() ? rowMenu(index.row(), this) : nullptr;
    if (!menu) {
        return;
    }
    // The picker is the menu's parent, so without this each closed menu would stay alive until the
    // picker is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(position));
}

void ModelPicker::setFavorite(const AIModel& model) {
    // The store shows the change at once and undoes it on refusal; the request outlives the picker,
    // and its failure reaches the toasts whether the picker is still open or not.
    m_store.setFavorite(model.id, !model.favorite, &m_store, toastOnFailure(m_toasts));
}

// Unlike setFavorite(), sends only the id and no target state. The store is the context object
// here too, so the request does not depend on the picker's lifetime.
void ModelPicker::toggleDock(const AIModel& model) {
    m_store.toggleDock(model.id, &m_store, toastOnFailure(m_toasts));
}

} // namespace parlane
