#pragma once
// ItemListLayout: the bookkeeping every hand-written layout needs and QLayout leaves to each one — its
// items kept in order in a list, owned (deleted with the layout; their widgets are not), added and taken
// out with the layout invalidated. A layout derived from it only places `m_items`.
#include <QLayout>
#include <QList>

namespace parlane {

class ItemListLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~ItemListLayout() override { qDeleteAll(m_items); }

    void addItem(QLayoutItem* item) override {
        m_items.append(item);
        invalidate();
    }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= m_items.size()) {
            return nullptr;
        }
        QLayoutItem* item = m_items.takeAt(index);
        invalidate();
        return item;
    }

protected:
    QList<QLayoutItem*> m_items;
};

} // namespace parlane
