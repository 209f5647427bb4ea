/*
 * Builds the card that splits the period's cost by route. The route list is first reduced to a
 * summary, which feeds the headline figures and gives the cost that the bars of the table are
 * scaled to. The classification, the summary, the texts and the rows are static functions without
 * widget state; only the constructor creates widgets. An empty list ends in a single message, with
 * neither figures nor table.
 */
#include "usage/RoutesCard.h"

#include "design/SourcedFigure.h"
#include "design/TokenLabel.h"
#include "models/Format.h"
#include "models/Provider.h"
#include "usage/UsageParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

QString periodShareText(double percent) {
    return Format::decimal(percent, 0) + u" % de la période"_s;
}

RoutesCard::RoutesCard(const QList<UsageReport::ByRoute>& routes, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(UsageParts::cardTitle(u"Par route"_s));
    if (routes.isEmpty()) {
        column->addWidget(UsageParts::text(u"Le serveur ne fournit pas la répartition par route."_s,
                                           FontRole::body, ColorRole::muted, true));
        column->addStretch();
        // Returning here leaves `m_table` null and `m_figures` empty, which callers of the
        // accessors must expect.
        return;
    }

    const Summary summary = summarize(routes);
    const auto [directShare, openRouterShare] = shareTexts(summary);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(20);
    // The figures are created without a parent; they become children of the card once their row is
    // added to the column's layout.
    m_figures.append(new SourcedFigure(u"API directes"_s, Format::cost(summary.directCost, 3), directShare));
    m_figures.append(
        new SourcedFigure(u"Via OpenRouter"_s, Format::cost(summary.openRouterCost, 3), openRouterShare));
    // The local figure appears only when there were local requests, so the list holds two or three
    // figures.
    if (summary.localRequests > 0) {
        m_figures.append(new SourcedFigure(u"Local (Orchane)"_s, u"0 $"_s, localText(summary.localRequests)));
    }
    for (SourcedFigure* figure : std::as_const(m_figures)) {
        figures->addWidget(figure, 0, Qt::AlignTop);
    }
    column->addLayout(figures);
    column->addWidget(UsageParts::divider());

    m_table =
        new CostTable({{CostTable::Align::leading}, {CostTable::Align::leading, 0, 60, true}, {}, {}}, 12, 8);
    QList<CostTable::Row> rows;
    for (const UsageReport::ByRoute& route : routes) {
        rows.append(row(route, summary.largestCost));
    }
    m_table->setRows(std::move(rows));
    column->addWidget(m_table);
    column->addStretch();
}

RoutesCard::RouteClass RoutesCard::classOf(const QString& route) {
    if (route == u"openrouter") {
        return RouteClass::openRouter;
    }
    // Any string other than the two known ones, even an empty one, counts as direct.
    return route == u"local" ? RouteClass::local : RouteClass::direct;
}

RoutesCard::Summary RoutesCard::summarize(const QList<UsageReport::ByRoute>& routes) {
    Summary summary;
    for (const UsageReport::ByRoute& route : routes) {
        switch (classOf(route.route)) {
        case RouteClass::direct:
            summary.directCost += route.cost;
            break;
        case RouteClass::openRouter:
            summary.openRouterCost += route.cost;
            break;
        case RouteClass::local:
            // Local routes add their requests and not their cost, so they stay out of the sum that
            // the shares are taken from.
            summary.localRequests += route.requests;
            break;
        }
        // Taken over routes of every class, since each one gets a row whose bar is scaled to this
        // value.
        summary.largestCost = std::max(summary.largestCost, route.cost);
    }
    return summary;
}

std::pair<QString, QString> RoutesCard::shareTexts(const Summary& summary) {
    const double total = summary.directCost + summary.openRouterCost;
    // Written as a negation so that a total that is not a number also ends here, before the
    // division.
    if (!(total > 0)) {
        return {u" "_s, u" "_s};
    }
    // With 3 direct and 1 through OpenRouter the total is 4, and the texts give 75 % and 25 %.
    return {periodShareText(summary.directCost / total * 100),
            periodShareText(summary.openRouterCost / total * 100)};
}

QString RoutesCard::localText(qint64 requests) {
    return QString::number(requests) + (requests == 1 ? u" requête"_s : u" requêtes"_s) +
           u" · rien de facturé"_s;
}

// Four cells, in the order of the columns set up in the constructor. An OpenRouter bar has the
// same colour as a direct one but is drawn at 0.38 opacity, which tells the two apart.
CostTable::Row RoutesCard::row(const UsageReport::ByRoute& route, double largestCost) {
    const QString name = Provider::displayName(route.provider);
    const QString cost = Format::cost(route.cost, 4);
    const double fraction = UsageParts::shareOf(route.cost, largestCost);
    const bool viaOpenRouter = route.route == u"openrouter";
    return {{CostTable::Cell::marked(route.provider, name, name, route.route,
                                     DesignTokens::font(FontRole::bodyMedium)),
             CostTable::Cell::share(fraction, ColorRole::accent, viaOpenRouter ? 0.38 : 1),
             CostTable::Cell::figure(QString::number(route.requests) + u" req."_s,
                                     DesignTokens::font(FontRole::label), ColorRole::muted),
             CostTable::Cell::figure(cost, DesignTokens::font(FontRole::bodyMedium), ColorRole::text)},
            name + u", "_s + Provider::routeLabel(route.route) + u" : "_s + cost + u", "_s +
                QString::number(route.requests) + u" requêtes"_s};
}

} // namespace parlane
