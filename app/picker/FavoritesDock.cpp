/*
 * Keeps a strip of buttons in step with the store's list of docked models. Each catalogChanged
 * signal leads to rebuild(), which remakes the buttons when the list differs, then places the
 * selection background and settles the dock's visibility. Clicks leave as the chosen signal. Menu
 * actions never touch the strip directly: they send their change to the store, and the buttons
 * follow when rebuild() next reads it.
 */
#include "picker/FavoritesDock.h"

#include "catalog/CatalogStore.h"
#include "design/FloatSurface.h"
#include "design/ToastCenter.h"
#include "picker/FavoritesDockButton.h"
#include "picker/FavoritesDockSelection.h"
#include "picker/ToastOnFailure.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>

namespace parlane {

FavoritesDock::FavoritesDock(CatalogStore& store, ToastCenter& toasts, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_toasts(&toasts)
    , m_surface(new FloatSurface(FloatSurface::Style{11, ColorRole::border, 1, false}, this))
    , m_row(new QHBoxLayout(m_surface))
    , m_selectionMark(new FavoritesDockSelection(m_surface)) {
    setObjectName(QStringLiteral("favorites-dock"));
    setAccessibleName(QStringLiteral("Dock des modèles favoris"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);
    m_row->setContentsMargins(4, 3, 4, 3);
    m_row->setSpacing(2);
    connect(&m_store, &CatalogStore::catalogChanged, this, &FavoritesDock::rebuild);
    rebuild();
    // Needed besides rebuild(): m_models starts empty, so an empty list from the store makes
    // rebuild() return before it reaches its own visibility update.
    updateVisibility();
}

FavoritesDock::~FavoritesDock() = default;

void FavoritesDock::setSelection(const std::optional<QString>& modelId) {
    if (modelId == m_selection) {
        return;
    }
    m_selection = modelId;
    placeSelection();
}

void FavoritesDock::placeSelection() {
    FavoritesDockButton* current = nullptr;
    for (FavoritesDockButton* button : m_buttons) {
        // The loop goes on after a match so that the formerly current button is cleared too; only
        // the first match receives the background.
        button->setCurrent(m_selection && button->model().id == *m_selection);
        current = (current == nullptr && button->isCurrent()) ? button : current;
    }
    if (current == nullptr) {
        m_selectionMark->hide();
        return;
    }
    // Layouts normally work later, when events are processed. Activating the row now gives freshly
    // added buttons their real geometry before it is read below. The mark and the buttons share
    // m_surface as parent, so that geometry needs no mapping.
    m_row->activate();
    m_selectionMark->lower();
    m_selectionMark->moveTo(current->geometry());
}

bool FavoritesDock::eventFilter(QObject* watched, QEvent* event) {
    // A mark moved by the layout (not by a new selection) takes its background along at once.
    const auto* button = qobject_cast<FavoritesDockButton*>(watched);
    if (button != nullptr && button->isCurrent() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        m_selectionMark->setGeometry(button->geometry());
    }
    return QWidget::eventFilter(watched, event);
}

void FavoritesDock::setDockShown(bool shown) {
    if (shown != m_shown) {
        m_shown = shown;
        updateVisibility();
    }
}

void FavoritesDock::updateVisibility() {
    // An empty dock shows nothing at all: no surface, no space in the host's layout. A dock that is
    // a window of its own is left to its owner to show.
    if (parentWidget() != nullptr) {
        setVisible(m_shown && !m_models.isEmpty());
    }
}

bool FavoritesDock::event(QEvent* event) {
    // A dock made without a parent skipped the visibility rule; it is applied once the dock enters
    // a host.
    if (event->type() == QEvent::ParentChange) {
        updateVisibility();
    }
    return QWidget::event(event);
}

void FavoritesDock::rebuild() {
    const QList<AIModel> models = m_store.dockModels();
    // Catalogue changes that leave this list equal stop here, so the existing buttons are kept.
    if (models == m_models) {
        return;
    }
    m_models = models;
    // Deleting a button also takes it out of the row layout, but m_buttons would keep dangling
    // pointers if it were not cleared.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const AIModel& model : m_models) {
        auto* button = new FavoritesDockButton(model, m_surface);
        button->installEventFilter(this);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QAbstractButton::clicked, this, [this, model] { emit chosen(model); });
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, button, model](const QPoint& position) {
                    // The menu belongs to the dock rather than to the button, so a rebuild that
                    // deletes the button leaves an open menu alive. popup() returns at once, hence
                    // the deletion on close.
                    QMenu* menu = dockMenu(model, this);
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    menu->popup(button->mapToGlobal(position));
                });
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    placeSelection();
    updateVisibility();
}

QMenu* FavoritesDock::dockMenu(const AIModel& model, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("dock-menu"));
    QAction* remove = menu->addAction(QStringLiteral("Retirer du dock"));
    connect(remove, &QAction::triggered, this, [this, id = model.id] { removeFromDock(id); });
    // Positions are those of the raw dock, hidden ids included, so a move may swap with a model the
    // strip does not show.
    const QStringList dock = m_store.models().dock;
    const qsizetype position = dock.indexOf(model.id);
    // A model absent from the raw dock gets no move items. In a dock of three, position 0 can only
    // move right and position 2 only left.
    if (position >= 0) {
        QAction* left = menu->addAction(QStringLiteral("Déplacer vers la gauche"));
        left->setEnabled(position > 0);
        connect(left, &QAction::triggered, this, [this, id = model.id] { moveInDock(id, -1); });
        QAction* right = menu->addAction(QStringLiteral("Déplacer vers la droite"));
        right->setEnabled(position < dock.size() - 1);
        connect(right, &QAction::triggered, this, [this, id = model.id] { moveInDock(id, +1); });
    }
    return menu;
}

std::optional<QStringList> FavoritesDock::movedInDock(const QStringList& dock, qsizetype position, int step) {
    const qsizetype target = position + step;
    // Both ends are checked because indexOf() gives -1 for a missing id, and -1 with a step of +1
    // would make a valid-looking target of 0. From [a, b, c], position 2 and step -1 give [a, c,
    // b]; position 0 and step -1 give nothing.
    if (position < 0 || position >= dock.size() || target < 0 || target >= dock.size()) {
        return std::nullopt;
    }
    QStringList moved = dock;
    moved.swapItemsAt(position, target);
    return moved;
}

QString FavoritesDock::toolTipText(const AIModel& model) {
    if (model.isOpenRouter()) {
        return model.displayName + QStringLiteral(" · OpenRouter");
    }
    if (model.isLocal()) {
        return model.displayName + QStringLiteral(" · local");
    }
    return model.displayName;
}

void FavoritesDock::removeFromDock(const QString& modelId) {
    m_store.toggleDock(modelId, &m_store, toastOnFailure(m_toasts));
}

void FavoritesDock::moveInDock(const QString& modelId, int step) {
    // The position is read when the item is picked, not when the menu opened: the dock may have
    // changed meanwhile. The whole new order is sent, never a single change.
    const QStringList dock = m_store.models().dock;
    const auto moved = movedInDock(dock, dock.indexOf(modelId), step);
    // Nothing is sent when the id has left the dock or already stands at the end it would move
    // past.
    if (!moved) {
        return;
    }
    m_store.setDock(*moved, &m_store, toastOnFailure(m_toasts));
}

} // namespace parlane
