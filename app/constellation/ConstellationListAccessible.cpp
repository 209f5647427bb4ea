/*
 * Gives each prepared list view an accessible interface whose children stand for its rows. install
 * hangs the callback on the list as a child object and registers one factory for the whole
 * process; the factory makes a ListAccessible only for a list that carries such an object. The
 * list interface makes row interfaces on demand and keeps them by row number, and the rows go back
 * to the view and its model for their answers. An action asked of a row finds the callback again
 * through the list and runs it with the row number.
 */
#include "constellation/ConstellationListAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>

namespace parlane::ConstellationListAccessible {

namespace {

constexpr char kOpenerName[] = "parlane-constellation-row-opener";

// Holds the list's open callback, as a child of the list: the factory finds it there.
class RowOpener : public QObject {
public:
    RowOpener(std::function<void(int)> open, QObject* parent)
        : QObject(parent)
        , open(std::move(open)) {
        setObjectName(QLatin1String(kOpenerName));
    }

    std::function<void(int)> open;
};

// Looks at direct children only and returns the first match. RowOpener has no Q_OBJECT, so the
// test is a dynamic_cast rather than a qobject_cast.
RowOpener* openerOf(const QObject* list) {
    for (QObject* child : list->children()) {
        if (auto* opener = dynamic_cast<RowOpener*>(child)) {
            return opener;
        }
    }
    return nullptr;
}

class ListAccessible;

// One row: read from the list and its model each time it is asked, so it follows filtering.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(ListAccessible* list, int row)
        : m_list(list)
        , m_row(row) {}

    bool isValid() const override;
    // No QObject stands behind a row, so Qt cannot make or drop its interface by itself:
    // ListAccessible registers it and deletes it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    // The cast matters: the action base lies at another address than the first base, and the
    // caller reads the void pointer as an action interface.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {openAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QModelIndex index() const;

    // Not owned. It stays valid because the list's interface deletes its rows in its own
    // destructor.
    ListAccessible* m_list;
    int m_row;
};

class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QListView* list)
        : QAccessibleWidget(list, QAccessible::List) {}

    // Registering a row handed it to Qt's accessibility cache, so it is deleted through that
    // cache, by its id, and not with a plain delete.
    ~ListAccessible() override {
        for (RowAccessible* row : std::as_const(m_rows)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(row));
        }
    }

    QListView* list() const { return static_cast<QListView*>(widget()); }

    int childCount() const override {
        const QAbstractItemModel* model = list()->model();
        return model != nullptr ? model->rowCount(list()->rootIndex()) : 0;
    }

    // Returns the same interface for a row each time, so clients can hold on to it. When filtering
    // cuts ten rows to three, child(5) gives null but the object stays in m_rows, and it is handed
    // out again once row 5 is back.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        if (RowAccessible* made = m_rows.value(index)) {
            return made;
        }
        // The const_cast is needed because this override is const while a row's parent() must
        // return a non-const interface.
        auto* made = new RowAccessible(const_cast<ListAccessible*>(this), index);
        QAccessible::registerAccessibleInterface(made);
        m_rows.insert(index, made);
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (it.value() == child) {
                // A row made earlier may now lie past the end of the narrowed list; it then counts
                // as no child.
                return it.key() < childCount() ? it.key() : -1;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        // Assistive technologies give screen coordinates, while indexAt expects those of the
        // viewport.
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = list()->currentIndex();
        return list()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    // Mutable because the const child() fills it. The key is a row number, not a conversation:
    // after filtering, the same object speaks for whatever now stands in that row.
    mutable QHash<int, RowAccessible*> m_rows;
};

bool RowAccessible::isValid() const {
    return m_list->isValid() && m_row < m_list->childCount();
}

QWindow* RowAccessible::window() const {
    return m_list->window();
}

QAccessibleInterface* RowAccessible::parent() const {
    return m_list;
}

// Looked up anew on each call and not stored, as a model reset would leave a kept index stale.
QModelIndex RowAccessible::index() const {
    const QListView* list = m_list->list();
    return list->model() != nullptr ? list->model()->index(m_row, 0, list->rootIndex()) : QModelIndex();
}

QString RowAccessible::text(QAccessible::Text kind) const {
    if (kind != QAccessible::Name) {
        return {};
    }
    const QModelIndex row = index();
    // Falls back to the displayed text when the model gives no spoken label.
    const QString spoken = row.data(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? row.data(Qt::DisplayRole).toString() : spoken;
}

QRect RowAccessible::rect() const {
    const QListView* list = m_list->list();
    const QRect local = list->visualRect(index());
    return QRect(list->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State RowAccessible::state() const {
    const QListView* list = m_list->list();
    const QModelIndex row = index();
    QAccessible::State state;
    state.selectable = true;
    state.focusable = true;
    state.selected = list->selectionModel() != nullptr && list->selectionModel()->isSelected(row);
    state.focused = list->hasFocus() && list->currentIndex() == row;
    // A row that is only partly scrolled out still counts as on screen. In a viewport 300 high, a
    // row starting at 290 is visible and one starting at 320 is not.
    if (!list->viewport()->rect().intersects(list->visualRect(row))) {
        state.offscreen = true;
        state.invisible = true;
    }
    return state;
}

void RowAccessible::doAction(const QString& name) {
    // A client may hold a row that filtering has since removed, so validity is checked again
    // before the callback gets the number.
    if (name != openAction() || !isValid()) {
        return;
    }
    if (RowOpener* opener = openerOf(m_list->list()); opener != nullptr && opener->open) {
        opener->open(m_row);
    }
}

// Returning null leaves other widgets, and list views without an opener, to Qt's usual interfaces.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* list = qobject_cast<QListView*>(object);
    return list != nullptr && openerOf(list) != nullptr ? new ListAccessible(list) : nullptr;
}

} // namespace

QString openAction() {
    return QStringLiteral("Ouvrir la conversation");
}

void install(QListView* list, std::function<void(int row)> open) {
    // A static initialiser runs once, however many lists are installed.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    // The list owns the opener, so the callback lives as long as the list does.
    new RowOpener(std::move(open), list);
}

} // namespace parlane::ConstellationListAccessible
