#pragma once
// A short breakdown of the period's cost (by kind of use, by project): a title, then one row per item
// in the report's order with its label, a bar scaled to the costliest item, its requests and its cost.
#include "models/UsageReport.h"
#include "usage/CostTable.h"

#include <QWidget>

namespace parlane {

class BreakdownCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelMaximumWidth = 240;

    struct Item {
        QString label;
        qint64 requests = 0;
        double cost = 0;
        bool operator==(const Item&) const = default;
    };

    BreakdownCard(const QString& title, const QList<Item>& items, QWidget* parent = nullptr);

    CostTable* table() const { return m_table; }

    // ---- the rules, pure ----
    // Each kind under its French label, or its own name when it has none.
    static QList<Item> kindItems(const QList<UsageReport::ByKind>& kinds);
    // Each project under its name; the use outside any project as "Hors projet".
    static QList<Item> projectItems(const QList<UsageReport::ByProject>& projects);
    // Whether the by-project card is worth showing: more than one row, or one row of a project.
    static bool showsProjects(const QList<UsageReport::ByProject>& projects);
    static CostTable::Row row(const Item& item, double largestCost);

private:
    CostTable* m_table;
};

} // namespace parlane
