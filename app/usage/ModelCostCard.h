#pragma once
// The by-model card: every model of the period in the report's order, in an eight-column table
// (model, share, cost, requests, input, output, average latency, errors) under a header. Models are
// named as the catalogue store names them, or from their bare id when it does not list them; the
// model cell's tooltip gives the raw id and the billing provider.
#include "models/UsageReport.h"
#include "usage/CostTable.h"

#include <QWidget>

namespace parlane {

class CatalogStore;
struct ModelIdentity;

class ModelCostCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int shareWidth = 150;

    ModelCostCard(const QList<UsageReport::ByModel>& models, const CatalogStore& catalog,
                  QWidget* parent = nullptr);

    CostTable* table() const { return m_table; }

    static QStringList headerTitles();
    // The row of one model, its identity already looked up.
    static CostTable::Row row(const UsageReport::ByModel& model, const ModelIdentity& identity,
                              double largestCost);

private:
    CostTable* m_table;
};

} // namespace parlane
