/*
 * Assembles the sidebar column and keeps it in step with its window. Typed text goes to the window
 * first, and the window's change signal then updates the field and the search; likewise a selected
 * row sets the window's destination, whose signal selects the matching row. `m_showingSelection`
 * marks selection changes that the code makes itself, so that they are not taken for the owner's.
 * The minute timer, the search spinner and the share in the streaming dot's pulse are held only as
 * long as the column is shown and needs them.
 */
#include "navigation/SidebarView.h"

#include "catalog/PopoverFrame.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/TokenPalette.h"
#include "navigation/SearchFiltersPopover.h"
#include "navigation/SearchModel.h"
#include "navigation/SidebarDelegate.h"
#include "navigation/SidebarFooter.h"
#include "navigation/SidebarList.h"
#include "navigation/SidebarListModel.h"
#include "navigation/SidebarSearchBar.h"
#include "navigation/StreamingDot.h"
#include "picker/ToastOnFailure.h"
#include "services/AppEnvironment.h"
#include "shell/WindowModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int minuteMs = 60'000;
// Twenty frames a second.
constexpr int spinnerFrameMs = 50;

} // namespace

SidebarView::SidebarView(AppEnvironment& environment, WindowModel& window, OpenWindow openConversationWindow,
                         QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_window(window)
    , m_openWindow(std::move(openConversationWindow))
    , m_search(new SearchModel(this))
    , m_model(new SidebarListModel(environment.conversations(), *m_search, window, this)) {
    setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_searchBar = new SidebarSearchBar(this);
    auto* barRow = new QVBoxLayout();
    barRow->setContentsMargins(0, 6, 0, 8);
    barRow->addWidget(m_searchBar);
    layout->addLayout(barRow);
    connect(m_searchBar, &SidebarSearchBar::filtersRequested, this, &SidebarView::openFilters);
    connect(m_search, &SearchModel::filtersChanged, this,
            [this] { m_searchBar->setActiveFilters(m_search->filters().activeCount()); });

    // Must come before `connectWindow`, which connects to the list and to its selection model.
    buildList();
    layout->addWidget(m_list, 1);

    m_footer = new SidebarFooter(environment.conversations(), environment.connectivity(), this);
    layout->addWidget(m_footer);

    // The change signal connected below reports later changes only, so the current set is read
    // once here.
    m_model->setStreamingConversationIds(environment.streamingConversationIds());
    m_searchBar->setText(window.searchText());
    connectWindow();
    m_minute.setInterval(minuteMs);
    connect(&m_minute, &QTimer::timeout, this, [this] {
        m_model->rebuild(); // a conversation may have crossed into another day's section
        // A row's digest holds the time of the last activity, not the relative text drawn from it.
        // The rebuild therefore finds such rows unchanged while their dates have aged, and the
        // whole viewport is repainted.
        m_list->viewport()->update();
    });
    m_spinner.setInterval(spinnerFrameMs);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        // The searching status is looked for in the first row only. The count is checked first
        // because `rowAt` needs an existing row.
        if (m_model->rowCount() > 0 && m_model->rowAt(0).kind == SidebarRow::Kind::searching) {
            m_list->viewport()->update(m_list->visualRect(m_model->index(0)));
        }
    });
    showSelection();
}

SidebarView::~SidebarView() {
    // Gives back the share taken in `followStreaming`; without this the shared dot would count a
    // holder that no longer exists.
    if (m_holdsPulse) {
        StreamingDot::shared().release();
    }
}

SearchFiltersPopover* SidebarView::openFilters() {
    // The popover keeps the callback below, so it holds a guarded pointer and does nothing once
    // the view is gone.
    const QPointer<SidebarView> self(this);
    auto* popover = new SearchFiltersPopover(*m_search, m_environment.catalog(), [self] {
        if (self) {
            // Runs the search again with the text unchanged, so that the new filters take effect.
            self->m_search->update(self->m_window.searchText(), self->m_environment);
        }
    });
    auto* frame = new PopoverFrame(m_searchBar->filtersButton(), popover);
    frame->open();
    return popover;
}

void SidebarView::buildList() {
    m_list = new SidebarList(this);
    m_list->setObjectName(QStringLiteral("sidebar-list"));
    m_list->setAccessibleName(QStringLiteral("Conversations"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    // Rows differ in height, as message hits wrap their snippets; uniform heights would give every
    // row the first one's.
    m_list->setUniformRowHeights(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setAttribute(Qt::WA_Hover);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    // The delegate draws selection and hover itself.
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Highlight, Qt::transparent);
    m_list->setPalette(palette);
    // A quiet scroll bar on the column's own background.
    TokenPalette::tint(m_list->verticalScrollBar(),
                       {{QPalette::Window, ColorRole::bgElev}, {QPalette::Base, ColorRole::bgElev}});
    m_delegate = new SidebarDelegate(m_environment.catalog(), m_list);
    m_list->setItemDelegate(m_delegate);
    // Narrower, the sidebar would cut the names of the library's screens.
    m_list->setMinimumWidth(SidebarDelegate::leastWidth() + m_list->verticalScrollBar()->sizeHint().width());
    m_list->setModel(m_model);
    m_list->header()->setStretchLastSection(true);
    // Message hits wrap their snippets: a new width may need new heights.
    m_list->viewport()->installEventFilter(this);
    // Both objects are watched: key presses arrive at the list, resizes of the visible area at its
    // viewport.
    m_list->installEventFilter(this);
}

bool SidebarView::isTypeAhead(const QKeyEvent& event) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift is not among the commands, so "a" and "A" both count, and so does a space, which is
    // printable. Ctrl+A does not, nor do the arrow keys, which carry no text, or Return, whose
    // text is a control character: those still reach the list.
    return !event.text().isEmpty() && event.text().at(0).isPrint() && !(event.modifiers() & commands);
}

bool SidebarView::eventFilter(QObject* watched, QEvent* event) {
    // The selected row is the window's destination, so the list's type-ahead would open whatever
    // row starts with the typed letter: a letter typed in the list does nothing.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        isTypeAhead(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::Resize && m_model->isSearchActive()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Only the width affects wrapping: going from 280 to 320 pixels lays the rows out again,
        // while a change of height alone costs nothing.
        if (resize->size().width() != resize->oldSize().width()) {
            m_list->doItemsLayout();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarView::connectWindow() {
    connect(&m_window, &WindowModel::searchTextChanged, this, [this] {
        // For an edit that began in the field the text is already there, and the bar leaves the
        // field untouched.
        m_searchBar->setText(m_window.searchText());
        m_search->update(m_window.searchText(), m_environment);
        followSearching();
    });
    connect(&m_window, &WindowModel::searchFocusChanged, this,
            [this] { m_searchBar->field()->setFocus(Qt::ShortcutFocusReason); });
    connect(&m_window, &WindowModel::destinationChanged, this, &SidebarView::showSelection);
    connect(m_searchBar, &SidebarSearchBar::textEdited, this,
            [this](const QString& text) { m_window.setSearchText(text); });
    connect(m_searchBar, &SidebarSearchBar::submitted, this, [this] {
        // Return opens the first hit; while there are none it does nothing.
        if (!m_search->hits().isEmpty()) {
            openHit(m_search->hits().constFirst());
        }
    });

    // While rows come and go the view moves its selection by itself (it keeps one row selected when
    // the selected one goes): that is no choice of the owner, and must not move the window.
    connect(m_model, &SidebarListModel::aboutToShift, this, [this] { m_showingSelection = true; });
    // `showSelection` lowers the flag raised by `aboutToShift`. Each announced shift must end
    // here, or the owner's later selections would be ignored.
    connect(m_model, &SidebarListModel::layoutShifted, this, [this] {
        showSelection();
        followStreaming();
    });
    // A streaming state can change by a repaint alone, without any row shifting.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &SidebarView::followStreaming);
    // setModel() gives the view a new selection model, so this connection holds only for the model
    // set in `buildList`; setting another one means connecting again.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SidebarView::selectionEdited);
    connect(m_list, &QTreeView::clicked, this, &SidebarView::rowClicked);
    // Hits have no selection value, so selecting one leaves the window where it is; opening it
    // takes a click or an activation.
    connect(m_list, &QTreeView::activated, this, [this](const QModelIndex& index) {
        const SidebarRow& row = m_model->rowAt(index.row());
        if (row.kind == SidebarRow::Kind::titleHit || row.kind == SidebarRow::Kind::messageHit) {
            openHit(row.hit);
        }
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &SidebarView::showRowMenu);

    connect(&m_environment, &AppEnvironment::streamingConversationIdsChanged, this,
            [this] { m_model->setStreamingConversationIds(m_environment.streamingConversationIds()); });
    connect(&StreamingDot::shared(), &StreamingDot::pulsed, this, &SidebarView::repaintDots);
    connect(m_search, &SearchModel::isSearchingChanged, this, &SidebarView::followSearching);
    connect(m_search, &SearchModel::hitsChanged, this, &SidebarView::followSearching);
}

// ---- selection ----

std::optional<QString> SidebarView::selectionFor(const Destination& destination) {
    // Must build the same strings as `SidebarRow::selectionValue`, since the row to select is
    // found by this value.
    if (const std::optional<LibrarySection> section = destination.section()) {
        return QStringLiteral("lib:") + rawValue(*section);
    }
    return destination.conversationId();
}

Destination SidebarView::destinationFor(const std::optional<QString>& value, const Destination& current) {
    if (!value) {
        // No value means no move: the current destination is handed back and set again.
        return current;
    }
    if (value->startsWith(QStringLiteral("lib:"))) {
        // The slice drops the four characters of "lib:". A value whose remainder names no section
        // falls through and is taken whole as a conversation's id.
        if (const auto section = librarySectionFromRawValue(QStringView(*value).sliced(4))) {
            return Destination::library(*section);
        }
    }
    return Destination::chat(*value);
}

std::optional<QString> SidebarView::selection() const {
    return selectionFor(m_window.destination());
}

void SidebarView::setSelection(const std::optional<QString>& value) {
    m_window.setDestination(destinationFor(value, m_window.destination()));
}

void SidebarView::showSelection() {
    const std::optional<QString> value = selection();
    // The destination may have no row, for instance a library screen while the workspace is
    // folded. The list then shows no selection and the window stays where it is.
    const int row = value ? m_model->rowOfSelection(*value) : -1;
    // Changing the selection calls `selectionEdited` before the call returns, so the flag has to
    // be up around both branches.
    m_showingSelection = true;
    if (row >= 0) {
        m_list->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    } else {
        m_list->selectionModel()->clearSelection();
    }
    m_showingSelection = false;
}

void SidebarView::selectionEdited() {
    if (m_showingSelection) {
        return;
    }
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        return; // deselecting leaves the window where it is
    }
    const QVariant value = selected.constFirst().data(SidebarListModel::SelectionRole);
    // A row without a selection value yields an invalid variant, which becomes an empty optional
    // and leaves the destination as it is.
    setSelection(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
}

void SidebarView::rowClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const SidebarRow& row = m_model->rowAt(index.row());
    // Library and conversation rows need no case here: they open through the selection. The header
    // is recognised by its key, as date headers are of the same kind and do not fold.
    if (row.kind == SidebarRow::Kind::header && row.key == QLatin1String(SidebarRow::workspaceKey)) {
        m_model->setWorkspaceExpanded(!m_model->workspaceExpanded());
    } else if (row.kind == SidebarRow::Kind::titleHit || row.kind == SidebarRow::Kind::messageHit) {
        openHit(row.hit);
    }
}

// ---- actions ----

void SidebarView::perform(Action action) {
    action(&m_environment, toastOnFailure(&m_environment.toasts()));
}

void SidebarView::openHit(const SearchHit& hit) {
    m_window.setDestination(Destination::chat(hit.conversationId));
    // A title hit stands for the conversation itself, so there is no message to bring into view.
    if (hit.role == QStringLiteral("title")) {
        return;
    }
    // A fresh request each time: opening the same message twice brings it into view twice.
    m_environment.requestNavigation(hit.conversationId, hit.id);
}

void SidebarView::showRowMenu(const QPoint& position) {
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid() || m_model->rowAt(index.row()).kind != SidebarRow::Kind::conversation) {
        return;
    }
    QMenu* menu = rowMenu(m_model->conversation(m_model->rowAt(index.row())), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The position is in the viewport's coordinates, not the list's. popup() returns at once, so
    // the menu lives on the heap and deletes itself when closed.
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

// ---- visibility ----

void SidebarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_refreshed) {
        // Once per appearance of the column; a load never fails, and an answer after the sidebar has
        // gone still lands in the shared list.
        m_refreshed = true;
        m_environment.conversations().refresh();
    }
    // The minute timer rests while the column is hidden, so the date sections may be out of date
    // by now.
    m_model->rebuild();
    m_minute.start();
    followStreaming();
    followSearching();
}

void SidebarView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The next appearance loads the conversations again.
    m_refreshed = false;
    m_minute.stop();
    m_spinner.stop();
    // Once the widget is hidden, isVisible() is false, so this call gives the pulse back.
    followStreaming();
}

void SidebarView::followStreaming() {
    bool wanted = false;
    if (isVisible()) {
        for (const SidebarRow& row : m_model->rows()) {
            if (m_model->isStreaming(row)) {
                wanted = true;
                break;
            }
        }
    }
    // The view holds one share at most, however many rows stream: two streaming rows acquire once,
    // and the release comes when the last of them stops. Acting only on a change keeps the calls
    // paired.
    if (wanted != m_holdsPulse) {
        m_holdsPulse = wanted;
        wanted ? StreamingDot::shared().acquire() : StreamingDot::shared().release();
    }
}

void SidebarView::repaintDots() {
    if (!m_holdsPulse) {
        return;
    }
    // Only the dots of the rows on screen.
    const QRect visible = m_list->viewport()->rect();
    // An empty list gives an invalid index here, and the loop does not run.
    QModelIndex index = m_list->indexAt(visible.topLeft());
    while (index.isValid()) {
        const QRect rect = m_list->visualRect(index);
        // Rows are visited from top to bottom, so the first one starting below the viewport ends
        // the walk. The cost depends on the rows on screen, not on the length of the list.
        if (rect.top() > visible.bottom()) {
            break;
        }
        if (m_model->isStreaming(m_model->rowAt(index.row()))) {
            m_list->viewport()->update(SidebarDelegate::dotRect(rect));
        }
        index = m_list->indexBelow(index);
    }
}

void SidebarView::followSearching() {
    const bool searching =
        isVisible() && m_model->rowCount() > 0 && m_model->rowAt(0).kind == SidebarRow::Kind::searching;
    // Starting a running timer would restart its interval; changes arriving faster than every 50
    // ms would then hold back the next frame.
    if (searching && !m_spinner.isActive()) {
        m_spinner.start();
    } else if (!searching) {
        m_spinner.stop();
    }
}

} // namespace parlane
