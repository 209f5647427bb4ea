#pragma once
// A loaded usage report, its sections one under the other: the budget card always; for a period with
// requests the tiles, the spending card, routes and billing basis side by side, the models, the
// costliest conversations (when there are any), and the kinds beside the projects (when they say
// something); for a period without requests a placeholder instead; and last the note on how the
// amounts are known. Built once per report: a new report builds a new view.
#include "models/UsageReport.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

namespace parlane {

class BudgetCard;
class CatalogStore;

class UsageReportView : public QWidget {
    Q_OBJECT

public:
    enum class Section {
        budget,
        tiles,
        spending,
        routes,
        basis,
        models,
        conversations,
        kinds,
        projects,
        noUsage,
        note
    };

    // `now` dates the conversations' last use.
    UsageReportView(const UsageReport& report, const CatalogStore& catalog, const QDateTime& now,
                    QWidget* parent = nullptr);

    BudgetCard* budgetCard() const { return m_budget; }

    // ---- the rules, pure ----
    // The sections a report shows, in order.
    static QList<Section> sections(const UsageReport& report);
    // The server's note when its cost basis has one that is not empty, else the note that the amounts are
    // local estimates.
    static QString noteText(const UsageReport& report);

signals:
    void editBudgetRequested();
    void openConversationRequested(const QString& id);

private:
    QWidget* build(Section section, const UsageReport& report, const CatalogStore& catalog,
                   const QDateTime& now);

    BudgetCard* m_budget = nullptr;
};

} // namespace parlane
