#pragma once
// The routes card: how the period's cost splits between the providers' own APIs and OpenRouter (with
// the local Orchane requests, which cost nothing, beside them), then every route and provider with a
// bar scaled to the costliest of them.
#include "models/UsageReport.h"
#include "usage/CostTable.h"

#include <QWidget>

namespace parlane {

class SourcedFigure;

class RoutesCard : public QWidget {
    Q_OBJECT

public:
    explicit RoutesCard(const QList<UsageReport::ByRoute>& routes, QWidget* parent = nullptr);

    // Null when the report has no routes.
    CostTable* table() const { return m_table; }
    QList<SourcedFigure*> figures() const { return m_figures; }

    // ---- the rules, pure ----
    enum class RouteClass { direct, openRouter, local };
    // "openrouter" and "local" are their own classes; any other route is direct.
    static RouteClass classOf(const QString& route);
    struct Summary {
        double directCost = 0;
        double openRouterCost = 0;
        qint64 localRequests = 0;
        double largestCost = 0;
        bool operator==(const Summary&) const = default;
    };
    static Summary summarize(const QList<UsageReport::ByRoute>& routes);
    // The figures' source lines: the shares of the direct and OpenRouter costs in their sum ("75 % de
    // la période"), or a blank line each when that sum is not above 0.
    static std::pair<QString, QString> shareTexts(const Summary& summary);
    // "4 requêtes · rien de facturé"; "1 requête · rien de facturé".
    static QString localText(qint64 requests);
    static CostTable::Row row(const UsageReport::ByRoute& route, double largestCost);

private:
    CostTable* m_table = nullptr;
    QList<SourcedFigure*> m_figures;
};

// "75 % de la période": a share of the period, rounded to a whole percent.
QString periodShareText(double percent);

} // namespace parlane
