#pragma once
// For views that paint several items themselves (the bars of a chart, the rows of a table): each item
// reaches assistive technologies as a child of the view, with its own name, description and place.
// A view inherits AccessibleItems, answers for its items, and calls install(this, role) in its
// constructor before it sets an accessible name (the first accessibility event makes and keeps the
// view's interface); the children are made when asked for and dropped with the view's interface.
#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace parlane {

class AccessibleItems {
public:
    struct Item {
        QString name;
        QString description;
        QRect rect; // in the view's coordinates
    };

    virtual ~AccessibleItems() = default;

    virtual int accessibleItemCount() const = 0;
    virtual Item accessibleItem(int index) const = 0;

    // Reads `view` (which must inherit AccessibleItems) as an element of `role` whose children are
    // its items, each of `itemRole`.
    static void install(QWidget* view, QAccessible::Role role, QAccessible::Role itemRole);
};

} // namespace parlane
