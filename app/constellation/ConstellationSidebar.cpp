/*
 * Keeps a filterable list and a section on the selected conversation in step with the view model.
 * A row chosen in the list is written to the model, whose selectedChanged signal then updates both
 * the section and the list; m_following marks the changes made here in code, so they are not sent
 * back as choices of the owner. The button, a double click, Return, the context menu and the
 * accessible action all end in the model's requestOpen(). Filter, section and list must exist
 * before applyTokens() and graphChanged() first run at the end of the constructor.
 */
#include "constellation/ConstellationSidebar.h"

#include "constellation/ConstellationCard.h"
#include "constellation/ConstellationFacts.h"
#include "constellation/ConstellationListAccessible.h"
#include "constellation/ConstellationListModel.h"
#include "constellation/ConstellationRowDelegate.h"
#include "constellation/ConstellationViewModel.h"
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/SectionCaption.h"
#include "design/TokenPalette.h"
#include "design/WidgetVisibility.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// Shared by the button and the context menu, so the two name the action alike.
const QString kOpenText = QStringLiteral("Ouvrir la conversation");
constexpr int kFilterRowHeight = 34;
constexpr int kFilterIconSize = 14;
constexpr int kOpenButtonHeight = 30;

} // namespace

ConstellationSidebar::ConstellationSidebar(ConstellationViewModel& model, ModelBadge::IdentityLookup lookup,
                                           QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_lookup(std::move(lookup))
    , m_rows(new ConstellationListModel(this)) {
    setObjectName(QStringLiteral("constellation-sidebar"));
    setFixedWidth(panelWidth);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_section = buildSection();
    column->addWidget(m_section);
    // Kept as a member because it is shown and hidden together with the section; the rule under
    // the filter stays.
    m_sectionRule = new Hairline(content);
    column->addWidget(m_sectionRule);
    column->addWidget(buildFilterRow());
    column->addWidget(new Hairline(content));
    buildList();
    column->addWidget(m_list, 1);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new CardFrame(content, 0, this));

    connect(&model, &ConstellationViewModel::graphChanged, this, &ConstellationSidebar::graphChanged);
    connect(&model, &ConstellationViewModel::selectedChanged, this, &ConstellationSidebar::selectedChanged);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &ConstellationSidebar::applyTokens);
    // Run by hand once: the signals report later changes only, and the model may already hold a
    // graph and a selection.
    applyTokens();
    graphChanged();
}

QString ConstellationSidebar::placeholderText(qsizetype count) {
    return QStringLiteral("Filtrer les ") + QString::number(count) + QStringLiteral(" conversations");
}

QWidget* ConstellationSidebar::buildSection() {
    auto* section = new QWidget(this);
    section->setObjectName(QStringLiteral("constellation-selection"));
    m_sectionColumn = new QVBoxLayout(section);
    m_sectionColumn->setContentsMargins(12, 12, 12, 12);
    m_sectionColumn->setSpacing(8);
    // The order of these widgets matters: the caption is at index 0 and the title at 1, and
    // refreshSection() asks for the model chip at index 2, between the title and the facts.
    m_sectionColumn->addWidget(new SectionCaption(QStringLiteral("Sélection"), section));
    m_title = new ElidedLabel({}, 3, section);
    m_title->setFont(DesignTokens::font(FontRole::bodyMedium));
    m_title->setColorRole(ColorRole::text);
    m_sectionColumn->addWidget(m_title);
    m_facts = new ConstellationFacts(section);
    m_sectionColumn->addWidget(m_facts);
    m_open = new QPushButton(kOpenText, section);
    m_open->setObjectName(QStringLiteral("constellation-open"));
    FormControls::stylePrimaryButton(m_open, kOpenButtonHeight);
    connect(m_open, &QPushButton::clicked, this, [this] {
        // The selection is read at the click, not when the button was made, so it is the current
        // one; with none, the click does nothing.
        if (const std::optional<QString>& selected = m_model.selected()) {
            m_model.requestOpen(*selected);
        }
    });
    m_sectionColumn->addWidget(m_open);
    return section;
}

QWidget* ConstellationSidebar::buildFilterRow() {
    auto* row = new QWidget(this);
    row->setFixedHeight(kFilterRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(8);
    m_filterIcon = new QLabel(row);
    m_filterIcon->setFixedSize(kFilterIconSize, kFilterIconSize);
    line->addWidget(m_filterIcon);
    m_filter = new QLineEdit(row);
    m_filter->setObjectName(QStringLiteral("constellation-filter"));
    m_filter->setFrame(false);
    m_filter->setFont(DesignTokens::font(FontRole::body));
    m_filter->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_filter->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Filtering can remove the selected row from the list, and that must not clear the model's
        // selection. With A selected, a text that hides A leaves no row chosen while the section
        // still shows A; once the filter lets A through again, followSelection() chooses its row.
        m_following = true;
        m_rows->setFilter(text);
        m_following = false;
        followSelection();
    });
    line->addWidget(m_filter, 1);
    return row;
}

void ConstellationSidebar::buildList() {
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("constellation-list"));
    ConstellationListAccessible::install(m_list, [this](int row) { open(m_rows->index(row)); });
    m_list->setAccessibleName(QStringLiteral("Conversations de la constellation"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new ConstellationRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all of them, which holds because the delegate gives every
    // row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Together with the hover attribute below, this lets the view follow the pointer with no
    // button pressed, so that the delegate is told which row to paint as hovered.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // For Return and Enter, which eventFilter() handles, since the double click connected below
    // has no keyboard counterpart.
    m_list->installEventFilter(this);
    // Opening is a double click, never `activated`: on a single-click desktop that fires on one click.
    connect(m_list, &QAbstractItemView::doubleClicked, this, &ConstellationSidebar::open);
    connect(m_list, &QWidget::customContextMenuRequested, this, &ConstellationSidebar::showContextMenu);
    // Has to come after setModel(), which gives the view a new selection model; before it there
    // would be none to connect to.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ConstellationSidebar::rowSelectionChanged);
}

void ConstellationSidebar::applyTokens() {
    const DesignTokens& tokens = DesignTokens::shared();
    // The icons are pixmaps with their colour and pixel ratio drawn in, so a change of tokens
    // means making them again.
    m_filterIcon->setPixmap(IconTable::pixmap(QStringLiteral("line.3.horizontal.decrease"), kFilterIconSize,
                                              tokens.color(ColorRole::muted), devicePixelRatioF()));
    TokenPalette::tint(m_filter,
                       {{QPalette::Text, ColorRole::text}, {QPalette::PlaceholderText, ColorRole::muted}});
    m_open->setIcon(QIcon(IconTable::pixmap(QStringLiteral("arrow.up.forward.app"), 14,
                                            tokens.color(ColorRole::bg), devicePixelRatioF())));
    m_open->setIconSize(QSize(14, 14));
    // The rows need only a repaint, because the delegate looks its colours up each time it paints.
    m_list->viewport()->update();
}

// ---- following the view model ----

void ConstellationSidebar::graphChanged() {
    const std::optional<Constellation>& graph = m_model.graph();
    // Replacing the rows can drop the list's selection; the flag keeps that from reaching the
    // model.
    m_following = true;
    m_rows->setGraph(graph ? graph->nodes : QList<Constellation::Node>(), m_model.neighbours());
    m_following = false;
    // Counts the whole graph, not the rows the filter lets through; no graph counts as 0.
    m_filter->setPlaceholderText(placeholderText(graph ? graph->nodes.size() : 0));
    // Called even if the selected id is the same, since its row and its facts may differ in the
    // new graph. It must follow setGraph(), because the section takes its link count from the
    // rows.
    selectedChanged();
}

void ConstellationSidebar::selectedChanged() {
    refreshSection();
    followSelection();
}

void ConstellationSidebar::refreshSection() {
    const Constellation::Node* node = m_model.node(m_model.selected());
    setShown(m_section, node != nullptr);
    setShown(m_sectionRule, node != nullptr);
    // With nothing selected, or an id for which the model has no node, the section is hidden and
    // its old texts are left in place; they are replaced before it is next filled.
    if (node == nullptr) {
        return;
    }
    m_title->setText(ConstellationCard::displayTitle(*node));
    // The present chip is passed in and the result kept, so the member follows whichever chip is
    // in use.
    m_chip =
        ConstellationCard::showModelChip(*m_sectionColumn, 2, m_chip, node->modelId, m_lookup, m_section);
    m_facts->setNode(*node, m_rows->linkCount(node->id));
}

ModelChip* ConstellationSidebar::selectionChip() const {
    // isHidden() looks at the chip's own state, not at its parents', so the chip is still returned
    // while the panel as a whole is off display.
    return m_chip != nullptr && !m_chip->isHidden() ? m_chip : nullptr;
}

// Shows the view model's selection in the list: its row when the filter shows it, no row otherwise.
void ConstellationSidebar::followSelection() {
    const std::optional<QString>& selected = m_model.selected();
    const std::optional<int> row = selected ? m_rows->rowOf(*selected) : std::nullopt;
    QItemSelectionModel* selection = m_list->selectionModel();
    // Both branches change the selection, which calls rowSelectionChanged() before they return.
    // Without the flag, clear() for a row hidden by the filter would deselect the conversation in
    // the model.
    m_following = true;
    if (row) {
        const QModelIndex index = m_rows->index(*row);
        // Moves the current index along with the selection, so the arrow keys go on from this row.
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Once the panel has laid itself out again (the selection section may just have appeared).
        QMetaObject::invokeMethod(
            m_list,
            [this, id = *selected] {
                // The filter, the graph or the selection may have changed before this runs, so the
                // row is looked up again and the id compared. If A and then B are selected
                // quickly, the call queued for A finds B selected and does not scroll.
                if (const std::optional<int> shown = m_rows->rowOf(id); shown && m_model.selected() == id) {
                    m_list->scrollTo(m_rows->index(*shown));
                }
            },
            Qt::QueuedConnection);
    } else {
        selection->clear();
    }
    m_following = false;
}

void ConstellationSidebar::rowSelectionChanged() {
    if (m_following) {
        return;
    }
    const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
    // An empty selection becomes nullopt. The list allows a single selection, so the first index
    // is the only one.
    m_model.setSelected(chosen.isEmpty() ? std::nullopt
                                         : std::optional<QString>(m_rows->idAt(chosen.first().row())));
}

// ---- opening ----

void ConstellationSidebar::open(const QModelIndex& index) {
    if (index.isValid()) {
        m_model.requestOpen(m_rows->idAt(index.row()));
    }
}

void ConstellationSidebar::showContextMenu(const QPoint& position) {
    // The menu acts on the row under the pointer; over no row there is nothing to offer.
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    // Taken now and copied into the action: popup() returns at once, and the rows may change while
    // the menu is open.
    const QString id = m_rows->idAt(index.row());
    auto* menu = new QMenu(m_list);
    // The menu is made anew for each request and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(kOpenText, this, [this, id] { m_model.requestOpen(id); });
    m_menu = menu;
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

bool ConstellationSidebar::eventFilter(QObject* watched, QEvent* event) {
    // Only keys sent to the list are handled, so Return in the filter field is left alone.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
            if (!chosen.isEmpty()) {
                open(chosen.first());
                // Consumes the key, so the list does not act on it as well. With no row selected
                // it goes on to the usual handling.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlane
