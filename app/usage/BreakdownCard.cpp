/*
 * Shows labelled costs as a table, one row for each item with its share bar, request count and
 * cost. kindItems() and projectItems() turn two of the report's lists into the common Item, and
 * showsProjects() tells whether the project list is worth a card. The bars compare items with the
 * most expensive one, not with the total.
 */
#include "usage/BreakdownCard.h"

#include "models/Format.h"
#include "usage/UsageParts.h"
#include "usage/UsageViewModel.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

BreakdownCard::BreakdownCard(const QString& title, const QList<Item>& items, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(UsageParts::cardTitle(title));
    using Align = CostTable::Align;
    // The four columns follow the order of the cells in row(); the two must change together.
    m_table = new CostTable(
        {{Align::leading, 0, 0, false, labelMaximumWidth}, {Align::leading, 0, 50, true}, {}, {}}, 12, 8);
    // All items are read before the first row is made, since each row needs the largest cost. For
    // 4, 2 and 1 that is 4; an empty list leaves 0.
    double largest = 0;
    for (const Item& item : items) {
        largest = std::max(largest, item.cost);
    }
    QList<CostTable::Row> rows;
    for (const Item& item : items) {
        rows.append(row(item, largest));
    }
    m_table->setRows(std::move(rows));
    column->addWidget(m_table);
    column->addStretch();
}

QList<BreakdownCard::Item> BreakdownCard::kindItems(const QList<UsageReport::ByKind>& kinds) {
    QList<Item> items;
    for (const UsageReport::ByKind& kind : kinds) {
        // A kind without a label is shown under its own name.
        items.append({usageKindLabels().value(kind.kind, kind.kind), kind.requests, kind.cost});
    }
    return items;
}

QList<BreakdownCard::Item> BreakdownCard::projectItems(const QList<UsageReport::ByProject>& projects) {
    QList<Item> items;
    for (const UsageReport::ByProject& project : projects) {
        items.append(
            {project.projectId ? project.project : u"Hors projet"_s, project.requests, project.cost});
    }
    return items;
}

// A single entry without a project id means nothing was spent in a project, so there is nothing to
// break down. A single real project still counts, and an empty list does not.
bool BreakdownCard::showsProjects(const QList<UsageReport::ByProject>& projects) {
    return projects.size() > 1 || (projects.size() == 1 && projects.first().projectId.has_value());
}

CostTable::Row BreakdownCard::row(const Item& item, double largestCost) {
    // Formatted once, so the cell and the row's closing sentence show the same amount.
    const QString cost = Format::cost(item.cost, 4);
    // A long label (a project's name) gives way to the figures, whole in the tooltip.
    CostTable::Cell label =
        CostTable::Cell::plain(item.label, DesignTokens::font(FontRole::body), ColorRole::text);
    label.toolTip = item.label;
    label.cut = TextCut::prose;
    return {{label, CostTable::Cell::share(UsageParts::shareOf(item.cost, largestCost), ColorRole::accent),
             CostTable::Cell::figure(QString::number(item.requests) + u" req."_s,
                                     DesignTokens::font(FontRole::label), ColorRole::muted),
             CostTable::Cell::figure(cost, DesignTokens::font(FontRole::body), ColorRole::text)},
            item.label + u" : "_s + cost + u", "_s + QString::number(item.requests) + u" requêtes"_s};
}

} // namespace parlane
