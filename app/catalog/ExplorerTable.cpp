/*
 * Stacks the column titles, a hairline and the list, and turns clicks, toggles, Return and menu
 * choices into the one signal actionRequested, which carries a model id. Delegate signals and
 * Return pass through request(), which looks the model up by row; menu actions emit directly with
 * the id they captured. Keys, resizes and context-menu events come in through an event filter on
 * the list and its viewport. The titles are kept level with the list by its horizontal scroll bar.
 */
#include "catalog/ExplorerTable.h"

#include "catalog/ExplorerColumns.h"
#include "catalog/ExplorerListModel.h"
#include "catalog/ExplorerRowDelegate.h"
#include "design/Hairline.h"
#include "design/PlainText.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

namespace parlane {

// The table keeps a reference to `rows` and does not own it, so the model has to outlive the
// table.
ExplorerTable::ExplorerTable(ExplorerListModel& rows, QWidget* parent)
    : QWidget(parent)
    , m_rows(rows) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_columns = new ExplorerColumns(this);
    layout->addWidget(m_columns);
    layout->addWidget(new Hairline(Qt::Horizontal, 0, this));

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("models-list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows keep their least width: a narrow window scrolls the table sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setModel(&m_rows);
    m_delegate = new ExplorerRowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // Keys go to the list itself, while resizes and right clicks go to its viewport, so the filter
    // has to watch both.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    connect(m_delegate, &ExplorerRowDelegate::rowClicked, this,
            [this](const QModelIndex& index) { request(index.row(), ExplorerRowAction::open); });
    connect(m_delegate, &ExplorerRowDelegate::toggleClicked, this,
            [this](const QModelIndex& index, RowToggle::Kind kind) {
                switch (kind) {
                case RowToggle::Kind::compare:
                    request(index.row(), ExplorerRowAction::compare);
                    break;
                case RowToggle::Kind::dock:
                    request(index.row(), ExplorerRowAction::dock);
                    break;
                case RowToggle::Kind::favorite:
                    request(index.row(), ExplorerRowAction::favorite);
                    break;
                }
            });
    // Maximum plus page step is the full width of the rows: with a 600-pixel viewport over
    // 900-pixel rows the bar runs to 300 with a page step of 600, which gives 900. Resizing can
    // change the range without moving the value, so both signals are connected.
    const auto followScroll = [this] {
        const QScrollBar* bar = m_list->horizontalScrollBar();
        m_columns->setScroll(bar->maximum() + bar->pageStep(), bar->value());
    };
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, this, followScroll);
    connect(m_list->horizontalScrollBar(), &QScrollBar::rangeChanged, this, followScroll);
    // The view lays its rows out again on the delegate's sizeHintChanged, which is how a new
    // height for the last row takes effect.
    connect(m_delegate, &ExplorerRowDelegate::footnoteResized, this,
            [this] { emit m_delegate->sizeHintChanged(m_rows.index(m_rows.rowCount() - 1)); });
}

// A row without a model, such as the footnote, emits nothing.
void ExplorerTable::request(int row, ExplorerRowAction action) {
    if (const AIModel* model = m_rows.modelAt(row)) {
        emit actionRequested(model->id, action);
    }
}

QMenu* ExplorerTable::menuFor(int row, QWidget* parent) {
    const AIModel* model = m_rows.modelAt(row);
    if (model == nullptr) {
        return nullptr;
    }
    auto* menu = new QMenu(parent);
    // The actions capture a copy of the id, not the row or the pointer, so a choice still names
    // the same model if the rows change while the menu is open.
    const QString id = model->id;
    for (const ExplorerRow::MenuEntry& entry : ExplorerRow(*model, m_rows.flagsAt(row)).menu()) {
        // An entry without an action stands for a separator.
        if (!entry.action) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(PlainText::menuText(entry.title));
        action->setEnabled(entry.enabled);
        const ExplorerRowAction kind = *entry.action;
        connect(action, &QAction::triggered, this, [this, id, kind] { emit actionRequested(id, kind); });
    }
    return menu;
}

void ExplorerTable::showMenu(int row, const QPoint& globalPosition) {
    QMenu* menu = menuFor(row, this);
    if (menu == nullptr) {
        return;
    }
    // popup() returns at once, so the menu has to live on after this call; it deletes itself when
    // it closes instead of piling up under the table.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

bool ExplorerTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            m_list->currentIndex().isValid()) {
            // Returning true keeps the key from the list. Without a current row the key goes on to
            // the list as usual.
            request(m_list->currentIndex().row(), ExplorerRowAction::open);
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        // A new viewport width can change the height the last row needs, so it is measured again;
        // the resize event itself still reaches the list.
        emit m_delegate->sizeHintChanged(m_rows.index(m_rows.rowCount() - 1));
        // The titles keep clear of the scroll bar so that they stand over their columns.
        m_columns->setTrailingInset(m_list->width() - m_list->viewport()->geometry().right() - 1);
    }
    if ((watched == m_list || watched == m_list->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QModelIndex index;
        QPoint where = menuEvent->globalPos();
        // The Menu key concerns the current row, wherever the pointer is, so the menu opens at
        // that row's bottom edge, 54 pixels in from its left.
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            index = m_list->currentIndex();
            if (index.isValid()) {
                const QRect row = m_list->visualRect(index);
                where = m_list->viewport()->mapToGlobal(QPoint(row.left() + 54, row.bottom()));
            }
        } else {
            // indexAt expects viewport coordinates and gives an invalid index for a point below
            // the last row.
            index = m_list->indexAt(m_list->viewport()->mapFromGlobal(menuEvent->globalPos()));
        }
        if (index.isValid()) {
            showMenu(index.row(), where);
        }
        // The event stops here even when no menu was shown.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlane
