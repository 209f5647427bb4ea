/*
 * Gives a widget that paints its own items an accessibility tree with one child per item. install
 * marks the widget with two role properties and registers a factory; when Qt asks for the widget's
 * interface, the factory recognises the marks and builds a ViewAccessible, which makes
 * ItemAccessible children on demand. A child keeps an index, not the item's data, and asks the
 * view through AccessibleItems at each call.
 */
#include "design/AccessibleItems.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace parlane {

namespace {

constexpr char kRoleProperty[] = "parlaneAccessibleItemsRole";
constexpr char kItemRoleProperty[] = "parlaneAccessibleItemRole";

class ViewAccessible;

// One painted item: a leaf that reads its text and place from the view each time it is asked.
class ItemAccessible : public QAccessibleInterface {
public:
    ItemAccessible(ViewAccessible* view, int index, QAccessible::Role role)
        : m_view(view)
        , m_index(index)
        , m_role(role) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

    int index() const { return m_index; }

private:
    // Not owned: the view deletes its items in its own destructor.
    ViewAccessible* m_view;
    int m_index;
    QAccessible::Role m_role;
};

// Reports the painted items as children in place of the child widgets QAccessibleWidget would
// list.
class ViewAccessible : public QAccessibleWidget {
public:
    ViewAccessible(QWidget* widget, QAccessible::Role role, QAccessible::Role itemRole)
        : QAccessibleWidget(widget, role)
        , m_itemRole(itemRole) {}

    ~ViewAccessible() override {
        for (ItemAccessible* item : std::as_const(m_children)) {
            // child registered the items with Qt, so they are removed through Qt; a plain delete
            // would leave its cache pointing at freed memory.
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
        }
    }

    // Null once the widget is gone, so callers test the result.
    const AccessibleItems* items() const { return dynamic_cast<const AccessibleItems*>(widget()); }

    int childCount() const override {
        const AccessibleItems* view = items();
        return view != nullptr ? view->accessibleItemCount() : 0;
    }

    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // One interface per index, kept when the count shrinks: with five made and a count of 3,
        // indexes 3 and 4 are refused above and reused if the list grows again.
        if (ItemAccessible* made = m_children.value(index)) {
            return made;
        }
        // child is const, but the item needs a non-const view to return from parent().
        auto* made = new ItemAccessible(const_cast<ViewAccessible*>(this), index, m_itemRole);
        QAccessible::registerAccessibleInterface(made);
        m_children.insert(index, made);
        return made;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (it.value() == child) {
                return it.key() < childCount() ? it.key() : -1;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const AccessibleItems* view = items();
        if (view == nullptr) {
            return nullptr;
        }
        // Qt passes screen coordinates, while item rectangles are in the widget's own. Where items
        // overlap, the lowest index wins.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < view->accessibleItemCount(); ++i) {
            if (view->accessibleItem(i).rect.contains(local)) {
                return child(i);
            }
        }
        return nullptr;
    }

    QWidget* view() const { return widget(); }

    // An index past the end or a vanished view gives a default Item. Negative indexes never get
    // here, because child refuses them.
    AccessibleItems::Item item(int index) const {
        const AccessibleItems* view = items();
        return view != nullptr && index < view->accessibleItemCount() ? view->accessibleItem(index)
                                                                      : AccessibleItems::Item{};
    }

private:
    QAccessible::Role m_itemRole;
    // Mutable because the const child() fills it on demand.
    mutable QHash<int, ItemAccessible*> m_children;
};

bool ItemAccessible::isValid() const {
    // An item turns invalid when the count falls to its index or below.
    return m_view->isValid() && m_index < m_view->childCount();
}

QWindow* ItemAccessible::window() const {
    return m_view->window();
}

QAccessibleInterface* ItemAccessible::parent() const {
    return m_view;
}

QString ItemAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return m_view->item(m_index).name;
    case QAccessible::Description:
        return m_view->item(m_index).description;
    default:
        return {};
    }
}

QRect ItemAccessible::rect() const {
    const QRect local = m_view->item(m_index).rect;
    const QWidget* widget = m_view->view();
    return widget != nullptr ? QRect(widget->mapToGlobal(local.topLeft()), local.size()) : QRect();
}

QAccessibleInterface* accessibleItemsFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null leaves the object to Qt's other factories. The property alone is not enough, since
    // items() relies on the AccessibleItems base.
    if (widget == nullptr || !widget->property(kRoleProperty).isValid() ||
        dynamic_cast<AccessibleItems*>(widget) == nullptr) {
        return nullptr;
    }
    return new ViewAccessible(widget, QAccessible::Role(widget->property(kRoleProperty).toInt()),
                              QAccessible::Role(widget->property(kItemRoleProperty).toInt()));
}

} // namespace

void AccessibleItems::install(QWidget* view, QAccessible::Role role, QAccessible::Role itemRole) {
    // The static initialiser runs once, so the factory is registered once however many views are
    // installed.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleItemsFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The factory receives only the object, so the roles travel on it as int properties. Qt caches
    // the interface it makes, so install must run before the widget's is first requested.
    view->setProperty(kRoleProperty, int(role));
    view->setProperty(kItemRoleProperty, int(itemRole));
}

} // namespace parlane
